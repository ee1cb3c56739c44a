#pragma once
// Shows one of two widgets in the same place and cross-fades between them when the choice
// changes. At rest only the chosen widget is shown; tests can run a fade to its end with finish()
// instead of waiting for it.
//
// The fade shows the new widget live at once and lays a picture of what was shown before over
// it, its opacity going from 1 to 0: the sum is the cross-fade of the two. Each frame then costs
// one paint of the new widget and one picture. Opacity effects on both widgets would render both
// through off-screen pictures on every frame (tens of milliseconds for the practice screen), and
// effects of their own children would nest inside them, which Qt does not paint correctly.
//
// Only what has been drawn since this was last shown fades out: a widget chosen and replaced
// before the window drew it was never seen, and picturing it would cost its first layout and
// paint (the practice screen's player when a session starts: about 20 ms).
//
// The picture is copied from the window's backing store, the pixels the window drew, into a
// canvas kept while this is shown and made on a worker ahead of the first fade. The store is read
// inside a paint only (the window paints one pixel of this as the fade starts), in device pixels,
// since Qt promises its contents nowhere else: on a scaled display a read outside a paint meets a
// view of the store that does not exist yet or outlived its memory. Rendering the window instead
// first delivers every move and resize event its hidden screens are owed (their first layout
// after the window was resized, about 8 ms on the practice screen's start), and a new picture the
// size of this costs as much again in first touches of its memory.
#include <QFutureWatcher>
#include <QImage>
#include <QWidget>

#include <optional>

class QVariantAnimation;

namespace quorvel {

class CrossFade final : public QWidget {
    Q_OBJECT
public:
    CrossFade(QWidget* first, QWidget* second, int durationMs, QWidget* parent = nullptr);

    // 0 for the first widget, 1 for the second; fades when it changes while shown and drawn.
    void setCurrent(int which);
    int current() const { return _current; }
    bool isFading() const;
    // Jumps a running fade to its end.
    void finish();
    // The opacity of the picture of what was shown before, over the chosen widget: 1 as a fade
    // starts, 0 at its end and at rest.
    qreal outgoingOpacity() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Picture;

    void _settle();
    // Copies what the window shows where this lies into the canvas; false when nothing is shown.
    bool _capture();
    // Called by the picture inside each paint of the window that reaches this: notes the store's
    // pixel format and, while a capture asks for it, copies this area of the store.
    void _painted();
    // Has a canvas of the size a capture needs made on a worker, unless there is one.
    void _prepareCanvas();
    // Whether `canvas` takes a capture as it is, without being made anew.
    bool _fits(const QImage& canvas) const;
    // This widget's box in the window's logical pixels.
    QRect _windowArea() const;

    QWidget* _widgets[2];
    int _current = 0;
    // The chosen widget has been drawn since this was shown.
    bool _drawn = false;
    QVariantAnimation* _fade;
    Picture* _picture;
    // Kept from fade to fade while this is shown: its memory is touched once, not on each fade.
    QImage _canvas;
    // Where the canvas's first device pixel lies from this widget's corner, in logical pixels.
    QPointF _canvasOrigin;
    // The pixel format of the window's store as last seen in a paint; none before the first.
    std::optional<QImage::Format> _storeFormat;
    bool _capturing = false;
    bool _captured = false;
    QFutureWatcher<QImage> _canvasAhead;
};

} // namespace quorvel
