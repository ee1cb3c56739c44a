/*
 * Shows what was practised of the open score as totals, charts and sentences, and lets its log be
 * exported or emptied. The constructor builds the fixed frame; the cards of the sections come
 * later, from the score's movements. A change of the log or the score, and each showing of the
 * panel, leads to _refresh(), which rebuilds the cards when the list of section keys differs and
 * then refills charts and texts. _shownSections keeps the keys in screen order and must stay in
 * step with the maps of charts and summaries. Export and reset both finish some time after the
 * click, when score or panel may have changed.
 */
#include "components/score/practice_panel.h"

#include "components/accessibility.h"
#include "components/app_context.h"
#include "components/flow_layout.h"
#include "components/icon_button.h"
#include "components/message_bar.h"
#include "components/outlined_button.h"
#include "components/question_dialog.h"
#include "components/rounded_card.h"
#include "components/score/minutes_chart.h"
#include "components/score/practice_texts.h"
#include "components/score/score_section.h"
#include "components/score/tempo_chart.h"
#include "components/separator_line.h"
#include "models/practice_log.h"
#include "platform/detached_task.h"
#include "platform/folder_picker.h"
#include "providers/practice/practice_log_provider.h"
#include "providers/score_provider.h"
#include "providers/theme_provider.h"
#include "theme/app_colors.h"
#include "theme/constants.h"
#include "theme/fonts.h"

#include <QDir>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace quorvel {

namespace {

// The answers the reset question can finish with. Both differ from 0, QDialog's result for a
// rejected dialog, and askToReset() acts on kResetAnswer alone, so dismissing the question keeps
// the log.
constexpr int kResetAnswer = 2;
constexpr int kKeepAnswer = 1;
// The narrowest a card may get; with the gap it decides how many columns _placeCards() lays out.
constexpr int kCardMinWidth = 340;
constexpr int kCardGap = 16;

QLabel* panelLabel(const QString& text, int pixels, QFont::Weight weight, const QColor& color, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setFont(textFont(pixels, weight));
    label->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(color)));
    return label;
}

QLabel* panelSubheading(const QString& text, const QColor& color, QWidget* parent)
{
    QLabel* label = panelLabel(text, 17, QFont::Medium, color, parent);
    markAsHeading(label, text);
    return label;
}

QString howItCountsText()
{
    return QStringLiteral("The time counts while a section of the playlist sounds on the practice screen. A pass is a "
                          "play to the end of a section or to its loop point; a clean pass is one you did not stop or "
                          "move back in. The highest tempo of a clean pass shows under each section.");
}

// The days the charts show: the current week and the weeks before it, whole.
QDate firstShownDay(const PracticeLogProvider& log)
{
    // With four weeks this goes back 21 days from the start of the current week: if that is Monday
    // the 22nd, the charts begin on Monday the 1st and their 28 days end on Sunday the 28th. The
    // range can therefore hold days still to come.
    return startOfWeek(log.today(), log.weekStart()).addDays(-7 * (PracticePanel::kWeeks - 1));
}

} // namespace

PracticePanel::PracticePanel(AppContext& context, QWidget* parent)
    : QWidget(parent)
    , _context(context)
    , _back(new IconButton(context.theme, Icons::arrowBack, QStringLiteral("Back to the score"), this))
    , _title(new QLabel(QStringLiteral("P R A C T I C E"), this))
    , _totals(panelLabel(QString(), 14, QFont::Normal, withAlpha(context.theme.themeData().onSurface, 0.8), this))
    , _export(new OutlinedButton(context.theme, QStringLiteral("Export CSV"), Icons::save, greenColor.lighter(150), greenColor, this))
    , _reset(new OutlinedButton(context.theme, QStringLiteral("Reset log"), Icons::trash, redColor.lighter(150), redColor, this))
    , _scroll(new QScrollArea(this))
    , _empty(panelLabel(QString(), 18, QFont::Medium, context.theme.themeData().onSurface, this))
    , _howItCounts(panelLabel(howItCountsText(), 14, QFont::Normal, withAlpha(context.theme.themeData().onSurface, 0.75), this))
    , _emptyState(new QWidget)
    , _charts(new QWidget)
    , _minutes(new MinutesChart(context.theme))
    , _minutesSummary(panelLabel(QString(), 13, QFont::Normal, withAlpha(context.theme.themeData().onSurface, 0.7), this))
    , _sectionsColumn(new QVBoxLayout)
{
    setObjectName(QStringLiteral("practicePanel"));
    _back->setObjectName(QStringLiteral("practiceBack"));
    _export->setObjectName(QStringLiteral("exportPracticeLog"));
    _reset->setObjectName(QStringLiteral("resetPracticeLog"));
    _title->setObjectName(QStringLiteral("practiceHeading"));
    _title->setFont(textFont(20, QFont::Light, 1));
    _title->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(context.theme.themeData().onSurface)));
    // The visible title has a space between its letters, so the heading is given the plain word
    // instead of the label's own text.
    markAsHeading(_title, QStringLiteral("Practice"));
    _totals->setObjectName(QStringLiteral("practiceTotals"));
    _empty->setObjectName(QStringLiteral("practiceEmpty"));
    _empty->setWordWrap(true);
    _empty->setAlignment(Qt::AlignCenter);
    _howItCounts->setObjectName(QStringLiteral("practiceHowItCounts"));
    _howItCounts->setWordWrap(true);
    _howItCounts->setAlignment(Qt::AlignCenter);
    // A paragraph of its own width, centred: its height is the one of that width.
    _howItCounts->setFixedWidth(600);
    _howItCounts->setMinimumHeight(_howItCounts->heightForWidth(600));
    _minutesSummary->setObjectName(QStringLiteral("minutesSummary"));
    _minutesSummary->setWordWrap(true);
    _minutes->setFixedHeight(200);

    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(_title);
    titles->addWidget(_totals);
    auto* head = new QHBoxLayout;
    head->setContentsMargins(0, 4, 0, 4);
    head->setSpacing(12);
    head->addWidget(_back, 0, Qt::AlignTop);
    head->addLayout(titles, 1);
    head->addWidget(_export, 0, Qt::AlignVCenter);
    head->addWidget(_reset, 0, Qt::AlignVCenter);

    // Widgets created without a parent, or with the panel as parent, pass to the widget whose
    // layout they join, here _charts, and are deleted with it.
    auto* charts = new QVBoxLayout(_charts);
    charts->setContentsMargins(0, 0, 0, 16);
    charts->setSpacing(8);
    charts->addWidget(panelSubheading(QStringLiteral("Minutes per day"), context.theme.themeData().onSurface, _charts));
    charts->addWidget(_minutes);
    charts->addWidget(_minutesSummary);
    charts->addSpacing(20);
    charts->addWidget(panelSubheading(QStringLiteral("Tempo reached"), context.theme.themeData().onSurface, _charts));
    // Still empty at this point: _rebuildSections() fills it once there is a score to show and
    // empties it again for the next list of sections.
    charts->addLayout(_sectionsColumn);
    charts->addStretch(1);
    _sectionsColumn->setSpacing(8);

    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("practiceBody"));
    auto* bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(0, 8, 12, 0);
    auto* emptyLayout = new QVBoxLayout(_emptyState);
    emptyLayout->setContentsMargins(0, 48, 0, 0);
    emptyLayout->setSpacing(8);
    emptyLayout->addWidget(_empty);
    emptyLayout->addWidget(_howItCounts, 0, Qt::AlignHCenter);
    // Both blocks sit in the same column and _refresh() shows one of them at a time, so the
    // scrolling area needs no second page.
    bodyLayout->addWidget(_emptyState);
    bodyLayout->addWidget(_charts);
    bodyLayout->addStretch(1);
    _scroll->setObjectName(QStringLiteral("practiceScroll"));
    _scroll->setAccessibleName(QStringLiteral("Practice"));
    _scroll->setWidgetResizable(true);
    _scroll->setFrameShape(QFrame::NoFrame);
    // Nothing should need sideways scrolling, because _placeCards() fits the cards to the width of
    // the viewport.
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _scroll->setWidget(body);
    // After setWidget(), which fills the widget's background: the window's shows through.
    body->setAutoFillBackground(false);
    _scroll->viewport()->setAutoFillBackground(false);
    // The viewport's resize events do not reach the panel by themselves; eventFilter() picks them
    // up to lay out the cards again.
    _scroll->viewport()->installEventFilter(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(head);
    layout->addWidget(new SeparatorLine(16, this));
    layout->addWidget(_scroll, 1);

    connect(_back, &QAbstractButton::clicked, this, &PracticePanel::closeRequested);
    connect(_reset, &QAbstractButton::clicked, this, &PracticePanel::askToReset);
    // A click cannot wait for the task exportLog() returns, so the task is started on its own,
    // with a text that names the work.
    connect(_export, &QAbstractButton::clicked, this, [this] { startDetached(exportLog(), QStringLiteral("exporting the practice log")); });
    connect(&context.practiceLog, &PracticeLogProvider::changed, this, &PracticePanel::_refresh);
    connect(&context.score, &ScoreProvider::changed, this, &PracticePanel::_refresh);
    _refresh();
}

QString PracticePanel::totalsText() const
{
    return _totals->text();
}

// Asks isHidden(), the block's own state as _refresh() set it, and not isVisible(), which would
// also be false whenever the panel itself is off screen.
QString PracticePanel::emptyText() const
{
    return _emptyState->isHidden() ? QString() : _empty->text();
}

QStringList PracticePanel::summaries() const
{
    QStringList out { _minutesSummary->text() };
    // Goes by _shownSections because a QMap runs in the order of its keys, not in that of the
    // score. Each key listed there has a label, since _rebuildSections() adds both together.
    for (const QString& key : _shownSections)
        out << _tempoSummaries.value(key)->text();
    return out;
}

// Qt marks the widget visible before it delivers this event, so the isVisible() check in
// _refresh() lets this call through. It also catches up on changes that were passed over while the
// panel was hidden.
void PracticePanel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The days move on while the panel is not shown.
    _refresh();
}

void PracticePanel::keyPressEvent(QKeyEvent* event)
{
    // Plain Escape leaves the panel. With a modifier held, or for another key, the base class gets
    // the event and can let it go on to the parent.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        emit closeRequested();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool PracticePanel::eventFilter(QObject* watched, QEvent* event)
{
    // The cards share the width the scrolling area shows, which changes after the panel's own.
    if (watched == _scroll->viewport() && event->type() == QEvent::Resize)
        _placeCards();
    // The base class returns false, so the event is not swallowed and the scrolling area still
    // handles its viewport's resize.
    return QWidget::eventFilter(watched, event);
}

// Throws away all rows and builds them again from the current score: per movement a title, then a
// row of cards that wraps. Called by _refresh(), which fills the new, still empty charts right
// afterwards.
void PracticePanel::_rebuildSections()
{
    // takeAt() hands over the layout item but leaves its widget alive, so both are deleted here.
    // Deleting a row takes its cards, charts and summary labels with it.
    while (QLayoutItem* item = _sectionsColumn->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // These hold plain pointers into the rows just deleted, so they are emptied before anything
    // can look one up. Without a score they stay empty, which matches the empty key list
    // _refresh() compares with.
    _cards.clear();
    _tempoCharts.clear();
    _tempoSummaries.clear();
    _shownSections.clear();
    const std::optional<Score>& score = _context.score.currentScore();
    if (!score)
        return;
    const QColor text = _context.theme.themeData().onSurface;
    for (const Movement& movement : score->setupMovements) {
        // A movement without sections gets no title either, so no heading stands over an empty
        // row.
        if (movement.setupSections.isEmpty())
            continue;
        _sectionsColumn->addWidget(panelLabel(movement.title, 14, QFont::Medium, withAlpha(text, 0.75), _charts));
        auto* row = new QWidget(_charts);
        auto* flow = new FlowLayout(row);
        flow->setContentsMargins(0, 0, 0, 8);
        flow->setItemSpacing(kCardGap);
        flow->setLineSpacing(kCardGap);
        for (const Section& section : movement.setupSections) {
            auto* card = new RoundedCard(row);
            card->setObjectName(QStringLiteral("tempoCard"));
            auto* column = new QVBoxLayout(card);
            column->setContentsMargins(14, 12, 14, 12);
            column->setSpacing(6);
            column->addWidget(panelLabel(QStringLiteral("Section ") + sectionDisplayName(section.name, false), 15, QFont::Medium, text, card));
            auto* chart = new TempoChart(_context.theme, card);
            chart->setFixedHeight(150);
            column->addWidget(chart);
            QLabel* summary = panelLabel(QString(), 13, QFont::Normal, withAlpha(text, 0.7), card);
            summary->setWordWrap(true);
            column->addWidget(summary);
            flow->addWidget(card);
            // The four containers are filled in the same step: cards for the widths, the two maps
            // for lookups by key, and the key list for the order on screen.
            _cards << card;
            _tempoCharts.insert(section.key, chart);
            _tempoSummaries.insert(section.key, summary);
            _shownSections << section.key;
        }
        _sectionsColumn->addWidget(row);
    }
    // Tab goes from the minutes to the tempo charts in their order on the screen, however late
    // they were made.
    QWidget* previous = _minutes;
    for (const QString& key : std::as_const(_shownSections)) {
        QWidget::setTabOrder(previous, _tempoCharts.value(key));
        previous = _tempoCharts.value(key);
    }
    // New cards need their width set here, because a rebuild need not resize the viewport and so
    // may bring no event to do it.
    _placeCards();
}

// Gives all cards one width. For a viewport of 1100 the usable width is 1088, which holds three
// columns, (1088 + 16) / 356, of (1088 - 32) / 3 = 352 each. The 12 taken off is the right margin
// of the scrolled body.
void PracticePanel::_placeCards()
{
    // As many columns as fit, the cards sharing the width.
    const int width = std::max(kCardMinWidth, _scroll->viewport()->width() - 12);
    // A row of n cards has n - 1 gaps, so one gap is added to the width before dividing by card
    // plus gap. At 695 that gives one column, at 696 two: 340 + 16 + 340.
    const int columns = std::max(1, (width + kCardGap) / (kCardMinWidth + kCardGap));
    // The division rounds down, so the cards and gaps of a row never add up to more than the
    // width; a few pixels may stay free at the right.
    const int cardWidth = (width - (columns - 1) * kCardGap) / columns;
    for (QWidget* card : std::as_const(_cards))
        card->setFixedWidth(cardWidth);
}

// Brings the whole panel up to date in a fixed order: the cards first, as the filling below looks
// them up by key, then which block shows, then totals, minutes chart and tempo charts. It reads
// everything afresh, so it can be called at any time and any number of times.
void PracticePanel::_refresh()
{
    // Hidden, it waits for its showEvent: a long log is gone through whole for the totals,
    // and the practice screen that changes it is where the performer is.
    if (!isVisible())
        return;
    const std::optional<Score>& score = _context.score.currentScore();
    _scoreId = score ? score->id : QString();
    QStringList keys;
    if (score) {
        for (const Movement& movement : score->setupMovements) {
            for (const Section& section : movement.setupSections)
                keys << section.key;
        }
    }
    // The keys are compared in order, so adding, removing or moving a section rebuilds the cards.
    // While practice merely adds to the log the list is equal and the existing widgets are kept
    // and refilled.
    if (keys != _shownSections)
        _rebuildSections();

    PracticeLogProvider& practice = _context.practiceLog;
    // A null log and an empty one are different cases: null means there is no score or its log is
    // not at hand, empty means it was read and holds nothing. Both count as empty for the buttons
    // and the charts, but the text chosen below tells them apart, and how practice counts is
    // explained for the second alone.
    const PracticeLog* log = score ? practice.log(score->id) : nullptr;
    const bool empty = !log || log->isEmpty();
    _export->setEnabled(!empty);
    _reset->setEnabled(!empty);
    _emptyState->setVisible(empty);
    _howItCounts->setVisible(empty && log);
    _charts->setVisible(!empty);
    if (log)
        _empty->setText(QStringLiteral("Nothing practised yet"));
    else if (score && practice.isUnavailable(score->id))
        _empty->setText(QStringLiteral("The practice log of this score cannot be read: nothing is recorded for it"));
    else
        _empty->setText(QStringLiteral("Reading the practice log\u2026"));
    // Below this point the score is used without further checks. The charts are already hidden
    // here.
    if (!score) {
        _totals->clear();
        return;
    }

    const QDate today = practice.today();
    const QDate first = firstShownDay(practice);
    const QDate weekFrom = startOfWeek(today, practice.weekStart());
    const int days = 7 * kWeeks;
    QList<qint64> perDay;
    // Both ends of the range are the same day, so each entry is one day's time. The list has 28
    // entries even without a log, and entry i belongs to first.addDays(i).
    for (int day = 0; day < days; ++day)
        perDay << (log ? log->playedMs(first.addDays(day), first.addDays(day)) : 0);
    // Both dates come from the same start of the week, so weekFrom is the 22nd of the 28 days, at
    // index 21 of perDay.
    const qint64 thisWeek = log ? log->playedMs(weekFrom, today) : 0;
    // Taken over the whole log, so these figures may exceed what the four weeks of bars add up to.
    qint64 everything = 0;
    int passes = 0;
    if (log) {
        for (const PracticeDay& day : log->days()) {
            for (const SectionPractice& section : day.sections) {
                everything += section.playedMs();
                passes += section.passes();
            }
        }
    }
    if (empty)
        _totals->setText(score->shortTitle);
    else
        _totals->setText(QStringLiteral("%1 \u00b7 this week %2 \u00b7 in all %3, %4 %5")
                             .arg(score->shortTitle, durationText(thisWeek), durationText(everything))
                             .arg(passes)
                             .arg(passes == 1 ? QStringLiteral("pass") : QStringLiteral("passes")));
    // The accessible name does not follow the label's text once it is set, so it is renewed with
    // each change.
    _totals->setAccessibleName(_totals->text());

    _minutes->setDays(first, days, practice.weekStart());
    _minutes->setMinutes(perDay, weekFrom);
    const QString minutesSummary = minutesChartSummary(first, perDay, thisWeek);
    _minutes->setSummary(minutesSummary);
    _minutesSummary->setText(minutesSummary);

    for (const Movement& movement : score->setupMovements) {
        for (const Section& section : movement.setupSections) {
            TempoChart* chart = _tempoCharts.value(section.key);
            if (!chart)
                continue;
            QList<std::optional<int>> best;
            QList<bool> played;
            for (int day = 0; day < days; ++day) {
                // value() gives a default entry for a day or section the log does not have, so
                // nothing is inserted and both lists keep one element per day.
                const SectionPractice entry = log ? log->days().value(first.addDays(day)).sections.value(section.key) : SectionPractice {};
                best << entry.bestCleanTempo();
                played << (entry.playedMs() > 0);
            }
            // The same first day and number of days as in the minutes chart, so that a day has the
            // same index in all of them.
            chart->setDays(first, days, practice.weekStart());
            chart->setTempos(section.tempoRange, best, played);
            const PracticeLogProvider::SectionFigures figures = practice.sectionFigures(score->id, section.key, today);
            // The last recorded tempo counts as the highest, which relies on tempoRange being in
            // ascending order. last() must not be called on an empty list, hence the check.
            const std::optional<int> highest = section.tempoRange.isEmpty() ? std::nullopt : std::optional<int>(section.tempoRange.last());
            const QString summary = sectionPracticeSummary(sectionDisplayName(section.name, false), figures.playedMsThisWeek,
                                                           figures.bestCleanTempo, highest);
            chart->setSummary(summary);
            _tempoSummaries.value(section.key)->setText(summary);
        }
    }
}

// Public, so it checks for a log with content itself and does not rely on the button being faint.
// The question names the time and the number of days that would be lost, counted over the whole
// log, as in "1 h 05 min over 3 days".
void PracticePanel::askToReset()
{
    const std::optional<Score>& score = _context.score.currentScore();
    const PracticeLog* log = score ? _context.practiceLog.log(score->id) : nullptr;
    if (!log || log->isEmpty())
        return;
    qint64 everything = 0;
    for (const PracticeDay& day : log->days()) {
        for (const SectionPractice& section : day.sections)
            everything += section.playedMs();
    }
    const int days = int(log->days().size());
    auto* question = new QuestionDialog(
        _context.theme, QStringLiteral("Reset the practice log?"),
        QStringLiteral("Everything recorded of %1 goes: %2 over %3 %4. This cannot be undone.")
            .arg(score->shortTitle, durationText(everything))
            .arg(days)
            .arg(days == 1 ? QStringLiteral("day") : QStringLiteral("days")),
        { { QStringLiteral("Keep"), withAlpha(_context.theme.themeData().onSurface, 0.6), kKeepAnswer },
          { QStringLiteral("Reset log"), redColor.lighter(130), kResetAnswer } },
        0, window());
    question->setObjectName(QStringLiteral("resetPracticeLogQuestion"));
    // The dialog belongs to the window and would otherwise stay in memory after closing, one more
    // for each time the question is asked.
    question->setAttribute(Qt::WA_DeleteOnClose);
    // A copy for the answer: score refers to the provider's current score, which may be another
    // one by then. The log emptied is the one that was asked about.
    const QString scoreId = score->id;
    // With the panel as context the connection ends when the panel is destroyed, so the lambda
    // does not run on a deleted object.
    connect(question, &QDialog::finished, this, [this, scoreId](int answer) {
        if (answer != kResetAnswer)
            return;
        _context.practiceLog.reset(scoreId);
        _showResult(QStringLiteral("The practice log was reset"), true);
    });
    // open() returns at once; the rest happens in the lambda above.
    question->open();
}

// Asks for a file and writes the log to it, suspended twice on the way. After each wait the panel
// may be gone, so self is tested before any member is used.
QCoro::Task<void> PracticePanel::exportLog()
{
    // A copy, not a reference as elsewhere: the current score can change while the picker is open,
    // and the export must stay with the one it began with.
    const std::optional<Score> score = _context.score.currentScore();
    if (!score || !_context.practiceLog.log(score->id))
        co_return;
    // Becomes null when the panel is deleted; the coroutine itself does not keep the panel alive.
    QPointer<PracticePanel> self(this);
    // Offered in the documents folder, where a spreadsheet looks first.
    const QString suggested = QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                                  .filePath(score->shortTitle + QStringLiteral(" practice log.csv"));
    const QStringList kinds { QStringLiteral("CSV files (*.csv)") };
    auto asking = _context.folderPicker.pickSaveFile(QStringLiteral("Export the practice log"), suggested, kinds);
    const std::optional<QString> path = co_await asking;
    // No path means no file was chosen, which ends the export without a message.
    if (!self || !path)
        co_return;
    const Result<void> written = co_await _context.practiceLog.exportCsv(score->id, score, *path);
    // If the panel went away during the writing, the outcome is not reported.
    if (!self)
        co_return;
    if (written)
        _showResult(QStringLiteral("The practice log was exported to %1").arg(*path), true);
    else
        _showResult(QStringLiteral("The practice log could not be exported: %1").arg(written.error()), false);
}

void PracticePanel::_showResult(const QString& text, bool succeeded)
{
    // The bar is looked up anew for each message; where there is none, the result goes unsaid.
    MessageBar* bar = MessageBar::of(this);
    if (!bar)
        return;
    MessageBarRequest request;
    request.text = text;
    request.width = 560;
    request.background = succeeded ? greenColor : redColor;
    bar->showMessage(std::move(request));
}

} // namespace quorvel
