#pragma once
// One section's tempo over the last days in the Practice panel: a faint line at each of its
// recorded tempos (the highest stronger, the goal), and a line through the highest tempo of a
// clean pass on each day one was played; a day played without a clean pass has a small mark on
// the floor. The tooltip of a day says what was reached.
#include "components/score/practice_chart.h"

namespace quorvel {

class TempoChart final : public PracticeChart {
    Q_OBJECT
public:
    explicit TempoChart(const ThemeProvider& theme, QWidget* parent = nullptr);

    // The section's recorded tempos, ascending; per day shown, the best clean tempo and whether
    // the section was played at all.
    void setTempos(const QList<int>& recordedTempos, const QList<std::optional<int>>& bestPerDay, const QList<bool>& playedPerDay);
    const QList<std::optional<int>>& bestPerDay() const { return _best; }

    QSize sizeHint() const override;

protected:
    QList<Mark> marks() const override;
    void paintPlot(QPainter& painter, const QRectF& plot) const override;
    QString dayTip(int day) const override;

private:
    // The height of a tempo in the plot, 0 to 1.
    double _heightOf(int tempo) const;
    std::pair<double, double> _range() const;

    QList<int> _recorded;
    QList<std::optional<int>> _best;
    QList<bool> _played;
};

} // namespace quorvel
