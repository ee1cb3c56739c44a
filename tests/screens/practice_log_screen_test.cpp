// What a musician sees of their practice, on the whole program with the demo concerto in virtual
// time: a section looped on the practice screen, then the score screen's rows with the week's
// minutes and highest clean tempo, the Practice panel reached with the mouse and left with
// Escape, its charts reached by Tab with the sentences that stand for them, the export through
// the save picker, and the reset after its question.
#include "support/practice_fixture.h"

#include "components/icon_button.h"
#include "components/message_bar.h"
#include "components/outlined_button.h"
#include "components/question_dialog.h"
#include "components/score/minutes_chart.h"
#include "components/score/mvt_sections.h"
#include "components/score/practice_panel.h"
#include "components/score/score_navigation.h"
#include "components/score/score_section.h"
#include "components/score/score_sections.h"
#include "components/score/tempo_chart.h"
#include "providers/navigation_provider.h"
#include "providers/practice/practice_log_provider.h"
#include "screens/score_screen.h"

#include <QAccessible>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTest>

namespace quorvel::test {
namespace {

class PracticeLogScreenTest : public PracticeFixture {
protected:
    ScoreScreen& scoreScreen() const { return *app->window().findChild<ScoreScreen*>(); }
    PracticePanel& panel() const { return *scoreScreen().practicePanel(); }

    void click(QWidget* widget)
    {
        ASSERT_TRUE(widget);
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
        finishAnimations();
    }

    void press(Qt::Key key)
    {
        QTest::keyClick(app->window().windowHandle(), key);
        finishAnimations();
    }

    // Loops the first section of the first movement for a minute and a half at its default
    // tempo, 96, then leaves for the score screen as Escape does.
    void practiseTheFirstSection()
    {
        startSession();
        practice().handleKey(Qt::Key_L);
        practice().handleKey(Qt::Key_Return);
        advance(90000);
        practice().handleKey(Qt::Key_Escape);
        finishAnimations();
        ASSERT_EQ(context().navigation.currentIndex(), NavigationProvider::score);
    }

    QStringList captions() const
    {
        QStringList out;
        for (ScoreSection* row : scoreScreen().panels()->sections()->sections())
            out << row->caption();
        return out;
    }

    QString accessibleName(QWidget* widget) const
    {
        return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
    }
};

TEST_F(PracticeLogScreenTest, APractisedSectionShowsOnItsRowAndInThePanel)
{
    openConcerto();
    context().navigation.setScoreScreen();
    finishAnimations();
    // Nothing practised yet: the rows are as they always were.
    EXPECT_EQ(captions(), QStringList({ "", "", "" }));

    practiseTheFirstSection();
    // 90 s sounded, four loops whole and clean at 96 (each 20.5 s long), the fifth stopped.
    EXPECT_EQ(captions(), QStringList({ "2 min \u00b7 96 bpm", "0 min", "0 min" }));
    ScoreSection* first = scoreScreen().panels()->sections()->sections().first();
    EXPECT_TRUE(first->accessibleDescription().contains("Section A: 2 minutes this week, up to 96 of 108"))
        << first->accessibleDescription().toStdString();
    const Score& score = *context().score.currentScore();
    const PracticeLog* log = context().practiceLog.log(score.id);
    ASSERT_TRUE(log);
    const TempoPractice entry = log->days().first().sections.value(score.setupMovements[0].setupSections[0].key).tempos.first();
    EXPECT_EQ(entry, (TempoPractice { 96, std::nullopt, 90000, 4, 4, 0 }));

    // The panel, with the mouse; the keyboard is in it.
    click(scoreScreen().navigationRow()->practiceButton());
    ASSERT_TRUE(scoreScreen().isShowingPractice());
    EXPECT_TRUE(panel().totalsText().startsWith("Violin Concerto No. 2 \u00b7 this week 2 min \u00b7 in all 2 min, 4 passes"))
        << panel().totalsText().toStdString();
    EXPECT_TRUE(panel().emptyText().isEmpty());
    const QStringList summaries = panel().summaries();
    ASSERT_EQ(summaries.size(), 7);
    EXPECT_TRUE(summaries[0].startsWith("Minutes per day over the last 4 weeks: 2 minutes in all, 2 minutes this week, the most on "))
        << summaries[0].toStdString();
    EXPECT_EQ(summaries.mid(1).join(" | ").toStdString(), QStringList({ "Section A: 2 minutes this week, up to 96 of 108",
                                               "Section B: 0 minutes this week, no clean pass yet",
                                               "Section C 1: 0 minutes this week, no clean pass yet",
                                               "Section A: 0 minutes this week, no clean pass yet",
                                               "Section B: 0 minutes this week, no clean pass yet",
                                               "Section C: 0 minutes this week, no clean pass yet" }).join(" | ").toStdString());
    const QList<qint64>& perDay = panel().minutesChart()->msPerDay();
    ASSERT_EQ(perDay.size(), 28);
    const int today = int(panel().minutesChart()->firstDay().daysTo(context().practiceLog.today()));
    EXPECT_EQ(perDay.at(today), 90000);
    EXPECT_EQ(panel().tempoChart(score.setupMovements[0].setupSections[0].key)->bestPerDay().at(today), 96);

    // Tab goes through the commands, the scrolling body and every chart, each chart named by
    // its sentence.
    QStringList names { accessibleName(QApplication::focusWidget()) };
    for (int i = 0; i < 10; ++i) {
        press(Qt::Key_Tab);
        names << accessibleName(QApplication::focusWidget());
    }
    EXPECT_EQ(names.join(" | ").toStdString(),
              (QStringList({ "Back to the score", "Export CSV", "Reset log", "Practice" }) + summaries).join(" | ").toStdString());
    EXPECT_EQ(QAccessible::queryAccessibleInterface(panel().minutesChart())->role(), QAccessible::Chart);

    // Escape goes back to the score's panels, the keyboard on the Practice button.
    press(Qt::Key_Escape);
    EXPECT_FALSE(scoreScreen().isShowingPractice());
    EXPECT_EQ(QApplication::focusWidget(), scoreScreen().navigationRow()->practiceButton());
}

TEST_F(PracticeLogScreenTest, ExportWritesTheCsvWhereThePickerSaysAndResetAsksFirst)
{
    openConcerto();
    practiseTheFirstSection();
    click(scoreScreen().navigationRow()->practiceButton());

    // Cancelled: nothing written, nothing said.
    folderPicker->fileAnswer.reset();
    click(panel().exportButton());
    ASSERT_EQ(folderPicker->askedFile, 1);
    EXPECT_EQ(folderPicker->lastTitle, "Export the practice log");
    EXPECT_EQ(QFileInfo(folderPicker->lastSuggested).fileName(), "Violin Concerto No. 2 practice log.csv");
    EXPECT_EQ(folderPicker->lastFilters, QStringList({ "CSV files (*.csv)" }));
    const QString path = documents.filePath("export.csv");
    EXPECT_FALSE(QFile::exists(path));

    folderPicker->fileAnswer = path;
    click(panel().exportButton());
    waitFor([&] { return QFile::exists(path); }, "the export");
    QFile csv(path);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = csv.readAll().split('\n');
    ASSERT_EQ(lines.size(), 3); // the header, one row, and the end of the last line
    EXPECT_TRUE(lines[1].endsWith(",I. Allegro ma non troppo,A,96,440,1.50,4,4,0\r")) << lines[1].toStdString();
    MessageBar* bar = app->window().findChild<MessageBar*>();
    ASSERT_TRUE(bar);
    waitFor([&] { return bar->isShowing(); }, "the message of the export");
    EXPECT_EQ(bar->text(), "The practice log was exported to " + path);

    // Reset: "Keep" keeps everything; "Reset log" empties the log, the rows and the panel.
    click(panel().resetButton());
    auto* question = app->window().findChild<QuestionDialog*>(QStringLiteral("resetPracticeLogQuestion"));
    ASSERT_TRUE(question);
    EXPECT_EQ(question->text(), "Everything recorded of Violin Concerto No. 2 goes: 2 min over 1 day. This cannot be undone.");
    click(question->answerButton("Keep"));
    EXPECT_FALSE(context().practiceLog.log(context().score.currentScore()->id)->isEmpty());

    click(panel().resetButton());
    question = app->window().findChild<QuestionDialog*>(QStringLiteral("resetPracticeLogQuestion"));
    ASSERT_TRUE(question);
    click(question->answerButton("Reset log"));
    EXPECT_TRUE(context().practiceLog.log(context().score.currentScore()->id)->isEmpty());
    EXPECT_EQ(panel().emptyText(), "Nothing practised yet");
    EXPECT_FALSE(panel().exportButton()->isEnabled());
    EXPECT_FALSE(panel().resetButton()->isEnabled());
    EXPECT_EQ(bar->text(), "The practice log was reset");
    press(Qt::Key_Escape);
    EXPECT_EQ(captions(), QStringList({ "", "", "" }));
}

} // namespace
} // namespace quorvel::test
