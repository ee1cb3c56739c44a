#pragma once
// The row with the current section's name (underscores read as blanks) and, for a section with
// an auto-continue marker, "Auto-Continue" in green while it is on and in dark grey while it is
// off; the playlist control fills the right half.
#include <QWidget>

class QLabel;

namespace quorvel {

class FadingLabel;
class PlaylistControl;
class PracticePresenter;
class ThemeProvider;

class SectionNamePlaylistControl final : public QWidget {
    Q_OBJECT
public:
    SectionNamePlaylistControl(const ThemeProvider& theme, PracticePresenter& practice, QWidget* parent = nullptr);

    FadingLabel* nameLabel() const { return _name; }
    QLabel* autoContinueLabel() const { return _autoContinue; }
    PlaylistControl* playlistControl() const { return _control; }

private:
    void _update();

    PracticePresenter& _practice;
    FadingLabel* _name;
    QLabel* _autoContinue;
    PlaylistControl* _control;
};

} // namespace quorvel
