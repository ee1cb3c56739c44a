// The session store against real files in a fresh documents directory: saving (and replacing)
// sessions, listing them, reading their preferences with the errors the user sees, loading a
// session into movements and a score opened from a cached document, and deleting.
#include "../providers/playlist/playlist_fixture.h"
#include "offline_store.h"
#include "three_movement_score.h"
#include "support/wait.h"

#include "controllers/persistent_data_controller.h"
#include "platform/http_client.h"
#include "platform/http_reachability.h"
#include "platform/preference_store.h"
#include "providers/library_provider.h"
#include "providers/score_provider.h"
#include "actions/session_actions.h"
#include "actions/session_service.h"
#include "layout/status_texts.h"
#include "services/remote_addresses.h"
#include "platform/bounded_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <memory>

namespace quorvel {
namespace {

using test::makeSection;

// A file that can't be opened reads as empty, so a comparison with the expected text fails with a
// readable message.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Times on one fixed day in the machine's local zone, so the expected file names can spell out May
// 6, 2024 and tests differ only in the time of day.
QDateTime local(int hour, int minute, int second = 0, int ms = 0)
{
    return QDateTime(QDate(2024, 5, 6), QTime(hour, minute, second, ms));
}

// Each test gets its own documents directory, playlist engine and offline store, with the service
// on top. Tests either save through the service or place raw files in its directory, wait for the
// returned task, then look at the files, the engine and the preferences.
class SessionServiceTest : public ::testing::Test {
protected:
    // The store is opened on the temporary directory before the service is built, because the
    // service takes what the store's two pointers refer to. The clock is passed as a callback, so
    // a later change of now reaches the service without building it again.
    void SetUp() override
    {
        ASSERT_TRUE(documents.isValid());
        offline.open(documents.path());
        service = std::make_unique<SessionService>(*storage, *scores, harness.preferences, [this] { return now; });
        // Only the path is put together here. A test that needs the directory before any save has
        // to create it, as putSession does.
        sessionDir = documents.path() + QStringLiteral("/quorvel/user_sessions");
    }

    // Sets the clock before saving, since file name and timestamp come from it. An empty section
    // list is replaced by one plain a1 section, so this helper can't be used to save a session
    // without sections.
    Result<void> save(const QString& name, SessionType type, QDateTime at, QList<Section> sections = {})
    {
        now = at;
        if (sections.isEmpty())
            sections = { makeSection({ "a1" }, "m1", "score-1") };
        return test::wait(service->saveSession(name, QStringLiteral("score-1"), type, sections, harness.provider));
    }

    // Writes the bytes past the service, so a test can store text that the service would never
    // produce. The file is closed when the helper returns and is complete before a test reads it.
    // A failed assertion leaves only this helper, not the calling test.
    void putSession(const QString& fileName, const QByteArray& text)
    {
        ASSERT_TRUE(QDir().mkpath(sessionDir));
        QFile file(sessionDir + QStringLiteral("/") + fileName);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    // Sorted by name, which puts performance files before practice files in the expected lists.
    // Directories are not included, and a missing session directory gives an empty list.
    QStringList sessionFiles() const { return QDir(sessionDir).entryList(QDir::Files, QDir::Name); }
    std::optional<QString> storedSessionName() const { return harness.preferences.getText(PreferenceKeys::sessionName); }

    QTemporaryDir documents;
    test::PlaylistHarness harness;
    test::OfflineStore offline { harness.scheduler };
    // These two are references into offline, which itself needs the harness's scheduler, so the
    // order of declaration matters: harness, offline, references, service. Destruction runs the
    // other way, so the service goes before the stores it uses and the temporary directory goes
    // last.
    std::unique_ptr<PersistentDataController>& storage = offline.storage;
    std::unique_ptr<ScoreProvider>& scores = offline.scores;
    std::unique_ptr<SessionService> service;
    QString sessionDir;
    QDateTime now = local(12, 0);
};

TEST_F(SessionServiceTest, SavingWritesTheFileClearsTheChangedFlagAndRemembersTheStem)
{
    // The first section has nearly every setting filled and the second leaves most unset, so the
    // expected text shows both the written values and the nulls.
    Section first = makeSection({ "a1", 30000, std::nullopt, true }, "m1", "score-1");
    first.userTempo = 75;
    first.sectionVolume = 1.3;
    first.looped = true;
    first.layers = QStringList { "s", "hn" };
    Section second = makeSection({ "c2" }, "m3", "score-1");
    second.skipped = true;
    second.userLayerTempo = 70;
    // Set beforehand, since otherwise finding the flag clear after the save would prove nothing.
    harness.provider.setSessionChanged(true);

    const Result<void> saved = save("Evening run", SessionType::practice, local(14, 3, 7, 250), { first, second });
    ASSERT_TRUE(saved.ok()) << saved.error().toStdString();

    // The name is made of the type, the session name with its space turned into an underscore, and
    // the date down to the minute. The 7.250 seconds of the saving time appear only in the
    // timestamp inside the file.
    EXPECT_EQ(sessionFiles(), QStringList { "practice_Evening_run_May_6,_2024_14_03.json" });
    // The whole text is compared, order of keys included. A skipped section is stored as "muted",
    // an unset option as null, and each layer name becomes an object with a volume, here 1.0.
    EXPECT_EQ(fileBytes(sessionDir + "/practice_Evening_run_May_6,_2024_14_03.json").toStdString(),
              R"({"name":"Evening run","timestamp":"2024-05-06T14:03:07.250","scoreId":"score-1","type":"practice",)"
              R"("sections":[{"sectionKey":"a1","defaultTempo":60,"userTempo":75,"userLayerTempo":null,"autoContinue":true,)"
              R"("sectionVolume":1.3,"muted":false,"looped":true,"layers":[{"layerName":"s","volume":1.0},)"
              R"({"layerName":"hn","volume":1.0}]},{"sectionKey":"c2","defaultTempo":60,"userTempo":null,)"
              R"("userLayerTempo":70,"autoContinue":null,"sectionVolume":1.0,"muted":true,"looped":false,"layers":null}],)"
              R"("layersEnabled":false})");
    EXPECT_FALSE(harness.provider.settings().sessionChanged());
    // What is remembered is the stem: the file name without the "practice_" prefix and the ".json"
    // ending.
    EXPECT_EQ(storedSessionName(), "Evening_run_May_6,_2024_14_03");
}

TEST_F(SessionServiceTest, SavingAgainUnderTheSameNameAndTypeReplacesTheSession)
{
    ASSERT_TRUE(save("Run", SessionType::practice, local(10, 0)).ok());
    ASSERT_TRUE(save("Run", SessionType::practice, local(10, 5)).ok());
    ASSERT_TRUE(save("Other", SessionType::practice, local(10, 6)).ok());
    ASSERT_TRUE(save("Run", SessionType::performance, local(10, 7)).ok());
    // Within the same minute the file is simply rewritten.
    ASSERT_TRUE(save("Run", SessionType::practice, local(10, 5, 30)).ok());

    // Five saves leave three files. The practice "Run" of 10:05 took the place of the one of
    // 10:00, while the other name and the other type were left alone.
    EXPECT_EQ(sessionFiles(), QStringList({ "performance_Run_May_6,_2024_10_07.json", "practice_Other_May_6,_2024_10_06.json",
                                            "practice_Run_May_6,_2024_10_05.json" }));
    // Newest first: 10:07, 10:06, then 10:05:30. The last one shows that the time is read from the
    // file's text, because the file name stops at the minute.
    const QList<UserSession> sessions = test::wait(service->getSessions());
    ASSERT_EQ(sessions.size(), 3);
    EXPECT_EQ(sessions[0].name, "Run");
    EXPECT_EQ(sessions[0].type, SessionType::performance);
    EXPECT_EQ(sessions[1].name, "Other");
    EXPECT_EQ(sessions[2].name, "Run");
    EXPECT_EQ(sessions[2].type, SessionType::practice);
    EXPECT_EQ(sessions[2].timestamp, local(10, 5, 30));
}

TEST_F(SessionServiceTest, FailedSaveKeepsTheEarlierSessionAndReportsTheFailure)
{
    ASSERT_TRUE(save("Run", SessionType::practice, local(10, 0)).ok());
    // A directory where the new file would go makes the write fail.
    ASSERT_TRUE(QDir().mkpath(sessionDir + "/practice_Run_May_6,_2024_10_05.json"));
    // Marks unsaved changes, which must still be marked after the failed save, so that the user
    // isn't told that all is stored.
    harness.provider.setSessionChanged(true);

    const Result<void> saved = save("Run", SessionType::practice, local(10, 5));
    EXPECT_FALSE(saved.ok());
    EXPECT_FALSE(saved.error().isEmpty());
    // The session of 10:00 would be replaced by a successful save. It is still there, so the old
    // file must not be removed before the new one has been written.
    EXPECT_TRUE(QFileInfo::exists(sessionDir + "/practice_Run_May_6,_2024_10_00.json"));
    EXPECT_TRUE(harness.provider.settings().sessionChanged());
    EXPECT_EQ(storedSessionName(), "Run_May_6,_2024_10_00");
}

TEST_F(SessionServiceTest, ListingIsNewestFirstAndSkipsWhatItCannotRead)
{
    // The type argument is a whole piece of JSON with its comma, so an empty one leaves the key
    // out altogether instead of giving it an empty value.
    const auto text = [](const char* name, const char* time, const char* type) {
        return QStringLiteral(R"({"name":"%1","timestamp":"%2","scoreId":"score-1",%3"sections":[]})")
            .arg(name, time, type)
            .toUtf8();
    };
    putSession("practice_old.json", text("old", "2024-05-06T09:00:00.000", R"("type":"practice",)"));
    putSession("performance_mid.json", text("mid", "2024-05-06T10:00:00.000", R"("type":"performance",)"));
    // Two tolerated oddities in one file: a timestamp with six decimals is still read, and the
    // unknown type "encore" counts as practice.
    putSession("practice_new.json", text("new", "2024-05-06T11:00:00.123456", R"("type":"encore",)"));
    putSession("practice_untyped.json", text("untyped", "2024-05-06T08:00:00.000", ""));
    putSession("practice_broken.json", "{\"name\":");
    putSession("practice_wrong.json", R"({"name":"wrong","timestamp":"2024-05-06T12:00:00.000","scoreId":"s","sections":{}})");
    // This file and practice_wrong.json carry the two latest times, so if either were listed by
    // mistake it would stand at the head of the list.
    putSession("notes.txt", text("notes", "2024-05-06T13:00:00.000", ""));

    const QList<UserSession> sessions = test::wait(service->getSessions());
    QStringList names;
    QList<SessionType> types;
    for (const UserSession& session : sessions) {
        names.append(session.name);
        types.append(session.type);
    }
    // The order follows the timestamps, 11:00 down to 08:00, and not the file names. The
    // unreadable files drop out one by one without failing the listing, and the session with no
    // type counts as practice.
    EXPECT_EQ(names, QStringList({ "new", "mid", "old", "untyped" }));
    EXPECT_EQ(types, QList<SessionType>({ SessionType::practice, SessionType::performance, SessionType::practice,
                                          SessionType::practice }));
}

TEST_F(SessionServiceTest, ListingPassesOverLinksPipesAndOversizedFilesWithoutWaitingOnThem)
{
    ASSERT_TRUE(save("Kept", SessionType::practice, local(10, 0)).ok());
    // Reading through this link would never reach an end, so the listing has to pass it over
    // before it starts to read.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), sessionDir + "/practice_zero.json"));
    // Opening a pipe for reading normally waits for a writer. None ever comes here, so a plain
    // open would hang the test.
    ASSERT_EQ(::mkfifo(QFile::encodeName(sessionDir + "/practice_pipe.json").constData(), 0600), 0);
    ASSERT_TRUE(QDir().mkpath(sessionDir + "/practice_folder.json"));
    QFile large(sessionDir + "/practice_large.json");
    ASSERT_TRUE(large.open(QIODevice::WriteOnly));
    // One byte over the limit is the smallest size that must be refused. Resizing sets the length
    // without writing the content.
    ASSERT_TRUE(large.resize(fileSizeLimit(FileKind::session) + 1));
    large.close();

    const QList<UserSession> sessions = test::wait(service->getSessions());
    ASSERT_EQ(sessions.size(), 1);
    EXPECT_EQ(sessions.first().name, "Kept");
    // The listed file is the full name with type prefix and ending, unlike the stem that the
    // preferences remember.
    EXPECT_EQ(sessions.first().file, "practice_Kept_May_6,_2024_10_00.json");
    // The oversized file is set aside; the others stay where they are, refused at each listing.
    EXPECT_TRUE(QFileInfo::exists(sessionDir + "/practice_large.json.set-aside"));
    EXPECT_TRUE(QFileInfo(sessionDir + "/practice_zero.json").isSymLink());
}

TEST_F(SessionServiceTest, AListedSessionLoadsAndDeletesByTheFileItWasListedFrom)
{
    ASSERT_TRUE(test::wait(storage->writeScoreData("score-1", threeMovementScore())).ok());
    SectionPrefs a1;
    a1.sectionKey = "a1";
    a1.defaultTempo = 60;
    // The name and time here would give the stem "Renamed_May_6,_2024_09_30", which differs from
    // the file it is put in. A session can therefore only be found again through the file it was
    // listed from.
    const UserSession stored { "Renamed", local(9, 30), "score-1", SessionType::practice, { a1 } };
    // A file whose name is not the stem its name and minute would give (copied, renamed, or
    // saved by another version).
    putSession("practice_copied by hand.json", userSessionText(stored));
    const QList<UserSession> listed = test::wait(service->getSessions());
    ASSERT_EQ(listed.size(), 1);
    ASSERT_EQ(listed.first().file, "practice_copied by hand.json");

    const Result<LoadedSession> opened = test::wait(service->openSession(listed.first()));
    ASSERT_TRUE(opened.ok()) << opened.error().toStdString();
    EXPECT_EQ(opened->movements.size(), 1);
    // The remembered stem comes from the actual file name, not from the name and time written
    // inside it.
    EXPECT_EQ(storedSessionName(), "copied by hand");

    ASSERT_TRUE(test::wait(service->deleteSession(listed.first())).ok());
    EXPECT_TRUE(sessionFiles().isEmpty());
    // A listed name that would leave the folder is refused.
    UserSession outside = listed.first();
    outside.file = "../practice_x.json";
    EXPECT_FALSE(test::wait(service->openSession(outside)).ok());
}

TEST_F(SessionServiceTest, ReadingPreferencesGivesTheErrorTheUserSees)
{
    // Everything but the sections is valid in this text, so an error can come only from the part
    // that a case passes in.
    const auto withSections = [](const char* sections) {
        return QStringLiteral(R"({"name":"n","timestamp":"2024-05-06T10:00:00.000","scoreId":"score-1","type":"practice","sections":%1})")
            .arg(QString::fromUtf8(sections))
            .toUtf8();
    };
    struct Case {
        const char* stem;
        QByteArray text; // no file when empty
        const char* error; // empty when the preferences are read
        // For cases where the message goes on with details, only its beginning is compared.
        bool errorIsPrefix = false;
    };
    // One bad entry spoils the whole session: in "emptyKey" the first section is fine, yet nothing
    // is read. A stem that leads out of the directory gets a different message from a file that is
    // merely missing.
    const Case cases[] = {
        { "missing", {}, "Session file not found: missing" },
        { "empty", withSections("[]"), "No section preferences found in session" },
        { "emptyKey",
          withSections(R"([{"sectionKey":"a1","defaultTempo":60},{"sectionKey":"","defaultTempo":60}])"),
          "Invalid section preferences found" },
        { "tempoZero", withSections(R"([{"sectionKey":"a1","defaultTempo":0}])"), "Invalid section preferences found" },
        { "broken", "{\"name\":", "Failed to read session: invalid JSON: ", true },
        { "notArray", withSections("7"), "Failed to read session: sections: expected array" },
        { "../outside", {}, "Failed to read session: ", true },
        { "good", withSections(R"([{"sectionKey":"a1","defaultTempo":60},{"sectionKey":"c2","defaultTempo":65,"userTempo":70}])"),
          "" },
    };
    for (const Case& c : cases) {
        if (!c.text.isEmpty())
            putSession(QStringLiteral("practice_") + c.stem + ".json", c.text);
        const Result<StoredSessionPrefs> read = test::wait(service->readSessionPrefs(c.stem, SessionType::practice));
        if (c.errorIsPrefix)
            EXPECT_TRUE(read.error().startsWith(c.error)) << c.stem << ": " << read.error().toStdString();
        else
            EXPECT_EQ(read.error().toStdString(), c.error) << c.stem;
        // Only "good" gets this far, and its error is the empty text compared above. The
        // preferences keep the order of the file, so c2 with its tempo of 70 is the second.
        if (read) {
            EXPECT_EQ(read->scoreId, "score-1");
            ASSERT_EQ(read->prefs.size(), 2);
            EXPECT_EQ(read->prefs[1].userTempo, 70);
        }
    }
    // The kind is part of the file name.
    EXPECT_EQ(test::wait(service->readSessionPrefs("good", SessionType::performance)).error(),
              "Session file not found: good");
}

TEST_F(SessionServiceTest, LoadingKeepsOnlyTheSessionsSectionsWithItsSettings)
{
    ASSERT_TRUE(test::wait(storage->writeScoreData("score-1", threeMovementScore())).ok());
    // The session lists c2, then a key that the score doesn't have, then a1. The loaded result
    // must follow the score's order instead, m1 before m3, without the unknown section. The
    // default tempos 72 and 99 differ from the score's 65 and 60 to show which side wins.
    SectionPrefs c2;
    c2.sectionKey = "c2";
    c2.defaultTempo = 72;
    c2.skipped = true;
    SectionPrefs gone;
    gone.sectionKey = "gone";
    gone.defaultTempo = 60;
    SectionPrefs a1;
    a1.sectionKey = "a1";
    a1.defaultTempo = 99;
    a1.userTempo = 65;
    a1.userLayerTempo = 62;
    a1.autoContinue = false;
    a1.sectionVolume = 1.5;
    a1.looped = true;
    a1.layers = QList<Layer> { { "s", 0.4 }, { "hn", 0.7 } };
    const UserSession stored { "Mixed", local(9, 30), "score-1", SessionType::practice, { c2, gone, a1 }, std::nullopt };
    // The file is named from the session's own stem, because loadSession below looks it up by that
    // stem and the type.
    putSession(sessionFileName(SessionType::practice, stored.stem()), userSessionText(stored));

    const std::optional<LoadedSession> loaded = test::wait(service->loadSession(stored.stem(), SessionType::practice));
    ASSERT_TRUE(loaded);
    // Loading opens the score as well, and it becomes the provider's current score. It is checked
    // here because the next line dereferences it.
    ASSERT_TRUE(scores->currentScore());
    const Score& opened = *scores->currentScore();

    // m2 has no section in the session, so the whole movement is left out. The others keep their
    // key and index from the score and are not numbered afresh.
    ASSERT_EQ(loaded->movements.size(), 2);
    const Movement& first = loaded->movements[0];
    const Movement& third = loaded->movements[1];
    EXPECT_EQ(first.key, "m1");
    EXPECT_EQ(first.index, 1);
    EXPECT_EQ(first.title, "Movement m1");
    EXPECT_EQ(first.renderTail, 4);
    EXPECT_EQ(first.score.ref, "score-1");
    EXPECT_EQ(third.key, "m3");
    ASSERT_EQ(first.setupSections.size(), 1);
    ASSERT_EQ(third.setupSections.size(), 1);

    const Section& loadedA1 = first.setupSections[0];
    const Section& scoreA1 = opened.setupMovements[0].setupSections[0];
    // Both tempos, auto-continue off, the volume and the loop come from the session. The stored
    // layers carry volumes of 0.4 and 0.7, but the section's settings hold only their names.
    EXPECT_EQ(loadedA1.settings(), (SectionUserSettings { 65, 62, false, 1.5, false, true, QStringList { "s", "hn" }, std::nullopt }));
    EXPECT_EQ(loadedA1.defaultTempo, 60);
    // Apart from the settings the section is the score's own.
    EXPECT_EQ(loadedA1.withSettings(scoreA1.settings()), scoreA1);

    const Section& loadedC2 = third.setupSections[0];
    EXPECT_EQ(loadedC2.key, "c2");
    // The tempo is the score's 65 and not the 72 in the session: a stored default tempo doesn't
    // override the score.
    EXPECT_EQ(loadedC2.defaultTempo, 65);
    EXPECT_TRUE(loadedC2.skipped);
    EXPECT_EQ(loadedC2.userTempo, std::nullopt);
    EXPECT_EQ(loadedC2.layers, std::nullopt);
    // c2 is the only section left in its movement but keeps the index it has as the second section
    // of the full score.
    EXPECT_EQ(loadedC2.sectionIndex, opened.setupMovements[2].setupSections[1].sectionIndex);

    EXPECT_EQ(loaded->score.id, "score-1");
    EXPECT_EQ(loaded->score.rev, "rev-7");
    EXPECT_EQ(loaded->score.composer, "Composer");
    EXPECT_EQ(loaded->score.shortTitle, "Concerto");
    EXPECT_EQ(loaded->score.layers, QStringList({ "s", "hn", "w" }));
    EXPECT_EQ(loaded->score.updatedAt, opened.updatedAt);
    // The returned score is cut down to the same two movements, while the provider's current score
    // still has all of them, as the index 2 above relies on.
    EXPECT_EQ(loaded->score.setupMovements, loaded->movements);
    EXPECT_EQ(storedSessionName(), "Mixed_May_6,_2024_09_30");
}

TEST_F(SessionServiceTest, LoadingGivesNothingWhenTheSessionOrItsScoreIsMissing)
{
    ASSERT_TRUE(test::wait(storage->writeScoreData("score-1", threeMovementScore())).ok());
    const auto session = [](const char* scoreId, const char* sections) {
        return QStringLiteral(R"({"name":"n","timestamp":"2024-05-06T10:00:00.000","scoreId":"%1","sections":%2})")
            .arg(QString::fromUtf8(scoreId), QString::fromUtf8(sections))
            .toUtf8();
    };
    struct Case {
        const char* stem;
        QByteArray text; // no file when empty
    };
    // The cases fail at different stages: no file, no sections, an invalid section, no score
    // named, and a score that isn't in the cache. Each must end in an empty result.
    const Case cases[] = {
        { "missing", {} },
        { "noSections", session("score-1", "[]") },
        { "tempoZero", session("score-1", R"([{"sectionKey":"a1","defaultTempo":0}])") },
        { "noScore", session("", R"([{"sectionKey":"a1","defaultTempo":60}])") },
        { "uncachedScore", session("score-elsewhere", R"([{"sectionKey":"a1","defaultTempo":60}])") },
    };
    for (const Case& c : cases) {
        if (!c.text.isEmpty())
            putSession(QStringLiteral("practice_") + c.stem + ".json", c.text);
        EXPECT_FALSE(test::wait(service->loadSession(c.stem, SessionType::practice)).has_value()) << c.stem;
    }
    // Checked once after all cases: no failed load may leave a remembered session name behind.
    EXPECT_FALSE(storedSessionName().has_value());
}

TEST_F(SessionServiceTest, DeletingRemovesOnlyThatSessionsFile)
{
    ASSERT_TRUE(save("Run", SessionType::practice, local(10, 0)).ok());
    ASSERT_TRUE(save("Run", SessionType::performance, local(10, 1)).ok());

    // Both sessions are called "Run", so the type has to pick the right file along with the stem.
    EXPECT_TRUE(test::wait(service->deleteSession("Run_May_6,_2024_10_00", SessionType::practice)).ok());
    EXPECT_EQ(sessionFiles(), QStringList { "performance_Run_May_6,_2024_10_01.json" });
    // Nothing to delete is not a failure.
    EXPECT_TRUE(test::wait(service->deleteSession("Run_May_6,_2024_10_00", SessionType::practice)).ok());
    // A stem that would leave the session directory is refused.
    EXPECT_FALSE(test::wait(service->deleteSession("../../preferences", SessionType::practice)).ok());
    EXPECT_EQ(sessionFiles().size(), 1);
}


TEST_F(SessionServiceTest, LoadActionStartsTheSessionOrEndsTheLoadingStateWithTheReason)
{
    ASSERT_TRUE(test::wait(storage->writeScoreData("score-1", threeMovementScore())).ok());
    LibraryProvider library(*storage, harness.preferences, LibraryProvider::Start::Idle);
    const SessionActionContext context { *storage, *scores, library, harness.provider, harness.preferences };
    SectionPrefs a2;
    a2.sectionKey = "a2";
    a2.defaultTempo = 60;
    a2.looped = true;
    // Copied from a2, so c1 is looped too; the loop is checked on the second section below.
    SectionPrefs c1 = a2;
    c1.sectionKey = "c1";
    const UserSession stored { "Evening run", local(14, 3), "score-1", SessionType::performance, { a2, c1 }, std::nullopt };
    putSession(sessionFileName(stored.type, stored.stem()), userSessionText(stored));

    const Result<QString> loaded = test::wait(loadSavedSession(context, stored));
    ASSERT_TRUE(loaded.ok()) << loaded.error().toStdString();
    EXPECT_EQ(loaded.value(), "Session loaded successfully, Evening run");
    // A reference, so the checks after the second load see the engine as it is then and not as it
    // was here.
    const PlaylistProvider& state = harness.provider;
    ASSERT_EQ(state.playlist().sections().size(), 2);
    EXPECT_EQ(state.playlist().sections()[0].key, "a2");
    EXPECT_EQ(state.playlist().sections()[1].key, "c1");
    EXPECT_TRUE(state.playlist().sections()[1].looped);
    // The session was stored as a performance, and loading it switches the engine to performance
    // mode.
    EXPECT_TRUE(state.playlist().performanceMode());
    EXPECT_FALSE(state.isSessionLoading());
    EXPECT_EQ(library.scoreId(), "score-1");
    ASSERT_FALSE(library.recentlyAccessedItems().isEmpty());
    EXPECT_EQ(library.recentlyAccessedItems().first().id, "score-1");

    // A session whose file has gone: nothing starts and the engine does not stay loading.
    UserSession gone = stored;
    // The new name gives a stem for which no file was ever written, while the rest of the session
    // stays valid.
    gone.name = "Gone";
    const Result<QString> failed = test::wait(loadSavedSession(context, gone));
    ASSERT_FALSE(failed.ok());
    const QString expected = "Failed to load session: the session file is no longer there";
    EXPECT_EQ(failed.error(), expected);
    EXPECT_FALSE(state.isSessionLoading());
    // The same text goes to the caller and into the engine's status, so both show the same reason.
    EXPECT_EQ(state.status().error(), expected);
}

TEST_F(SessionServiceTest, SaveActionNeedsAScoreInThePlaylist)
{
    LibraryProvider library(*storage, harness.preferences, LibraryProvider::Start::Idle);
    const SessionActionContext context { *storage, *scores, library, harness.provider, harness.preferences };
    // With nothing in the playlist the action must fail before it writes, which the empty
    // directory confirms.
    EXPECT_FALSE(test::wait(saveCurrentSession(context, "Nothing", SessionType::practice)).ok());
    EXPECT_TRUE(sessionFiles().isEmpty());

    const Movement movement = test::makeMovement("m1", 1, { { "a1" } });
    const Score score = test::makeScore("score-1", { movement });
    harness.provider.addMovement(score, movement);
    harness.provider.buildPlaylist(score);
    const Result<void> saved = test::wait(saveCurrentSession(context, "Morning", SessionType::practice));
    ASSERT_TRUE(saved.ok()) << saved.error().toStdString();
    // The action stamps the session with the time of saving.
    ASSERT_EQ(sessionFiles().size(), 1);
    // The context doesn't carry the fixture's clock, so the date part of the name can't be known
    // and only its beginning is compared.
    EXPECT_TRUE(sessionFiles().first().startsWith("practice_Morning_"));
    EXPECT_FALSE(harness.provider.settings().sessionChanged());
}

} // namespace
} // namespace quorvel

namespace quorvel {
namespace {

// Two movements whose sections all have stems: a1 and a2 (tempos 60 to 70, stems at 60 and
// 65), b1 (tempos 55 to 75, stems at 60 to 70).
InitScore layeredScore()
{
    // Builds a section with the fields that all three share. The extra ones are assigned
    // afterwards, so a key given there adds to the section or replaces what it had.
    auto layered = [](const char* key, int movement, int defaultTempo, Json extra) {
        Json json = sectionJson(key, movement, { { "layers", { "w", "s" } }, { "layerStep", 5 }, { "defaultTempo", defaultTempo } });
        for (auto& [name, value] : extra.items())
            json[name] = value;
        return json;
    };
    Json doc = { { "_id", "score-1" }, { "_rev", "rev-7" }, { "_updatedAt", "2024-04-01T10:00:00Z" },
                 { "shortTitle", "Concerto" }, { "composer", "Composer" }, { "pathName", "Concerto" },
                 { "slug", "concerto" }, { "layers", { "w", "s" } } };
    doc["movements"] = Json::array({
        { { "score", { { "_ref", "score-1" } } }, { "index", 1 }, { "_key", "m1" }, { "title", "Movement m1" },
          { "sections",
            { layered("a1", 1, 60, { { "tempoRangeLayers", { 60, 65 } } }),
              layered("a2", 1, 60, { { "tempoRangeLayers", { 60, 65 } }, { "autoContinue", true }, { "autoContinueMarker", 20.0 } }) } } },
        { { "score", { { "_ref", "score-1" } } }, { "index", 2 }, { "_key", "m2" }, { "title", "Movement m2" },
          { "sections", { layered("b1", 2, 65, { { "tempoRangeFull", { 55, 75 } }, { "tempoRangeLayers", { 60, 70 } } }) } } },
    });
    const Result<InitScore> score = InitScore::fromJson(doc);
    EXPECT_TRUE(score.ok()) << score.error().toStdString();
    // A failed parse is recorded by the check above and an empty score is returned, so value() is
    // never taken from a failed result. A fatal assertion couldn't be used, as it needs a function
    // returning void.
    return score.ok() ? score.value() : InitScore();
}

// Everything a session file stores, read from the engine.
struct StoredState {
    QList<SectionUserSettings> sections;
    QList<Layer> levels;
    bool layersEnabled = false;
    bool performanceMode = false;

    // Takes a snapshot by value, so one made before later changes can be compared with the engine
    // after them. The levels are those of the mixer's global pool, not of the pool of the current
    // section.
    static StoredState of(const PlaylistProvider& engine)
    {
        StoredState state;
        for (const Section& section : engine.playlist().sections())
            state.sections.append(section.settings());
        state.levels = engine.mixer().globalLayerPlayerPool().layers;
        state.layersEnabled = engine.mixer().layersEnabled();
        state.performanceMode = engine.playlist().performanceMode();
        return state;
    }
    // The defaulted comparison covers every member, so a setting added to this struct is compared
    // without further work.
    bool operator==(const StoredState&) const = default;
};

// GoogleTest finds this by its name in the type's namespace and uses it in failure messages. Unset
// tempos print as 0 and an unset auto-continue as false, and of a ladder only start and target are
// shown. Two states may therefore print alike and still be unequal.
void PrintTo(const StoredState& state, std::ostream* out)
{
    for (const SectionUserSettings& s : state.sections)
        *out << "[tempo " << s.userTempo.value_or(0) << "/" << s.userLayerTempo.value_or(0) << " auto " << s.autoContinue.value_or(false)
             << " volume " << s.sectionVolume << " skipped " << s.skipped << " looped " << s.looped
             << " ladder " << (s.ladder ? s.ladder->startTempo : 0) << ":" << (s.ladder ? s.ladder->targetTempo : 0) << "] ";
    for (const Layer& layer : state.levels)
        *out << layer.layerName.toStdString() << ":" << layer.volume << " ";
    *out << "layers " << state.layersEnabled << " performance " << state.performanceMode;
}

// A round trip in three stages: set up the engine and take a snapshot while saving, change what
// was set, then load and compare with the snapshot. A setting lost on the way to the file or back
// shows up as a difference.
TEST_F(SessionServiceTest, ASavedSessionComesBackWithEverySettingAndOneTempoShown)
{
    ASSERT_TRUE(test::wait(storage->writeScoreData("score-1", layeredScore())).ok());
    const std::optional<Score> score = test::wait(scores->openScore("score-1"));
    ASSERT_TRUE(score);
    // Every recording and stem of every tempo is at hand.
    for (const Movement& movement : score->setupMovements) {
        for (const Section& section : movement.setupSections) {
            for (const QString& address : section.fileList) {
                // Each file is made known twice, by name to the media and by its cache path to the
                // playback backend. The stems below are treated the same way.
                harness.media.addAudio(RemoteAddresses::audioFileName(address));
                harness.backend.addFile("/cache/" + RemoteAddresses::audioFileName(address), 30000);
            }
            for (const int tempo : section.tempoRangeLayers.value_or(QList<int>())) {
                for (const QString& layer : { QStringLiteral("w"), QStringLiteral("s") }) {
                    const QString stem = test::DelayedMedia::stemFileName(section.key, tempo, layer);
                    harness.media.addAudio(stem);
                    harness.backend.addFile("/cache/" + stem, 30000);
                }
            }
        }
    }
    LibraryProvider library(*storage, harness.preferences, LibraryProvider::Start::Idle);
    const SessionActionContext context { *storage, *scores, library, harness.provider, harness.preferences };
    PlaylistProvider& engine = harness.provider;
    // Moves virtual time on by 100 ms, so that what the engine has scheduled within that span is
    // done before its state is read or changed again.
    auto settle = [&] { harness.scheduler.advance(100); };
    for (const Movement& movement : score->setupMovements)
        engine.addMovement(*score, movement);
    engine.buildPlaylist(*score);
    test::wait(engine.initSessionPlayers("a1"));
    settle();

    // The performer's choices: a tempo with stems for each section, a skipped section with its
    // own volume and auto-continue off, a loop, the stems on with two levels moved, performance
    // mode.
    test::wait(engine.setUserTempo(65, "a1"));
    test::wait(engine.setUserTempo(65, "a2"));
    test::wait(engine.setUserTempo(70, "b1"));
    // Toggling auto-continue or the loop takes no key and acts on the current section, so a2 is
    // made current before the one and b1 before the other.
    engine.setCurrentSectionByKey("a2");
    test::wait(engine.toggleSkipped("a2"));
    engine.setSectionVolume("a2", 1.3);
    test::wait(engine.saveSectionPrefs("a2"));
    // a2 starts with auto-continue on in the score, so a single toggle has to give false.
    ASSERT_EQ(engine.toggleAutoContinue(), false);
    engine.setCurrentSectionByKey("b1");
    test::wait(engine.toggleLooped());
    // A ladder down from the tempo it plays at, paused.
    engine.setLadder("b1", TempoLadder { 70, 60, 3, true });
    settle();
    // Without this check a ladder that was never set would be missing before and after, and the
    // comparison would still pass.
    ASSERT_TRUE(engine.playlist().section("b1")->ladder);
    // Back to a1 before the stems are switched on. It plays at 65, a tempo it has stems for, and
    // it is the section expected to be current after loading.
    engine.setCurrentSectionByKey("a1");
    test::wait(engine.setLayersEnabled(true));
    settle();
    engine.setLayerVolume("w", 0.45);
    engine.setLayerVolume("s", 0.8);
    engine.saveMixerLevels();
    engine.setPerformanceMode(true);
    settle();
    // Taken just before the save and after time has settled, so it describes the state that goes
    // into the file.
    const StoredState saved = StoredState::of(engine);
    ASSERT_TRUE(saved.layersEnabled);
    ASSERT_EQ(saved.levels, (QList<Layer> { { "w", 0.45 }, { "s", 0.8 } }));
    ASSERT_TRUE(test::wait(saveCurrentSession(context, "Round trip", SessionType::performance)).ok());

    // Everything changed afterwards, in the section files too, and the second movement is the
    // one on the screen, at its own tempo.
    engine.setLayerVolume("w", 1.0);
    engine.setLayerVolume("s", 1.0);
    engine.saveMixerLevels();
    test::wait(engine.setLayersEnabled(false));
    engine.setPerformanceMode(false);
    test::wait(engine.setUserTempo(60, "a1"));
    engine.setLadder("b1", std::nullopt);
    engine.setMovementIndexByKey("m2");
    settle();
    // The changes must really have altered the state, or the equality after loading would hold
    // even if loading did nothing.
    ASSERT_NE(StoredState::of(engine), saved);

    // The session is loaded from its listing, the way a user would pick it, so saving, listing and
    // loading are all part of the round trip.
    const QList<UserSession> listed = test::wait(service->getSessions());
    ASSERT_EQ(listed.size(), 1);
    const Result<QString> loaded = test::wait(loadSavedSession(context, listed.first()));
    ASSERT_TRUE(loaded.ok()) << loaded.error().toStdString();
    settle();

    // One comparison for all sections, levels and modes. It includes the ladder of b1 and the
    // tempo of a1, which were removed and set to 60 after the save.
    EXPECT_EQ(StoredState::of(engine), saved);
    EXPECT_EQ(engine.status().error().toStdString(), "");
    // One tempo on the screen: the section that is current, the tempo in force, the stems that
    // sound and the status bar's item all say 65.
    ASSERT_EQ(engine.playlist().current().sectionKey, "a1");
    EXPECT_EQ(engine.tempo().currentTempo(), 65);
    ASSERT_TRUE(engine.mixer().currentLayerPlayerPool());
    // The pool of the current section must be the one for 65. If it were still on another tempo,
    // the stems would sound at a speed other than the one displayed.
    EXPECT_EQ(engine.mixer().currentLayerPlayerPool()->tempo, 65);
    const QStringList items = practiceItems(readPlaybackStatus(engine), scores->allSections());
    // The default of 60 comes from the score and the 65 from the session, both in the one item
    // that the status bar shows first.
    EXPECT_EQ(items.first(), "Default tempo: 60 | User tempo: 65*");
}

} // namespace
} // namespace quorvel
