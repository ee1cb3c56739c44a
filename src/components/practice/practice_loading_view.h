#pragma once
// What the practice screen shows while a playlist starts: the file loading indicator (files
// fetched of the playlist's sections, then sections ready while a session loads) and "Cancel",
// which goes back to the score screen while the loading goes on.
#include <QWidget>

namespace quorvel {

class LoadingFiles;
class PracticePresenter;
class StandartButton;
class ThemeProvider;

class PracticeLoadingView final : public QWidget {
    Q_OBJECT
public:
    PracticeLoadingView(const ThemeProvider& theme, PracticePresenter& practice, QWidget* parent = nullptr);

    LoadingFiles* progress() const { return _progress; }
    StandartButton* cancelButton() const { return _cancel; }

private:
    void _update();

    PracticePresenter& _practice;
    LoadingFiles* _progress;
    StandartButton* _cancel;
};

} // namespace quorvel
