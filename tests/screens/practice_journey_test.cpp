// The whole program driven as a musician drives it, mouse and keys mixed: a click somewhere on
// the practice screen (which on a desktop, as here, may move the keyboard focus), then the
// pedal's or the keyboard's keys through the window, as the desktop delivers them. Each journey
// checks what is heard on the manual device and what the screen shows. The demo concerto plays
// in virtual time.
#include "support/practice_fixture.h"

#include "components/fading_label.h"
#include "components/library/find_score_dialog.h"
#include "components/practice/auto_switch.h"
#include "components/practice/current_section_tempos.h"
#include "components/practice/performance_section.h"
#include "components/practice/practice_key_router.h"
#include "components/practice/section_name_playlist_control.h"
#include "components/tick_slider.h"
#include "components/preferences/preferences_dialog.h"
#include "components/tuning_list.h"
#include "layout/status_bar.h"
#include "platform/preference_store.h"
#include "providers/tuning_provider.h"
#include "layout/tablet_drawer.h"
#include "providers/navigation_provider.h"

#include <QPointer>
#include <QTest>

#include <functional>


namespace quorvel::test {
namespace {

// Quieter than this the device is silent (a stopped voice has ramped out).
constexpr float silence = 1e-4f;
// Louder than this the accompaniment sounds.
constexpr float sounding = 1e-2f;

class PracticeJourney : public PracticeFixture {
protected:
    // The program is started by each journey, some before any session.
    void SetUp() override { }

    void startProgram()
    {
        start();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&app->window())) << "the window was not activated";
    }

    // A left click, as the desktop sends it: a press that gives the focus by the widget's policy.
    void click(QWidget* widget, std::optional<QPoint> at = std::nullopt)
    {
        ASSERT_TRUE(widget);
        QTest::mouseClick(widget, Qt::LeftButton, {}, at.value_or(widget->rect().center()));
        finishAnimations();
    }

    // A key through the window, to whatever holds the focus, as the desktop delivers it.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(app->window().windowHandle(), key, modifiers);
        finishAnimations();
    }

    QString currentSection() const { return playlist().playlist().current().sectionKey.value_or(QString()); }
    QString shownSectionName() const
    {
        auto* row = find<SectionNamePlaylistControl>();
        auto* name = row ? row->findChild<FadingLabel*>(QStringLiteral("sectionName")) : nullptr;
        return name ? name->text() : QString();
    }
    bool findScoreShown() const { return layout().findScoreDialog() != nullptr; }

    // Plays, clicks the switch (which goes on), then Space: the section stops and the switch stays on.
    void clickASwitchWhilePlayingThenSpaceStops(const QString& name, const std::function<bool()>& isOn)
    {
        startProgram();
        startSession();
        press(Qt::Key_Return);
        ASSERT_GT(heard(1000), sounding);
        auto* toggle = find<AutoSwitch>(name);
        click(toggle);
        ASSERT_TRUE(isOn());

        press(Qt::Key_Space);
        advance(300);
        EXPECT_LT(heard(300), silence) << "Space after the click did not stop";
        EXPECT_FALSE(playlist().transport().isPlaying());
        EXPECT_TRUE(isOn()) << "Space flipped the switch";
        EXPECT_TRUE(toggle->isChecked());
    }

public:
    // The journeys, one per case of the table below.
    void clickATempoThenEnterPlaysAtThatTempo()
    {
        startProgram();
        startSession();
        const Section section = *playlist().playlist().currentSection();
        const qint64 lengthBefore = playlist().transport().duration().count();
        auto* tempos = find<CurrentSectionTempos>();
        ASSERT_TRUE(tempos);
        CurrentTempoChip* chosen = nullptr;
        for (CurrentTempoChip* chip : tempos->chips()) {
            if (chip->tempo() > section.defaultTempo && (!chosen || chip->tempo() > chosen->tempo()))
                chosen = chip;
        }
        ASSERT_TRUE(chosen) << "no tempo above the default";
        const int tempo = chosen->tempo();
        click(chosen);
        waitFor([&] { return playlist().tempo().currentTempo() == tempo && playlist().appState() != AppState::loading; },
                  "the new tempo");
        finishAnimations();

        press(Qt::Key_Return);
        EXPECT_GT(heard(500), sounding) << "Enter after the click sounded nothing";
        EXPECT_TRUE(playlist().transport().isPlaying());
        EXPECT_EQ(currentSection(), section.key);
        // A faster recording is shorter; the shown length is the heard one's.
        EXPECT_LT(playlist().transport().duration().count(), lengthBefore);
        EXPECT_TRUE(chosen->isSelected());
        EXPECT_FALSE(chosen->hasFocus()) << "the click took the focus";
    }

    void clickASectionRowThenPageDownPlaysIt()
    {
        startProgram();
        startSession();
        const QList<Section> sections = playlist().playlist().currentMovementSections();
        ASSERT_GE(sections.size(), 2);
        const Section& second = sections.at(1);
        auto* row = find<PerformanceSection>(QStringLiteral("section_") + second.key);
        click(row);
        EXPECT_EQ(currentSection(), second.key) << "a click while stopped selects the section";
        EXPECT_LT(heard(200), silence);

        press(Qt::Key_PageDown);
        EXPECT_GT(heard(500), sounding) << "Page Down after the click sounded nothing";
        EXPECT_TRUE(playlist().transport().isPlaying());
        EXPECT_EQ(currentSection(), second.key);
        EXPECT_EQ(shownSectionName(), QString(second.name).replace(QLatin1Char('_'), QLatin1Char(' ')));
        EXPECT_TRUE(row->state().current);
    }

    void clickTheLoopSwitchWhilePlayingThenSpaceStops()
    {
        clickASwitchWhilePlayingThenSpaceStops(QStringLiteral("sectionLoopedSwitch"),
                                               [this] { return playlist().playlist().isSectionLooped(); });
    }

    void clickPerformanceModeWhilePlayingThenSpaceStops()
    {
        clickASwitchWhilePlayingThenSpaceStops(QStringLiteral("performanceModeSwitch"),
                                               [this] { return playlist().playlist().performanceMode(); });
    }

    void dragTheSectionVolumeThenTheArrowsSkipSections()
    {
        startProgram();
        startSession();
        const QList<Section> sections = playlist().playlist().currentMovementSections();
        ASSERT_GE(sections.size(), 2);
        auto* slider = find<TickSlider>(QStringLiteral("sectionVolumeSlider"));
        ASSERT_TRUE(slider);
        const QPoint from = slider->rect().center();
        QTest::mousePress(slider, Qt::LeftButton, {}, from);
        QTest::mouseMove(slider, from - QPoint(0, 30));
        QTest::mouseRelease(slider, Qt::LeftButton, {}, from - QPoint(0, 30));
        finishAnimations();
        const double dragged = playlist().playlist().section(sections.at(0).key)->sectionVolume;
        ASSERT_GT(dragged, 1.0) << "the drag moved nothing";

        press(Qt::Key_Right);
        EXPECT_EQ(currentSection(), sections.at(1).key) << "Right after the drag did not skip";
        EXPECT_EQ(shownSectionName(), QString(sections.at(1).name).replace(QLatin1Char('_'), QLatin1Char(' ')));
        press(Qt::Key_Left);
        EXPECT_EQ(currentSection(), sections.at(0).key) << "Left after the drag did not skip back";
        EXPECT_DOUBLE_EQ(playlist().playlist().section(sections.at(0).key)->sectionVolume, dragged)
            << "the arrows moved the slider";
        EXPECT_LT(heard(200), silence);
    }

    // Plus as a US keyboard types it, Shift and "=", after a click on the loop switch: the
    // section plays on and the next recorded tempo takes over on a beat.
    void clickTheLoopSwitchThenShiftPlusRaisesTheTempoWhilePlaying()
    {
        startProgram();
        startSession();
        press(Qt::Key_Return);
        ASSERT_GT(heard(1000), sounding);
        click(find<AutoSwitch>(QStringLiteral("sectionLoopedSwitch")));
        const int before = playlist().tempo().currentTempo().value_or(0);
        press(Qt::Key_Plus, Qt::ShiftModifier);
        waitFor([&] { return !playlist().isLoadingTempo(); }, "the faster recording");
        advance(1500);
        EXPECT_GT(playlist().tempo().currentTempo().value_or(0), before) << "Shift and + after the click changed no tempo";
        EXPECT_TRUE(playlist().transport().isPlaying()) << "the tempo change stopped the section";
        EXPECT_GT(heard(300), sounding);
    }

    void startTheProgramThenFFindsAScoreWithNoClick()
    {
        startProgram();
        ASSERT_EQ(context().navigation.currentIndex(), NavigationProvider::library);
        press(Qt::Key_F);
        EXPECT_TRUE(findScoreShown()) << "F at start opened nothing";
    }

    void controlTwoThenFFindsAScore()
    {
        startProgram();
        press(Qt::Key_2, Qt::ControlModifier);
        ASSERT_EQ(context().navigation.currentIndex(), NavigationProvider::practice);
        press(Qt::Key_F);
        EXPECT_TRUE(findScoreShown()) << "F after Control+2 opened nothing";
    }

    void controlOneAndTwoDuringASessionThenEnterAndF()
    {
        startProgram();
        startSession();
        press(Qt::Key_1, Qt::ControlModifier);
        ASSERT_EQ(context().navigation.currentIndex(), NavigationProvider::library);
        press(Qt::Key_2, Qt::ControlModifier);
        ASSERT_EQ(context().navigation.currentIndex(), NavigationProvider::practice);
        press(Qt::Key_Return);
        EXPECT_GT(heard(500), sounding) << "Enter after Control+2 sounded nothing";
        press(Qt::Key_F);
        EXPECT_TRUE(findScoreShown()) << "F on the practice screen opened nothing";
    }
};

struct Journey {
    const char* name;
    void (PracticeJourney::*run)();
};

void PrintTo(const Journey& journey, std::ostream* out)
{
    *out << journey.name;
}

class PracticeJourneyTest : public PracticeJourney, public ::testing::WithParamInterface<Journey> { };

const Journey journeys[] = {
    { "ClickATempoThenEnterPlaysAtThatTempo", &PracticeJourney::clickATempoThenEnterPlaysAtThatTempo },
    { "ClickASectionRowThenPageDownPlaysIt", &PracticeJourney::clickASectionRowThenPageDownPlaysIt },
    { "ClickTheLoopSwitchWhilePlayingThenSpaceStops", &PracticeJourney::clickTheLoopSwitchWhilePlayingThenSpaceStops },
    { "ClickPerformanceModeWhilePlayingThenSpaceStops", &PracticeJourney::clickPerformanceModeWhilePlayingThenSpaceStops },
    { "DragTheSectionVolumeThenTheArrowsSkipSections", &PracticeJourney::dragTheSectionVolumeThenTheArrowsSkipSections },
    { "ClickTheLoopSwitchThenShiftPlusRaisesTheTempoWhilePlaying",
      &PracticeJourney::clickTheLoopSwitchThenShiftPlusRaisesTheTempoWhilePlaying },
    { "StartTheProgramThenFFindsAScoreWithNoClick", &PracticeJourney::startTheProgramThenFFindsAScoreWithNoClick },
    { "ControlTwoThenFFindsAScore", &PracticeJourney::controlTwoThenFFindsAScore },
    { "ControlOneAndTwoDuringASessionThenEnterAndF", &PracticeJourney::controlOneAndTwoDuringASessionThenEnterAndF },
};

TEST_P(PracticeJourneyTest, Journey)
{
    (this->*GetParam().run)();
}

INSTANTIATE_TEST_SUITE_P(Practice, PracticeJourneyTest, ::testing::ValuesIn(journeys),
                         [](const ::testing::TestParamInfo<Journey>& info) { return std::string(info.param.name); });

// Wherever the program goes, the keyboard focus is on something the user sees in the window:
// at start, after each screen change, between the wide and the narrow layout, from the loading
// view to the player and back to the score.
TEST_F(PracticeJourney, TheFocusIsAlwaysWhereTheUserSees)
{
    startProgram();
    struct Step {
        const char* what;
        std::function<void()> go;
    };
    const Step steps[] = {
        { "the start", [] { } },
        { "Control+3", [this] { press(Qt::Key_3, Qt::ControlModifier); } },
        { "Control+2 with an empty playlist", [this] { press(Qt::Key_2, Qt::ControlModifier); } },
        { "a session started", [this] { startSession(); } },
        { "the tablet layout", [this] { resize(860, 700); } },
        { "Control+1 in the tablet layout", [this] { press(Qt::Key_1, Qt::ControlModifier); } },
        { "Control+2 in the tablet layout", [this] { press(Qt::Key_2, Qt::ControlModifier); } },
        { "the drawer opened and closed", [this] {
              layout().drawer().open();
              layout().drawer().finishSlide();
              press(Qt::Key_Escape);
              layout().drawer().finishSlide();
          } },
        { "the desktop layout again", [this] { resize(1440, 900); } },
        { "Escape to the score", [this] {
              press(Qt::Key_Escape);
              waitFor([this] { return context().navigation.currentIndex() == NavigationProvider::score; }, "the score");
          } },
        { "Control+2 back to the player", [this] { press(Qt::Key_2, Qt::ControlModifier); } },
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.go();
        finishAnimations();
        const QWidget* focus = QApplication::focusWidget();
        ASSERT_TRUE(focus) << "nothing has the focus";
        EXPECT_EQ(focus->window(), &app->window());
        EXPECT_TRUE(focus->isVisible()) << "the focus is on a hidden " << focus->metaObject()->className() << " "
                                        << focus->objectName().toStdString();
        EXPECT_TRUE(layout().isAncestorOf(focus)) << "the focus is outside the layout, on "
                                                  << focus->metaObject()->className();
    }
}

// A keyboard user reaches the controls by Tab: a control so reached answers its own keys (Enter
// on a tempo chip, Right on the metronome's slider) while the pedal's keys stay the player's,
// and Escape or a click hands every key back to the player.
TEST_F(PracticeJourney, TabReachesTheControlsAndEscapeOrAClickHandsTheKeysBack)
{
    startProgram();
    startSession();
    const auto tabTo = [this](const std::function<bool(QWidget*)>& wanted) {
        for (int presses = 0; presses < 200; ++presses) {
            if (QApplication::focusWidget() && wanted(QApplication::focusWidget()))
                return QApplication::focusWidget();
            press(Qt::Key_Tab);
        }
        return static_cast<QWidget*>(nullptr);
    };
    const Section section = *playlist().playlist().currentSection();
    auto* chip = qobject_cast<CurrentTempoChip*>(tabTo([&](QWidget* widget) {
        auto* reached = qobject_cast<CurrentTempoChip*>(widget);
        return reached && reached->tempo() != playlist().tempo().currentTempo();
    }));
    ASSERT_TRUE(chip) << "Tab never reached a tempo chip";
    EXPECT_EQ(screen().keyRouter().tabHeld(), chip);

    press(Qt::Key_Return);
    waitFor([&] { return playlist().tempo().currentTempo() == chip->tempo() && playlist().appState() != AppState::loading; },
            "the chip's tempo");
    EXPECT_FALSE(playlist().transport().isPlaying()) << "Enter on the chip pressed the chip only";
    press(Qt::Key_PageDown);
    EXPECT_GT(heard(500), sounding) << "the pedal's key reached the chip";

    // Escape gives the keys back and leaves nothing; the next Escape leaves for the score.
    press(Qt::Key_Escape);
    EXPECT_FALSE(screen().keyRouter().tabHeld());
    EXPECT_FALSE(chip->hasFocus());
    EXPECT_TRUE(playlist().transport().isPlaying());
    EXPECT_EQ(context().navigation.currentIndex(), NavigationProvider::practice);
    press(Qt::Key_Space);
    advance(300);
    EXPECT_LT(heard(300), silence) << "Space after Escape did not stop";

    // A slider reached by Tab takes its arrows; a click anywhere hands them back.
    auto* slider = qobject_cast<TickSlider*>(
        tabTo([](QWidget* widget) { return widget->objectName() == QStringLiteral("metronomeVolumeSlider"); }));
    ASSERT_TRUE(slider) << "Tab never reached the metronome's slider";
    const double volume = playlist().metronome().volume();
    press(Qt::Key_Right);
    EXPECT_GT(playlist().metronome().volume(), volume);
    EXPECT_EQ(currentSection(), section.key);
    click(find<SectionNamePlaylistControl>());
    EXPECT_FALSE(screen().keyRouter().tabHeld());
    press(Qt::Key_Right);
    EXPECT_NE(currentSection(), section.key) << "Right after a click did not skip";
}

// The tablet drawer over the practice screen holds the keys as a dialog does: Escape closes it
// and leaves the screen and the playing section alone; then the keys are the player's again.
TEST_F(PracticeJourney, TheTabletDrawerKeepsItsKeysWhileOpen)
{
    startProgram();
    startSession();
    resize(860, 700);
    press(Qt::Key_Return);
    ASSERT_GT(heard(500), sounding);
    layout().drawer().open();
    layout().drawer().finishSlide();
    press(Qt::Key_Escape);
    layout().drawer().finishSlide();
    EXPECT_FALSE(layout().drawer().isOpen());
    EXPECT_EQ(context().navigation.currentIndex(), NavigationProvider::practice);
    EXPECT_GT(heard(300), sounding) << "Escape in the drawer stopped the section";
    press(Qt::Key_Space);
    advance(300);
    EXPECT_LT(heard(300), silence);
}

// No practice control takes the keyboard focus by a click, on the screen or in its sidebar, in
// either body; each still takes it by Tab.
TEST_F(PracticeJourney, NoPracticeControlTakesTheFocusByAClick)
{
    startProgram();
    startSession();
    for (const QSize& size : { QSize(1440, 900), QSize(860, 700) }) {
        SCOPED_TRACE(size.width());
        resize(size.width(), size.height());
        int controls = 0;
        for (QWidget* widget : app->window().findChildren<QWidget*>()) {
            if (!widget->isVisible() || !isInPracticeArea(widget))
                continue;
            EXPECT_FALSE(widget->focusPolicy() & Qt::ClickFocus)
                << widget->metaObject()->className() << " " << widget->objectName().toStdString();
            controls += (widget->focusPolicy() & Qt::TabFocus) ? 1 : 0;
        }
        EXPECT_GT(controls, 10);
    }
}

} // namespace
} // namespace quorvel::test

namespace quorvel::test {
namespace {

TEST_F(PracticeJourney, AnOrchestraTunedTo442InThePreferencesIsHeardHigherAndALittleFaster)
{
    startProgram();
    // Control+Comma, the Audio page with the mouse, then the tuning list by Tab and the arrows.
    press(Qt::Key_Comma, Qt::ControlModifier);
    auto* dialog = app->window().findChild<PreferencesDialog*>();
    ASSERT_TRUE(dialog);
    click(dialog->findChild<QAbstractButton*>(QStringLiteral("topic_audioPage")));
    auto* list = dialog->findChild<TuningList*>(QStringLiteral("orchestraTuningList"));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->accessibleName(), "Orchestra tuning");
    EXPECT_EQ(list->currentText(), "A = 440 Hz (as recorded)");
    // The dialog is a window of its own: its keys go to what has the focus in it.
    const auto pressInDialog = [&](Qt::Key key) {
        // A key that closes the dialog may take its widget with it before the key's release.
        const QPointer<QWidget> target = QApplication::focusWidget();
        if (!target)
            return;
        QTest::keyPress(target, key);
        if (target)
            QTest::keyRelease(target, key);
        finishAnimations();
    };
    for (int tabs = 0; tabs < 40 && QApplication::focusWidget() != list; ++tabs)
        pressInDialog(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), list) << "Tab does not reach the tuning";
    pressInDialog(Qt::Key_Down);
    pressInDialog(Qt::Key_Down);
    EXPECT_EQ(list->currentText(), "A = 442 Hz");
    EXPECT_EQ(context().tuning.global().hz, 442);
    EXPECT_EQ(context().preferences.getReal(PreferenceKeys::orchestraTuningHz), 442.0);
    pressInDialog(Qt::Key_Escape);

    // The score follows the preferences, and says so on its screen and in the status bar.
    startSession();
    auto* scoreList = app->window().findChild<TuningList*>(QStringLiteral("scoreTuningList"));
    ASSERT_TRUE(scoreList);
    EXPECT_EQ(scoreList->currentText(), "As in Preferences (A = 442 Hz)");
    EXPECT_EQ(playlist().tuning().hz, 442);
    auto* status = find<StatusBar>();
    ASSERT_TRUE(status);
    EXPECT_TRUE(status->itemTexts().contains("A = 442 Hz")) << status->itemTexts().join(" | ").toStdString();

    // Every recording plays 442/440 as fast: its section lasts that much less, and the clock
    // follows what sounds.
    const QString key = currentSection();
    const PlayerPool* pool = playlist().sources().pool(key);
    ASSERT_TRUE(pool);
    const std::optional<audio::SourceLength> recorded = app->audioEngine().length(audio::SourceHandle { pool->audioSource });
    ASSERT_TRUE(recorded);
    EXPECT_NEAR(double(playlist().transport().duration().count()), recorded->seconds() * 1000.0 * 440.0 / 442.0, 1.0);
    press(Qt::Key_Return);
    EXPECT_GT(heard(1000), sounding);
    EXPECT_TRUE(playlist().transport().isPlaying());
    EXPECT_NEAR(double(playlist().transport().heardPosition().count()) / 1000.0, 1000.0, 40.0);
}

} // namespace
} // namespace quorvel::test
