// The practice screen's sidebar, modes, section management and mixer.
#include "support/practice_fixture.h"

#include "components/icon_button.h"
#include "components/message_bar.h"
#include "components/practice/auto_switch.h"
#include "components/practice/global_mixer.h"
#include "components/practice/layer_channel_level.h"
#include "components/practice/layer_toggle_switch.h"
#include "components/practice/performance_section.h"
#include "components/practice/performance_sidebar.h"
#include "components/practice/section_management.h"
#include "components/practice/section_volume.h"
#include "components/tick_slider.h"
#include "layout/side_panel.h"
#include "providers/opacity_provider.h"

#include <QLabel>

namespace quorvel::test {
namespace {

// Acts on the practice screen's side widgets in a running session and checks both directions: a
// click or slider move must reach the state behind playlist(), and a change made there must show
// in the widget. Each test starts its own session before it looks for its widget, because the
// widgets belong to the screen that shows the session. After an action it lets pending work finish
// with finishAnimations, waitFor or advance, and only then reads the result.
class PerformanceWidgetsTest : public PracticeFixture {
protected:
    // Looked up afresh at each call, so an expectation after a click sees the section as it is
    // then. The result is dereferenced without a check, so a session must have been started first.
    const Section& current() const { return *playlist().playlist().currentSection(); }
};

TEST_F(PerformanceWidgetsTest, ColourOverlayComesBackAtTheStoredOpacity)
{
    startSession();
    auto* sidebar = find<PerformanceSidebar>();
    ASSERT_TRUE(sidebar);
    // The opacity is held by the layout's side panel, not by the colorizer, so the test can
    // compare the value there with the slider and the rows' colours.
    OpacityProvider* opacity = layout().sidePanel().opacity();
    ASSERT_TRUE(opacity);
    SectionColorizer* colorizer = sidebar->colorizer();
    ASSERT_TRUE(colorizer->isVisible());
    EXPECT_FALSE(colorizer->slider()->isVisible());

    // Off: only the current row is coloured.
    const QList<PerformanceSection*> rows = sidebar->sections()->rows();
    // Row 0 belongs to the current section and is opaque either way; only a second row can show
    // whether the overlay is on.
    ASSERT_GT(rows.size(), 1);
    EXPECT_EQ(rows[0]->background().alpha(), 255);
    EXPECT_EQ(rows[1]->background().alpha(), 0);

    // On the first time: 0.25, the slider shown.
    colorizer->toggle()->click();
    // The opacity is 0.0 while the overlay is off, so any value above that means the stored one
    // has arrived. It need not be there when click() returns.
    waitFor([&] { return opacity->opacity() > 0.0; }, "the stored opacity");
    finishAnimations();
    EXPECT_DOUBLE_EQ(opacity->opacity(), OpacityProvider::defaultOpacity);
    EXPECT_TRUE(playlist().settings().sectionsColorized());
    EXPECT_TRUE(colorizer->slider()->isVisible());
    // An alpha kept in steps of 1/255 cannot hold 0.25 exactly: the nearest is 64/255, about
    // 0.251. The tolerance covers that.
    EXPECT_NEAR(rows[1]->background().alphaF(), 0.25, 0.01);

    // A chosen opacity survives switching off and on again.
    colorizer->slider()->slider()->setRealValue(0.6);
    finishAnimations();
    EXPECT_DOUBLE_EQ(opacity->opacity(), 0.6);
    colorizer->toggle()->click();
    finishAnimations();
    // Switching off takes the live opacity to 0.0, so the 0.6 expected after the next click must
    // come from the stored choice, neither from the live value nor from the default.
    EXPECT_DOUBLE_EQ(opacity->opacity(), 0.0);
    EXPECT_FALSE(colorizer->slider()->isVisible());
    colorizer->toggle()->click();
    waitFor([&] { return opacity->opacity() > 0.0; }, "the stored opacity");
    EXPECT_DOUBLE_EQ(opacity->opacity(), 0.6);
}

TEST_F(PerformanceWidgetsTest, SectionRowsFollowTheCurrentMovementAndPlayTheirSection)
{
    startSession({ 0, 1 });
    auto* sidebar = find<PerformanceSidebar>();
    ASSERT_TRUE(sidebar);
    const QList<SessionMovement> movements = playlist().playlist().sessionMovements();
    ASSERT_GE(movements.size(), 2);
    // Forth to the second movement and back: the rows are those of the current movement, in
    // order, each named for its section, and no other row is shown.
    for (const SessionMovement& movement : { movements[1], movements[0], movements[1] }) {
        SCOPED_TRACE(movement.movementKey.toStdString());
        playlist().setMovementIndexByKey(movement.movementKey);
        waitFor([&] { return playlist().playlist().current().movementKey == movement.movementKey; }, "the movement");
        // The wait ends as soon as the playlist has moved; this pass of the event loop lets the
        // sidebar catch up before its rows are read.
        QCoreApplication::processEvents();
        const QList<Section> sections = playlist().playlist().currentMovementSections();
        const QList<PerformanceSection*> rows = sidebar->sections()->rows();
        // Asserted, not just expected: the loop below uses one index for both lists.
        ASSERT_EQ(rows.size(), sections.size());
        for (qsizetype i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i]->state().section.key, sections[i].key);
            EXPECT_EQ(rows[i]->objectName(), QStringLiteral("section_") + sections[i].key);
            EXPECT_TRUE(rows[i]->isVisible());
        }
        // Counts the visible rows among all of the sidebar's children, not just those in rows(),
        // so a row left showing from the movement before is found too.
        qsizetype shown = 0;
        for (const PerformanceSection* row : sidebar->findChildren<PerformanceSection*>())
            shown += row->isVisible() ? 1 : 0;
        EXPECT_EQ(shown, sections.size());
    }
    // A row that was given another movement's section plays that section.
    const QList<PerformanceSection*> rows = sidebar->sections()->rows();
    // The loop ended on the second movement, after a visit to the first, so this row has been
    // through a change of movement. Its key is read before the click, to compare with what the
    // click selects.
    const QString last = rows.last()->state().section.key;
    rows.last()->click();
    waitFor([&] { return playlist().playlist().current().sectionKey == last; }, "the chosen section");
}

TEST_F(PerformanceWidgetsTest, SkipAndLoopSwitchesAreInertInPerformanceMode)
{
    startSession();
    auto* management = find<SectionManagement>();
    ASSERT_TRUE(management);
    // Kept to show at the end that none of the clicks moved the playlist to another section.
    const QString key = *playlist().playlist().current().sectionKey;

    // Practice mode: both switches change the section.
    management->skipSwitch()->click();
    finishAnimations();
    EXPECT_TRUE(current().skipped);
    management->loopSwitch()->click();
    finishAnimations();
    EXPECT_TRUE(current().looped);
    EXPECT_FALSE(current().skipped) << "looping clears the skip";
    EXPECT_DOUBLE_EQ(management->skipSwitch()->opacity(), 1.0);

    // Performance mode: faded, and a click changes nothing and leaves the switch as it was.
    playlist().setPerformanceMode(true);
    finishAnimations();
    struct Case { AutoSwitch* toggle; std::function<bool()> value; };
    // The steps above left skipped false and looped true, so the two cases cover a switch that is
    // off and one that is on. The values are read through functions because each is needed both
    // before and after the click.
    for (const Case& c : { Case { management->skipSwitch(), [&] { return current().skipped; } },
                           Case { management->loopSwitch(), [&] { return current().looped; } } }) {
        EXPECT_DOUBLE_EQ(c.toggle->opacity(), 0.4);
        const bool before = c.value();
        c.toggle->click();
        finishAnimations();
        EXPECT_EQ(c.value(), before);
        EXPECT_EQ(c.toggle->isChecked(), before);
    }
    EXPECT_EQ(*playlist().playlist().current().sectionKey, key);
}

TEST_F(PerformanceWidgetsTest, SectionVolumeSliderCaptionAndResetAll)
{
    startSession();
    auto* volume = find<SectionVolume>();
    ASSERT_TRUE(volume);
    EXPECT_EQ(volume->caption()->text(), QStringLiteral("Section volume: 1.0"));

    // The slider sets the volume in tenths; the caption follows.
    volume->slider()->setRealValue(1.5);
    finishAnimations();
    EXPECT_DOUBLE_EQ(current().sectionVolume, 1.5);
    EXPECT_EQ(volume->caption()->text(), QStringLiteral("Section volume: 1.5"));

    // A double click on the caption goes back to 1.0.
    QTest::mouseDClick(volume->caption(), Qt::LeftButton, {}, volume->caption()->rect().center());
    finishAnimations();
    EXPECT_DOUBLE_EQ(current().sectionVolume, 1.0);
    EXPECT_EQ(volume->caption()->text(), QStringLiteral("Section volume: 1.0"));

    // "reset all" brings the movement back to 1.0 and says so, even when nothing was changed.
    volume->slider()->setRealValue(0.3);
    finishAnimations();
    MessageBar* bar = MessageBar::of(volume);
    ASSERT_TRUE(bar);
    for (int round = 0; round < 2; ++round) {
        volume->resetAllButton()->click();
        finishAnimations();
        for (const Section& section : playlist().playlist().currentMovementSections())
            EXPECT_DOUBLE_EQ(section.sectionVolume, 1.0) << section.key.toStdString();
        EXPECT_TRUE(bar->isShowing());
        EXPECT_EQ(bar->text(), QStringLiteral("All section volumes have been reset"));
        // Lets the message run out before the next round. If it were still up, the second
        // isShowing() could be true because of the first click.
        advance(2100);
        EXPECT_FALSE(bar->isShowing());
    }
}

TEST_F(PerformanceWidgetsTest, LayerSwitchLabelsAndStripsFollowTheMixer)
{
    startSession();
    auto* mixer = find<GlobalMixer>();
    ASSERT_TRUE(mixer);
    LayerToggleSwitch* layers = mixer->layerSwitch();
    // The rest of the test needs a section with layers; without them it stops here, before the
    // strips are touched.
    ASSERT_TRUE(current().layers.has_value());
    EXPECT_EQ(layers->toggle()->text(), QStringLiteral("Layers disabled"));
    EXPECT_FALSE(layers->toggle()->isChecked());
    ASSERT_FALSE(mixer->strips().isEmpty());
    EXPECT_DOUBLE_EQ(mixer->stripsOpacity(), 0.3);

    layers->toggle()->click();
    // Enabled and loaded are separate states, so both are awaited: the switch may be on while the
    // stems are still loading.
    waitFor([this] { return playlist().mixer().layersEnabled() && !playlist().mixer().isLoadingLayers(); }, "the stems");
    finishAnimations();
    EXPECT_EQ(layers->toggle()->text(), QStringLiteral("Layers enabled"));
    EXPECT_TRUE(layers->toggle()->isChecked());
    EXPECT_DOUBLE_EQ(mixer->stripsOpacity(), 1.0);

    // The strips show the levels the holder reports, and moving one sets its level.
    LayerChannelLevel* first = mixer->strips().first();
    playlist().setLayerVolume(first->layerName(), 0.35);
    // Writes the global volume back with the value it already has, so the 0.35 expected on the
    // strip comes from the layer call alone.
    playlist().setGlobalVolume(playlist().settings().globalVolume());
    finishAnimations();
    EXPECT_DOUBLE_EQ(first->slider()->realValue(), 0.35);
    LayerChannelLevel* last = mixer->strips().last();
    last->slider()->setRealValue(0.8);
    finishAnimations();
    // Without this flag, a pool that has no layer of that name would pass, as the loop would then
    // check nothing.
    bool found = false;
    for (const Layer& layer : playlist().mixer().globalLayerPlayerPool().layers) {
        if (layer.layerName == last->layerName()) {
            EXPECT_DOUBLE_EQ(layer.volume, 0.8);
            found = true;
        }
    }
    EXPECT_TRUE(found);

    layers->toggle()->click();
    waitFor([this] { return !playlist().mixer().layersEnabled(); }, "layers off");
    finishAnimations();
    EXPECT_EQ(layers->toggle()->text(), QStringLiteral("Layers disabled"));
}

} // namespace
} // namespace quorvel::test
