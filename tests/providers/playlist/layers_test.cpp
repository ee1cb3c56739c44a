// Accompaniment layers in virtual time: loading the stems, the first switch while playing,
// stems and full mix starting together, switching by volumes, the mixer and its saved levels,
// the refusals, and stems that cannot be had.
#include "playlist_fixture.h"

#include <gtest/gtest.h>

using namespace quorvel;
using namespace quorvel::test;

namespace {

// The order matters: tests that index by position, such as layers->at(1) for "s" and players[0]
// for "w", rely on it.
const QStringList kLetters { "w", "s" };

// Sections with stems "w" and "s" for tempo 60 only (full mixes at 60 and 75).
Movement layeredMovement(const QString& key, int index, const QList<SectionPlan>& plans)
{
    // The stem range is set after makeMovement and covers 60 alone, so a section at 75 has a full
    // mix but no stems, which the refusal tests build on.
    Movement movement = makeMovement(key, index, plans);
    for (Section& section : movement.setupSections) {
        section.layers = kLetters;
        section.tempoRangeLayers = QList<int> { 60 };
    }
    return movement;
}

struct LayerSession : PlaylistHarness {
    // The constructor only prepares files and leaves the session unstarted, so a test can still
    // add saved preferences, extra stems or delays before it calls start().
    explicit LayerSession(const QList<Movement>& movements_, const QStringList& missingStems = {})
        : movements(movements_)
    {
        score = makeScore("score-1", movements);
        score.layers = kLetters;
        provideFiles(score);
        for (const Movement& movement : movements) {
            for (const Section& section : movement.setupSections) {
                for (const QString& letter : kLetters) {
                    const QString name = DelayedMedia::stemFileName(section.key, 60, letter);
                    // A stem listed as missing is registered neither with the media nor with the
                    // engine, although the section still names its letter among its layers.
                    if (missingStems.contains(name))
                        continue;
                    media.addAudio(name);
                    // The section length is in seconds and the engine's file length in
                    // milliseconds, hence the factor 1000. The optional is dereferenced unchecked,
                    // so each section needs a default length.
                    backend.addFile("/cache/" + name, qint64(*section.defaultSectionLength * 1000.0));
                }
            }
        }
    }
    void start()
    {
        startSession(score, movements);
        provider.setMovementIndexByKey(movements.first().key);
    }
    // Advancing by 0 runs the work already due without moving the clock, which is enough as long
    // as the stems have no delay. With delayed stems the test has to advance the time itself.
    void enableLayers(bool value)
    {
        provider.setLayersEnabled(value);
        scheduler.advance(0);
    }
    const LayerPlayerPool* layerPool() const { return provider.mixer().currentLayerPlayerPool(); }
    // The voice of the stem of that letter in the current section's pool.
    quint64 stem(const QString& letter) const
    {
        // The pool is looked up on each call because a new session or tempo can bring other
        // voices. It must exist, as the pointer is not checked; a letter without a player gives 0.
        for (const LayerPlayer& player : layerPool()->players) {
            if (player.layerName == letter)
                return player.handle;
        }
        return 0;
    }

    QList<Movement> movements;
    Score score;
};

} // namespace

TEST(Layers, FirstSwitchWhilePlayingStopsAndTheNextPlayStartsStemsWithTheMix)
{
    LayerSession s({ layeredMovement("m1", 1, { { "a" }, { "b" } }) });
    s.start();
    s.provider.startOrContinue();
    s.scheduler.advance(3000);
    ASSERT_TRUE(s.provider.transport().isPlaying());

    s.enableLayers(true);
    const PlaylistProvider& state = s.provider;
    EXPECT_FALSE(state.transport().isPlaying());
    EXPECT_TRUE(state.mixer().layersEnabled());
    EXPECT_TRUE(state.mixer().layersHaveBeenEnabled());
    EXPECT_FALSE(state.mixer().isLoadingLayers());
    EXPECT_EQ(state.appState(), AppState::idle);
    // Two sections with two letters at one tempo make four files, grouped into one pool per
    // section.
    EXPECT_EQ(state.mixer().totalLayerFiles(), 4);
    EXPECT_EQ(state.mixer().globalLayerPlayerPool().pools.size(), 2);
    EXPECT_EQ(state.mixer().mainPlayerVolume(), 0.0);

    // Counted after the switch, so that only the voices of the next play are examined: stems "w"
    // and "s" plus the full mix of section a, which is three.
    const size_t before = s.backend.starts.size();
    s.provider.startOrContinue();
    ASSERT_EQ(s.backend.starts.size(), before + 3);
    // Both stems and the full mix begin on one frame.
    const qint64 frame = s.backend.starts[before].frame;
    for (size_t i = before; i < s.backend.starts.size(); ++i)
        EXPECT_EQ(s.backend.starts[i].frame, frame) << s.backend.starts[i].path.toStdString();
    // The full mix is the last of the three to be started. It keeps running at volume 0 and
    // remains the voice the transport reports as current.
    EXPECT_EQ(s.backend.starts.back().path, "/cache/" + audioName("a", 60));
    EXPECT_EQ(s.backend.volume(state.transport().currentHandle()), 0.0);
    EXPECT_EQ(s.backend.volume(s.stem("w")), 1.0);
    EXPECT_EQ(s.backend.volume(s.stem("s")), 1.0);

    // Stopping stops the stems too.
    s.provider.stop();
    s.scheduler.advance(100);
    EXPECT_FALSE(s.backend.isSounding(s.stem("w")));
}

TEST(Layers, SwitchingWhilePlayingChangesOnlyVolumes)
{
    LayerSession s({ layeredMovement("m1", 1, { { "a" } }) });
    s.start();
    s.enableLayers(true);
    s.provider.startOrContinue();
    s.scheduler.advance(2000);
    // The baseline for the whole loop: if a switch restarted or added a voice, this count would
    // grow.
    const size_t starts = s.backend.starts.size();
    const quint64 mix = s.provider.transport().currentHandle();

    struct Case {
        bool enabled;
        double mix;
        double stems;
    };
    // The cases run in one session and build on each other. Layers are already on, so the first
    // case has to switch them off to change anything, and the last leaves them off for the replay
    // below.
    const Case cases[] = { { false, 1.0, 0.0 }, { true, 0.0, 1.0 }, { false, 1.0, 0.0 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.enabled);
        s.enableLayers(c.enabled);
        EXPECT_TRUE(s.provider.transport().isPlaying());
        EXPECT_EQ(s.backend.volume(mix), c.mix);
        EXPECT_EQ(s.backend.volume(s.stem("w")), c.stems);
        EXPECT_EQ(s.backend.volume(s.stem("s")), c.stems);
    }
    EXPECT_EQ(s.backend.starts.size(), starts);
    // Once switched on, the stems start with every play, silent while layers are off.
    s.provider.stop();
    s.provider.startOrContinue();
    // Three starts although layers are off: the stems run along at volume 0, so that a later
    // switch needs only volumes and stays aligned with the mix.
    EXPECT_EQ(s.backend.starts.size(), starts + 3);
    EXPECT_EQ(s.backend.volume(s.stem("w")), 0.0);
    EXPECT_EQ(s.backend.volume(s.provider.transport().currentHandle()), 1.0);
}

TEST(Layers, MixerLevelIsHeardAtOnceAndComesBackAtTheNextSessionStart)
{
    LayerSession s({ layeredMovement("m1", 1, { { "a" }, { "b" } }) });
    s.start();
    s.enableLayers(true);
    s.provider.startOrContinue();
    s.scheduler.advance(1000);

    s.provider.setLayerVolume("s", 0.4);
    EXPECT_EQ(s.backend.volume(s.stem("s")), 0.4);
    EXPECT_EQ(s.backend.volume(s.stem("w")), 1.0);
    s.provider.saveMixerLevels();
    // The level is heard without advancing, but the write to the section's file is checked only
    // after the scheduler has run.
    s.scheduler.advance(0);
    ASSERT_FALSE(s.media.writes.empty());
    const SectionPrefs saved = s.media.writes.back();
    EXPECT_EQ(saved.sectionKey, "a");
    ASSERT_TRUE(saved.layers.has_value());
    EXPECT_EQ(saved.layers->at(1), (Layer { "s", 0.4 }));

    // A new session of the score: the stems load in the background and bring the level back.
    s.provider.stop();
    // Layers are not switched on again here; the 0.4 read after the next play shows that both the
    // switch and the level carry over into the new session.
    s.provider.initSessionPlayers("a");
    s.scheduler.advance(0);
    const QList<Layer>& mixer = s.provider.mixer().globalLayerPlayerPool().layers;
    ASSERT_EQ(mixer.size(), 2);
    EXPECT_EQ(mixer[1], (Layer { "s", 0.4 }));
    s.provider.startOrContinue();
    EXPECT_EQ(s.backend.volume(s.stem("s")), 0.4);

    // Reset mixer: every level back at 1.0, heard at once and saved.
    s.provider.resetMixer();
    s.scheduler.advance(0);
    EXPECT_EQ(s.backend.volume(s.stem("s")), 1.0);
    EXPECT_EQ(s.media.writes.back().layers->at(1).volume, 1.0);
}

TEST(Layers, AStemMissingOnTheServerSilencesOnlyItsLayer)
{
    LayerSession s({ layeredMovement("m1", 1, { { "a" } }) }, { DelayedMedia::stemFileName("a", 60, "s") });
    s.start();
    s.enableLayers(true);
    // One file instead of two: the stem that cannot be had is left out of the count and the pool,
    // and layers still come on with the other.
    EXPECT_EQ(s.provider.mixer().totalLayerFiles(), 1);
    ASSERT_EQ(s.layerPool()->players.size(), 1);
    EXPECT_EQ(s.layerPool()->players[0].layerName, "w");

    s.provider.startOrContinue();
    EXPECT_EQ(s.backend.volume(s.stem("w")), 1.0);
    EXPECT_TRUE(s.provider.transport().isPlaying());
}

TEST(Layers, RefusedWhenATempoHasNoStems)
{
    // In the first case section b blocks the switch although a is the current section, and its
    // message stays. In the second a itself has an empty stem range, and the message is gone after
    // 4000 ms.
    struct Case {
        const char* name;
        std::optional<int> userTempoB;
        bool aHasLayerRange;
        QString error;
        bool clearsAfterFourSeconds;
    };
    const Case cases[] {
        { "a section's saved tempo has no stems", 75, true,
          "Some of your tempo preferences are not available in layers", false },
        { "the current section has no layer tempos", std::nullopt, false,
          "Current tempo is not available in layers", true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Movement movement = layeredMovement("m1", 1, { { "a" }, { "b" } });
        movement.setupSections[1].userTempo = c.userTempoB;
        if (!c.aHasLayerRange)
            movement.setupSections[0].tempoRangeLayers = QList<int> {};
        LayerSession s({ movement });
        s.start();
        s.enableLayers(true);
        EXPECT_FALSE(s.provider.mixer().layersEnabled());
        EXPECT_EQ(s.provider.mixer().totalLayerFiles(), 0);
        EXPECT_EQ(s.provider.status().error(), c.error);
        s.scheduler.advance(4000);
        EXPECT_EQ(s.provider.status().error().isEmpty(), c.clearsAfterFourSeconds);
        // Switching off is never refused.
        s.enableLayers(false);
        // This flag is set even though the switch on was refused and no stem was loaded, so it
        // does not prove that stems exist.
        EXPECT_TRUE(s.provider.mixer().layersHaveBeenEnabled());
    }
}

// Unlike a section of the current movement, which makes the switch fail, one in another movement
// gives way: c goes from its 75 file to the one at 60, while its saved tempo stays 75.
TEST(Layers, ASavedTempoWithoutStemsInAnotherMovementPlaysTheDefaultFile)
{
    Movement second = layeredMovement("m2", 2, { { "c" } });
    LayerSession s({ layeredMovement("m1", 1, { { "a" } }), second });
    SectionPrefs prefs;
    prefs.sectionKey = "c";
    prefs.defaultTempo = 60;
    prefs.userTempo = 75;
    s.media.addPrefs(prefs);
    s.start();
    ASSERT_EQ(s.backend.sourcePath(s.provider.sources().pool("c")->audioSource), "/cache/" + audioName("c", 75));

    s.enableLayers(true);
    EXPECT_TRUE(s.provider.mixer().layersEnabled());
    EXPECT_EQ(s.backend.sourcePath(s.provider.sources().pool("c")->audioSource), "/cache/" + audioName("c", 60));
    EXPECT_EQ(s.provider.playlist().section("c")->userTempo, 75);
}

TEST(Layers, TempoChangeWithLayersOnLoadsTheStemsOfThatTempo)
{
    Movement movement = layeredMovement("m1", 1, { { "a" } });
    movement.setupSections[0].tempoRangeLayers = QList<int> { 60, 75 };
    LayerSession s({ movement });
    // The fixture registers stems for 60 only, so those for 75 are added by hand before the
    // session starts. At 75 a 30 s recording lasts 30000 * 60 / 75 = 24000 ms.
    for (const QString& letter : kLetters) {
        const QString name = DelayedMedia::stemFileName("a", 75, letter);
        s.media.addAudio(name);
        s.backend.addFile("/cache/" + name, 24000);
    }
    s.start();
    s.enableLayers(true);

    s.provider.setUserTempo(75, "a");
    s.scheduler.advance(0);
    EXPECT_EQ(s.layerPool()->tempo, 75);
    EXPECT_EQ(s.provider.playlist().section("a")->userLayerTempo, 75);
    ASSERT_EQ(s.layerPool()->players.size(), 2);
    EXPECT_EQ(s.backend.sourcePath(s.layerPool()->players[0].audioSource),
              "/cache/" + DelayedMedia::stemFileName("a", 75, "w"));
    EXPECT_EQ(s.provider.tempo().currentTempo(), 75);
}

TEST(Layers, ASecondSwitchWhileTheStemsLoadLoadsNothingTwice)
{
    LayerSession s({ layeredMovement("m1", 1, { { "a" }, { "b" } }) });
    for (const char* key : { "a", "b" }) {
        for (const QString& letter : kLetters)
            s.media.addAudio(DelayedMedia::stemFileName(key, 60, letter), 500);
    }
    s.start();
    s.provider.setLayersEnabled(true);
    s.scheduler.advance(100);
    EXPECT_TRUE(s.provider.mixer().isLoadingLayers());
    s.provider.setLayersEnabled(true);
    // Long enough even if the four stems came one after another, 4 * 500 = 2000 ms. A second load
    // would show as more than four files or two pools.
    s.scheduler.advance(3000);

    const PlaylistProvider& state = s.provider;
    EXPECT_TRUE(state.mixer().layersEnabled());
    EXPECT_FALSE(state.mixer().isLoadingLayers());
    EXPECT_EQ(state.mixer().globalLayerPlayerPool().pools.size(), 2);
    EXPECT_EQ(state.mixer().totalLayerFiles(), 4);
}
