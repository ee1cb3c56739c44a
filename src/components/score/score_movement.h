#pragma once
// One movement of the score screen's list: its title as a button (on the highlight colour when
// it is the movement shown) and a round button that adds it to the practice playlist (a green
// plus) or takes it out again (a check on a green disc).
#include "models/movement.h"

#include <QWidget>

namespace quorvel {

struct AppContext;
class ChoiceButton;
class IconButton;

class ScoreMovement final : public QWidget {
    Q_OBJECT
public:
    ScoreMovement(AppContext& context, const Movement& movement, QWidget* parent = nullptr);

    const QString& key() const { return _key; }
    ChoiceButton* titleButton() const { return _title; }
    IconButton* playlistButton() const { return _toggle; }
    bool isInPlaylist() const { return _inPlaylist; }

    void setChosen(bool chosen);
    void refresh();

signals:
    void tapped();

private:
    bool _playlistHoldsIt() const;
    void _toggleInPlaylist();

    AppContext& _context;
    QString _key;
    ChoiceButton* _title;
    IconButton* _toggle;
    bool _inPlaylist = false;
};

} // namespace quorvel
