/*
 * Turns milliseconds per day into bars against an axis of round minutes. _ceilingMinutes() scales
 * both the marks and the bars, which keeps the lines and the bar heights in agreement. Entry 0 of
 * the list belongs to the base class's firstDay(), so setMinutes() and setDays() have to describe
 * the same run of days.
 */
#include "components/score/minutes_chart.h"

#include "components/score/practice_texts.h"
#include "providers/theme_provider.h"
#include "theme/app_colors.h"

#include <QLocale>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace quorvel {

namespace {

// Steps of the minute axis, so that it has two to four lines whatever the busiest day.
constexpr int kMinuteSteps[] = { 5, 10, 15, 20, 30, 45, 60, 90, 120, 180, 240 };

int minuteStep(int ceiling)
{
    // Takes the smallest step that reaches the ceiling in four or fewer: for 65, 15 reaches only
    // 60, so 20 is chosen. Above 960 the fallback applies.
    for (const int step : kMinuteSteps) {
        if (ceiling <= 4 * step)
            return step;
    }
    return 360;
}

} // namespace

MinutesChart::MinutesChart(const ThemeProvider& theme, QWidget* parent)
    : PracticeChart(theme, parent)
{
    setObjectName(QStringLiteral("minutesChart"));
}

void MinutesChart::setMinutes(const QList<qint64>& msPerDay, const QDate& currentWeekFrom)
{
    _msPerDay = msPerDay;
    _currentWeekFrom = currentWeekFrom;
    update();
}

QSize MinutesChart::sizeHint() const
{
    return { 720, 200 };
}

int MinutesChart::_ceilingMinutes() const
{
    const qint64 busiest = _msPerDay.isEmpty() ? 0 : *std::max_element(_msPerDay.begin(), _msPerDay.end());
    // Rounds up to whole minutes: 61000 ms counts as 2.
    const int minutes = int((busiest + 59999) / 60000);
    const int step = minuteStep(std::max(minutes, 10));
    // Rounds up to a full step, with at least two steps: 65 minutes at step 20 gives 80, and an
    // empty list gives 10 at step 5.
    return std::max(2, (minutes + step - 1) / step) * step;
}

QList<PracticeChart::Mark> MinutesChart::marks() const
{
    const int ceiling = _ceilingMinutes();
    // Gives the same step that the ceiling was built from, so the last mark falls exactly on the
    // top: 80 yields 0, 20, 40, 60 and 80.
    const int step = minuteStep(ceiling);
    QList<Mark> out;
    for (int minutes = 0; minutes <= ceiling; minutes += step)
        out.append(Mark { minutes == 0 ? QString() : QStringLiteral("%1 min").arg(minutes), double(minutes) / ceiling, minutes == 0 });
    return out;
}

void MinutesChart::paintPlot(QPainter& painter, const QRectF& plot) const
{
    const ThemeData& colors = theme().themeData();
    const double ceilingMs = double(_ceilingMinutes()) * 60000.0;
    // Part of the slot stays free as a gap: a slot of 20 gives a bar of 12.4.
    const double bar = std::clamp(slotWidth() * 0.62, 2.0, 28.0);
    painter.setPen(Qt::NoPen);
    // Stops at the shorter of the two, so a list that does not match the day count is never read
    // past its end.
    for (int day = 0; day < dayCount() && day < _msPerDay.size(); ++day) {
        const qint64 ms = _msPerDay[day];
        if (ms <= 0)
            continue;
        const bool thisWeek = firstDay().addDays(day) >= _currentWeekFrom;
        // At least two pixels, so a day with only seconds of play still shows.
        const double height = std::max(2.0, double(ms) / ceilingMs * plot.height());
        const QRectF face(dayCentre(day) - bar / 2, plot.bottom() - height, bar, height);
        painter.setBrush(thisWeek ? colors.highlight.lighter(135) : withAlpha(colors.highlight.lighter(135), 0.5));
        // Rounded at the top only: the bar stands on the axis.
        const double radius = std::min({ 4.0, bar / 2, height / 2 });
        QPainterPath path;
        // The two shapes overlap. Winding fill counts the overlap as inside, where the default
        // odd-even rule would leave a hole.
        path.setFillRule(Qt::WindingFill);
        path.addRoundedRect(face, radius, radius);
        // Starts below the rounded top and squares off the bottom corners.
        path.addRect(face.adjusted(0, radius, 0, 0));
        painter.drawPath(path.simplified());
    }
}

QString MinutesChart::dayTip(int day) const
{
    // A day past the end of the list reads as no time played.
    const qint64 ms = day < _msPerDay.size() ? _msPerDay[day] : 0;
    return QStringLiteral("%1: %2").arg(QLocale().toString(firstDay().addDays(day), QStringLiteral("dddd d MMMM")), minutesText(ms));
}

} // namespace quorvel
