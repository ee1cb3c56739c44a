/*
 * A round button that paints one tempo in the state its owner hands to setLook. From that look it
 * derives the tooltip, accessible text, cursor and font, and it asks for a new layout only when a
 * value that affects the size has changed. The tooltip runs on the chip's own timer: entering
 * starts it, leaving stops it and hides the text, and Qt's own tooltip event is swallowed. The
 * chip changes no tempo; it emits clicked, and SectionTempos decides what follows.
 */
#include "components/score/tempo_chip.h"

#include "providers/theme_provider.h"
#include "theme/app_colors.h"
#include "theme/fonts.h"

#include <QKeyEvent>
#include <QPainter>
#include <QTimer>
#include <QToolTip>

namespace quorvel {

namespace {

QString tooltipFor(int tempo, bool forbidden)
{
    return forbidden ? QStringLiteral("Tempo %1 is not available for layers mode").arg(tempo)
                     : QStringLiteral("Set tempo to %1").arg(tempo);
}

} // namespace

TempoChip::TempoChip(const ThemeProvider& theme, int tempo, QWidget* parent)
    : QAbstractButton(parent)
    , _theme(theme)
    , _tempo(tempo)
    , _tooltipTimer(new QTimer(this))
{
    setObjectName(QStringLiteral("tempoChip"));
    setText(QString::number(tempo));
    setFont(textFont(12));
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    // Set here as well as in setLook, which returns early for a look equal to the initial one and
    // would leave such a chip without a tooltip.
    setToolTip(tooltipFor(tempo, false));
    setAccessibleName(toolTip());
    _tooltipTimer->setSingleShot(true);
    _tooltipTimer->setInterval(tooltipDelayMs);
    connect(_tooltipTimer, &QTimer::timeout, this, &TempoChip::_showTooltip);
    connect(&theme, &ThemeProvider::changed, this, qOverload<>(&QWidget::update));
}

void TempoChip::setLook(const Look& look)
{
    // SectionTempos sets the look of each chip on every change of the playlist or score, so an
    // equal look ends here without a repaint.
    if (look == _look)
        return;
    // Has to be worked out before _look is overwritten. Selection is not part of it, as the size
    // does not depend on it.
    const bool resized = look.padding != _look.padding || look.labelWidth != _look.labelWidth;
    _look = look;
    setToolTip(tooltipFor(_tempo, look.forbidden));
    setAccessibleName(toolTip());
    setAccessibleDescription(look.selected ? QStringLiteral("selected") : QString());
    setCursor(look.forbidden ? Qt::ForbiddenCursor : Qt::PointingHandCursor);
    QFont label = textFont(12, look.selected ? QFont::Bold : QFont::Normal);
    setFont(label);
    if (resized)
        updateGeometry();
    update();
}

// Uses the same bold font as diameter(); if the two differed, the shared width would no longer fit
// the widest label.
int TempoChip::labelWidth(int tempo)
{
    return QFontMetrics(textFont(12, QFont::Bold)).horizontalAdvance(QString::number(tempo));
}

int TempoChip::diameter() const
{
    // Measured in bold, so that a chip keeps its size when it becomes the selected one.
    const QFontMetrics bold(textFont(12, QFont::Bold));
    // The chip's own label sets the lower limit, so a shared width of 0 still gives a chip its
    // text fits in. With a label 21 wide, a font height of 15 and padding 16 the diameter is 21 +
    // 32 = 53; with padding 12 it is 45.
    const int label = std::max(_look.labelWidth, bold.horizontalAdvance(text()));
    return std::max(label, bold.height()) + 2 * _look.padding;
}

QSize TempoChip::sizeHint() const
{
    return { diameter(), diameter() };
}

bool TempoChip::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::ToolTip:
        // Shown by the timer instead, on the chip's own delay.
        return true;
    case QEvent::Enter:
        _hovered = true;
        _tooltipTimer->start();
        update();
        break;
    case QEvent::Leave:
        _hovered = false;
        // Stopping the timer prevents a tooltip that is still due; hideText() removes one already
        // on show.
        _tooltipTimer->stop();
        QToolTip::hideText();
        update();
        break;
    default:
        break;
    }
    return QAbstractButton::event(event);
}

void TempoChip::_showTooltip()
{
    // The text is read when the timer fires, so a chip that became forbidden during the wait says
    // so. Passing rect() makes Qt hide the tooltip once the pointer leaves the chip.
    QToolTip::showText(mapToGlobal(QPoint(width() / 2, height() + 4)), toolTip(), this, rect(), tooltipShownMs);
}

void TempoChip::focusInEvent(QFocusEvent* event)
{
    _focusRing.focusIn(event);
    QAbstractButton::focusInEvent(event);
}

void TempoChip::focusOutEvent(QFocusEvent* event)
{
    _focusRing.focusOut();
    QAbstractButton::focusOutEvent(event);
}

void TempoChip::keyPressEvent(QKeyEvent* event)
{
    // A forbidden chip is not held back here either; SectionTempos::_press refuses it.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        animateClick();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void TempoChip::paintEvent(QPaintEvent*)
{
    const ThemeData& theme = _theme.themeData();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(_look.forbidden ? 0.3 : 1.0);
    // The disc is the largest centred circle less one pixel all round, which leaves room for its
    // edge. A chip of 53 x 60 gets a disc of 51 at (1, 4.5).
    const qreal side = std::min(width(), height());
    const QRectF disc((width() - side) / 2.0 + 1, (height() - side) / 2.0 + 1, side - 2, side - 2);
    // A thin edge in the page colour keeps overlapping chips apart.
    painter.setPen(QPen(theme.background, 1.5));
    painter.setBrush(_look.selected ? theme.highlight : theme.primary);
    painter.drawEllipse(disc);
    if (_hovered && !_look.forbidden) {
        painter.setPen(Qt::NoPen);
        // A translucent tint over the disc, so it works on the selected and the plain colour
        // alike.
        painter.setBrush(withAlpha(theme.onSurface, isDown() ? 0.16 : 0.08));
        painter.drawEllipse(disc);
    }
    if (_look.isDefault) {
        painter.setBrush(Qt::NoBrush);
        // A selected disc is itself in the highlight colour, so its ring is lightened to stay
        // visible; lighter(100) leaves the colour as it is.
        painter.setPen(QPen(theme.highlight.lighter(_look.selected ? 160 : 100), 2));
        painter.drawEllipse(disc.adjusted(1.75, 1.75, -1.75, -1.75));
    }
    if (_focusRing.shown(hasFocus())) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(withAlpha(theme.onSurface, 0.85), 1.5));
        // Sits inside the default ring, so both can show at once: that one covers 0.75 to 2.75
        // pixels from the edge of the disc, this one 3.25 to 4.75.
        painter.drawEllipse(disc.adjusted(4, 4, -4, -4));
    }
    painter.setPen(theme.onSurface);
    painter.setFont(font());
    painter.drawText(disc, Qt::AlignCenter, text());
}

} // namespace quorvel
