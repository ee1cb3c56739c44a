#pragma once
// The narrow body of the practice screen (used below 900 pixels of width): the header, the
// player, the movement buttons, a separator and, while there is a current section, its tempos
// and its tempo ladder.
#include <QWidget>

namespace quorvel {

class CurrentSectionTempos;
class CountInControl;
class LadderPanel;
class MovementsArea;
class PlayerArea;
class PlayerHeader;
class PracticePresenter;
class ThemeProvider;

class TabletBody final : public QWidget {
    Q_OBJECT
public:
    TabletBody(const ThemeProvider& theme, PracticePresenter& practice, QWidget* parent = nullptr);

    PlayerHeader* header() const { return _header; }
    PlayerArea* playerArea() const { return _player; }
    MovementsArea* movements() const { return _movements; }
    CurrentSectionTempos* sectionTempos() const { return _tempos; }
    // Its parts in the order they are read, top to bottom.
    QList<QWidget*> readingOrder() const;
    LadderPanel* ladder() const { return _ladder; }
    CountInControl* countIn() const { return _countIn; }

private:
    void _update();

    PracticePresenter& _practice;
    PlayerHeader* _header;
    PlayerArea* _player;
    MovementsArea* _movements;
    CurrentSectionTempos* _tempos;
    LadderPanel* _ladder;
    CountInControl* _countIn;
};

} // namespace quorvel
