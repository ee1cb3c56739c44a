// The orchestra's tuning the performer chose: the preferences' for every score, a score's own
// kept in its folder, a score without its own following the preferences, and stored values
// made to fit.
#include "providers/tuning_provider.h"

#include "controllers/score_prefs_file.h"
#include "platform/preference_store.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace quorvel;

namespace {

// Checks which tuning applies to a score: its own from score_prefs.json if it has one, otherwise
// the one in the preferences. Each test works in a temporary directory holding a preferences file
// and a data root, and builds a second provider on them to see what was really stored. Changes
// show at once in the provider, while score files are read and written in the background, so tests
// spin the event loop through settle() until a file or a signal appears.
struct TuningFixture {
    // Must stay the first member: the root and the preferences below are initialised from its
    // path.
    QTemporaryDir directory;
    QString root = directory.path() + QStringLiteral("/quorvel");
    PreferenceStore preferences { directory.path() + QStringLiteral("/preferences.ini") };

    // Spins the event loop until the condition holds: the reads and writes run on the pool.
    static bool settle(const std::function<bool()>& done)
    {
        QElapsedTimer clock;
        clock.start();
        while (!done() && clock.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // The condition is evaluated once more, so one that came true in the last round still
        // counts after the ten seconds are up.
        return done();
    }
    QString fileOf(const QString& scoreId) const { return root + u'/' + scoreId + QStringLiteral("/score_prefs.json"); }
};

} // namespace

TEST(TuningProvider, TheGlobalTuningIsKeptInThePreferencesAndMadeToFit)
{
    TuningFixture f;
    {
        TuningProvider tuning(f.preferences, f.root);
        EXPECT_EQ(tuning.global().hz, 440);
        // With nothing stored, a score never heard of gets the default of 440.
        EXPECT_EQ(tuning.tuningFor("any"), Tuning { 440 });
        QSignalSpy changed(&tuning, &TuningProvider::changed);
        tuning.setGlobal(Tuning { 443 });
        EXPECT_EQ(changed.size(), 1);
        EXPECT_EQ(f.preferences.getReal(PreferenceKeys::orchestraTuningHz), 443.0);
    }
    // A new provider has only the preferences to go by, so 443 here proves it was stored.
    EXPECT_EQ(TuningProvider(f.preferences, f.root).global().hz, 443);
    f.preferences.setReal(PreferenceKeys::orchestraTuningHz, 452.0);
    // 452 is above the range and is brought down to its upper end, 446. The lower end, 436, shows
    // in the file test below.
    EXPECT_EQ(TuningProvider(f.preferences, f.root).global().hz, 446);
}

TEST(TuningProvider, AScoreOfItsOwnIsStoredBesideItsSectionsAndOthersFollowThePreferences)
{
    TuningFixture f;
    {
        TuningProvider tuning(f.preferences, f.root);
        tuning.setGlobal(Tuning { 441 });
        tuning.setScoreTuning("score-1", Tuning { 442 });
        EXPECT_EQ(tuning.tuningFor("score-1").hz, 442);
        EXPECT_EQ(tuning.tuningFor("score-2").hz, 441);
        // The write runs in the background, so the file is awaited before a second provider looks
        // for it.
        ASSERT_TRUE(f.settle([&] { return QFile::exists(f.fileOf("score-1")); }));
    }
    TuningProvider again(f.preferences, f.root);
    QSignalSpy changed(&again, &TuningProvider::changed);
    // Until its file is read, the score follows the preferences.
    EXPECT_EQ(again.tuningFor("score-1").hz, 441);
    again.follow("score-1");
    again.follow("score-2");
    // Only score-1 has a file and so a change to report; score-2 stays without a tuning of its
    // own.
    ASSERT_TRUE(f.settle([&] { return !changed.isEmpty(); }));
    EXPECT_EQ(again.scoreTuning("score-1"), Tuning { 442 });
    EXPECT_EQ(again.scoreTuning("score-2"), std::nullopt);
    EXPECT_EQ(again.tuningFor("score-2").hz, 441);

    // None follows the preferences again, and is stored so.
    again.setScoreTuning("score-1", std::nullopt);
    EXPECT_EQ(again.tuningFor("score-1").hz, 441);
    // The file exists already, so its existence would prove nothing; it is read again until the
    // tuning is gone. A failed read does not count as having none.
    ASSERT_TRUE(f.settle([&] {
        const Result<ScorePrefs> stored = ScorePrefsFile(f.root).read("score-1");
        return stored && !stored->tuning;
    }));
}

TEST(TuningProvider, AFileThatCannotBeUsedLeavesTheScoreOnThePreferences)
{
    struct Case {
        const char* what;
        QByteArray content;
        // The tuning the file should yield; none means that reading it must fail.
        std::optional<int> tuning;
    };
    const Case cases[] = {
        { "out of range, made to fit", R"({"version":1,"tuning":400})", 436 },
        { "not JSON", "{tuning", std::nullopt },
        { "of a newer program", R"({"version":9,"tuning":442})", std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TuningFixture f;
        // Nothing has been written under the root yet, so the score's folder has to be made first.
        QDir().mkpath(f.root + "/score-1");
        QFile file(f.fileOf("score-1"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.content);
        file.close();
        const Result<ScorePrefs> read = ScorePrefsFile(f.root).read("score-1");
        EXPECT_EQ(read.ok(), c.tuning.has_value());
        TuningProvider tuning(f.preferences, f.root);
        QSignalSpy changed(&tuning, &TuningProvider::changed);
        tuning.follow("score-1");
        // A file that cannot be read gives no change to wait for; the score then stays at the
        // default 440.
        if (c.tuning) {
            ASSERT_TRUE(f.settle([&] { return !changed.isEmpty(); }));
        }
        EXPECT_EQ(tuning.tuningFor("score-1").hz, c.tuning.value_or(440));
    }
    // A score identifier that would leave the data root names no file.
    TuningFixture f;
    EXPECT_FALSE(ScorePrefsFile(f.root).write("../outside", ScorePrefs { Tuning { 442 } }));
    // The root is the quorvel folder inside the temporary directory, so "../outside" would resolve
    // to a folder beside it, which is where this looks.
    EXPECT_FALSE(QFile::exists(f.directory.path() + "/outside/score_prefs.json"));
}
