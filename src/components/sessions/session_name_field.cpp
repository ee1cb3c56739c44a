/*
 * A line edit that paints its own blinking text cursor in place of Qt's. NoCursorStyle gives Qt's
 * cursor no width, and paintEvent draws a coloured bar over the finished field while _cursorShown
 * is true. Focus, typing and cursor moves go through _restartBlink, which shows the bar at once
 * and restarts the timer; the timer then toggles it until the focus leaves.
 */
#include "components/sessions/session_name_field.h"

#include "theme/constants.h"
#include "theme/fonts.h"
#include "theme/kit_colors.h"

#include <QApplication>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QTimerEvent>

namespace quorvel {

namespace {

// The same look as the program's style, with a text cursor of no width.
class NoCursorStyle final : public QProxyStyle {
public:
    // The proxy style takes ownership of the Fusion style it is given.
    NoCursorStyle()
        : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
    {
    }

    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        if (metric == PM_TextCursorWidth)
            return 0;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

} // namespace

SessionNameField::SessionNameField(QWidget* parent)
    : QLineEdit(parent)
{
    setObjectName(QStringLiteral("sessionNameField"));
    // A name is for reading in a list, and it becomes part of a file name.
    setMaxLength(kLongestName);
    auto* style = new NoCursorStyle;
    // setStyle does not take ownership, so the field is made the parent and the style is deleted
    // with it.
    style->setParent(this);
    setStyle(style);
    setFont(textFont(16));
    setStyleSheet(QStringLiteral("QLineEdit { color: white; background: transparent; border: none;"
                                 " border-bottom: 1px solid #FF52525B; padding: 6px 0px; selection-color: white;"
                                 " selection-background-color: %1; }"
                                 " QLineEdit:focus { border-bottom: 1px solid %2; }")
                      .arg(cssColor(selectionColor()), cssColor(cursorColor())));
    connect(this, &QLineEdit::cursorPositionChanged, this, &SessionNameField::_restartBlink);
}

QColor SessionNameField::cursorColor()
{
    // The bright green of the practice kind; the shared green is too dark to see on the box.
    return KitColors::green500;
}

QColor SessionNameField::selectionColor()
{
    return KitColors::grey700;
}

// The base class goes first in these handlers, so the field's own state is current when the blink
// is restarted or stopped.
void SessionNameField::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    _restartBlink();
}

void SessionNameField::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    _blink.stop();
    _cursorShown = false;
    update();
}

void SessionNameField::keyPressEvent(QKeyEvent* event)
{
    QLineEdit::keyPressEvent(event);
    _restartBlink();
}

void SessionNameField::_restartBlink()
{
    if (!hasFocus())
        return;
    _cursorShown = true;
    const int flash = QApplication::cursorFlashTime();
    // The flash time covers one full blink, so half of it is one phase: 1000 ms toggles the bar
    // every 500 ms. A time of zero or less means no blinking, and the bar just stays shown.
    if (flash > 0)
        _blink.start(flash / 2, this);
    update();
}

void SessionNameField::timerEvent(QTimerEvent* event)
{
    // QLineEdit runs timers of its own on this object; theirs must reach the base class.
    if (event->timerId() != _blink.timerId()) {
        QLineEdit::timerEvent(event);
        return;
    }
    _cursorShown = !_cursorShown;
    update();
}

void SessionNameField::paintEvent(QPaintEvent* event)
{
    QLineEdit::paintEvent(event);
    // With a selection the highlight marks the place, so no bar is drawn.
    if (!hasFocus() || !_cursorShown || hasSelectedText())
        return;
    const QRect at = cursorRect();
    QPainter painter(this);
    painter.fillRect(QRect(at.center().x(), at.top(), 2, at.height()), cursorColor());
}

} // namespace quorvel
