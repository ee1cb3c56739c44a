#pragma once
// The practice screen's position slider: from 0 to the section's length in whole milliseconds,
// showing where the listener is. It never moves by itself under the pointer: while the button
// is held the shown value still follows the engine, and only the release asks for a seek to
// where it was let go. The arrow keys ask for a seek five seconds back or ahead, Home for the
// start. Track 2 pixels, thumb radius 6, the played part in the section colour.
//
// It paints the position of every frame, but tells assistive technology its value in whole
// seconds, once a second while it plays and at most four times a second (a seek at once), so
// that a screen reader is not flooded by a value that never rests.
#include "components/accessible_value_pace.h"
#include "components/focus_ring.h"

#include <QColor>
#include <QSlider>

#include <optional>

namespace quorvel {

class Scheduler;
class ThemeProvider;

class ProgressBar final : public QSlider {
    Q_OBJECT
public:
    static constexpr int keyStepMs = 5000;

    ProgressBar(const ThemeProvider& theme, Scheduler& scheduler, QWidget* parent = nullptr);

    // What the engine reports; repaints only when the thumb moves by a pixel or more.
    void showPosition(qint64 positionMs, qint64 durationMs);
    // The position painted, in milliseconds (value() is what assistive technology was told).
    int shownValue() const { return _pace.shown(); }
    void setColors(const QColor& active, const QColor& inactive);
    // Where a percentage of the section lies on the track, in this widget's coordinates.
    qreal trackX(double percent) const;
    // The value the pointer holds while it is down.
    std::optional<qint64> pendingSeek() const { return _pending; }

    QSize sizeHint() const override { return { 300, 28 }; }
    QSize minimumSizeHint() const override { return { 60, 28 }; }

signals:
    // Where the person let go (or stepped to with a key), in whole milliseconds.
    void seekRequested(qint64 positionMs);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void sliderChange(SliderChange change) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    qint64 _valueAt(qreal x) const;
    qreal _xFor(qint64 valueMs) const;
    void _seek(qint64 positionMs);
    void _repaintIfMoved();

    const ThemeProvider& _theme;
    AccessibleValuePace _pace;
    QColor _active;
    QColor _inactive;
    std::optional<qint64> _pending;
    qreal _paintedX = -1;
    FocusRing _focusRing;
};

} // namespace quorvel
