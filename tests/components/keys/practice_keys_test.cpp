// The practice screen's keys on the real window and holders: every binding of the player's
// table with and without modifiers, the focus rule, one-pedal mode, a held key, the continue
// guard and the metronome steps.
#include "support/app_fixture.h"

#include "actions/practice/practice_presenter.h"
#include "actions/start_session.h"
#include "components/icon_button.h"
#include "components/library/find_score_dialog.h"
#include "components/practice/playlist_control.h"
#include "providers/playlist/playlist_provider.h"
#include "screens/performance_screen.h"

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>

namespace quorvel::test {
namespace {


class PracticeKeysTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        waitForLibrary();
        startViolinConcerto();
        auto* screen = app->window().findChild<PerformanceScreen*>();
        ASSERT_TRUE(screen);
        // A control to click (stop, while nothing plays), and a text field standing in for one
        // that may be shown over the screen.
        for (PlaylistControl* control : screen->findChildren<PlaylistControl*>()) {
            if (control->isVisible())
                stop = control->stopButton();
        }
        ASSERT_TRUE(stop);
        field = new QLineEdit(screen);
        field->move(0, 200);
        field->show();
        QCoreApplication::processEvents();
    }

    PlaylistProvider& engine() const { return context().playlist; }

    void startViolinConcerto()
    {
        ASSERT_TRUE(clickLibraryCard(violinId));
        waitForScoreScreen();
        const Score score = *context().score.currentScore();
        for (const Movement& movement : score.setupMovements)
            engine().addMovement(score, movement);
        ASSERT_TRUE(startSessionFromScore(engine(), context().score, context().navigation).ok());
        QSignalSpy changed(&engine(), &PlaylistProvider::changed);
        // Until the files are in too: the practice screen shows its player then.
        const auto loading = [this] { return engine().isSessionLoading() || engine().sources().isLoadingFiles(); };
        for (int round = 0; round < 400 && loading(); ++round) {
            clock->advance(10);
            if (loading())
                changed.wait(50);
        }
        ASSERT_FALSE(loading());
        // The screen follows the holder one notification later.
        auto* screen = app->window().findChild<PerformanceScreen*>();
        ASSERT_TRUE(screen);
        QElapsedTimer waited;
        waited.start();
        while (screen->body() != PerformanceScreen::Body::wide && waited.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        ASSERT_EQ(screen->body(), PerformanceScreen::Body::wide);
        ASSERT_GE(engine().playlist().sections().size(), 2);
    }

    int sectionIndex() const { return engine().playlist().current().sectionIndex; }

    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget* target = QApplication::focusWidget();
        QTest::keyClick(target ? target : &app->window(), key, modifiers);
        QCoreApplication::processEvents();
    }

    // A key held down: the desktop sends the press again, marked as a repeat.
    void holdRepeat(Qt::Key key, int repeats)
    {
        for (int i = 0; i < repeats; ++i) {
            // Sent, not posted: Qt offers such a press to the shortcuts first, as a repeat.
            QKeyEvent repeat(QEvent::KeyPress, key, Qt::NoModifier, QString(), true);
            QWidget* target = QApplication::focusWidget();
            QApplication::sendEvent(target ? target : &app->window(), &repeat);
            QCoreApplication::processEvents();
        }
    }

    // Lets the engine's work run in virtual time.
    void advance(qint64 ms)
    {
        for (qint64 done = 0; done < ms; done += 10) {
            clock->advance(10);
            QCoreApplication::processEvents();
        }
    }

    IconButton* stop = nullptr;
    QLineEdit* field = nullptr;
};

TEST_F(PracticeKeysTest, TheKeysWorkAsSoonAsTheScreenIsShown)
{
    const bool muted = engine().metronome().isMuted();
    press(Qt::Key_M);
    EXPECT_NE(engine().metronome().isMuted(), muted);
}

TEST_F(PracticeKeysTest, EveryKeyOfTheTableInItsPlace)
{
    // What a case looks at, as text, so one table covers every kind of effect.
    using Observe = std::function<QString()>;
    const Observe looped = [this] { return QString::number(engine().playlist().isSectionLooped()); };
    const Observe performance = [this] { return QString::number(engine().playlist().performanceMode()); };
    const Observe skipped = [this] { return QString::number(engine().playlist().currentSection()->skipped); };
    const Observe muted = [this] { return QString::number(engine().metronome().isMuted()); };
    const Observe bell = [this] { return QString::number(engine().metronome().isBellEnabled()); };
    const Observe volume = [this] { return QString::number(engine().metronome().volume()); };
    const Observe section = [this] { return QString::number(sectionIndex()); };
    const Observe finding = [this] { return QString::number(layout().findScoreDialog() != nullptr); };
    struct Case {
        const char* what;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        // The focus is where a click on a practice control leaves it, else in a text field.
        bool afterClick;
        Observe observe;
        bool changes;
    };
    const Case cases[] = {
        { "L loops", Qt::Key_L, Qt::NoModifier, true, looped, true },
        { "Shift+L is not L", Qt::Key_L, Qt::ShiftModifier, true, looped, false },
        { "L in a text field", Qt::Key_L, Qt::NoModifier, false, looped, false },
        { "P switches performance mode", Qt::Key_P, Qt::NoModifier, true, performance, true },
        { "P again switches it back", Qt::Key_P, Qt::NoModifier, true, performance, true },
        { "Alt+P is not P", Qt::Key_P, Qt::AltModifier, true, performance, false },
        { "S skips", Qt::Key_S, Qt::NoModifier, true, skipped, true },
        { "S in a text field", Qt::Key_S, Qt::NoModifier, false, skipped, false },
        { "M mutes", Qt::Key_M, Qt::NoModifier, true, muted, true },
        { "Control+M is not M", Qt::Key_M, Qt::ControlModifier, true, muted, false },
        { "B switches the bell", Qt::Key_B, Qt::NoModifier, true, bell, true },
        { "Comma lowers the metronome", Qt::Key_Comma, Qt::NoModifier, true, volume, true },
        { "Period raises the metronome", Qt::Key_Period, Qt::NoModifier, true, volume, true },
        { "Arrow Right steps on", Qt::Key_Right, Qt::NoModifier, true, section, true },
        { "Arrow Left steps back", Qt::Key_Left, Qt::NoModifier, true, section, true },
        { "Shift+Arrow Right is not Arrow Right", Qt::Key_Right, Qt::ShiftModifier, true, section, false },
        { "Control+F finds nothing", Qt::Key_F, Qt::ControlModifier, true, finding, false },
        { "F opens the find-score dialog", Qt::Key_F, Qt::NoModifier, true, finding, true },
    };
    engine().setMetronomeVolume(0.5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.afterClick)
            QTest::mouseClick(stop, Qt::LeftButton);
        else
            field->setFocus(Qt::MouseFocusReason);
        const QString before = c.observe();
        press(c.key, c.modifiers);
        advance(50);
        EXPECT_EQ(c.observe() != before, c.changes) << "before " << before.toStdString() << ", after " << c.observe().toStdString();
    }
}

TEST_F(PracticeKeysTest, MetronomeStepsStopAtTheEndsAndZeroMutes)
{
    struct Case {
        double from;
        Qt::Key key;
        double expected;
        bool muted;
    };
    const Case cases[] = {
        { 0.1, Qt::Key_Comma, 0.0, true },
        { 0.0, Qt::Key_Comma, 0.0, true },
        { 0.45, Qt::Key_Period, 0.6, false },
        { 1.0, Qt::Key_Period, 1.0, false },
        { 0.5, Qt::Key_Comma, 0.4, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        engine().setMetronomeVolume(c.from);
        press(c.key);
        EXPECT_DOUBLE_EQ(engine().metronome().volume(), c.expected);
        EXPECT_EQ(engine().metronome().isMuted(), c.muted);
    }
}

TEST_F(PracticeKeysTest, HeldArrowsStopAtTheEndsOfThePlaylist)
{
    const int last = int(engine().playlist().sections().size()) - 1;
    press(Qt::Key_Right);
    holdRepeat(Qt::Key_Right, last + 3);
    advance(50);
    EXPECT_EQ(sectionIndex(), last);
    press(Qt::Key_Left);
    holdRepeat(Qt::Key_Left, last + 3);
    advance(50);
    EXPECT_EQ(sectionIndex(), 0);
}

TEST_F(PracticeKeysTest, EnterActsOncePerPressNotOnItsRepeats)
{
    // The test catalogue's sections last two seconds: the whole section is outside the continue
    // guard, so every Enter that reaches the engine while playing moves on.
    press(Qt::Key_Return);
    advance(100);
    ASSERT_TRUE(engine().transport().isPlaying());
    ASSERT_FALSE(engine().transport().isInContinueGuard());
    ASSERT_EQ(sectionIndex(), 0);

    // A held Enter (or a pedal whose key repeats) started the section and skips nothing.
    holdRepeat(Qt::Key_Return, 5);
    holdRepeat(Qt::Key_PageDown, 5);
    advance(50);
    EXPECT_EQ(sectionIndex(), 0);

    // A new press of the pedal's key continues at once.
    press(Qt::Key_PageDown);
    advance(50);
    EXPECT_EQ(sectionIndex(), 1);
}

TEST_F(PracticeKeysTest, OnePedalModeTakesTheStopKeysAway)
{
    press(Qt::Key_Return);
    advance(1000);
    ASSERT_TRUE(engine().transport().isPlaying());

    engine().setOnePedalMode(true);
    QCoreApplication::processEvents();
    EXPECT_TRUE(context().practice.keysOf(PracticeIntent::Stop).isEmpty());
    for (Qt::Key key : { Qt::Key_Space, Qt::Key_PageUp }) {
        press(key);
        advance(50);
        EXPECT_TRUE(engine().transport().isPlaying()) << QKeySequence(key).toString().toStdString();
    }
    engine().setOnePedalMode(false);
    QCoreApplication::processEvents();
    press(Qt::Key_Space);
    advance(200);
    EXPECT_FALSE(engine().transport().isPlaying());
}

TEST_F(PracticeKeysTest, EscapeStopsAndShowsTheScoreScreen)
{
    press(Qt::Key_Return);
    advance(1000);
    ASSERT_TRUE(engine().transport().isPlaying());
    press(Qt::Key_Escape);
    advance(200);
    EXPECT_FALSE(engine().transport().isPlaying());
    EXPECT_EQ(context().navigation.currentIndex(), int(NavigationProvider::score));
}

} // namespace
} // namespace quorvel::test
