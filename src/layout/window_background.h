#pragma once
// The picture behind every screen, at the window's size: the desktop picture stretched to the
// window, or the tablet picture covering the window below the bar. It is drawn once per size and
// form on Qt's pool (decoding the picture and scaling it smoothly take a frame or two), and the
// decoded picture is let go once it is drawn, so that only the window-sized copy stays. While a
// resize waits for its new copy, the last copy is shown stretched; a first paint waits for it.
#include <QFuture>
#include <QFutureWatcher>
#include <QImage>
#include <QObject>
#include <QPixmap>

#include <optional>

class QPainter;
class QWidget;

namespace quorvel {

class WindowBackground final : public QObject {
    Q_OBJECT
public:
    // `fill` shows where the picture does not reach; `window` is repainted when a copy is ready.
    WindowBackground(QWidget& window, const QColor& fill, bool dark);

    // Starts the copy for this size and form unless it is there or on its way.
    void prepare(const QSize& size, qreal ratio, bool tablet);
    // Draws the copy for this size and form at the origin.
    void draw(QPainter& painter, const QSize& size, qreal ratio, bool tablet);

    // The copy itself, made from nothing but its arguments (so that it can be made on a worker).
    static QImage render(const QSize& size, qreal ratio, bool tablet, bool dark, const QColor& fill);
    static QString picturePath(bool dark, bool tablet);

private:
    struct Form {
        QSize size;
        qreal ratio = 1.0;
        bool tablet = false;
        bool operator==(const Form&) const = default;
    };

    void _start(const Form& form);
    void _adopt();

    QWidget& _window;
    QColor _fill;
    bool _dark;
    QPixmap _copy;
    std::optional<Form> _copyForm;
    QFutureWatcher<QImage> _watcher;
    Form _pendingForm;
    bool _pending = false;
    std::optional<Form> _wanted;
};

} // namespace quorvel
