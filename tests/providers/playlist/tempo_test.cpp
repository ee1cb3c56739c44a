// Choosing tempos: the section's recording is replaced, the choice is saved, the marker and the
// guard follow at once, and the tempo tests the screens rely on. A change for the section that
// plays is live_tempo_test's.
#include "playlist_fixture.h"

#include <gtest/gtest.h>

using namespace quorvel;
using namespace quorvel::test;

namespace {

struct TempoSession : PlaylistHarness {
    explicit TempoSession(const QList<SectionPlan>& sections)
    {
        movement = makeMovement("m1", 1, sections);
        score = makeScore("score-1", { movement });
        provideFiles(score);
        startSession(score, { movement });
        provider.setMovementIndexByKey("m1");
    }
    QString poolPath(const QString& key) const
    {
        const PlayerPool* pool = provider.sources().pool(key);
        return pool ? backend.sourcePath(pool->audioSource) : QString();
    }
    QString current() const { return provider.playlist().currentSection() ? provider.playlist().currentSection()->key : QString(); }
    Movement movement;
    Score score;
};

} // namespace

TEST(Tempo, AChangeForAnotherSectionLeavesTheOnePlayingAlone)
{
    TempoSession s({ { "a", 30000 }, { "b" } });
    s.provider.startOrContinue();
    s.scheduler.advance(2000);
    const quint64 voice = s.provider.transport().currentHandle();
    s.provider.setUserTempo(75, "b");
    s.scheduler.advance(1000);
    EXPECT_TRUE(s.provider.transport().isPlaying());
    EXPECT_TRUE(s.backend.isSounding(voice));
    EXPECT_EQ(s.poolPath("b"), "/cache/" + audioName("b", 75));
}

TEST(Tempo, ChoosingTheDefaultTempoReloadsOnceThenDoesNothing)
{
    TempoSession s(QList<SectionPlan> { { "a" } });
    struct Case {
        int disposals;
        size_t writes;
    };
    // First choice: the default file is reloaded and the default becomes the user tempo. Second:
    // it is both the user and the default tempo, so nothing happens.
    const Case cases[] = { { 1, 1 }, { 1, 1 } };
    for (const Case& c : cases) {
        s.provider.setUserTempo(60, "a");
        s.scheduler.advance(0);
        EXPECT_EQ(s.backend.disposals, c.disposals);
        EXPECT_EQ(s.media.writes.size(), c.writes);
        EXPECT_EQ(s.provider.playlist().section("a")->userTempo, 60);
    }
}

TEST(Tempo, AllSectionsReloadSideBySideAndEverySectionFileIsSaved)
{
    TempoSession s({ { "a" }, { "b" }, { "c" } });
    for (const char* key : { "a", "b", "c" })
        s.media.addAudio(audioName(key, 75), 1000);
    s.provider.setChangeTempoForAllSections(true);
    s.provider.setTempoForAllSections(75);
    EXPECT_EQ(s.provider.appState(), AppState::loading);

    // Each file takes a second to arrive; run one after another they would take three.
    s.scheduler.advance(1000);
    for (const char* key : { "a", "b", "c" }) {
        SCOPED_TRACE(key);
        EXPECT_EQ(s.poolPath(key), "/cache/" + audioName(key, 75));
        EXPECT_EQ(s.provider.playlist().section(key)->userTempo, 75);
    }
    ASSERT_EQ(s.media.writes.size(), 3u);
    for (const SectionPrefs& prefs : s.media.writes)
        EXPECT_EQ(prefs.userTempo, 75);
    EXPECT_EQ(s.provider.appState(), AppState::idle);

    // The same tempo again changes nothing.
    s.provider.setTempoForAllSections(75);
    s.scheduler.advance(1000);
    EXPECT_EQ(s.media.writes.size(), 3u);
}

TEST(Tempo, AFileThatCannotBeHadKeepsTheOldRecordingAndTempo)
{
    // Neither the cache nor the download has the file at 75, and the remote load fails offline.
    TempoSession t(QList<SectionPlan> { { "a", 30000, 25000, true } });
    t.media.removeAudio(audioName("a", 75));
    const QString before = t.poolPath("a");

    t.provider.setUserTempo(75, "a");
    t.scheduler.advance(0);

    EXPECT_EQ(t.poolPath("a"), before);
    EXPECT_TRUE(t.provider.status().error().startsWith("Error loading audio source: "));
    EXPECT_EQ(t.provider.tempo().currentTempo(), 60);
    EXPECT_EQ(t.provider.transport().duration().count(), 30000);
    EXPECT_EQ(t.provider.playlist().section("a")->userTempo, std::nullopt);
    EXPECT_TRUE(t.media.writes.empty());
    EXPECT_EQ(t.provider.appState(), AppState::idle);
}

TEST(Tempo, TestsOverTheCurrentMovement)
{
    struct Case {
        const char* name;
        QList<int> rangeB;                       // tempo list of section b (a has 60, 75)
        std::optional<QList<int>> layerRangeB;   // layer tempos of b (a has 60)
        std::optional<int> userTempoA;
        std::optional<int> userTempoB;
        bool rangesEqual;
        bool inAllRanges;
        QStringList outside;
    };
    const QList<Case> cases {
        { "same ranges, user tempos in layers", { 60, 75 }, QList<int> { 60 }, 60, 60, true, true, {} },
        { "b without user tempo", { 60, 75 }, QList<int> { 60 }, 60, std::nullopt, true, false, {} },
        { "b has no stems", { 60, 75 }, std::nullopt, 60, 60, true, false, {} },
        { "b's range is longer", { 60, 75, 90 }, QList<int> { 60 }, 60, 60, false, true, {} },
        { "b's range differs in one tempo", { 60, 80 }, QList<int> { 60 }, 60, 60, false, true, {} },
        { "a's user tempo has no stems", { 60, 75 }, QList<int> { 60 }, 75, 60, true, false, { "a" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Movement movement = makeMovement("m1", 1, { { "a" }, { "b" } });
        Section& a = movement.setupSections[0];
        Section& b = movement.setupSections[1];
        a.tempoRangeLayers = QList<int> { 60 };
        a.userTempo = c.userTempoA;
        b.tempoRange = c.rangeB;
        b.tempoRangeLayers = c.layerRangeB;
        b.userTempo = c.userTempoB;
        PlaylistHarness h;
        const Score score = makeScore("score-1", { movement });
        h.provider.addMovement(score, movement);
        h.provider.buildPlaylist(score);
        h.provider.setMovementIndexByKey("m1");

        EXPECT_EQ(h.provider.tempo().areAllTempoRangesEqual(), c.rangesEqual);
        EXPECT_EQ(h.provider.tempo().isTempoInAllRanges(), c.inAllRanges);
        QStringList outside;
        for (const Section& section : h.provider.tempo().tempoIsNotInThoseSections())
            outside.append(section.key);
        EXPECT_EQ(outside, c.outside);
        EXPECT_TRUE(h.provider.tempo().userTempoIsInLayers(60));
        EXPECT_FALSE(h.provider.tempo().userTempoIsInLayers(75));
    }
    // Without a current movement every test is negative.
    PlaylistHarness empty;
    EXPECT_FALSE(empty.provider.tempo().areAllTempoRangesEqual());
    EXPECT_FALSE(empty.provider.tempo().isTempoInAllRanges());
    EXPECT_TRUE(empty.provider.tempo().tempoIsNotInThoseSections().isEmpty());
    EXPECT_FALSE(empty.provider.tempo().userTempoIsInLayers(60));
}

TEST(Tempo, AChangeStillLoadingWhenANewSessionStartsIsDropped)
{
    TempoSession s(QList<SectionPlan> { { "a" } });
    s.media.addAudio(audioName("a", 75), 1000);
    s.provider.setUserTempo(75, "a");
    s.scheduler.advance(100);
    ASSERT_EQ(s.provider.appState(), AppState::loading);

    s.provider.initSessionPlayers("a");
    s.scheduler.advance(2000);
    // The new session keeps its own recording and settings, and nothing stays loading.
    EXPECT_EQ(s.poolPath("a"), "/cache/" + audioName("a", 60));
    EXPECT_EQ(s.provider.playlist().section("a")->userTempo, std::nullopt);
    EXPECT_TRUE(s.media.writes.empty());
    EXPECT_EQ(s.provider.appState(), AppState::idle);
}
