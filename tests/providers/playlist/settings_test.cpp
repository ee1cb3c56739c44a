// Section settings and modes: volumes, loop and skip, auto-continue, the section files they
// write, the stored modes, and loading a saved session.
#include "playlist_fixture.h"

#include <gtest/gtest.h>

using namespace quorvel;
using namespace quorvel::test;

namespace {

// Checks section settings, stored modes and the loading of saved sessions, using a harness that
// already has a session running. The constructor puts the given movements into one score, provides
// their files, starts the session and makes the first movement current. A test then changes a
// setting through the provider and advances the scheduler by zero, which lets queued file writes
// finish without moving the clock. It compares three places: the section in the playlist, the
// writes the fake media recorded, and what the backend was told to play.
struct SettingsSession : PlaylistHarness {
    // The files must be provided before the start, since a session started without them ends
    // without pools. The movement is chosen last, when the playlist that holds it exists;
    // movements must not be empty, as its first entry is read.
    explicit SettingsSession(const QList<Movement>& movements_) : movements(movements_)
    {
        score = makeScore("score-1", movements);
        provideFiles(score);
        startSession(score, movements);
        provider.setMovementIndexByKey(movements.first().key);
    }
    // Looks the section up anew on each call, so a test sees the current state after a change. The
    // key must be in the playlist, because the result is dereferenced unchecked.
    const Section& section(const QString& key) const { return *provider.playlist().section(key); }
    // Keeps the order of the writes and any repeats, so a section written twice shows up twice in
    // a comparison.
    QStringList writtenKeys() const
    {
        QStringList keys;
        for (const SectionPrefs& prefs : media.writes)
            keys.append(prefs.sectionKey);
        return keys;
    }
    QList<Movement> movements;
    Score score;
};

} // namespace

TEST(SectionSettings, VolumeIsClampedAndRoundedToATenthAndHeardAtOnce)
{
    SettingsSession s({ makeMovement("m1", 1, { { "a" } }) });
    // A voice has to be playing, as the loop below also reads the volume of the current handle.
    s.provider.startOrContinue();
    struct Case {
        double start;
        double set;
        double stored;
    };
    // The range is that of the slider and of the stored preferences, 0.0 to 2.0, so anything
    // above 2.0 (2.34 as well as 2.6) is 2.0.
    const Case cases[] = {
        { 1.0, 1.34, 1.3 }, { 1.0, 2.34, 2.0 }, { 1.0, 2.6, 2.0 }, { 0.0, 0.0 - 0.1, 0.0 }, { 1.0, 0.96, 1.0 },
        { 1.0, 1.05, 1.1 },
    };
    // Each case sets its own starting volume first, so no case depends on the one before. For
    // example 1.34 is stored as 1.3, 1.05 goes up to 1.1, and -0.1 is held at 0.0.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        s.provider.setSectionVolume("a", c.start);
        s.provider.setSectionVolume("a", c.set);
        EXPECT_DOUBLE_EQ(s.section("a").sectionVolume, c.stored);
        EXPECT_DOUBLE_EQ(s.backend.volume(s.provider.transport().currentHandle()), c.stored);
    }
    // Neither the slider's moves nor the keys write the file.
    EXPECT_TRUE(s.media.writes.empty());
    s.provider.resetSectionVolume("a");
    EXPECT_EQ(s.section("a").sectionVolume, 1.0);
    EXPECT_EQ(s.backend.volume(s.provider.transport().currentHandle()), 1.0);
    EXPECT_TRUE(s.media.writes.empty());
}

TEST(SectionSettings, LoopAndSkipInterplay)
{
    struct Case {
        const char* name;
        bool looped;
        bool skipped;
        bool toggleLoop; // else toggle skip
        bool looped_after;
        bool skipped_after;
        bool playsA;
    };
    // Only switching the loop on touches the other flag: it clears skip. Switching skip on leaves
    // the loop flag set, and skip then wins, so the third case is looped and skipped and playback
    // begins with b.
    const Case cases[] = {
        { "loop on un-skips", false, true, true, true, false, true },
        { "loop off keeps the skip state", true, false, true, false, false, true },
        { "skip keeps the loop flag, and the section is skipped", true, false, false, true, true, false },
        { "skip off", false, true, false, false, false, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SettingsSession s({ makeMovement("m1", 1, { { "a", 30000, std::nullopt, std::nullopt, c.looped, c.skipped }, { "b" } }) });
        if (c.toggleLoop)
            s.provider.toggleLooped();
        else
            s.provider.toggleSkipped("a");
        s.scheduler.advance(0);
        EXPECT_EQ(s.section("a").looped, c.looped_after);
        EXPECT_EQ(s.section("a").skipped, c.skipped_after);
        // One toggle makes one write, even when it changes both flags as in the first case.
        ASSERT_EQ(s.media.writes.size(), 1u);
        EXPECT_EQ(s.media.writes[0].looped, c.looped_after);
        EXPECT_EQ(s.media.writes[0].skipped, c.skipped_after);
        EXPECT_TRUE(s.provider.settings().sessionChanged());

        s.provider.startOrContinue();
        EXPECT_EQ(s.provider.playlist().currentSection()->key, c.playsA ? "a" : "b");
    }
}

TEST(SectionSettings, LoopSwitchedOnWhilePlayingRestartsTheSectionAtItsEnd)
{
    SettingsSession s({ makeMovement("m1", 1, { { "a", 10000 }, { "b" } }) });
    s.provider.startOrContinue();
    s.scheduler.advance(4000);
    s.provider.toggleLooped();
    // 4000 + 6000 ms reaches the end of the 10000 ms section exactly. The second start is due on
    // that very frame, 10000 * 48 = 480000 at 48 frames per millisecond, so the repeat has no gap
    // and b does not begin.
    s.scheduler.advance(6000);
    ASSERT_EQ(s.startsOf("a").size(), 2u);
    EXPECT_EQ(s.startsOf("a")[1], 10000 * 48);
    EXPECT_EQ(s.provider.playlist().currentSection()->key, "a");
}

TEST(SectionSettings, ResetAllWritesOnlyTheChangedSectionsOfTheCurrentMovement)
{
    SettingsSession s({ makeMovement("m1", 1, { { "a" }, { "b" }, { "c" } }), makeMovement("m2", 2, { { "d" } }) });
    // These volume changes write no files themselves, so the writes counted later come from the
    // reset alone.
    for (const char* key : { "a", "c", "d" })
        s.provider.setSectionVolume(key, 0.5);
    s.provider.resetAllSectionVolumes();
    s.scheduler.advance(0);

    // b was already at 1.0 and is not written; d was changed too but belongs to m2, which is not
    // the current movement, so it keeps 0.5.
    EXPECT_EQ(s.writtenKeys(), (QStringList { "a", "c" }));
    for (const char* key : { "a", "b", "c" })
        EXPECT_EQ(s.section(key).sectionVolume, 1.0) << key;
    EXPECT_EQ(s.section("d").sectionVolume, 0.5);
}

TEST(SectionSettings, AutoContinueToggleNeedsAMarkerAndIsSavedAsAnUpdate)
{
    struct Case {
        const char* name;
        std::optional<qint64> marker;
        std::optional<bool> autoContinue;
        std::optional<bool> result;
    };
    // The toggle needs both a marker and an existing flag. If either is absent it returns an empty
    // optional, changes nothing and writes nothing; otherwise it returns the new value.
    const Case cases[] = {
        { "no marker", std::nullopt, true, std::nullopt },
        { "no choice offered", 25000, std::nullopt, std::nullopt },
        { "on to off", 25000, true, false },
        { "off to on", 25000, false, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SettingsSession s({ makeMovement("m1", 1, { { "a", 30000, c.marker, c.autoContinue }, { "b" } }) });
        EXPECT_EQ(s.provider.toggleAutoContinue(), c.result);
        s.scheduler.advance(0);
        // The condition asks whether result holds a value, not whether that value is true. For "on
        // to off" it holds false, which still counts as a change, so false is expected here and
        // one write below.
        EXPECT_EQ(s.section("a").autoContinue, c.result ? c.result : c.autoContinue);
        EXPECT_EQ(s.media.writes.size(), c.result ? 1u : 0u);
        // The marker follows the flag; the changed-session flag does not.
        EXPECT_EQ(s.provider.transport().activeMarker().has_value(), c.result == true);
        EXPECT_FALSE(s.provider.settings().sessionChanged());
    }
}

TEST(SectionSettings, AFailedWriteShowsItsTextAndKeepsTheSetting)
{
    SettingsSession s({ makeMovement("m1", 1, { { "a" } }) });
    s.media.failingWrites.insert("a");
    s.provider.toggleLooped();
    s.scheduler.advance(0);
    EXPECT_TRUE(s.section("a").looped);
    EXPECT_EQ(s.provider.status().error(), "disk full");
    // A loop toggle whose write succeeds raises this flag; here the failed write leaves it down
    // although the new setting stays in the playlist.
    EXPECT_FALSE(s.provider.settings().sessionChanged());
}

TEST(Modes, StoredModesComeBackAtTheNextSessionStartAndGlobalVolumeIsDoubled)
{
    const Movement movement = makeMovement("m1", 1, { { "a" } });
    SettingsSession s({ movement });
    s.provider.setOnePedalMode(true);
    s.provider.setSectionsColorized(true);
    s.provider.setGlobalVolume(0.75);
    // The slider value 0.75 reaches the backend as 0.75 * 2 = 1.5.
    EXPECT_EQ(s.backend.globalVolume, 1.5);

    // A second provider on the same preferences stands for the next run of the program. Nobody
    // sets the modes on it, so they can only come from what the first provider stored. Being
    // declared after s, it is destroyed before the objects it was given.
    PlaylistProvider other(s.scheduler, s.backend, s.media, s.preferences);
    other.addMovement(s.score, movement);
    other.buildPlaylist(s.score);
    other.initSessionPlayers("a");
    s.scheduler.advance(0);
    EXPECT_TRUE(other.settings().onePedalMode());
    EXPECT_TRUE(other.settings().sectionsColorized());

    s.provider.togglePerformanceMode();
    EXPECT_TRUE(s.provider.playlist().performanceMode());
}

TEST(SessionLoading, ASavedSessionReplacesThePlaylistWithItsOwnSettings)
{
    struct Case {
        SessionType type;
        bool performance;
    };
    for (const Case c : { Case { SessionType::performance, true }, Case { SessionType::practice, false } }) {
        SCOPED_TRACE(c.performance);
        const Movement first = makeMovement("m1", 1, { { "a" }, { "b" } });
        Movement third = makeMovement("m3", 3, { { "e" }, { "f" } });
        SettingsSession s({ first });
        // Starts from the opposite mode, so the final check passes only if loading the session
        // sets the mode from its type.
        s.provider.setPerformanceMode(!c.performance);
        // The session's sections carry their settings; the section files must not override them.
        third.setupSections[1].userTempo = 75;
        third.setupSections[1].looped = true;
        // This stored entry for f has no user tempo. If the load applied it, f would lose its
        // tempo of 75.
        SectionPrefs stale;
        stale.sectionKey = "f";
        stale.defaultTempo = 60;
        s.media.addPrefs(stale);
        Score score = makeScore("score-1", { first, third });
        // The harness provided files for the first movement only, so those of m3 are added here.
        // The length scales with the tempo: at 75 it is 30000 * 60 / 75 = 24000 ms.
        for (const Section& section : third.setupSections) {
            for (int tempo : section.tempoRange) {
                s.media.addAudio(audioName(section.key, tempo));
                s.backend.addFile("/cache/" + audioName(section.key, tempo), 30000 * 60 / tempo);
            }
        }
        // The file of f arrives after a while, so the load is seen under way.
        s.media.addAudio(audioName("f", 75), 500);
        // The saved session takes only f from m3. Its playlist is a, b, f, so f must get index 2
        // there although it is the second section of its movement.
        Movement onlyF = third;
        onlyF.setupSections = { third.setupSections[1] };

        s.provider.loadNewSession(score, { first, onlyF }, c.type);
        EXPECT_TRUE(s.provider.isSessionLoading());
        // Exactly the delay given to the file of f, the last one to arrive.
        s.scheduler.advance(500);

        const PlaylistProvider& state = s.provider;
        EXPECT_FALSE(state.isSessionLoading());
        ASSERT_EQ(state.playlist().sections().size(), 3);
        EXPECT_EQ(state.playlist().sections()[2].key, "f");
        EXPECT_EQ(state.playlist().sections()[2].sectionIndex, 2);
        EXPECT_EQ(state.playlist().sections()[2].userTempo, 75);
        EXPECT_TRUE(state.playlist().sections()[2].looped);
        EXPECT_EQ(s.backend.sourcePath(s.provider.sources().pool("f")->audioSource), "/cache/" + audioName("f", 75));
        EXPECT_EQ(state.playlist().current().sectionKey, "a");
        EXPECT_EQ(state.playlist().performanceMode(), c.performance);
    }
}

TEST(SessionLoading, ALoadThatYieldsNothingEndsTheLoadingState)
{
    SettingsSession s({ makeMovement("m1", 1, { { "a" } }) });
    // The session screens set the flag before they ask the store.
    s.provider.loadNewSession(makeScore("score-2", {}), {}, SessionType::practice);
    s.scheduler.advance(0);
    EXPECT_FALSE(s.provider.isSessionLoading());
    EXPECT_TRUE(s.provider.status().error().startsWith("Failed to load session: "));

    // The other way a load can fail: the caller reports the reason itself, and the provider puts
    // the same prefix before it.
    s.provider.sessionLoadFailed("Score not found");
    EXPECT_FALSE(s.provider.isSessionLoading());
    EXPECT_EQ(s.provider.status().error(), "Failed to load session: Score not found");
}
