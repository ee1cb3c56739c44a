#pragma once
// The current section's tempo chips on the practice screen (see practice_stand_ins.h).
#include <QAbstractButton>
#include <QList>

namespace quorvel {

struct AppContext;
class FlowLayout;
class PlaybackWatch;

class CurrentTempoChip final : public QAbstractButton {
    Q_OBJECT
public:
    CurrentTempoChip(int tempo, QWidget* parent = nullptr);

    int tempo() const { return _tempo; }
    void setLook(bool selected, bool isDefault, bool allowed, int padding);
    bool isSelected() const { return _selected; }
    bool isAllowed() const { return _allowed; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    int _tempo;
    bool _selected = false;
    bool _default = false;
    bool _allowed = true;
    int _padding = 16;
};

class CurrentSectionTempos final : public QWidget {
    Q_OBJECT
public:
    explicit CurrentSectionTempos(AppContext& app, QWidget* parent = nullptr);

    QList<CurrentTempoChip*> chips() const { return _chips; }

private:
    void _update();
    void _choose(int tempo);

    AppContext& _app;
    PlaybackWatch* _watch;
    FlowLayout* _flow;
    QList<CurrentTempoChip*> _chips;
    QList<int> _shown;
};

} // namespace quorvel
