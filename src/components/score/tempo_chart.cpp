/*
 * Turns tempos into heights between 0 and 1 and draws the best clean tempo of each day as a line
 * with dots. setTempos() stores the data, and _range() derives the scale from it each time a
 * height is asked for, so marks and points share one scale. The practice chart base supplies the
 * plot area and the position of the days.
 */
#include "components/score/tempo_chart.h"

#include "providers/theme_provider.h"
#include "theme/app_colors.h"
#include "theme/constants.h"

#include <QLocale>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace quorvel {

namespace {

// Labels closer than this would run into each other; every other one is left out then.
constexpr double kLabelSpacing = 14.0;

} // namespace

TempoChart::TempoChart(const ThemeProvider& theme, QWidget* parent)
    : PracticeChart(theme, parent)
{
    setObjectName(QStringLiteral("tempoChart"));
}

void TempoChart::setTempos(const QList<int>& recordedTempos, const QList<std::optional<int>>& bestPerDay,
                           const QList<bool>& playedPerDay)
{
    _recorded = recordedTempos;
    // _range() and marks() take the first entry as the lowest and the last as the highest, so the
    // order is ensured here.
    std::sort(_recorded.begin(), _recorded.end());
    _best = bestPerDay;
    _played = playedPerDay;
    update();
}

QSize TempoChart::sizeHint() const
{
    return { 420, 150 };
}

// Recorded 60, 70, 80 give a margin of 5 and the range 55 to 85; a best of 90 widens it to 95. A
// single tempo of 60 gives 56 to 64, and no tempos at all 56 to 124 unless a best lies outside 60
// to 120.
std::pair<double, double> TempoChart::_range() const
{
    int low = _recorded.isEmpty() ? 60 : _recorded.first();
    int high = _recorded.isEmpty() ? 120 : _recorded.last();
    // A tempo reached that the score no longer records still shows.
    for (const std::optional<int>& tempo : _best) {
        if (tempo) {
            low = std::min(low, *tempo);
            high = std::max(high, *tempo);
        }
    }
    // Half a step of room below the lowest and above the highest.
    const double margin = _recorded.size() > 1 ? (_recorded[1] - _recorded[0]) / 2.0 : 4.0;
    return { low - margin, high + margin };
}

double TempoChart::_heightOf(int tempo) const
{
    const auto [low, high] = _range();
    // Equal ends, as with the tempo 60 recorded twice, would divide by zero; the middle is used
    // instead.
    return high > low ? (tempo - low) / (high - low) : 0.5;
}

// Tempos 60 to 95 in steps of 5 on a plot 100 high lie 12.5 apart: 60, 70, 80 and 95 are named,
// while 90 is left out as too close to 95. An unnamed tempo keeps its mark, with an empty label.
QList<PracticeChart::Mark> TempoChart::marks() const
{
    const double plotHeight = plotRect().height();
    double lastLabelled = -1e9;
    QList<Mark> out;
    for (qsizetype i = 0; i < _recorded.size(); ++i) {
        const int tempo = _recorded[i];
        const double at = _heightOf(tempo);
        const bool highest = i == _recorded.size() - 1;
        // The lowest and the highest are always named; those between when there is room.
        const bool room = (at - lastLabelled) * plotHeight >= kLabelSpacing
            && (highest || (_heightOf(_recorded.last()) - at) * plotHeight >= kLabelSpacing);
        const bool named = i == 0 || highest || room;
        if (named)
            lastLabelled = at;
        out.append(Mark { named ? QString::number(tempo) : QString(), at, highest });
    }
    return out;
}

void TempoChart::paintPlot(QPainter& painter, const QRectF& plot) const
{
    const QColor line = greenColor.lighter(165);
    const ThemeData& colors = theme().themeData();
    QPainterPath path;
    QList<QPointF> points;
    // The lists may be shorter than the days shown; days beyond them draw nothing.
    for (int day = 0; day < dayCount() && day < _best.size(); ++day) {
        if (!_best[day]) {
            // Played, but nothing clean yet: a mark on the floor.
            if (day < _played.size() && _played[day]) {
                painter.setPen(Qt::NoPen);
                painter.setBrush(withAlpha(colors.onSurface, 0.45));
                painter.drawEllipse(QPointF(dayCentre(day), plot.bottom() - 3), 2.5, 2.5);
            }
            continue;
        }
        // Painter coordinates grow downwards, so the height is taken off the bottom.
        const QPointF point(dayCentre(day), plot.bottom() - _heightOf(*_best[day]) * plot.height());
        // Days without a clean pass add no point, so the line runs straight across them.
        if (points.isEmpty())
            path.moveTo(point);
        else
            path.lineTo(point);
        points.append(point);
    }
    // Without this the brush left by a floor mark would fill the open path.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(line, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(path);
    painter.setPen(QPen(colors.background, 1.5));
    painter.setBrush(line);
    // Drawn after the line so that the dots cover it; a single clean day shows as a dot alone.
    for (const QPointF& point : points)
        painter.drawEllipse(point, 4.0, 4.0);
}

QString TempoChart::dayTip(int day) const
{
    const QString date = QLocale().toString(firstDay().addDays(day), QStringLiteral("dddd d MMMM"));
    if (day < _best.size() && _best[day])
        return QStringLiteral("%1: a clean pass at %2").arg(date).arg(*_best[day]);
    if (day < _played.size() && _played[day])
        return QStringLiteral("%1: played, no clean pass").arg(date);
    return QStringLiteral("%1: not played").arg(date);
}

} // namespace quorvel
