#pragma once
// The row under the section name, 40 pixels high: a separator line at the left and, under the
// position and length at the right, the progress bar with one marker over it: green at the
// auto-continue marker while the section continues by itself, else red where the continue guard
// ends (from there on Enter moves to the next section). The marker's centre sits on the track
// at its percentage.
#include <QWidget>

namespace quorvel {

class PracticePresenter;
class ProgressBar;
class ThemeProvider;

class SeparatorAndProgressBar final : public QWidget {
    Q_OBJECT
public:
    static constexpr int rowHeight = 40;
    static constexpr QSize markerSize { 4, 24 };

    SeparatorAndProgressBar(const ThemeProvider& theme, PracticePresenter& practice, QWidget* parent = nullptr);

    ProgressBar* progressBar() const { return _bar; }
    QWidget* marker() const { return _marker; }
    // The marker's percentage and whether it is the auto-continue (green) one.
    double markerPercent() const { return _percent; }
    bool markerIsAutoContinue() const { return _autoContinue; }
    QColor markerColor() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void _update();
    void _follow();
    void _placeMarker();

    PracticePresenter& _practice;
    QWidget* _area;
    ProgressBar* _bar;
    QWidget* _marker;
    double _percent = 0.0;
    bool _autoContinue = false;
};

} // namespace quorvel
