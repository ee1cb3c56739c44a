#pragma once
// The narrow body's movement buttons: one rounded button per movement of the playlist in a
// wrapping row, the current one highlighted; a button makes its movement current.
#include <QList>
#include <QWidget>

class QAbstractButton;

namespace quorvel {

struct AppContext;
class FlowLayout;
class PlaybackWatch;

class MovementsArea final : public QWidget {
    Q_OBJECT
public:
    MovementsArea(AppContext& app, PlaybackWatch& watch, QWidget* parent = nullptr);

    QList<QAbstractButton*> buttons() const { return _buttons; }

private:
    void _update();

    AppContext& _app;
    PlaybackWatch& _watch;
    FlowLayout* _flow;
    QList<QAbstractButton*> _buttons;
    QStringList _keys;
};

} // namespace quorvel
