#pragma once
// The score screen's "Practice" panel: what was practised of the open score, from its practice
// log. At the top the way back to the score, the score's totals, "Export CSV" (through the save
// picker) and "Reset log" (after a question); below, the minutes of each day of the last four
// weeks as bars, then for every section its tempo over those weeks against its recorded tempos,
// grouped by movement. Every chart has a line of text that says what it shows, which is also
// what a screen reader hears when Tab reaches it. Before anything was practised it says so and
// the two commands are faint.
#include <QCoroTask>
#include <QMap>
#include <QWidget>

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace quorvel {

struct AppContext;
class IconButton;
class MinutesChart;
class OutlinedButton;
class TempoChart;

class PracticePanel final : public QWidget {
    Q_OBJECT
public:
    // The weeks the charts show, the current one last.
    static constexpr int kWeeks = 4;

    explicit PracticePanel(AppContext& context, QWidget* parent = nullptr);

    IconButton* backButton() const { return _back; }
    OutlinedButton* exportButton() const { return _export; }
    OutlinedButton* resetButton() const { return _reset; }
    MinutesChart* minutesChart() const { return _minutes; }
    // The tempo chart of a section; none for a section the score does not have.
    TempoChart* tempoChart(const QString& sectionKey) const { return _tempoCharts.value(sectionKey); }
    QString totalsText() const;
    // The heading shown while nothing was practised (with how practice is counted under it);
    // empty otherwise.
    QString emptyText() const;
    // The line under the minutes chart and those under the tempo charts, in order.
    QStringList summaries() const;

    // Asks before emptying the log, as the reset button does.
    void askToReset();
    QCoro::Task<void> exportLog();

signals:
    // The way back to the score's panels.
    void closeRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void _refresh();
    void _rebuildSections();
    void _placeCards();
    void _showResult(const QString& text, bool succeeded);

    AppContext& _context;
    IconButton* _back;
    QLabel* _title;
    QLabel* _totals;
    OutlinedButton* _export;
    OutlinedButton* _reset;
    QScrollArea* _scroll;
    QLabel* _empty;
    QLabel* _howItCounts;
    QWidget* _emptyState;
    QWidget* _charts;
    MinutesChart* _minutes;
    QLabel* _minutesSummary;
    QVBoxLayout* _sectionsColumn;
    QList<QWidget*> _cards;
    QMap<QString, TempoChart*> _tempoCharts;
    QMap<QString, QLabel*> _tempoSummaries;
    QStringList _shownSections;
    QString _scoreId;
};

} // namespace quorvel
