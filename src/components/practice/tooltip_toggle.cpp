/*
 * Watches a control through an event filter and shows its tooltip by two single-shot timers, one
 * for showing and one for hiding. Entering stops the hide timer and starts the other, leaving does
 * the reverse, so the two never run together and a quick return keeps the tip up.
 */
#include "components/practice/tooltip_toggle.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QTimer>
#include <QToolTip>

namespace quorvel {

TooltipToggle::TooltipToggle(QWidget* control, const QString& tooltip, QWidget* parent)
    : QWidget(parent)
    , _control(control)
    , _tooltip(tooltip)
    , _showTimer(new QTimer(this))
    , _hideTimer(new QTimer(this))
{
    setFixedHeight(height);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The layout makes the control a child of this widget, which owns it from then on.
    layout->addWidget(control);
    control->setAccessibleDescription(tooltip);
    control->installEventFilter(this);
    _showTimer->setSingleShot(true);
    _showTimer->setInterval(showDelayMs);
    _hideTimer->setSingleShot(true);
    _hideTimer->setInterval(hideDelayMs);
    connect(_showTimer, &QTimer::timeout, this, &TooltipToggle::_show);
    connect(_hideTimer, &QTimer::timeout, this, [] { QToolTip::hideText(); });
}

void TooltipToggle::_show()
{
    // The control may have been hidden while the timer ran; a tip would then hang beside nothing.
    if (!_control->isVisible())
        return;
    // Four pixels under the control's lower left corner, in the screen coordinates that QToolTip
    // expects.
    const QPoint below = _control->mapToGlobal(QPoint(0, _control->height() + 4));
    QToolTip::showText(below, _tooltip, _control, QRect(), keepMs);
}

bool TooltipToggle::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == _control) {
        switch (event->type()) {
        case QEvent::Enter:
            _hideTimer->stop();
            _showTimer->start();
            break;
        case QEvent::Leave:
            _showTimer->stop();
            _hideTimer->start();
            break;
        case QEvent::ToolTip:
            // The control's own tooltip would come too early and leave with a click.
            return true;
        default:
            break;
        }
    }
    // Enter and Leave are only observed: they go on to the control, which still gets its own hover
    // handling.
    return QWidget::eventFilter(watched, event);
}

} // namespace quorvel
