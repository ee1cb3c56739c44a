#pragma once
// The Practice panel's bars of the minutes played on each of the last days, the current week's
// in the accent and the weeks before fainter; the tooltip of a bar names its day and minutes.
#include "components/score/practice_chart.h"

namespace quorvel {

class MinutesChart final : public PracticeChart {
    Q_OBJECT
public:
    explicit MinutesChart(const ThemeProvider& theme, QWidget* parent = nullptr);

    // The time played on each day from the first one shown on; `currentWeekFrom` is the first
    // day of the current week.
    void setMinutes(const QList<qint64>& msPerDay, const QDate& currentWeekFrom);
    const QList<qint64>& msPerDay() const { return _msPerDay; }

    QSize sizeHint() const override;

protected:
    QList<Mark> marks() const override;
    void paintPlot(QPainter& painter, const QRectF& plot) const override;
    QString dayTip(int day) const override;

private:
    // The top of the axis, in minutes: a round number above the busiest day.
    int _ceilingMinutes() const;

    QList<qint64> _msPerDay;
    QDate _currentWeekFrom;
};

} // namespace quorvel
