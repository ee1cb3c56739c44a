#pragma once
// The practice screen's header: "Back to Score" at the left and the performance mode switch at
// the right. Back asks whether to save a changed session first (the session screens' question),
// then stops playback and opens the score screen on the playlist's score, movement and section.
#include <QWidget>

namespace quorvel {

class IconButton;
class PerformanceMode;
class PracticeContext;

class PlayerHeader final : public QWidget {
    Q_OBJECT
public:
    explicit PlayerHeader(PracticeContext& practice, QWidget* parent = nullptr);

    IconButton* backButton() const { return _back; }
    PerformanceMode* performanceMode() const { return _mode; }

private:
    void _handleBackNavigation();
    void _navigateBack();

    PracticeContext& _practice;
    IconButton* _back;
    PerformanceMode* _mode;
};

} // namespace quorvel
