// The status bar's texts for the current score, the current section and the practice screen.
#include "layout/status_texts.h"
#include "models/movement.h"
#include "models/score.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

// Builds a section whose name equals its key, for tests that check the status texts as plain
// functions, without a window. The first two tests pass scores and sections in directly; the last
// two fill a PlaybackStatus by hand and read the list practiceItems() makes of it. That status is
// changed step by step in one of them, so each expectation there rests on the fields set before
// it. updateRequired is left unset here, which the star in the section text depends on.
Section section(const QString& key, int defaultTempo, std::optional<int> userTempo)
{
    Section s;
    s.key = key;
    s.name = key;
    s.defaultTempo = defaultTempo;
    s.userTempo = userTempo;
    return s;
}

TEST(StatusTextsTest, CurrentScoreAndSection)
{
    EXPECT_EQ(currentScoreText(std::nullopt), "Current score: Not selected");
    Score score;
    score.shortTitle = QStringLiteral("Las Salinas");
    score.composer = QStringLiteral("Tomás Larrañeta");
    EXPECT_EQ(currentScoreText(score), QStringLiteral("Current score: Las Salinas - Tomás Larrañeta"));

    Movement movement;
    movement.title = QStringLiteral("I. Allegro");
    Section named = section(QStringLiteral("A"), 60, std::nullopt);
    // Both variants are copies of the named section and differ from it in one field each, so a
    // changed text can only come from that field.
    Section unnamed = named;
    unnamed.name.clear();
    Section marked = named;
    marked.updateRequired = false;
    struct Case {
        std::optional<Section> current;
        const char* expected;
    };
    // A section without a name reads the same as no section at all.
    const Case cases[] = {
        { std::nullopt, "Current section: Not selected" },
        { unnamed, "Current section: Not selected" },
        { named, "Current section: I. Allegro / A" },
        // Present, whether true or false.
        { marked, "Current section: I. Allegro / A*" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(currentSectionText(&movement, c.current), QString::fromUtf8(c.expected)) << c.expected;
}

TEST(StatusTextsTest, TempoMarkComparesWithTheOpenedScoresSection)
{
    // The three sections cover no user tempo, one that differs from the default, and one equal to
    // it.
    const QList<Section> score { section("A", 60, std::nullopt), section("B", 70, 75), section("C", 80, 80) };
    struct Case {
        const char* key;
        std::optional<int> playingUserTempo;
        bool marked;
    };
    const Case cases[] = {
        { "A", std::nullopt, false },
        { "A", 60, false },
        { "A", 65, true },       // differs from the default tempo
        { "B", 70, true },       // differs from the score's user tempo, though it is the default
        { "B", 75, true },       // the score's own user tempo, but not the default
        { "C", 80, false },      // the score's user tempo, which is the default
        { "D", 80, false },      // no such section in the opened score
    };
    for (const Case& c : cases) {
        // The playing side always carries a default of 60. C at 80 is still unmarked, so the
        // default that counts is the one in the opened score's section.
        const PlaybackStatus::SectionInfo playing { QString::fromLatin1(c.key), 60, c.playingUserTempo };
        // In a failure message, -1 stands for no user tempo.
        EXPECT_EQ(tempoChangedMark(score, playing), c.marked) << c.key << " " << c.playingUserTempo.value_or(-1);
    }
}

TEST(StatusTextsTest, PracticeItemsFollowTheEngine)
{
    const QList<Section> score { section("A", 60, std::nullopt) };
    PlaybackStatus playback;
    playback.hasCurrentMovement = true;
    playback.message = QStringLiteral("Ready");
    playback.playerVolume = 0.8;
    // A movement without a section gives "Not selected" in the tempo's place. Volumes are written
    // with two decimals, so 0.8 becomes 0.80.
    EXPECT_EQ(practiceItems(playback, score), QStringList({ "Not selected", "Ready  |  Player volume: 0.80  |  Layers disabled" }));

    // 66 differs from the default of 60 in the opened score, which puts the star after the user
    // tempo.
    playback.currentSection = PlaybackStatus::SectionInfo { QStringLiteral("A"), 60, 66 };
    playback.layersEnabled = true;
    playback.playerVolume = 0.0;
    playback.layers = { { QStringLiteral("s"), 1.0 }, { QStringLiteral("hn"), 0.5 } };
    EXPECT_EQ(practiceItems(playback, score),
              QStringList({ "Default tempo: 60 | User tempo: 66*", "Ready  |  Player volume: 0.00  |  s:1.00  hn:0.50" }));

    // An orchestra tuned away from 440 is an item of its own after the tempo; 440 goes unsaid.
    playback.tuningHz = 442;
    EXPECT_EQ(practiceItems(playback, score),
              QStringList({ "Default tempo: 60 | User tempo: 66*", "A = 442 Hz", "Ready  |  Player volume: 0.00  |  s:1.00  hn:0.50" }));
    EXPECT_EQ(tuningText(440), QString());
    // Back to 440 so that the engine item is at index 1 again for the check below.
    playback.tuningHz = 440;

    // The layers are still enabled and listed, yet their part is left out while they load.
    playback.isLoadingLayers = true;
    playback.message = QStringLiteral("Loading files...");
    EXPECT_EQ(practiceItems(playback, score).at(1), QStringLiteral("Loading files...  |  Player volume: 0.00"));

    // A starting session outranks everything set above: section, volume and layers are all still
    // there, but only the message is shown.
    playback.isSessionLoading = true;
    playback.message = QStringLiteral("Starting...");
    EXPECT_EQ(practiceItems(playback, score), QStringList({ "Not selected", "Starting..." }));
}

TEST(StatusTextsTest, TheEngineItemTellsWhatIsTrueNowAndNeverBeginsWithABar)
{
    struct Case {
        const char* name;
        bool playing;
        bool reloading;
        const char* message;
        const char* shown;
    };
    // A message is shown as it is, except that "Ready" gives way to "Playing" during playback.
    // With no message the state speaks, and reloading comes before playing: the last case has both
    // and reads "Loading...".
    const Case cases[] = {
        { "ready after a start", false, false, "Ready", "Ready" },
        { "playing, the start's Ready kept", true, false, "Ready", "Playing" },
        { "playing, no message", true, false, "", "Playing" },
        { "stopped, no message", false, false, "", "Stopped" },
        { "stopped by a tempo change", false, false, "Stopped: tempo now 75 bpm", "Stopped: tempo now 75 bpm" },
        { "reloading while stopped", false, true, "Updating audio...", "Updating audio..." },
        { "reloading, no message", true, true, "", "Loading..." },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlaybackStatus playback;
        playback.hasCurrentMovement = true;
        playback.isPlaying = c.playing;
        playback.isReloading = c.reloading;
        playback.message = QString::fromUtf8(c.message);
        // No tuning is set, so the list is the tempo item followed by the engine item at index 1.
        const QString engine = practiceItems(playback, {}).at(1);
        // Volume 1.00 and disabled layers are the defaults of a fresh PlaybackStatus.
        EXPECT_EQ(engine, QString::fromUtf8(c.shown) + "  |  Player volume: 1.00  |  Layers disabled");
        EXPECT_FALSE(engine.startsWith(QLatin1Char('|')));
    }
}

} // namespace
} // namespace quorvel
