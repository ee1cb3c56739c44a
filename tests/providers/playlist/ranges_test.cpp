// Saved values that do not fit the score the playback holder plays: a saved tempo the section
// no longer offers plays at the default tempo and says so, and a click track that cannot be
// followed leaves its section without a metronome and says so, while the other sections keep
// theirs.
#include "playlist_fixture.h"

#include <gtest/gtest.h>

using namespace quorvel;
using namespace quorvel::test;

TEST(SavedValues, ATempoTheSectionNoLongerOffersPlaysAtTheDefaultAndIsSaid)
{
    PlaylistHarness h;
    const Movement movement = makeMovement("m1", 1, { { "a" }, { "b" } });
    const Score score = makeScore("score-1", { movement });
    h.provideFiles(score);
    SectionPrefs unknown;
    unknown.sectionKey = "a";
    unknown.defaultTempo = 60;
    unknown.userTempo = 61;
    unknown.sectionVolume = 9.0;
    h.media.addPrefs(unknown);
    SectionPrefs offered = unknown;
    offered.sectionKey = "b";
    offered.userTempo = 75;
    offered.sectionVolume = 1.5;
    h.media.addPrefs(offered);
    h.startSession(score, { movement });

    const Section& a = *h.provider.playlist().section("a");
    EXPECT_EQ(a.userTempo, std::nullopt);
    EXPECT_EQ(a.sectionVolume, 2.0);
    EXPECT_EQ(h.provider.playlist().section("b")->userTempo, 75);
    EXPECT_EQ(h.provider.status().error(), "Section a does not offer the saved tempo 61: its default tempo 60 plays.");
    // The section plays, at its default tempo.
    ASSERT_TRUE(h.provider.sources().pool("a"));
    EXPECT_EQ(h.backend.sourcePath(h.provider.sources().pool("a")->audioSource), "/cache/" + audioName("a", 60));
    h.provider.startOrContinue();
    h.scheduler.advance(500);
    EXPECT_TRUE(h.provider.transport().isPlaying());
    EXPECT_GT(h.backend.position(h.provider.transport().currentHandle()).count(), 0);
}

TEST(SavedValues, AClickTrackThatCannotBeFollowedLeavesItsSectionWithoutAMetronome)
{
    PlaylistHarness h;
    const Movement movement = makeMovement("m1", 1, { { "a", 8000 }, { "b", 8000 } });
    const Score score = makeScore("score-1", { movement });
    h.provideFiles(score);
    h.media.addClicks("a", { { 0, 0 }, { 1000, 1 }, { 900, 2 } });
    h.media.addClicks("b", { { 0, 0 }, { 1000, 1 }, { 2000, 2 } });
    h.startSession(score, { movement });

    EXPECT_EQ(h.provider.metronome().playlistClickData().size(), 1);
    EXPECT_EQ(h.provider.metronome().playlistClickData().first().sectionKey, "b");
    EXPECT_EQ(h.provider.status().error(),
              "The click track of section a cannot be followed (beat 3 does not come after beat 2): it plays without a metronome.");
}

TEST(SavedValues, ALoopedSectionWithoutARecordingDoesNotHoldTheClock)
{
    PlaylistHarness h;
    h.scheduler.setSpinLimit(10'000);
    const Movement movement = makeMovement("m1", 1, { { "a", 8000, std::nullopt, std::nullopt, true }, { "b" } });
    const Score score = makeScore("score-1", { movement });
    // Only the second section's recording can be had.
    h.provideFiles(makeScore("score-1", { makeMovement("m1", 1, { { "b" } }) }));
    h.startSession(score, { movement });
    ASSERT_FALSE(h.provider.sources().pool("a"));
    h.provider.startOrContinue();
    h.scheduler.advance(1000);
    EXPECT_FALSE(h.scheduler.spun()) << "the section with nothing to loop restarted itself at one instant";
    EXPECT_EQ(h.scheduler.nowMs(), 1000);
}
