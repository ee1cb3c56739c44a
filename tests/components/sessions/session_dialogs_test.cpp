// The sessions dialog in its two forms on the real window and holders: the offered name and
// kind, refusing a blank name, the overwrite question, deleting, loading from the empty
// playlist, the window's message bars after the dialog has closed, the keys inside the dialog,
// and the "Save Session?" question on leaving the practice screen.
#include "support/app_fixture.h"

#include "platform/background_work.h"

#include "actions/session_service.h"
#include "components/library/find_score_dialog.h"
#include "components/message_bar.h"
#include "components/question_dialog.h"
#include "components/sessions/save_load_session_dialog.h"
#include "components/sessions/session_dialogs.h"
#include "components/sessions/session_list.h"
#include "components/sessions/session_list_entry.h"
#include "components/sessions/session_type_button.h"
#include "components/standart_button.h"
#include "components/filled_button.h"
#include "components/icon_button.h"
#include "providers/playlist/playlist_provider.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace quorvel::test {
namespace {


// The fixed day makes stored file names predictable: a practice session "Run" saved at(9, 5)
// becomes practice_Run_Mar_1,_2025_09_05.json, a name the tests below spell out in full.
QDateTime at(int hour, int minute)
{
    return QDateTime(QDate(2025, 3, 1), QTime(hour, minute));
}

// The helpers fill the playlist through the real provider, write session files straight into the
// store's folder, and open the panel that lists them. Reads and saves finish in the background, so
// a test settles after a step before it looks at the result.
class SessionDialogsTest : public AppFixture {
protected:
    void SetUp() override
    {
        // The base set-up comes first because context() is used right after it.
        AppFixture::SetUp();
        waitForLibrary();
        sessionDir = context().storage.sessionDirectory().value();
    }

    // Opens the violin concerto from its library card and puts its movement in the playlist.
    void fillPlaylistWithViolinConcerto()
    {
        // A fatal assertion returns from the function it stands in, so it needs a void function,
        // and a failure here leaves this helper rather than the calling test.
        ASSERT_TRUE(clickLibraryCard(violinId));
        waitForScoreScreen();
        // A copy, so the steps below work on one unchanging score while the playlist is built from
        // it.
        const Score score = *context().score.currentScore();
        PlaylistProvider& engine = context().playlist;
        // The order matters: the movement goes in before the playlist is built, and the current
        // section is picked by its key once the build has put it there.
        engine.addMovement(score, score.setupMovements.first());
        engine.buildPlaylist(score);
        engine.setCurrentSectionByKey(score.setupMovements.first().setupSections.first().key);
    }

    // A playlist of two movements (numbers 1 and 2) of a score that exists only here.
    void fillPlaylistWithTwoMovements()
    {
        Score score;
        score.id = QStringLiteral("score-local");
        score.pathName = QStringLiteral("LocalConcerto");
        // The number runs through the keys and the index alike: 1 gives movement "m1" with index 1
        // and section "s1", which points back to "m1". The indexes reappear in the offered name as
        // "(Mov. 1, 2)".
        for (int number : { 1, 2 }) {
            Movement movement;
            movement.key = QStringLiteral("m%1").arg(number);
            movement.index = number;
            Section section;
            section.key = QStringLiteral("s%1").arg(number);
            section.movementKey = movement.key;
            section.movementIndex = number;
            section.scoreId = score.id;
            section.defaultTempo = 60;
            movement.setupSections << section;
            score.setupMovements << movement;
        }
        // The movements are added once the score is complete, since each call passes the whole
        // score. The const view keeps the loop from detaching the Qt list.
        for (const Movement& movement : std::as_const(score.setupMovements))
            context().playlist.addMovement(score, movement);
        context().playlist.buildPlaylist(score);
    }

    // A session file as the store writes it, for the violin concerto's first section.
    void storeSession(const QString& name, SessionType type, const QDateTime& time,
                      const QString& sectionKey = QStringLiteral("A"))
    {
        // One section is enough for a session here. A test that loads the session for real passes
        // the key of a section that exists in the score instead of the default.
        SectionPrefs prefs;
        prefs.sectionKey = sectionKey;
        prefs.defaultTempo = 65;
        const UserSession session { name, time, violinId, type, { prefs }, std::nullopt };
        // Kind, name and minute together make the file name, so storing the same three twice
        // replaces the first file. Opening for writing creates the file but not its folder, which
        // must be there already.
        QFile file(sessionDir + QStringLiteral("/") + sessionFileName(type, session.stem()));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The file is closed when it goes out of scope at the end of the helper, so the whole text
        // is on disk before a panel reads the folder.
        file.write(userSessionText(session));
    }

    // Sorted by file name and not by time, so a comparison with a full list does not depend on
    // when the files were written.
    QStringList storedFiles() const { return QDir(sessionDir).entryList(QDir::Files, QDir::Name); }

    // The session store reads its folder on the background pool: each step waits for the
    // reads it started and for the coroutines that resume after them.
    static void settle()
    {
        // One round is not enough: a coroutine resumed by the event loop may start another read,
        // which the next round then waits for. Six rounds cover a chain of that many steps. A
        // timer is not waited for.
        for (int round = 0; round < 6; ++round) {
            backgroundPool().waitForDone();
            QCoreApplication::processEvents();
        }
    }

    // Held by a guarded pointer: the dialog deletes itself when it closes.
    QPointer<SessionDialogBox> openDialog()
    {
        SessionDialogBox* box = showSessionDialog(context(), &layout());
        // As the desktop does with a new dialog: it becomes the active window.
        box->activateWindow();
        // This helper returns a value, so a fatal assertion cannot be used here. A window that
        // fails to become active is recorded and the test goes on.
        EXPECT_TRUE(QTest::qWaitForWindowActive(box));
        settle();
        // The guarded pointer turns null once the dialog is destroyed, which is why the tests ask
        // for "box && box->isVisible()" after a step that may close it.
        return box;
    }

    // The load-only panel where the practice screen puts it: laid out at its full size.
    SaveLoadSessionDialog* placeEmptyPlaylistPanel()
    {
        SaveLoadSessionDialog* panel = createPlaylistIsEmptyPanel(context(), &layout());
        panel->resize(SaveLoadSessionDialog::maximumWidth, SaveLoadSessionDialog::maximumHeight);
        panel->show();
        settle();
        return panel;
    }

    // The search goes through the window's children at every depth and skips hidden ones, because
    // a dialog that has closed can still be a child until it is destroyed. Null means that none is
    // on screen.
    SessionDialogBox* shownDialog() const
    {
        for (SessionDialogBox* box : app->window().findChildren<SessionDialogBox*>()) {
            if (box->isVisible())
                return box;
        }
        return nullptr;
    }

    // Told apart by title, because more than one kind of question can belong to the window. The
    // null result is used as an answer too: it shows that no question was asked.
    QuestionDialog* shownQuestion(const QString& title) const
    {
        for (QuestionDialog* question : app->window().findChildren<QuestionDialog*>()) {
            if (question->isVisible() && question->title() == title)
                return question;
        }
        return nullptr;
    }

    // The name alone does not identify a session, as "Run" may exist once for practice and once
    // for performance. Only entries the list has built are searched, so a session on a later page
    // gives null.
    SessionListEntry* entry(SaveLoadSessionDialog* panel, const QString& name, SessionType type) const
    {
        for (SessionListEntry* candidate : panel->list()->entries()) {
            if (candidate->session().name == name && candidate->session().type == type)
                return candidate;
        }
        return nullptr;
    }

    // The question may be gone once the answer is settled, so callers do not touch it after this
    // call.
    void clickAnswer(QuestionDialog* question, const QString& label)
    {
        ASSERT_TRUE(question);
        QPushButton* button = question->answerButton(label);
        ASSERT_TRUE(button) << label.toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
        settle();
    }

    // Lets a session that is being loaded finish: its files come over loopback, its players
    // start on the manual device as the virtual clock moves.
    void waitForSessionLoaded()
    {
        // The spy's wait runs the event loop, which lets the loopback replies arrive, and it
        // returns early when the playlist reports a change.
        QSignalSpy changed(&context().playlist, &PlaylistProvider::changed);
        // The bound turns a stuck load into a failure instead of a hang: 400 rounds move the
        // virtual clock by 4000 in steps of 10 and wait at most 50 ms of real time each, about 20
        // seconds in total.
        for (int round = 0; round < 400 && context().playlist.isSessionLoading(); ++round) {
            clock->advance(10);
            // Asked again because moving the clock may itself have finished the load, and then no
            // further signal need come.
            if (context().playlist.isSessionLoading())
                changed.wait(50);
        }
        ASSERT_FALSE(context().playlist.isSessionLoading()) << "the session did not finish loading";
        settle();
    }

    MessageBar& bar() const { return layout().messageBar(); }

    QString sessionDir;
};

TEST_F(SessionDialogsTest, OffersTheScoresNameWithItsMovementsAllSelected)
{
    fillPlaylistWithTwoMovements();
    // The guarded pointer is a temporary and is gone after this line, but it does not own the
    // dialog, so the panel stays valid.
    SaveLoadSessionDialog* panel = openDialog()->panel();
    ASSERT_EQ(panel->form(), SaveLoadSessionDialog::Form::saveAndLoad);
    EXPECT_EQ(panel->nameField()->text(), "LocalConcerto_(Mov. 1, 2)");
    // With the whole name selected and the field focused, the first key typed replaces the offered
    // name.
    EXPECT_EQ(panel->nameField()->selectedText(), panel->nameField()->text());
    EXPECT_TRUE(panel->nameField()->hasFocus());
    EXPECT_EQ(defaultSessionName(QStringLiteral("X"), { 3 }), "X_(Mov. 3)");
}

TEST_F(SessionDialogsTest, PreselectsTheKindOfTheEnginesMode)
{
    fillPlaylistWithTwoMovements();
    for (const bool performance : { false, true }) {
        SCOPED_TRACE(performance ? "performance mode" : "practice mode");
        // The mode is set before the dialog opens, since the kind is expected to be selected
        // already when it appears.
        context().playlist.setPerformanceMode(performance);
        QPointer<SessionDialogBox> box = openDialog();
        SaveLoadSessionDialog* panel = box->panel();
        const SessionType expected = performance ? SessionType::performance : SessionType::practice;
        EXPECT_EQ(panel->selectedType(), expected);
        EXPECT_TRUE(panel->typeButton(expected)->isSelected());
        EXPECT_FALSE(panel->typeButton(performance ? SessionType::practice : SessionType::performance)->isSelected());
        // A press on the other kind selects it.
        QTest::mouseClick(panel->typeButton(SessionType::practice), Qt::LeftButton);
        // In the practice round the pressed kind was selected already and has to stay so; in the
        // performance round the press really changes it.
        EXPECT_EQ(panel->selectedType(), SessionType::practice);
        if (box)
            box->reject();
        settle();
    }
}

TEST_F(SessionDialogsTest, RefusesABlankNameOnSaveNewButNotOnEnter)
{
    fillPlaylistWithViolinConcerto();
    // Both ways of saving leave the dialog open and store nothing when the name is blank. They
    // differ in the message: the button explains itself, Enter stays silent.
    struct Case {
        const char* name;
        bool pressEnter;
        QString expectedError;
    };
    const Case cases[] = {
        { "", false, QStringLiteral("Please enter a session name") },
        { "   ", false, QStringLiteral("Please enter a session name") },
        { "", true, QString() },
        { "  ", true, QString() },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("name '") + c.name + (c.pressEnter ? "' with Enter" : "' with Save New"));
        QPointer<SessionDialogBox> box = openDialog();
        SaveLoadSessionDialog* panel = box->panel();
        panel->nameField()->setText(QString::fromUtf8(c.name));
        if (c.pressEnter)
            QTest::keyClick(panel->nameField(), Qt::Key_Return);
        else
            QTest::mouseClick(panel->saveButton(), Qt::LeftButton);
        settle();
        // Fatal, because the panel and the dialog are used in the lines below and would be gone if
        // the dialog had closed.
        ASSERT_TRUE(box && box->isVisible());
        EXPECT_EQ(panel->errorText(), c.expectedError);
        EXPECT_TRUE(storedFiles().isEmpty());
        box->reject();
        settle();
    }
}

TEST_F(SessionDialogsTest, AsksBeforeOverwritingOnlyTheSameNameAndKind)
{
    fillPlaylistWithViolinConcerto();
    storeSession(QStringLiteral("Run"), SessionType::practice, at(9, 5));
    struct Case {
        const char* name;
        SessionType type;
        bool asks;
        const char* answer;
        bool saves;
    };
    // The cases build on each other in one folder. It starts with one practice "Run"; Cancel
    // leaves it, " Run " replaces it, the performance "Run" makes two files and "Other" makes
    // three. Reordering them changes what each one meets.
    const Case cases[] = {
        { "Run", SessionType::practice, true, "Cancel", false },
        { " Run ", SessionType::practice, true, "Overwrite", true },
        { "Run", SessionType::performance, false, nullptr, true },
        { "Other", SessionType::practice, false, nullptr, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The message of the previous save would otherwise still be showing and would hide whether
        // this round raised one.
        bar().dismiss();
        QPointer<SessionDialogBox> box = openDialog();
        SaveLoadSessionDialog* panel = box->panel();
        panel->selectType(c.type);
        panel->nameField()->setText(QString::fromUtf8(c.name));
        QTest::mouseClick(panel->saveButton(), Qt::LeftButton);
        settle();
        QuestionDialog* question = shownQuestion(QStringLiteral("Overwrite Session?"));
        EXPECT_EQ(question != nullptr, c.asks);
        if (question) {
            // The text names "Run" without spaces even when " Run " was typed, which shows that
            // the name is trimmed before it is compared.
            EXPECT_EQ(question->text(), "A session named \"Run\" already exists. Do you want to overwrite it?");
            clickAnswer(question, QString::fromUtf8(c.answer));
        }
        // The dialog closes as the save starts; the window reports it afterwards.
        EXPECT_EQ(box && box->isVisible(), !c.saves);
        EXPECT_EQ(bar().isShowing(), c.saves);
        if (c.saves) {
            EXPECT_EQ(bar().text(), "Session saved successfully");
        } else {
            // A cancelled overwrite leaves the dialog open, so it is closed by hand before the
            // next round opens its own.
            box->reject();
        }
        settle();
    }
    const QStringList files = storedFiles();
    ASSERT_EQ(files.size(), 3) << files.join(", ").toStdString();
    // The rest of the name holds the time of the save, which the test does not know, so it matches
    // the kind and name alone.
    EXPECT_TRUE(files.filter(QStringLiteral("practice_Run_")).size() == 1);
    EXPECT_TRUE(files.filter(QStringLiteral("performance_Run_")).size() == 1);
    EXPECT_TRUE(files.filter(QStringLiteral("practice_Other_")).size() == 1);
    // The overwritten session is the newly saved one, not the one of 09:05.
    EXPECT_FALSE(files.contains(QStringLiteral("practice_Run_Mar_1,_2025_09_05.json")));
}

TEST_F(SessionDialogsTest, ASaveWithoutAScoreFailsInTheWindowsBar)
{
    QPointer<SessionDialogBox> box = openDialog();
    SaveLoadSessionDialog* panel = box->panel();
    // No score in the engine: the offered name has nothing before the movements.
    EXPECT_EQ(panel->nameField()->text(), "_(Mov. )");
    QTest::keyClick(panel->nameField(), Qt::Key_Return);
    settle();
    // The name is not blank, so Enter does start the save. The dialog closes without waiting for
    // the outcome, and the failure is left to the window's bar.
    EXPECT_FALSE(box && box->isVisible());
    ASSERT_TRUE(bar().isShowing());
    EXPECT_EQ(bar().text(), "Session save failed");
    EXPECT_TRUE(storedFiles().isEmpty());
    // The bar hides by the virtual clock, so its time passes without any real waiting.
    clock->advance(4000);
    EXPECT_FALSE(bar().isShowing());
}

TEST_F(SessionDialogsTest, DeletingReloadsTheListDownToTheFirstSteps)
{
    storeSession(QStringLiteral("Older"), SessionType::practice, at(9, 0));
    storeSession(QStringLiteral("Newer"), SessionType::performance, at(10, 0));
    SaveLoadSessionDialog* panel = placeEmptyPlaylistPanel();
    ASSERT_EQ(panel->form(), SaveLoadSessionDialog::Form::loadOnly);
    EXPECT_EQ(panel->nameField(), nullptr);
    ASSERT_EQ(panel->list()->entries().size(), 2);
    // Newest first, with the kind's chip and the minute of saving.
    EXPECT_EQ(panel->list()->entries().at(0)->session().name, "Newer");
    EXPECT_EQ(panel->list()->entries().at(0)->chip()->text(), "Performance");
    EXPECT_EQ(panel->list()->entries().at(1)->chip()->text(), "Practice");
    EXPECT_EQ(sessionListTime(at(9, 0)), "Mar 1, 2025 09:00");

    // The entry is looked up again for each deletion because the list is reloaded after one. The
    // click deletes at once, with no question to answer.
    QTest::mouseClick(entry(panel, "Newer", SessionType::performance)->deleteButton(), Qt::LeftButton);
    settle();
    ASSERT_EQ(panel->list()->entries().size(), 1);
    EXPECT_EQ(panel->list()->entries().first()->session().name, "Older");
    EXPECT_EQ(storedFiles(), QStringList { "practice_Older_Mar_1,_2025_09_00.json" });

    QTest::mouseClick(entry(panel, "Older", SessionType::practice)->deleteButton(), Qt::LeftButton);
    settle();
    EXPECT_TRUE(panel->list()->entries().isEmpty());
    EXPECT_EQ(panel->list()->emptyTexts(),
              (QStringList { "No saved sessions", "1. Select a score from the library",
                             "2. Add movement/movements to the playlist", "3. Press Start Session", "back to Library" }));
    // Moved away from the library first, so that arriving there can only be the work of the
    // button.
    context().navigation.setNavigationIndex(NavigationProvider::practice);
    QTest::mouseClick(panel->list()->backToLibraryButton(), Qt::LeftButton);
    EXPECT_EQ(context().navigation.currentIndex(), int(NavigationProvider::library));

    // With something in the playlist the list says only that there is nothing saved.
    fillPlaylistWithTwoMovements();
    // The panel is the same one as before: its text follows the playlist while it is open and
    // drops the steps once there is something in it.
    settle();
    EXPECT_EQ(panel->list()->emptyTexts(), QStringList { "No saved sessions" });
    delete panel;
}

TEST_F(SessionDialogsTest, LoadingFromTheEmptyPlaylistShowsThePracticeScreenAtOnce)
{
    // A session of the concerto's first section; the playlist stays empty.
    ASSERT_TRUE(clickLibraryCard(violinId));
    waitForScoreScreen();
    // The key comes from the real score, so the stored session names a section that can be found
    // when it is loaded.
    const QString firstKey = context().score.currentScore()->setupMovements.first().setupSections.first().key;
    ASSERT_TRUE(context().playlist.playlist().sections().isEmpty());
    storeSession(QStringLiteral("Concert"), SessionType::performance, at(18, 30), firstKey);
    SaveLoadSessionDialog* panel = placeEmptyPlaylistPanel();
    SessionListEntry* concert = entry(panel, "Concert", SessionType::performance);
    ASSERT_TRUE(concert);

    // Nothing settles between the click and the next two checks, because they are about the state
    // while the load is still running.
    QTest::mouseClick(concert->nameButton(), Qt::LeftButton);
    // Still loading, already on the practice screen.
    EXPECT_EQ(context().navigation.currentIndex(), int(NavigationProvider::practice));
    EXPECT_TRUE(context().playlist.isSessionLoading());

    waitForSessionLoaded();
    ASSERT_EQ(context().playlist.playlist().sections().size(), 1);
    EXPECT_EQ(context().playlist.playlist().sections().first().key, firstKey);
    // The playlist was not put into this mode by the test: it comes from the kind of the loaded
    // session.
    EXPECT_TRUE(context().playlist.playlist().performanceMode());
    ASSERT_TRUE(bar().isShowing());
    EXPECT_EQ(bar().text(), "Session loaded successfully, Concert");
    delete panel;
}

TEST_F(SessionDialogsTest, ALoadThatYieldsNothingSaysWhyAndEndsTheLoadingState)
{
    storeSession(QStringLiteral("Gone"), SessionType::practice, at(8, 0));
    QPointer<SessionDialogBox> box = openDialog();
    SessionListEntry* gone = entry(box->panel(), "Gone", SessionType::practice);
    ASSERT_TRUE(gone);
    // Removed after the list was read, so the entry is still there to be clicked while its file is
    // not.
    QFile::remove(sessionDir + QStringLiteral("/practice_Gone_Mar_1,_2025_08_00.json"));

    QTest::mouseClick(gone->loadButton(), Qt::LeftButton);
    settle();
    EXPECT_FALSE(box && box->isVisible());
    // A loading state left on after the failure would keep the playlist looking busy for good, so
    // its end is checked apart from the message.
    EXPECT_FALSE(context().playlist.isSessionLoading());
    ASSERT_TRUE(bar().isShowing());
    EXPECT_EQ(bar().text(), "Failed to load session: the session file is no longer there");
}

TEST_F(SessionDialogsTest, ManySessionsAreListedAPageAtATime)
{
    // Two full pages and a rest of 20, so the button is needed twice and the second press has less
    // than the first to announce.
    const int count = 2 * SessionList::pageSize + 20;
    // Each session is a minute later than the one before: number 7 is "Session 007" at 08:07. The
    // highest number is therefore the newest and comes first, and "Session 000" comes last.
    for (int i = 0; i < count; ++i)
        storeSession(QStringLiteral("Session %1").arg(i, 3, 10, QLatin1Char('0')), SessionType::practice,
                     at(8, 0).addSecs(60 * i));
    SaveLoadSessionDialog* panel = placeEmptyPlaylistPanel();
    SessionList& list = *panel->list();
    ASSERT_EQ(list.entries().size(), SessionList::pageSize);
    // The expected number is not padded with zeros, so it matches the three-digit names as long as
    // there are more than 100 sessions.
    EXPECT_EQ(list.entries().first()->session().name, QStringLiteral("Session %1").arg(count - 1));
    // Visibility is asked relative to the list, which leaves out whether the panel around it is on
    // screen.
    ASSERT_TRUE(list.showMoreButton()->isVisibleTo(&list));
    EXPECT_EQ(list.showMoreButton()->text(), QStringLiteral("Show more sessions (%1 more)").arg(count - SessionList::pageSize));
    EXPECT_EQ(list.showMoreButton()->accessibleName(), list.showMoreButton()->text());

    // The new page is appended: the entries already shown keep their places, and the first new one
    // has the index pageSize. The focus moves to that entry's load button.
    QTest::mouseClick(list.showMoreButton(), Qt::LeftButton);
    EXPECT_EQ(list.entries().size(), 2 * SessionList::pageSize);
    EXPECT_EQ(list.showMoreButton()->text(), QStringLiteral("Show more sessions (20 more)"));
    // The keyboard goes on where the new entries begin.
    EXPECT_TRUE(list.entries().at(SessionList::pageSize)->loadButton()->hasFocus());
    QTest::keyClick(list.showMoreButton(), Qt::Key_Space);
    EXPECT_EQ(list.entries().size(), count);
    EXPECT_FALSE(list.showMoreButton()->isVisibleTo(&list));
    EXPECT_EQ(list.entries().last()->session().name, "Session 000");
}

TEST_F(SessionDialogsTest, KeysInsideTheDialog)
{
    fillPlaylistWithTwoMovements();
    QPointer<SessionDialogBox> box = openDialog();
    QLineEdit* field = box->panel()->nameField();
    // The offered name is removed so that the text compared below is just what the keys produced.
    field->clear();
    // Letters are typing, F included: the find-score key belongs to the window behind.
    QTest::keyClicks(field, QStringLiteral("Fast run"));
    EXPECT_EQ(field->text(), "Fast run");
    EXPECT_EQ(layout().findScoreDialog(), nullptr);
    // The screen keys work over the dialog; with Shift too they are not those keys.
    QTest::keyClick(field, Qt::Key_1, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(context().navigation.currentIndex(), int(NavigationProvider::library));
    QTest::keyClick(field, Qt::Key_3, Qt::ControlModifier);
    // The dialog does not hold back navigation: the screen behind it changes while the dialog
    // stays open, as checked after the last of these keys.
    EXPECT_EQ(context().navigation.currentIndex(), int(NavigationProvider::help));
    QTest::keyClick(field, Qt::Key_1, Qt::ControlModifier);
    EXPECT_EQ(context().navigation.currentIndex(), int(NavigationProvider::library));
    EXPECT_TRUE(box && box->isVisible());
    // Enter on a kind button presses it; Enter in the field saves.
    SessionTypeButton* performance = box->panel()->typeButton(SessionType::performance);
    performance->setFocus(Qt::TabFocusReason);
    QTest::keyClick(performance, Qt::Key_Return);
    // Enter reaches the button and not the form, so the kind changes while the dialog stays open
    // and nothing is saved yet.
    EXPECT_EQ(box->panel()->selectedType(), SessionType::performance);
    EXPECT_TRUE(box && box->isVisible());
    field->setFocus(Qt::TabFocusReason);
    QTest::keyClick(field, Qt::Key_Return);
    settle();
    EXPECT_FALSE(box && box->isVisible());
    // The file name carries the kind chosen by key and the typed name with its space turned into
    // an underscore.
    EXPECT_EQ(storedFiles().filter(QStringLiteral("performance_Fast_run_")).size(), 1);
}

TEST_F(SessionDialogsTest, LeavingAsksToSaveOnlyAfterChanges)
{
    fillPlaylistWithViolinConcerto();
    context().navigation.setNavigationIndex(NavigationProvider::practice);
    // Unchanged: straight back to the score screen.
    EXPECT_EQ(handleBackNavigation(context(), &layout()), nullptr);
    waitForScoreScreen();

    struct Case {
        const char* answer;
        int expectedScreen;
        bool dialogOpens;
    };
    // "Save" has to be the last case, because its dialog stays open and is used after the loop.
    // The numbers are the screens expected once the answer has been given.
    const Case cases[] = {
        { "Cancel", NavigationProvider::practice, false },
        { "Don't Save", NavigationProvider::score, false },
        { "Save", NavigationProvider::practice, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        // "Don't Save" ends on the score screen, so each round goes back to practice and marks the
        // session as changed anew.
        context().navigation.setNavigationIndex(NavigationProvider::practice);
        context().playlist.setSessionChanged(true);
        // A returned question means that leaving has been put off until it is answered. Null, as
        // above the loop, means that the screen is left without asking.
        QuestionDialog* question = handleBackNavigation(context(), &layout());
        ASSERT_TRUE(question);
        settle();
        EXPECT_EQ(question->title(), "Save Session?");
        EXPECT_EQ(question->text(), "Would you like to save your current session before leaving?");
        QStringList answers;
        for (QPushButton* button : question->answerButtons())
            answers << button->text();
        EXPECT_EQ(answers, (QStringList { "Don't Save", "Cancel", "Save" }));
        clickAnswer(question, QString::fromUtf8(c.answer));
        // The score screen takes a moment to arrive. The other answers stay on the practice
        // screen, so there is nothing to wait for.
        if (c.expectedScreen == NavigationProvider::score)
            waitForScoreScreen();
        EXPECT_EQ(context().navigation.currentIndex(), c.expectedScreen);
        EXPECT_EQ(shownDialog() != nullptr, c.dialogOpens);
    }

    // The save answer's dialog: saving goes back to the score screen, a load does nothing.
    SessionDialogBox* box = shownDialog();
    ASSERT_TRUE(box);
    box->panel()->nameField()->setText(QStringLiteral("Before leaving"));
    QTest::mouseClick(box->panel()->saveButton(), Qt::LeftButton);
    // Leaving follows from the save, so reaching the score screen also shows that the save has
    // gone through.
    waitForScoreScreen();
    EXPECT_EQ(bar().text(), "Session saved successfully");
    // Saving clears the mark set in the loop. Without that, the next attempt to leave would ask
    // again about a session that is already stored.
    EXPECT_FALSE(context().playlist.settings().sessionChanged());
    EXPECT_EQ(storedFiles().filter(QStringLiteral("practice_Before_leaving_")).size(), 1);
}

} // namespace
} // namespace quorvel::test
