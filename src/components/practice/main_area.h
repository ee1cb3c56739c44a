#pragma once
// The wide body of the practice screen, top to bottom: the header, the section name with the
// playlist control, the progress bar, the modes and player row, a separator and the section
// management with the mixer. The three middle rows fade to 30 % while the current section is
// skipped (it will be passed over when reached).
#include <QWidget>

namespace quorvel {

class ModesAndPlayerControl;
class OpacityFade;
class PlayerHeader;
class PracticePresenter;
class SectionManagementMixer;
class SectionNamePlaylistControl;
class SeparatorAndProgressBar;
class ThemeProvider;

class MainArea final : public QWidget {
    Q_OBJECT
public:
    MainArea(const ThemeProvider& theme, PracticePresenter& practice, QWidget* parent = nullptr);

    PlayerHeader* header() const { return _header; }
    SectionNamePlaylistControl* sectionName() const { return _name; }
    SeparatorAndProgressBar* progress() const { return _progress; }
    ModesAndPlayerControl* modes() const { return _modes; }
    SectionManagementMixer* management() const { return _management; }
    // The fades of the three middle rows.
    QList<OpacityFade*> skippedFades() const { return _fades; }
    // Its parts in the order they are read: top to bottom, and the modes row's halves left to
    // right with the section volume between them.
    QList<QWidget*> readingOrder() const;

private:
    void _update();

    PracticePresenter& _practice;
    PlayerHeader* _header;
    SectionNamePlaylistControl* _name;
    SeparatorAndProgressBar* _progress;
    ModesAndPlayerControl* _modes;
    SectionManagementMixer* _management;
    QList<OpacityFade*> _fades;
};

} // namespace quorvel
