#pragma once
// How far a score's publication has come: a bar 2 pixels high with rounded ends, filled to
// `complete` ÷ 100 in the theme's accent. Cards show it until a score is complete.
#include <QWidget>

namespace quorvel {

class ProgressLine;
class ThemeProvider;

class ScoreProgressIndicator final : public QWidget {
    Q_OBJECT
public:
    explicit ScoreProgressIndicator(const ThemeProvider& theme, int complete, QWidget* parent = nullptr);

    // The filled fraction, 0.0 to 1.0.
    double fraction() const;

private:
    ProgressLine* _line;
};

} // namespace quorvel
