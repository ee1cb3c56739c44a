// A tempo change while a section plays, in virtual time on the simulated engine: the new tempo's
// recording takes over at the next beat with its beat on the old one's frame, the crossfade
// centred there, the metronome, the marker, the guard and the timers following from that beat;
// the stems follow with layers on; a change during the tail of the section before; the cases
// that wait for the next start (no click track, no beat left) and those refused; and a change
// withdrawn or completed when the section is left before or during its beat.
#include "playlist_fixture.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>

using namespace quorvel;
using namespace quorvel::test;

namespace {

constexpr int kHalfFade = TempoHandOver::kCrossfadeFrames / 2;

// A beat every second at the default tempo, four to the bar, over the thirty seconds.
QList<ClickData> everySecond(int beats = 30)
{
    QList<ClickData> clicks;
    for (int i = 0; i < beats; ++i)
        clicks.append({ qint64(i) * 1000, i % 4 + 1 });
    return clicks;
}

struct LiveSession : PlaylistHarness {
    explicit LiveSession(const QList<SectionPlan>& plans = { { "a", 30000, 25000, true }, { "b", 30000 } },
                         bool layered = false)
    {
        movement = makeMovement("m1", 1, plans);
        if (layered) {
            for (Section& section : movement.setupSections) {
                section.layers = QStringList { "w", "s" };
                section.tempoRangeLayers = QList<int> { 60, 75 };
            }
        }
        score = makeScore("score-1", { movement });
        if (layered)
            score.layers = QStringList { "w", "s" };
        provideFiles(score);
        if (layered) {
            for (const Section& section : movement.setupSections) {
                for (int tempo : { 60, 75 }) {
                    for (const QString& letter : { QStringLiteral("w"), QStringLiteral("s") }) {
                        const QString name = DelayedMedia::stemFileName(section.key, tempo, letter);
                        media.addAudio(name);
                        backend.addFile("/cache/" + name, 30000 * 60 / tempo);
                    }
                }
            }
        }
        for (const SectionPlan& plan : plans)
            media.addClicks(plan.key, everySecond());
        startSession(score, { movement });
        provider.setMovementIndexByKey("m1");
        scheduler.advance(0);
    }
    const PlaylistProvider& state() const { return provider; }
    // The last voice started as a crossfade's, if any; a copy, as more starts move the list.
    std::optional<SimulatedBackend::Start> lastCrossfade() const
    {
        for (auto it = backend.starts.rbegin(); it != backend.starts.rend(); ++it) {
            if (it->fadeFrames > 0)
                return *it;
        }
        return std::nullopt;
    }
    quint64 poolSource(const QString& key) const
    {
        const PlayerPool* pool = provider.sources().pool(key);
        return pool ? pool->audioSource : 0;
    }
    QString poolPath(const QString& key) const
    {
        const PlayerPool* pool = provider.sources().pool(key);
        return pool ? backend.sourcePath(pool->audioSource) : QString();
    }
    Movement movement;
    Score score;
};

// The frame where beat k of a recording at `factor` is heard, its position 0 on `origin`.
double beatFrame(qint64 origin, int k, double factor)
{
    return double(origin) + double(k) * 1000.0 / factor * 48.0;
}

} // namespace

TEST(LiveTempoPlan, TheFirstBeatThatFitsTheWindow)
{
    // Beats every 1000 ms at the default tempo; the playing recording at the default tempo, the
    // new one at 1.25 times it.
    const QList<ClickData> clicks = everySecond(10);
    struct Case {
        const char* what;
        qint64 earliest;
        qint64 latest;
        qint64 newLength;
        std::optional<int> beat;
    };
    const Case cases[] = {
        { "the next beat", 1000 * 48, 100000 * 48, 30000 * 48, 2 },
        { "a beat whose crossfade would begin too soon is passed", 2000 * 48 - kHalfFade + 1, 100000 * 48, 30000 * 48, 3 },
        { "a crossfade beginning on the earliest frame is taken", 2000 * 48 - kHalfFade, 100000 * 48, 30000 * 48, 2 },
        { "no beat before the section ends", 8500 * 48, 9000 * 48, 30000 * 48, std::nullopt },
        { "the new recording is too short", 1000 * 48, 100000 * 48, 1200 * 48, std::nullopt },
        { "no beat is left", 9500 * 48, 100000 * 48, 30000 * 48, std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TempoHandOver::Window window { 0, c.earliest, c.latest, c.newLength, 48000 };
        const std::optional<TempoHandOver::Plan> plan = TempoHandOver::plan(clicks, 1.0, 1.25, window);
        ASSERT_EQ(plan.has_value(), c.beat.has_value());
        if (!plan)
            continue;
        EXPECT_EQ(plan->beatIndex, *c.beat);
        EXPECT_EQ(plan->beatFrame, *c.beat * 48000);
        EXPECT_EQ(plan->newBeatPosition, *c.beat * 1000 * 48 * 4 / 5);
        EXPECT_EQ(plan->fadeStartFrame(), plan->beatFrame - kHalfFade);
    }
}

// Up and down, early and late in the section: at the next beat at least the lead away, the new
// recording's beat sounds on the old one's frame within one frame, centred in the crossfade, and
// from that beat on everything follows the new tempo.
TEST(LiveTempo, TheNewRecordingTakesOverAtTheNextBeatOnTheSameFrame)
{
    struct Case {
        int from;
        int to;
        qint64 atMs;
    };
    const Case cases[] = { { 60, 75, 3300 }, { 75, 60, 3300 }, { 60, 75, 10950 }, { 75, 60, 1010 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to << " at " << c.atMs);
        LiveSession s;
        s.provider.setUserTempo(c.from, "a");
        s.scheduler.advance(0);
        QSignalSpy changes(&s.provider, &PlaylistProvider::tempoChanged);
        QSignalSpy left(&s.provider, &PlaylistProvider::sectionLeft);
        QSignalSpy started(&s.provider, &PlaylistProvider::sectionStarted);
        s.provider.toggleMetronomeMuted();
        s.provider.startOrContinue();
        const quint64 oldVoice = s.state().transport().currentHandle();
        const qint64 origin = *s.backend.originFrame(oldVoice);
        s.scheduler.advance(c.atMs);
        changes.clear();
        started.clear();

        s.provider.setUserTempo(c.to, "a");
        s.scheduler.advance(0);
        const std::optional<SimulatedBackend::Start> taking = s.lastCrossfade();
        ASSERT_TRUE(taking);
        EXPECT_EQ(taking->path, "/cache/" + audioName("a", c.to));
        EXPECT_EQ(taking->fadeFrames, TempoHandOver::kCrossfadeFrames);
        const double oldFactor = c.from / 60.0;
        const double newFactor = c.to / 60.0;
        // The first beat whose crossfade begins at least the lead ahead of the clock.
        const qint64 earliest = (c.atMs + TempoHandOver::kLeadMs) * 48;
        int k = 0;
        while (beatFrame(origin, k, oldFactor) - kHalfFade < double(earliest) - 0.5)
            ++k;
        const double oldBeat = beatFrame(origin, k, oldFactor);
        const double newBeat = double(taking->frame - taking->position) + double(k) * 1000.0 / newFactor * 48.0;
        EXPECT_LE(std::abs(newBeat - oldBeat), 1.0);
        EXPECT_NEAR(double(taking->frame + kHalfFade), oldBeat, 0.5);
        ASSERT_FALSE(s.backend.fadeOuts.empty());
        EXPECT_EQ(s.backend.fadeOuts.back().voice, oldVoice);
        EXPECT_EQ(s.backend.fadeOuts.back().frame, taking->frame);
        // Until the beat the old tempo is in force.
        EXPECT_EQ(s.state().tempo().currentTempo(), c.from);
        EXPECT_EQ(s.state().pendingTempo(), c.to);

        const qint64 beatMs = qint64(std::ceil(oldBeat / 48.0));
        s.scheduler.advanceTo(beatMs + 20);
        EXPECT_TRUE(s.state().transport().isPlaying());
        EXPECT_EQ(s.state().transport().currentHandle(), taking->voice);
        EXPECT_EQ(s.state().tempo().currentTempo(), c.to);
        EXPECT_EQ(s.state().pendingTempo(), std::nullopt);
        EXPECT_EQ(s.state().playlist().section("a")->userTempo, c.to);
        EXPECT_EQ(s.media.writes.back().userTempo, c.to);
        EXPECT_FALSE(s.backend.isSounding(oldVoice));
        ASSERT_EQ(changes.size(), 1);
        EXPECT_EQ(changes[0][0].toString(), "a");
        EXPECT_EQ(changes[0][1].toInt(), c.from);
        EXPECT_EQ(changes[0][2].toInt(), c.to);
        EXPECT_EQ(changes[0][3].toLongLong(), taking->frame + kHalfFade);
        EXPECT_EQ(changes[0][4].toInt(), k);
        // The section did not stop or start again: a take goes on.
        EXPECT_TRUE(left.isEmpty());
        EXPECT_TRUE(started.isEmpty());

        // The length, the marker and the guard of the new recording.
        const qint64 length = 30000 * 60 / c.to;
        EXPECT_EQ(s.state().transport().duration().count(), length);
        EXPECT_EQ(s.state().transport().activeMarker(), 25000 * 60 / c.to);
        EXPECT_NEAR(s.state().progress().guardPercent(), double(length - 5000) / length * 100.0, 1e-9);
        // The clicks after the beat fall on the new recording's beats.
        s.scheduler.advance(2000);
        const qint64 newOrigin = taking->frame - taking->position;
        std::vector<qint64> clicks;
        for (const auto& start : s.backend.starts) {
            if (start.path.contains("metronome_") && !s.backend.withdrawn.count(start.voice) && start.frame > taking->frame)
                clicks.push_back(start.frame);
        }
        ASSERT_GE(clicks.size(), 2u);
        EXPECT_NEAR(double(clicks[0]), beatFrame(newOrigin, k, newFactor), 0.5);
        EXPECT_NEAR(double(clicks[1]), beatFrame(newOrigin, k + 1, newFactor), 0.5);

        // The continue comes at the new recording's marker, and the next section starts there.
        s.scheduler.advanceTo(qint64(newOrigin / 48) + 25000 * 60 / c.to + 50);
        ASSERT_EQ(s.startsOf("b").size(), 1u);
        EXPECT_NEAR(double(s.startsOf("b").front()), double(newOrigin + 25000 * 60 / c.to * 48), 48.0);
    }
}

TEST(LiveTempo, WithLayersOnTheStemsHandOverTogetherWithTheFullMix)
{
    LiveSession s({ { "a", 30000 }, { "b", 30000 } }, true);
    s.provider.setLayersEnabled(true);
    s.scheduler.advance(0);
    ASSERT_TRUE(s.state().mixer().layersEnabled());
    s.provider.setLayerVolume("w", 0.4);
    s.provider.startOrContinue();
    s.scheduler.advance(4200);
    const LayerPlayerPool* before = s.state().mixer().currentLayerPlayerPool();
    ASSERT_NE(before, nullptr);
    std::map<QString, quint64> oldStems;
    for (const LayerPlayer& player : before->players)
        oldStems[player.layerName] = player.handle;

    s.provider.setUserTempo(75, "a");
    s.scheduler.advance(0);
    std::optional<SimulatedBackend::Start> full;
    for (const auto& start : s.backend.starts) {
        if (start.path == "/cache/" + audioName("a", 75))
            full = start;
    }
    ASSERT_TRUE(full);
    // One crossfade for the full mix and one per stem, all on the same frame and place.
    std::map<QString, SimulatedBackend::Start> newStems;
    for (const auto& start : s.backend.starts) {
        if (start.fadeFrames > 0 && start.path.contains("_75_"))
            newStems.insert_or_assign(start.path.section('_', -1).section('.', 0, 0), start);
    }
    ASSERT_EQ(newStems.size(), 2u);
    for (const auto& [letter, start] : newStems) {
        SCOPED_TRACE(letter.toStdString());
        EXPECT_EQ(start.frame, full->frame);
        EXPECT_EQ(start.position, full->position);
        const bool fadesOut = std::any_of(s.backend.fadeOuts.begin(), s.backend.fadeOuts.end(), [&](const auto& fade) {
            return fade.voice == oldStems[letter] && fade.frame == full->frame;
        });
        EXPECT_TRUE(fadesOut);
    }
    EXPECT_DOUBLE_EQ(s.backend.volume(newStems.at("w").voice), 0.4);
    EXPECT_DOUBLE_EQ(s.backend.volume(newStems.at("s").voice), 1.0);
    // The full mix stays silent under the stems.
    EXPECT_DOUBLE_EQ(s.backend.volume(full->voice), 0.0);

    s.scheduler.advanceTo(full->frame / 48 + 50);
    const LayerPlayerPool* after = s.state().mixer().currentLayerPlayerPool();
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->tempo, 75);
    for (const LayerPlayer& player : after->players)
        EXPECT_EQ(player.handle, newStems.at(player.layerName).voice);
    EXPECT_EQ(s.state().playlist().section("a")->userLayerTempo, 75);
    EXPECT_EQ(s.state().tempo().currentTempo(), 75);
    for (const auto& [letter, handle] : oldStems)
        EXPECT_FALSE(s.backend.isSounding(handle)) << letter.toStdString();
    // The old stems' sources go once their fade has run; the new ones play on.
    s.scheduler.advance(100);
    for (const auto& [letter, start] : newStems)
        EXPECT_TRUE(s.backend.isSounding(start.voice)) << letter.toStdString();
}

TEST(LiveTempo, WithLayersOnATempoWithoutStemsIsRefused)
{
    LiveSession s({ { "a", 30000 }, { "b", 30000 } }, true);
    for (Section& section : s.movement.setupSections)
        section.tempoRangeLayers = QList<int> { 60 };
    // The section in the playlist is a copy: give it the narrower range.
    const_cast<Section*>(s.state().playlist().section("a"))->tempoRangeLayers = QList<int> { 60 };
    s.provider.setLayersEnabled(true);
    s.scheduler.advance(0);
    s.provider.startOrContinue();
    s.scheduler.advance(3000);
    s.provider.setUserTempo(75, "a");
    s.scheduler.advance(0);
    EXPECT_EQ(s.state().status().message(), "Tempo 75 has no layers; with layers on: 60");
    s.scheduler.advance(2000);
    EXPECT_FALSE(s.lastCrossfade());
    EXPECT_EQ(s.state().tempo().currentTempo(), 60);
    EXPECT_EQ(s.state().playlist().section("a")->userTempo, std::nullopt);
    EXPECT_EQ(s.state().pendingTempo(), std::nullopt);
}

// Section a continued into b at its marker; a's tail sounds under b. Changing b's tempo hands b
// over on its beat and leaves a's tail alone, and with one tempo for all sections a's new
// recording waits until its tail has played out.
TEST(LiveTempo, AChangeDuringTheTailOfTheSectionBeforeLeavesTheTailAlone)
{
    for (const bool allSections : { false, true }) {
        SCOPED_TRACE(allSections ? "all sections" : "the current section");
        LiveSession s;
        s.provider.startOrContinue();
        s.scheduler.advance(25500);
        ASSERT_EQ(s.state().playlist().current().sectionKey, "b");
        const quint64 tail = s.startsOf("a").empty() ? 0 : s.backend.starts.front().voice;
        ASSERT_TRUE(s.backend.isSounding(tail));
        const quint64 bVoice = s.state().transport().currentHandle();
        const int disposalsBefore = s.backend.disposals;

        s.provider.setChangeTempoForAllSections(allSections);
        if (allSections)
            s.provider.setTempoForAllSections(75);
        else
            s.provider.setUserTempo(75, "b");
        s.scheduler.advance(0);
        const std::optional<SimulatedBackend::Start> taking = s.lastCrossfade();
        ASSERT_TRUE(taking);
        EXPECT_EQ(taking->path, "/cache/" + audioName("b", 75));
        for (const auto& fade : s.backend.fadeOuts)
            EXPECT_NE(fade.voice, tail);
        EXPECT_EQ(s.backend.fadeOuts.back().voice, bVoice);

        s.scheduler.advance(1500);
        EXPECT_EQ(s.state().transport().currentHandle(), taking->voice);
        EXPECT_TRUE(s.backend.isSounding(tail));
        if (allSections) {
            EXPECT_EQ(s.state().playlist().section("a")->userTempo, 75);
            // a's old recording plays on in its tail, so it is not released yet.
            EXPECT_EQ(s.backend.disposals, disposalsBefore + 1); // b's old recording, after its fade
        }
        // Once the tail has played out it ends by itself.
        s.scheduler.advance(4000);
        EXPECT_FALSE(s.backend.isSounding(tail));
        if (allSections) {
            EXPECT_EQ(s.backend.disposals, disposalsBefore + 2);
        }
    }
}

// Where no beat can take the change, the section plays on at its tempo and says so; its next
// start plays the new one.
TEST(LiveTempo, WithoutABeatToChangeOnTheNewTempoWaitsForTheNextStart)
{
    struct Case {
        const char* what;
        bool clicks;
        qint64 atMs;
        const char* message;
    };
    const Case cases[] = {
        { "no click track", false, 3000, "Tempo 75 from the next start: this section has no click track" },
        { "no beat before the end", true, 29300, "Tempo 75 from the next start: no beat is left before the section ends" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LiveSession s({ { "a", 30000, 25000, true, true }, { "b", 30000 } });
        if (!c.clicks) {
            s.media.addClicks("a", {});
            s.startSession(s.score, { s.movement });
            s.provider.setMovementIndexByKey("m1");
            s.scheduler.advance(0);
        }
        QSignalSpy changes(&s.provider, &PlaylistProvider::tempoChanged);
        s.provider.startOrContinue();
        s.scheduler.advance(c.atMs);
        const quint64 voice = s.state().transport().currentHandle();
        s.provider.setUserTempo(75, "a");
        s.scheduler.advance(0);
        EXPECT_FALSE(s.lastCrossfade());
        EXPECT_TRUE(s.backend.fadeOuts.empty());
        EXPECT_EQ(s.state().status().message(), c.message);
        EXPECT_EQ(s.state().tempo().currentTempo(), 60);
        EXPECT_EQ(s.state().transport().duration().count(), 30000);
        EXPECT_EQ(s.state().playlist().section("a")->userTempo, 75);
        EXPECT_TRUE(s.backend.isSounding(voice));
        EXPECT_TRUE(changes.isEmpty());

        // The section loops: its next pass is the next start.
        s.scheduler.advanceTo(30000 + 100);
        EXPECT_EQ(s.backend.sourcePath(s.state().transport().currentHandle() ? s.poolSource("a") : 0),
                  "/cache/" + audioName("a", 75));
        EXPECT_EQ(s.startsOf("a").size(), 2u);
        EXPECT_EQ(s.state().tempo().currentTempo(), 75);
        EXPECT_EQ(s.state().transport().duration().count(), 24000);
        ASSERT_EQ(changes.size(), 1);
        EXPECT_EQ(changes[0][4].toInt(), 0);
    }
}

// Left before its beat, a change is withdrawn: its voice never sounds, the old one plays on as a
// tail when the section was continued, and the section has the new tempo from its next start.
TEST(LiveTempo, LeavingTheSectionBeforeTheBeatWithdrawsTheChange)
{
    struct Case {
        const char* what;
        std::function<void(LiveSession&)> leave;
        bool oldPlaysOn;
    };
    const Case cases[] = {
        { "stop", [](LiveSession& s) { s.provider.stop(); }, false },
        { "continue near the end", [](LiveSession& s) { s.provider.playNextSection(); }, true },
        { "skip to the next section", [](LiveSession& s) { s.provider.skipToNextSection(); }, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LiveSession s({ { "a", 30000 }, { "b", 30000 } });
        s.provider.startOrContinue();
        s.scheduler.advance(6100);
        const quint64 oldVoice = s.state().transport().currentHandle();
        s.provider.setUserTempo(75, "a");
        s.scheduler.advance(0);
        const std::optional<SimulatedBackend::Start> taking = s.lastCrossfade();
        ASSERT_TRUE(taking);
        const quint64 newVoice = taking->voice;
        c.leave(s);
        s.scheduler.advance(3000);
        EXPECT_TRUE(s.backend.withdrawn.count(newVoice));
        EXPECT_EQ(s.backend.fadeOuts.back().frame, -1);
        EXPECT_EQ(s.backend.isSounding(oldVoice), c.oldPlaysOn);
        EXPECT_EQ(s.state().playlist().section("a")->userTempo, 75);
        EXPECT_EQ(s.poolPath("a"), "/cache/" + audioName("a", 75));
        EXPECT_EQ(s.state().pendingTempo(), std::nullopt);
    }
}

// Moved within the section before the beat, the change goes to the next beat from there.
TEST(LiveTempo, ASeekBeforeTheBeatMovesTheChangeToTheNextBeatFromThere)
{
    LiveSession s({ { "a", 30000 }, { "b", 30000 } });
    s.provider.startOrContinue();
    s.scheduler.advance(6100);
    s.provider.setUserTempo(75, "a");
    s.scheduler.advance(0);
    const quint64 first = s.lastCrossfade()->voice;
    s.provider.seek(std::chrono::milliseconds(15500));
    s.scheduler.advance(16);
    EXPECT_TRUE(s.backend.withdrawn.count(first));
    const std::optional<SimulatedBackend::Start> taking = s.lastCrossfade();
    ASSERT_NE(taking->voice, first);
    // The seek put position 15500 on the clock now: beat 16 is the next one at least the lead
    // away, 500 ms later.
    const qint64 origin = 6100 * 48 - 15500 * 48;
    EXPECT_EQ(taking->frame + kHalfFade, origin + 16000 * 48);
    EXPECT_EQ(taking->position + kHalfFade, 16000 * 48 * 4 / 5);
    s.scheduler.advance(600);
    EXPECT_EQ(s.state().tempo().currentTempo(), 75);
}

TEST(LiveTempo, MinusAndPlusStepThroughTheRecordedTempos)
{
    LiveSession s({ { "a", 30000 }, { "b", 30000 } });
    s.provider.stepTempo(+1);
    s.scheduler.advance(0);
    EXPECT_EQ(s.state().tempo().currentTempo(), 75);
    s.provider.stepTempo(+1);
    s.scheduler.advance(0);
    EXPECT_EQ(s.state().tempo().currentTempo(), 75);
    EXPECT_EQ(s.state().status().message(), "75 bpm is the fastest tempo");
    s.provider.stepTempo(-1);
    s.scheduler.advance(0);
    EXPECT_EQ(s.state().tempo().currentTempo(), 60);

    // While a change waits for its beat, the next step starts from the tempo asked for.
    s.provider.startOrContinue();
    s.scheduler.advance(2500);
    s.provider.stepTempo(+1);
    s.scheduler.advance(0);
    EXPECT_EQ(s.state().pendingTempo(), 75);
    s.provider.stepTempo(-1);
    s.scheduler.advance(0);
    // Back to the tempo that plays: the change is called off.
    EXPECT_EQ(s.state().pendingTempo(), std::nullopt);
    s.scheduler.advance(2000);
    EXPECT_EQ(s.state().tempo().currentTempo(), 60);
    EXPECT_EQ(s.state().playlist().section("a")->userTempo, 60);
    EXPECT_EQ(s.lastCrossfade()->voice == s.state().transport().currentHandle(), false);
}
