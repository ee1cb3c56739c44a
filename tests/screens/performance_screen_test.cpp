// The practice screen in the whole program, playing the demo concerto in virtual time.
#include "support/practice_fixture.h"

#include "actions/practice/playback_watch.h"
#include "components/cross_fade.h"
#include "components/icon_button.h"
#include "components/loading_files.h"
#include "components/practice/layers_error.h"
#include "components/practice/modes_and_player_control.h"
#include "components/practice/player_control.h"
#include "components/practice/player_header.h"
#include "components/practice/playlist_is_empty.h"
#include "components/practice/practice_loading_view.h"
#include "components/sessions/save_load_session_dialog.h"
#include "components/sessions/session_dialogs.h"
#include "components/standart_button.h"
#include "providers/navigation_provider.h"
#include "providers/score_provider.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QTest>

#include <algorithm>
#include <functional>

namespace quorvel::test {
namespace {

class PerformanceScreenTest : public PracticeFixture {
protected:
    // Starts the session as the score screen's start button does, without waiting for it.
    void startWithoutWaiting(const QList<int>& movements = { 0 })
    {
        openConcerto();
        const Score score = *context().score.currentScore();
        for (int index : movements)
            playlist().addMovement(score, score.setupMovements.at(index));
        ASSERT_TRUE(startSessionFromScore(playlist(), context().score, context().navigation));
    }

    // Chooses a tempo of the current section that has no stems and switches layers on: the
    // engine's error opens the layers dialog, which is given.
    LayersErrorDialog* switchLayersOnWithoutStems()
    {
        const Section& current = *playlist().playlist().currentSection();
        if (!current.tempoRangeLayers || current.tempoRangeLayers->isEmpty()) {
            ADD_FAILURE() << "the current section has no stems";
            return nullptr;
        }
        std::optional<int> outside;
        for (int tempo : current.tempoRange) {
            if (!current.tempoRangeLayers->contains(tempo))
                outside = tempo;
        }
        if (!outside) {
            ADD_FAILURE() << "every tempo of the current section has stems";
            return nullptr;
        }
        wait(playlist().setUserTempo(*outside, current.key));
        finishAnimations();
        wait(playlist().setLayersEnabled(true));
        finishAnimations();
        EXPECT_FALSE(playlist().status().error().isEmpty());
        return screen().layersErrorDialog();
    }
};

TEST_F(PerformanceScreenTest, BodyFollowsThePlaylistTheLoadingAndTheWidth)
{
    context().navigation.setCurrentIndex(NavigationProvider::practice);
    finishAnimations();
    EXPECT_EQ(screen().body(), PerformanceScreen::Body::empty);

    // While the playlist starts: the loading view, its progress never going back; then the
    // player, and never the empty panel on the way.
    QList<PerformanceScreen::Body> bodies;
    QList<double> progress;
    QObject::connect(&practice().watch(), &PlaybackWatch::changed, &screen(), [&] {
        if (bodies.isEmpty() || bodies.last() != screen().body())
            bodies << screen().body();
        if (screen().body() == PerformanceScreen::Body::loadingFiles)
            progress << screen().loadingView()->progress()->fraction();
    });
    startWithoutWaiting();
    waitFor([this] { return !playlist().isSessionLoading() && !playlist().sources().isLoadingFiles(); }, "the session start");
    finishAnimations();
    EXPECT_EQ(screen().body(), PerformanceScreen::Body::wide);
    ASSERT_GE(bodies.size(), 2);
    EXPECT_EQ(bodies.first(), PerformanceScreen::Body::loadingFiles);
    EXPECT_EQ(bodies.last(), PerformanceScreen::Body::wide);
    EXPECT_FALSE(bodies.contains(PerformanceScreen::Body::empty));
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));

    // Narrower than 900: the narrow body, on the same section; and back.
    wait(playlist().skipToNextSection());
    const QString key = *playlist().playlist().current().sectionKey;
    resize(860, 700);
    EXPECT_LT(screen().width(), PerformanceScreen::narrowWidth);
    EXPECT_EQ(screen().body(), PerformanceScreen::Body::narrow);
    EXPECT_EQ(*playlist().playlist().current().sectionKey, key);
    resize(1440, 900);
    EXPECT_EQ(screen().body(), PerformanceScreen::Body::wide);
}

TEST_F(PerformanceScreenTest, AFadeStartsFromExactlyWhatTheWindowShowed)
{
    startSession();
    QWidget& window = app->window();
    CrossFade* fade = screen().crossFade();
    ASSERT_EQ(fade->current(), 1);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.repaint();
    const QRect area(fade->mapTo(&window, QPoint(0, 0)), fade->size());
    const QImage shown = window.grab(area).toImage();

    // On the fade's first frame the window looks as it did: the picture holds the window's
    // background picture where it shows through the old widget (beside the scroll bar).
    fade->setCurrent(0);
    ASSERT_TRUE(fade->isFading());
    ASSERT_EQ(fade->outgoingOpacity(), 1.0);
    EXPECT_TRUE(window.grab(area).toImage() == shown);
    fade->setCurrent(1);
    finishAnimations();
}

TEST_F(PerformanceScreenTest, CancelShowsTheScoreWhileTheLoadingGoesOn)
{
    // Cancel pressed on the first frame of the loading view.
    bool cancelled = false;
    QObject::connect(&practice().watch(), &PlaybackWatch::changed, &screen(), [&] {
        if (!cancelled && screen().body() == PerformanceScreen::Body::loadingFiles) {
            cancelled = true;
            screen().loadingView()->cancelButton()->click();
        }
    });
    startWithoutWaiting();
    waitFor([&] { return cancelled; }, "the loading view");
    EXPECT_EQ(context().navigation.currentIndex(), NavigationProvider::score);
    EXPECT_FALSE(playlist().sources().isLoadingFiles());

    // The start finishes in the background; the player is there when the screen is chosen.
    waitFor([this] { return !playlist().isSessionLoading(); }, "the session start");
    context().navigation.setCurrentIndex(NavigationProvider::practice);
    finishAnimations();
    EXPECT_EQ(screen().body(), PerformanceScreen::Body::wide);
    wait(playlist().startOrContinue());
    EXPECT_TRUE(playlist().transport().isPlaying());
}

TEST_F(PerformanceScreenTest, BackStopsAndOpensTheScoreOnTheCurrentMovementAndSection)
{
    startSession({ 0, 1 });
    // The second movement's second section, playing.
    const QString movement = playlist().playlist().sessionMovements().at(1).movementKey;
    playlist().setMovementIndexByKey(movement);
    wait(playlist().skipToNextSection());
    wait(playlist().startOrContinue());
    advance(500);
    ASSERT_TRUE(playlist().transport().isPlaying());
    const QString section = *playlist().playlist().current().sectionKey;

    auto* header = find<PlayerHeader>();
    ASSERT_TRUE(header);
    EXPECT_EQ(header->backButton()->toolTip(), QStringLiteral("Back to Score"));
    header->backButton()->click();
    waitFor([this] { return context().navigation.currentIndex() == NavigationProvider::score; }, "the score screen");
    EXPECT_FALSE(playlist().transport().isPlaying());
    ASSERT_TRUE(context().score.currentScore());
    EXPECT_EQ(context().score.currentScore()->id, demo::concertoId);
    ASSERT_TRUE(context().score.currentMovement());
    EXPECT_EQ(context().score.currentMovement()->key, movement);
    ASSERT_TRUE(context().score.currentSection());
    EXPECT_EQ(context().score.currentSection()->key, section);
}

TEST_F(PerformanceScreenTest, LayersErrorDialogOpensOnceAndOkClearsTheError)
{
    startSession();
    const Section current = *playlist().playlist().currentSection();
    LayersErrorDialog* dialog = switchLayersOnWithoutStems();
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->panel()->errorLabel()->text(), playlist().status().error());
    EXPECT_TRUE(dialog->panel()->affectedSections().contains(current.name));
    EXPECT_EQ(dialog->panel()->tempos()->text(),
              QStringLiteral("Available tempos: ") + LayersError::temposText(current.tempoRangeLayers));

    // Further changes do not open a second one.
    playlist().setGlobalVolume(0.5);
    finishAnimations();
    EXPECT_EQ(app->window().findChildren<LayersErrorDialog*>().size(), 1);

    dialog->panel()->okButton()->click();
    finishAnimations();
    EXPECT_TRUE(playlist().status().error().isEmpty());
    EXPECT_FALSE(screen().layersErrorDialog());
    playlist().setGlobalVolume(0.6);
    finishAnimations();
    EXPECT_FALSE(screen().layersErrorDialog());
}

// The dialog is drawn in the window itself: no other window opens, and the window shows the
// screen dimmed around the panel.
TEST_F(PerformanceScreenTest, LayersErrorDialogDimsTheWindowItCovers)
{
    startSession();
    QWidget& window = app->window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QList<QWidget*> windowsBefore = QApplication::topLevelWidgets();
    const QPoint corner(4, window.height() - 4);
    window.repaint();
    const QColor before = window.grab().toImage().pixelColor(corner);

    LayersErrorDialog* dialog = switchLayersOnWithoutStems();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->geometry(), window.rect());
    for (QWidget* widget : QApplication::topLevelWidgets())
        EXPECT_TRUE(windowsBefore.contains(widget) || !widget->isVisible()) << qPrintable(widget->objectName());
    const QColor dimmed = window.grab().toImage().pixelColor(corner);
    // Black at 110 of 255 over what was there.
    const auto dim = [](int channel) { return channel * (255 - 110) / 255; };
    EXPECT_NEAR(dimmed.red(), dim(before.red()), 2);
    EXPECT_NEAR(dimmed.green(), dim(before.green()), 2);
    EXPECT_NEAR(dimmed.blue(), dim(before.blue()), 2);
}

// While the dialog is open it holds the window's keys and clicks as a modal dialog: the
// player's keys act on nothing, the focus comes back to the dialog when anything beneath takes it,
// and Escape or a click beside the panel closes it without clearing the error (which then does
// not open it again).
TEST_F(PerformanceScreenTest, LayersErrorDialogHoldsTheWindowUntilItIsAnswered)
{
    struct Case {
        const char* what;
        std::function<void(LayersErrorDialog&)> dismiss;
    };
    const Case cases[] = {
        { "Escape",
          [](LayersErrorDialog&) {
              QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
              QApplication::sendEvent(QApplication::focusWidget(), &escape);
          } },
        { "a click beside the panel",
          [](LayersErrorDialog& dialog) { QTest::mouseClick(&dialog, Qt::LeftButton, {}, QPoint(5, 5)); } },
    };
    startSession();
    QApplication::setActiveWindow(&app->window());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QPointer<LayersErrorDialog> dialog = switchLayersOnWithoutStems();
        ASSERT_TRUE(dialog);
        QWidget* ok = dialog->panel()->okButton();
        ASSERT_TRUE(ok->hasFocus());

        // Something beneath takes the focus; the dialog takes it back.
        PlayerControl* player = find<PlayerControl>();
        ASSERT_TRUE(player);
        player->setFocus(Qt::OtherFocusReason);
        EXPECT_TRUE(ok->hasFocus());
        // Tab goes round the dialog's own controls.
        QTest::keyClick(ok, Qt::Key_Tab);
        EXPECT_TRUE(ok->hasFocus());

        // The player's and the modes row's keys reach nothing (the pedal's Page Down included;
        // Enter would press "OK", as on any focused button).
        const QString key = *playlist().playlist().current().sectionKey;
        const double volume = playlist().playlist().section(key)->sectionVolume;
        const bool muted = playlist().metronome().isMuted();
        for (Qt::Key pressed : { Qt::Key_Up, Qt::Key_M, Qt::Key_PageDown, Qt::Key_Right }) {
            QKeyEvent event(QEvent::KeyPress, pressed, Qt::NoModifier);
            QApplication::sendEvent(QApplication::focusWidget(), &event);
        }
        finishAnimations();
        EXPECT_DOUBLE_EQ(playlist().playlist().section(key)->sectionVolume, volume);
        EXPECT_EQ(playlist().metronome().isMuted(), muted);
        EXPECT_FALSE(playlist().transport().isPlaying());
        ASSERT_TRUE(dialog && dialog->isVisible());

        // A click on the panel keeps it open.
        QTest::mouseClick(dialog, Qt::LeftButton, {}, dialog->panel()->geometry().topLeft() + QPoint(12, 12));
        EXPECT_TRUE(dialog->isVisible());

        c.dismiss(*dialog);
        finishAnimations();
        EXPECT_TRUE(!dialog || !dialog->isVisible());
        EXPECT_FALSE(screen().layersErrorDialog());
        EXPECT_FALSE(playlist().status().error().isEmpty());
        // The keys are the player's again at once.
        const bool mutedBefore = playlist().metronome().isMuted();
        QKeyEvent mute(QEvent::KeyPress, Qt::Key_M, Qt::NoModifier);
        QApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : &app->window(), &mute);
        EXPECT_NE(playlist().metronome().isMuted(), mutedBefore) << "M after the dialog closed";
        playlist().setGlobalVolume(0.5);
        finishAnimations();
        EXPECT_FALSE(screen().layersErrorDialog()) << "a dismissed error opened the dialog again";

        // Layers off clears the error, so the next case starts afresh.
        wait(playlist().setLayersEnabled(false));
        playlist().showError(QString());
        finishAnimations();
    }
}

// The modes row's keys, with the focus where the screen puts it: the volume keys step the current
// section's volume by tenths and repeat while held, O opens one session dialog; the narrow body
// has no modes row and so no such keys.
TEST_F(PerformanceScreenTest, ModesRowKeysMoveTheSectionVolumeAndOpenTheSessionDialog)
{
    startSession();
    auto* row = find<ModesAndPlayerControl>();
    ASSERT_TRUE(row);
    const QString key = *playlist().playlist().current().sectionKey;
    const auto volume = [&] { return playlist().playlist().section(key)->sectionVolume; };
    const auto press = [this](Qt::Key pressed, Qt::KeyboardModifiers modifiers = Qt::NoModifier, bool repeat = false) {
        QKeyEvent event(QEvent::KeyPress, pressed, modifiers, QString(), repeat);
        QApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : &app->window(), &event);
        QCoreApplication::processEvents();
    };
    const auto openDialogs = [this] {
        int open = 0;
        for (SessionDialogBox* box : app->window().findChildren<SessionDialogBox*>())
            open += box->isVisible() ? 1 : 0;
        return open;
    };

    struct Case {
        const char* what;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool repeat;
        double volume;
    };
    const Case cases[] = {
        { "Arrow Down", Qt::Key_Down, Qt::NoModifier, false, 0.9 },
        { "Arrow Down held", Qt::Key_Down, Qt::NoModifier, true, 0.8 },
        { "Arrow Up", Qt::Key_Up, Qt::NoModifier, false, 0.9 },
        { "Shift+Arrow Up is not Arrow Up", Qt::Key_Up, Qt::ShiftModifier, false, 0.9 },
        { "Arrow Up held", Qt::Key_Up, Qt::NoModifier, true, 1.0 },
    };
    for (const Case& c : cases) {
        press(c.key, c.modifiers, c.repeat);
        EXPECT_DOUBLE_EQ(volume(), c.volume) << c.what;
    }

    press(Qt::Key_O);
    finishAnimations();
    EXPECT_EQ(openDialogs(), 1);
    for (SessionDialogBox* box : app->window().findChildren<SessionDialogBox*>())
        box->close();
    finishAnimations();

    // The narrow body: no modes row, so O and the arrows change nothing, though the player
    // control holds the focus.
    resize(860, 700);
    ASSERT_EQ(screen().body(), PerformanceScreen::Body::narrow);
    QApplication::setActiveWindow(&app->window());
    PlayerControl* narrowPlayer = find<PlayerControl>();
    ASSERT_TRUE(narrowPlayer);
    narrowPlayer->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(narrowPlayer->hasFocus() || narrowPlayer->isAncestorOf(QApplication::focusWidget()));
    const bool muted = playlist().metronome().isMuted();
    press(Qt::Key_Up);
    press(Qt::Key_O);
    press(Qt::Key_M);
    finishAnimations();
    EXPECT_DOUBLE_EQ(volume(), 1.0);
    EXPECT_EQ(openDialogs(), 0);
    EXPECT_NE(playlist().metronome().isMuted(), muted) << "the player's own keys work in the narrow body";
}

// The program gives the practice screen its session pieces: the load panel of an empty
// playlist, the dialog of the session button, and the question of the back button when the
// session changed.
TEST_F(PerformanceScreenTest, TheSessionPiecesAreThoseOfTheProgram)
{
    context().navigation.setCurrentIndex(NavigationProvider::practice);
    finishAnimations();
    ASSERT_EQ(screen().body(), PerformanceScreen::Body::empty);
    EXPECT_TRUE(screen().emptyPanel()->findChild<SaveLoadSessionDialog*>());

    startSession();
    auto* row = find<ModesAndPlayerControl>();
    ASSERT_TRUE(row);
    row->sessionButton()->click();
    finishAnimations();
    const QList<SessionDialogBox*> boxes = app->window().findChildren<SessionDialogBox*>();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes.first()->isVisible());
    boxes.first()->close();
    finishAnimations();

    playlist().setSessionChanged(true);
    find<PlayerHeader>()->backButton()->click();
    finishAnimations();
    auto* question = app->window().findChild<QDialog*>(QStringLiteral("saveSessionQuestion"));
    ASSERT_TRUE(question);
    EXPECT_TRUE(question->isVisible());
    EXPECT_EQ(context().navigation.currentIndex(), NavigationProvider::practice);
}

} // namespace
} // namespace quorvel::test
