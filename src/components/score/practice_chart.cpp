/*
 * Provides the geometry, painting and tooltips around a plot that subclasses fill in. paintEvent()
 * draws the value lines from marks(), then the subclass's paintPlot(), then the week ticks and
 * last the focus ring. Painting and dayAt() take their positions from the same plotRect() and
 * slotWidth(), so the day under the pointer is the one drawn there. A day count of zero is valid:
 * no ticks are drawn and no tooltip appears.
 */
#include "components/score/practice_chart.h"

#include "components/accessibility.h"
#include "providers/theme_provider.h"
#include "theme/app_colors.h"
#include "theme/fonts.h"

#include <QHelpEvent>
#include <QLocale>
#include <QPainter>
#include <QToolTip>

namespace quorvel {

namespace {

constexpr int kChartAxisWidth = 52;
constexpr int kChartDayRowHeight = 22;
constexpr int kChartTop = 10;
constexpr int kChartRight = 10;

} // namespace

PracticeChart::PracticeChart(const ThemeProvider& theme, QWidget* parent)
    : QWidget(parent)
    , _theme(theme)
{
    // Reached by Tab, so that a screen reader meets the chart and says what it shows.
    setFocusPolicy(Qt::TabFocus);
    setAccessibleRole(this, QAccessible::Chart);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setMouseTracking(true);
    connect(&theme, &ThemeProvider::changed, this, qOverload<>(&QWidget::update));
}

void PracticeChart::setDays(const QDate& first, int count, Qt::DayOfWeek weekStart)
{
    _first = first;
    // A negative count becomes zero, which the rest of the class handles as no days.
    _count = std::max(0, count);
    _weekStart = weekStart;
    update();
}

void PracticeChart::setSummary(const QString& text)
{
    _summary = text;
    setAccessibleName(text);
}

QSize PracticeChart::minimumSizeHint() const
{
    // Comes to 160 by 92, which leaves a plot of 98 by 60.
    return { kChartAxisWidth + kChartRight + 7 * 14, kChartTop + kChartDayRowHeight + 60 };
}

QRectF PracticeChart::plotRect() const
{
    // The margins come off each side: a widget of 720 by 200 has a plot of 658 by 168. The floor
    // of 1 keeps the size positive in a tiny widget, so slotWidth() never returns zero.
    return QRectF(kChartAxisWidth, kChartTop, std::max(1, width() - kChartAxisWidth - kChartRight), std::max(1, height() - kChartTop - kChartDayRowHeight));
}

double PracticeChart::slotWidth() const
{
    // Without days the whole plot is one slot, which avoids dividing by zero.
    return _count > 0 ? plotRect().width() / _count : plotRect().width();
}

double PracticeChart::dayCentre(int day) const
{
    // With 28 days across 658 pixels a slot is 23.5 wide, and day 2 has its middle at 52 + 2.5 *
    // 23.5 = 110.75.
    return plotRect().left() + (day + 0.5) * slotWidth();
}

std::optional<int> PracticeChart::dayAt(const QPoint& point) const
{
    // Reaches down over the row of day names, so pointing at a name also finds a day.
    const QRectF plot = plotRect().adjusted(0, 0, 0, kChartDayRowHeight);
    if (_count <= 0 || !plot.contains(point))
        return std::nullopt;
    // With the same 28 slots, x = 110 gives 58 / 23.5, so day 2. The plot's right edge counts as
    // inside and would give 28; the clamp turns it into 27.
    return std::clamp(int((point.x() - plot.left()) / slotWidth()), 0, _count - 1);
}

bool PracticeChart::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const std::optional<int> day = dayAt(help->pos());
        const QString tip = day ? dayTip(*day) : QString();
        // No day, or a day without text, also takes down a tooltip that is still showing.
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip, this);
        // Reports the event as handled, so QWidget's own tooltip handling does not run.
        return true;
    }
    return QWidget::event(event);
}

void PracticeChart::focusInEvent(QFocusEvent* event)
{
    _focusRing.focusIn(event);
    // The ring is drawn in paintEvent(), so a focus change shows only after a repaint.
    update();
    QWidget::focusInEvent(event);
}

void PracticeChart::focusOutEvent(QFocusEvent* event)
{
    _focusRing.focusOut();
    update();
    QWidget::focusOutEvent(event);
}

void PracticeChart::paintEvent(QPaintEvent*)
{
    const ThemeData& colors = _theme.themeData();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF plot = plotRect();

    // The value axis: faint lines across, labels at the left.
    painter.setFont(textFont(11));
    const QFontMetrics metrics(painter.font());
    for (const Mark& mark : marks()) {
        // Widget y grows downwards, so the height is taken off the bottom: in a plot from 10 to
        // 178, a mark at 0.5 lies at 94.
        const double y = plot.bottom() - mark.at * plot.height();
        painter.setPen(QPen(withAlpha(colors.onSurface, mark.strong ? 0.28 : 0.1), 1));
        painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        // A mark without a label still has its line, drawn just above.
        if (mark.label.isEmpty())
            continue;
        painter.setPen(withAlpha(colors.onSurface, 0.65));
        painter.drawText(QRectF(0, y - metrics.height() / 2.0, kChartAxisWidth - 8, metrics.height()), Qt::AlignRight | Qt::AlignVCenter,
                         mark.label);
    }

    // Comes after the value lines, so the plot covers them. The painter is passed without save and
    // restore: the code below sets its own font, pens and brush, but a subclass that changes the
    // clip, transform or opacity must put it back.
    paintPlot(painter, plot);

    // The days: a tick at each week's first day, named below it.
    painter.setFont(textFont(11));
    for (int day = 0; day < _count; ++day) {
        const QDate date = _first.addDays(day);
        if (date.dayOfWeek() != _weekStart)
            continue;
        // The left edge of the day's slot, not its middle, so the line separates two weeks.
        const double x = plot.left() + day * slotWidth();
        painter.setPen(QPen(withAlpha(colors.onSurface, 0.18), 1));
        painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom() + 4));
        painter.setPen(withAlpha(colors.onSurface, 0.65));
        // Seven slots wide, so the name may run as far as the next week's tick.
        painter.drawText(QRectF(x + 3, plot.bottom() + 4, 7 * slotWidth(), kChartDayRowHeight - 4), Qt::AlignLeft | Qt::AlignVCenter,
                         QLocale().toString(date, QStringLiteral("ddd d MMM")));
    }

    if (_focusRing.shown(hasFocus())) {
        // paintPlot() may leave a brush set, which would fill the ring's rectangle over the whole
        // chart.
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(withAlpha(colors.onSurface, 0.75), 1.5));
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);
    }
}

} // namespace quorvel
