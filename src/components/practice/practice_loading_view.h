#pragma once
// What the practice screen shows while a playlist starts: the file loading indicator (files
// fetched of the playlist's sections, then sections ready while a session loads) and "Cancel",
// which goes back to the score screen while the loading goes on.
#include <QWidget>

namespace quorvel {

class LoadingFiles;
class PracticeContext;
class StandartButton;

class PracticeLoadingView final : public QWidget {
    Q_OBJECT
public:
    explicit PracticeLoadingView(PracticeContext& practice, QWidget* parent = nullptr);

    LoadingFiles* progress() const { return _progress; }
    StandartButton* cancelButton() const { return _cancel; }

private:
    void _update();

    PracticeContext& _practice;
    LoadingFiles* _progress;
    StandartButton* _cancel;
};

} // namespace quorvel
