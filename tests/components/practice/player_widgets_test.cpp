// The player's widgets in the whole program, playing the demo concerto in virtual time on the
// manual audio device: the progress bar and its marker, the metronome display, the metronome's
// sound controls and the player's table of named actions.
#include "support/playlist_parts.h"
#include "support/practice_fixture.h"

#include "components/icon_button.h"
#include "components/practice/convert_duration.h"
#include "components/practice/metronome_display.h"
#include "components/practice/metronome_volume.h"
#include "components/practice/picture_button.h"
#include "components/practice/player_control.h"
#include "components/practice/playlist_control.h"
#include "components/practice/progress_bar.h"
#include "components/practice/separator_and_progress_bar.h"
#include "components/tick_slider.h"
#include "theme/app_colors.h"
#include "theme/constants.h"

#include <QLabel>

namespace quorvel::test {
namespace {

class PlayerWidgetsTest : public PracticeFixture {
protected:
    QPoint atPercent(ProgressBar* bar, double percent) const
    {
        return QPoint(int(std::lround(bar->trackX(percent))), bar->height() / 2);
    }
};

TEST_F(PlayerWidgetsTest, ProgressBarSeeksOnlyWhereItIsLetGo)
{
    startSession();
    wait(playlist().startOrContinue());
    advance(2000);
    auto* bar = find<ProgressBar>(QStringLiteral("progressBar"));
    ASSERT_TRUE(bar);
    const qint64 length = playlist().transport().duration().count();
    ASSERT_GT(length, 10000);
    EXPECT_NEAR(bar->shownValue(), 2000, 20);

    // Held down at three quarters and dragged to the middle: the shown value keeps following
    // what is heard, and nothing is sought.
    QTest::mousePress(bar, Qt::LeftButton, {}, atPercent(bar, 75));
    advance(500);
    EXPECT_NEAR(bar->shownValue(), 2500, 20);
    QTest::mouseMove(bar, atPercent(bar, 50));
    advance(500);
    EXPECT_NEAR(bar->shownValue(), 3000, 20);
    EXPECT_NEAR(double(*bar->pendingSeek()), length * 0.5, length * 0.01);

    QTest::mouseRelease(bar, Qt::LeftButton, {}, atPercent(bar, 50));
    advance(100);
    EXPECT_FALSE(bar->pendingSeek());
    EXPECT_NEAR(bar->shownValue(), length * 0.5 + 100, length * 0.01);
    EXPECT_NEAR(double(playlist().transport().currentPosition().count()), length * 0.5 + 100, length * 0.01);
}

TEST_F(PlayerWidgetsTest, MarkerGreenAtTheAutoContinueMarkerElseRedAtTheGuard)
{
    startSession();
    auto* row = find<SeparatorAndProgressBar>();
    ASSERT_TRUE(row);
    ProgressBar* bar = row->progressBar();
    auto markerCentre = [&] { return row->marker()->geometry().center().x() + 0.5 - bar->geometry().left(); };

    // The first section continues by itself: a green marker on the track at its percentage.
    const PlaybackProgress& progress = playlist().progress();
    ASSERT_TRUE(row->markerIsAutoContinue());
    EXPECT_DOUBLE_EQ(row->markerPercent(), progress.markerPercent());
    EXPECT_GT(row->markerPercent(), 50.0);
    EXPECT_NEAR(markerCentre(), bar->trackX(progress.markerPercent()), 1.0);
    EXPECT_EQ(row->markerColor(), greenColor);

    // Auto-continue switched off: the red guard marker.
    playlist().toggleAutoContinue();
    finishAnimations();
    EXPECT_FALSE(row->markerIsAutoContinue());
    EXPECT_EQ(row->markerColor(), redColor);
    EXPECT_DOUBLE_EQ(row->markerPercent(), progress.guardPercent());
    EXPECT_NEAR(markerCentre(), bar->trackX(progress.guardPercent()), 1.0);

    // The last section has no marker at all: red at the guard too.
    wait(playlist().skipToNextSection());
    wait(playlist().skipToNextSection());
    finishAnimations();
    EXPECT_FALSE(playlist().playlist().currentSection()->autoContinueMarker);
    EXPECT_FALSE(row->markerIsAutoContinue());
    EXPECT_NEAR(markerCentre(), bar->trackX(progress.guardPercent()), 1.0);
}

TEST_F(PlayerWidgetsTest, MetronomeShowsPromptBeatAndSwingsTheBall)
{
    startSession();
    auto* display = find<MetronomeDisplay>(QStringLiteral("metronomeDisplay"));
    ASSERT_TRUE(display);
    waitFor([this] { return playlist().metronome().currentClickData() != nullptr; }, "the click track");
    finishAnimations();

    // Stopped with a click track: the play prompt, the ball resting (invisible) in the middle.
    EXPECT_EQ(display->content(), MetronomeDisplay::Content::playPrompt);
    EXPECT_EQ(display->ballOffset(), 0.0);
    EXPECT_EQ(display->ballColor().alpha(), 0);

    // Playing: the beat number of what is heard; the ball reaches each beat's side as the next
    // click sounds, in the section colour; the border lights on the first beat of a bar.
    wait(playlist().startOrContinue());
    const QColor state = sectionStateColor(playlist().playlist().currentSectionState());
    int lastBeat = -1;
    std::optional<qreal> lastOffset;
    int swings = 0;
    bool sawFirstBeat = false;
    for (int frame = 0; frame < 400; ++frame) {
        advance(16);
        const HeardClock::Frame& heard = practice().clock().frame();
        if (!heard.running)
            continue;
        EXPECT_EQ(display->content(), MetronomeDisplay::Content::beatNumber);
        EXPECT_EQ(display->contentText(), QString::number(heard.beat->beat));
        EXPECT_EQ(display->ballColor(), state);
        EXPECT_EQ(display->borderColor(), heard.beat->beat == 1 ? state : withAlpha(Qt::white, 0.24));
        sawFirstBeat = sawFirstBeat || heard.beat->beat == 1;
        if (heard.beatIndex != lastBeat && lastBeat > 0 && lastOffset) {
            // Just before a new click, the ball stood near the side of the beat before it.
            const bool left = lastBeat % 2 == 0;
            EXPECT_LT(left ? *lastOffset : -*lastOffset, -MetronomeDisplay::diameter / 4.0) << "beat " << lastBeat;
            ++swings;
        }
        lastBeat = heard.beatIndex;
        lastOffset = display->ballOffset();
    }
    EXPECT_GT(swings, 5);
    EXPECT_TRUE(sawFirstBeat);

    // Without click data the display says so and shows no ball.
    PlaylistParts::metronome(playlist()).clearClickData();
    playlist().setGlobalVolume(playlist().settings().globalVolume());
    finishAnimations();
    EXPECT_EQ(display->content(), MetronomeDisplay::Content::noData);
    EXPECT_EQ(display->contentText(), QStringLiteral("No \nmetronome \ndata yet"));
    EXPECT_FALSE(display->ballOffset());

    wait(playlist().stop());
    finishAnimations();
    EXPECT_EQ(display->content(), MetronomeDisplay::Content::noData);
}

TEST_F(PlayerWidgetsTest, MetronomeSoundControlsStepMuteAndRing)
{
    startSession();
    auto* control = find<PlayerControl>(QStringLiteral("playerControl"));
    auto* volume = find<MetronomeVolume>(QStringLiteral("metronomeVolume"));
    ASSERT_TRUE(control && volume);
    const Metronome& metronome = playlist().metronome();
    // Muted by default at 0.5.
    EXPECT_TRUE(metronome.isMuted());
    EXPECT_EQ(volume->muteButton()->picture(), QString::fromLatin1(MetronomeVolume::mutedPicture));
    EXPECT_EQ(volume->muteButton()->toolTip(), QStringLiteral("Enable metronome sound"));
    EXPECT_EQ(volume->muteButton()->tint(), withAlpha(Qt::white, 0.2));

    // One step up unmutes; the picture, its tooltip and tint follow.
    control->run(PracticeIntent::IncreaseVolumeIntent);
    finishAnimations();
    EXPECT_DOUBLE_EQ(metronome.volume(), 0.6);
    EXPECT_FALSE(metronome.isMuted());
    EXPECT_EQ(volume->muteButton()->picture(), QString::fromLatin1(MetronomeVolume::activePicture));
    EXPECT_EQ(volume->muteButton()->toolTip(), QStringLiteral("Mute metronome"));
    EXPECT_EQ(volume->muteButton()->tint(), sectionStateColor(playlist().playlist().currentSectionState()));
    EXPECT_DOUBLE_EQ(volume->slider()->realValue(), 0.6);

    // Steps stop at 1.0; down to 0.0 mutes.
    for (int i = 0; i < 8; ++i)
        control->run(PracticeIntent::IncreaseVolumeIntent);
    EXPECT_DOUBLE_EQ(metronome.volume(), 1.0);
    for (int i = 0; i < 12; ++i)
        control->run(PracticeIntent::DecreaseVolumeIntent);
    finishAnimations();
    EXPECT_DOUBLE_EQ(metronome.volume(), 0.0);
    EXPECT_TRUE(metronome.isMuted());

    // A double click on the slider goes back to 0.5; the mute button toggles.
    QTest::mouseDClick(volume->slider(), Qt::LeftButton, {}, volume->slider()->rect().center());
    finishAnimations();
    EXPECT_DOUBLE_EQ(metronome.volume(), 0.5);
    volume->muteButton()->click();
    finishAnimations();
    EXPECT_TRUE(metronome.isMuted());

    // The bell.
    EXPECT_EQ(volume->bellButton()->toolTip(), QStringLiteral("Disable downbeat bell"));
    volume->bellButton()->click();
    finishAnimations();
    EXPECT_FALSE(metronome.isBellEnabled());
    EXPECT_EQ(volume->bellButton()->toolTip(), QStringLiteral("Enable downbeat bell"));
}

TEST_F(PlayerWidgetsTest, ButtonsAndKeysShareOneTable)
{
    startSession();
    auto* control = find<PlayerControl>(QStringLiteral("playerControl"));
    auto* buttons = find<PlaylistControl>(QStringLiteral("playlistControl"));
    ASSERT_TRUE(control && buttons);
    const QList<ShortcutAction> table = control->actions();
    EXPECT_EQ(control->previousButton()->toolTip(), QStringLiteral("Previous section. shortcut: left arrow"));
    EXPECT_EQ(control->nextButton()->toolTip(), QStringLiteral("Next section. shortcut: right arrow"));
    EXPECT_EQ(control->metronome()->toolTip(), QStringLiteral("Play/Stop, shortcut: Enter/Space"));
    EXPECT_EQ(buttons->stopButton()->toolTip(), QStringLiteral("Stop. shortcut: Space"));
    EXPECT_EQ(buttons->loopButton()->toolTip(), QStringLiteral("Loop in a section. shortcut: L"));
    ASSERT_EQ(table.size(), 21);
    EXPECT_EQ(table.first().intent, PracticeIntent::HandlePreviousSection);
    EXPECT_EQ(table.at(13).intent, PracticeIntent::OpenGlobalSearchIntent);
    EXPECT_EQ(table.at(14).intent, PracticeIntent::ToggleRecordingIntent);
    EXPECT_EQ(table.at(16).intent, PracticeIntent::WhereAmI);
    EXPECT_EQ(table.last().intent, PracticeIntent::CountInIntent);
    EXPECT_EQ(practice().keysOf(PracticeIntent::Stop), (QList<QKeyCombination> { Qt::Key_Space, Qt::Key_PageUp }));

    // One-pedal mode leaves Stop without keys; the button still stops.
    playlist().setOnePedalMode(true);
    finishAnimations();
    EXPECT_TRUE(practice().keysOf(PracticeIntent::Stop).isEmpty());

    // The display starts, next moves on, stop stops: what the keys do.
    control->metronome()->click();
    finishAnimations();
    EXPECT_TRUE(playlist().transport().isPlaying());
    const QString first = *playlist().playlist().current().sectionKey;
    control->nextButton()->click();
    finishAnimations();
    EXPECT_NE(*playlist().playlist().current().sectionKey, first);
    EXPECT_TRUE(playlist().transport().isPlaying());
    buttons->stopButton()->click();
    finishAnimations();
    EXPECT_FALSE(playlist().transport().isPlaying());
    control->previousButton()->click();
    finishAnimations();
    EXPECT_EQ(*playlist().playlist().current().sectionKey, first);

    // The on-screen loop does nothing in performance mode (the key's action still would).
    playlist().setPerformanceMode(true);
    finishAnimations();
    EXPECT_DOUBLE_EQ(buttons->loopButton()->opacity(), 0.3);
    buttons->loopButton()->click();
    finishAnimations();
    EXPECT_FALSE(playlist().playlist().isSectionLooped());
    practice().trigger(PracticeIntent::Loop, PracticePresenter::Source::key);
    finishAnimations();
    EXPECT_TRUE(playlist().playlist().isSectionLooped());
}

TEST_F(PlayerWidgetsTest, PositionAndLengthFollowTheHeardPosition)
{
    startSession();
    auto* buttons = find<PlaylistControl>(QStringLiteral("playlistControl"));
    ASSERT_TRUE(buttons);
    EXPECT_EQ(buttons->positionLabel()->text(), QStringLiteral("00:00"));
    EXPECT_EQ(buttons->lengthLabel()->text(), convertDuration(playlist().transport().duration()));
    wait(playlist().startOrContinue());
    advance(3100);
    EXPECT_EQ(buttons->positionLabel()->text(), QStringLiteral("00:03"));
    EXPECT_EQ(buttons->stopButton()->faceColor(), sectionStateColor(playlist().playlist().currentSectionState()));
}

} // namespace
} // namespace quorvel::test
