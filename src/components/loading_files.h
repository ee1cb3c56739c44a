#pragma once
// The file loading indicator of the practice screen and the mixer: "getting files ready..."
// while the playback engine fetches the files, "loading files..." while it loads them, and
// below it a 2-pixel line in green filled to loaded ÷ total (empty while the total is below 1).
#include <QWidget>

class QLabel;

namespace quorvel {

class ProgressLine;
class ThemeProvider;

class LoadingFiles final : public QWidget {
    Q_OBJECT
public:
    explicit LoadingFiles(const ThemeProvider& theme, QWidget* parent = nullptr);

    void setProgress(bool fetching, int loaded, int total);

    QString text() const;
    // The filled fraction shown, 0.0 to 1.0.
    double fraction() const;

private:
    QLabel* _text;
    ProgressLine* _line;
};

} // namespace quorvel
