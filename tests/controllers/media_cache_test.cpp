// The read-through cache of recordings, click tracks and images, with the service's test
// controls cutting bodies and refusing files; section preference files; the score update.
#include "storage_fixture.h"

#include "models/json_writer.h"
#include "platform/background_work.h"
#include "services/score_setup.h"

#include <QDateTime>
#include <QJsonObject>
#include <QSemaphore>
#include <QTest>

namespace quorvel::test {
namespace {

// The recording the storage serves, and another whole recording to stand for one cached earlier.
const QByteArray fixtureRecording = fileBytes(storageFixtureFile("http/recording.mp3"));
const QByteArray otherRecording = fileBytes(storageFixtureFile("http/recording-cut.mp3"));

class MediaCacheTest : public StorageTest {
protected:
    void SetUp() override
    {
        StorageTest::SetUp();
        storage = makeStorage();
        QObject::connect(storage.get(), &PersistentDataController::messageChanged,
                         [this](const QString& text) { messages.append(text); });
    }
    void TearDown() override
    {
        for (const QString& path : std::as_const(controlled))
            service::reset(path);
    }
    QString address(const QString& relative) const { return settings.storageBase + "storage-tests/" + relative; }
    void control(const QString& relative, int cutAfter)
    {
        controlled.append(storagePath(relative));
        if (cutAfter >= 0)
            service::cutBody(storagePath(relative), cutAfter, true);
        else
            service::answerStatus(storagePath(relative), -cutAfter);
    }
    QString audioPath(const QString& name) const { return root + "/s1/audio/" + name; }

    std::unique_ptr<PersistentDataController> storage;
    QStringList messages;
    QStringList controlled;
};

TEST_F(MediaCacheTest, RecordingsAreReadThroughTheCache)
{
    struct Case {
        const char* name;
        std::optional<QByteArray> cached; // what the cache holds before the read, stored verified
        int control;                      // bytes to cut after, -status, or 0 for none
        QByteArray expectedBytes;
        std::optional<QByteArray> storedAfter;
        const char* lastMessage;
    };
    const Case cases[] = {
        { "missing", std::nullopt, 0, fixtureRecording, fixtureRecording, "" },
        { "cached", otherRecording, 0, otherRecording, otherRecording, "Loading recording.mp3" },
        { "zero bytes", QByteArray(""), 0, fixtureRecording, fixtureRecording, "" },
        { "cut body", std::nullopt, 100, {}, std::nullopt, nullptr },
        { "zero bytes, cut body", QByteArray(""), 100, {}, QByteArray(""), nullptr },
        { "refused", std::nullopt, -404, {}, std::nullopt, "Failed to download audio file" },
    };
    for (const Case& c : cases) {
        QFile::remove(audioPath("recording.mp3"));
        if (c.cached && c.cached->isEmpty()) {
            putFile(audioPath("recording.mp3"), *c.cached);
        } else if (c.cached) {
            ASSERT_TRUE(wait(storage->writeAudioFile("s1", "recording.mp3", *c.cached)).ok()) << c.name;
        }
        if (c.control != 0)
            control("http/recording.mp3", c.control);
        messages.clear();
        const AudioFile file = wait(storage->readAudioFile("s1", "recording.mp3", address("http/recording.mp3")));
        service::reset(storagePath("http/recording.mp3"));
        EXPECT_EQ(file.bytes, c.expectedBytes) << c.name;
        EXPECT_EQ(file.path, audioPath("recording.mp3")) << c.name;
        EXPECT_EQ(QFileInfo::exists(file.path), c.storedAfter.has_value()) << c.name;
        if (c.storedAfter) {
            EXPECT_EQ(fileBytes(file.path), *c.storedAfter) << c.name;
        }
        ASSERT_FALSE(messages.isEmpty()) << c.name;
        if (c.lastMessage) {
            EXPECT_EQ(messages.last(), c.lastMessage) << c.name;
        } else {
            EXPECT_FALSE(messages.last().isEmpty()) << c.name;
        }
    }
    // A recording that failed is asked for again, and complete, on the next read.
    EXPECT_EQ(wait(storage->readAudioFile("s1", "recording.mp3", address("http/recording.mp3"))).bytes, fixtureRecording);
    EXPECT_EQ(QDir(root + "/s1/audio").entryList(QDir::Files),
              QStringList({ "recording.mp3", "recording.mp3.verified" }));
}

// What the playback holder asks: whether a recording is there, made present when it is not,
// without the cached file being read (the engine maps the file itself).
TEST_F(MediaCacheTest, ARecordingIsMadePresentWithoutBeingRead)
{
    struct Case {
        const char* name;
        bool cached;
        int control; // -status, or 0 for none
        bool available;
        QByteArray downloaded;
    };
    const Case cases[] = {
        { "cached", true, 0, true, {} },
        { "missing", false, 0, true, fixtureRecording },
        { "refused", false, -404, false, {} },
    };
    for (const Case& c : cases) {
        QFile::remove(audioPath("recording.mp3"));
        if (c.cached) {
            ASSERT_TRUE(wait(storage->writeAudioFile("s1", "recording.mp3", otherRecording)).ok()) << c.name;
        }
        if (c.control != 0)
            control("http/recording.mp3", c.control);
        const CachedAudio file = wait(storage->cacheAudioFile("s1", "recording.mp3", address("http/recording.mp3")));
        service::reset(storagePath("http/recording.mp3"));
        EXPECT_EQ(file.available, c.available) << c.name;
        EXPECT_EQ(file.downloaded, c.downloaded) << c.name;
        EXPECT_EQ(file.path, audioPath("recording.mp3")) << c.name;
        EXPECT_EQ(QFileInfo::exists(file.path), c.available) << c.name;
    }
}

// The application can close while a read waits for a worker or the network: the read then ends
// empty without touching the storage that is gone.
TEST_F(MediaCacheTest, AReadThatOutlivesTheStorageEndsEmpty)
{
    struct Case {
        const char* name;
        bool cached; // waits for the check of the cached file, else for the download
    };
    for (const Case& c : { Case { "cached", true }, Case { "downloading", false } }) {
        storage = makeStorage();
        QFile::remove(audioPath("recording.mp3"));
        if (c.cached) {
            ASSERT_TRUE(wait(storage->writeAudioFile("s1", "recording.mp3", otherRecording)).ok()) << c.name;
        }
        // The pool's threads are kept busy until the storage is gone, so that the check of the
        // cached file cannot end before it.
        QSemaphore held;
        QThreadPool& pool = backgroundPool();
        const int threads = pool.maxThreadCount();
        for (int i = 0; i < threads; ++i)
            pool.start([&held] { held.acquire(); });
        QCoro::Task<AudioFile> reading = storage->readAudioFile("s1", "recording.mp3", address("http/recording.mp3"));
        storage.reset();
        held.release(threads);
        const AudioFile file = wait(std::move(reading));
        EXPECT_TRUE(file.bytes.isEmpty()) << c.name;
        // A holder can be started and still not have taken its turn at the semaphore (the pool's
        // threads yield to everything else); the semaphore must outlive every one of them.
        pool.waitForDone();
    }
}

// Every way a download of a recording can go wrong leaves nothing in the cache: not the
// recording, not a record of it. The next read, with the storage well again, caches it whole.
TEST_F(MediaCacheTest, DownloadFaultsNeverEnterTheCache)
{
    const QString path = storagePath("http/recording.mp3");
    controlled.append(path);
    const qsizetype size = fixtureRecording.size();
    struct Case {
        const char* name;
        QJsonObject control;
    };
    const Case cases[] = {
        { "cut, with its length", { { "cutAfter", 1000 }, { "withLength", true } } },
        { "cut, without a length", { { "cutAfter", 1000 }, { "withLength", false } } },
        { "short body with a matching length", { { "cutAfter", 1000 }, { "length", 1000 } } },
        { "length smaller than the body", { { "length", int(size - 300) } } },
        { "a page of HTML with 200", { { "body", "<html><body>Please sign in</body></html>" }, { "contentType", "text/html" } } },
        { "a page of HTML without its type", { { "body", "<html><body>Please sign in</body></html>" }, { "contentType", "audio/mpeg" } } },
        { "404", { { "status", 404 } } },
        { "500", { { "status", 500 } } },
    };
    for (const Case& c : cases) {
        QJsonObject spec = c.control;
        spec.insert("path", path);
        service::control(spec);
        const AudioFile file = wait(storage->readAudioFile("s1", "recording.mp3", address("http/recording.mp3")));
        service::reset(path);
        EXPECT_TRUE(file.bytes.isEmpty()) << c.name;
        EXPECT_TRUE(QDir(root + "/s1/audio").entryList(QDir::Files).isEmpty()) << c.name;
        ASSERT_FALSE(messages.isEmpty());
        EXPECT_FALSE(messages.last().isEmpty()) << c.name;
    }

    // A download that stalls after its first bytes and then loses its connection.
    service::control({ { "path", path }, { "cutAfter", 1000 }, { "stall", true } });
    bool finished = false;
    AudioFile stalled;
    auto read = [&]() -> QCoro::Task<void> {
        stalled = co_await storage->readAudioFile("s1", "recording.mp3", address("http/recording.mp3"));
        finished = true;
    };
    QCoro::Task<void> reading = read();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !service::requests(path).isEmpty(); }, 10000));
    service::reset(path);
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished; }, 10000));
    EXPECT_TRUE(stalled.bytes.isEmpty() || stalled.bytes == fixtureRecording);
    for (const QString& name : QDir(root + "/s1/audio").entryList(QDir::Files)) {
        if (name == "recording.mp3") {
            EXPECT_EQ(fileBytes(audioPath(name)), fixtureRecording) << "a stalled download is cached only whole";
        }
    }

    const AudioFile clean = wait(storage->readAudioFile("s1", "recording.mp3", address("http/recording.mp3")));
    EXPECT_EQ(clean.bytes, fixtureRecording);
    EXPECT_EQ(fileBytes(audioPath("recording.mp3")), fixtureRecording);
    EXPECT_TRUE(QFileInfo::exists(audioPath("recording.mp3.verified")));
}

// Every use compares a cached recording with its record; a file cached before records were kept
// is verified once. One that fails is deleted and fetched again online, and is unavailable
// offline.
TEST_F(MediaCacheTest, CachedRecordingsAreCheckedOnEveryUse)
{
    const QString cached = audioPath("recording.mp3");
    const QString record = audioPath("recording.mp3.verified");
    auto read = [&](PersistentDataController& from) {
        return wait(from.readAudioFile("s1", "recording.mp3", address("http/recording.mp3")));
    };

    // Cached before records were kept, and whole: used, and recorded from now on.
    putFile(cached, otherRecording);
    EXPECT_EQ(read(*storage).bytes, otherRecording);
    EXPECT_TRUE(QFileInfo::exists(record));

    // Cached before records were kept, and cut or not a recording at all: deleted, fetched again.
    for (const QByteArray& broken : { otherRecording.left(otherRecording.size() - 100), QByteArray("<html></html>") }) {
        QFile::remove(record);
        putFile(cached, broken);
        EXPECT_EQ(read(*storage).bytes, fixtureRecording);
        EXPECT_EQ(fileBytes(cached), fixtureRecording);
    }

    // Recorded, then cut short on disk: the size no longer matches, the content fails.
    QFile file(cached);
    ASSERT_TRUE(file.resize(fixtureRecording.size() - 200));
    EXPECT_EQ(read(*storage).bytes, fixtureRecording);

    // Offline, a file that fails is deleted and the recording is unavailable.
    ASSERT_TRUE(file.resize(fixtureRecording.size() - 200));
    Settings offlineSettings = settings;
    offlineSettings.storageBase = QStringLiteral("http://127.0.0.1:9/storage/v1/object/public/");
    const std::unique_ptr<PersistentDataController> offline = makeStorage(false, offlineSettings);
    EXPECT_TRUE(wait(offline->readAudioFile("s1", "recording.mp3", offlineSettings.storageBase + "x.mp3")).bytes.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(cached));
    EXPECT_FALSE(QFileInfo::exists(record));
}

TEST_F(MediaCacheTest, RemoteNamesThatWouldLeaveTheirDirectoryAreRefused)
{
    putFile(documents.path() + "/victim.mp3", "keep");
    for (const QString& name : { QString(), QString(".."), QString("../victim.mp3"), QString("a/b.mp3") }) {
        const AudioFile file = wait(storage->readAudioFile("s1", name, address("http/recording.mp3")));
        EXPECT_TRUE(file.bytes.isEmpty()) << name.toStdString();
        EXPECT_FALSE(wait(storage->cacheAudioFile("s1", name, address("http/recording.mp3"))).available) << name.toStdString();
        EXPECT_FALSE(wait(storage->writeAudioFile("s1", name, "x")).ok()) << name.toStdString();
        EXPECT_FALSE(wait(storage->writeSectionJsonFile("s1", name, SectionPrefs())).ok()) << name.toStdString();
        EXPECT_FALSE(wait(storage->readSectionJsonFile("s1", name)).has_value()) << name.toStdString();
        EXPECT_TRUE(wait(storage->readClickJsonFile("s1", name, address("http/clicks.json")))->isEmpty()) << name.toStdString();
    }
    wait(storage->deleteAudio("../..", "victim"));
    wait(storage->deleteAudio("s1", ""));
    EXPECT_EQ(fileBytes(documents.path() + "/victim.mp3"), "keep");
    EXPECT_TRUE(QDir(root + "/s1/sections").entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(QDir(root + "/s1/clicks").entryList(QDir::Files).isEmpty());
}

TEST_F(MediaCacheTest, ClickTracks)
{
    const QString file = root + "/s1/clicks/st-x_click.json";
    // Downloaded: given as received and stored.
    const Result<QList<ClickData>> downloaded = wait(storage->readClickJsonFile("s1", "st-x", address("http/clicks.json")));
    ASSERT_TRUE(downloaded.ok());
    EXPECT_EQ(downloaded->first(), (ClickData { 120, 1 }));
    EXPECT_EQ(downloaded->size(), 3);
    EXPECT_EQ(fileBytes(file), R"([{"time":120,"beat":1},{"time":620,"beat":2},{"time":1120,"beat":3}])");
    // Read back from the file: a first beat at time 0 is put in front.
    const Result<QList<ClickData>> stored = wait(storage->readClickJsonFile("s1", "st-x", address("http/clicks.json")));
    ASSERT_TRUE(stored.ok());
    EXPECT_EQ(stored->size(), 4);
    EXPECT_EQ(stored->first(), (ClickData { 0, 0 }));

    // A stored track that reads as no beats gives an empty list and stays.
    putFile(file, "[]");
    Result<QList<ClickData>> read = wait(storage->readClickJsonFile("s1", "st-x", address("http/clicks.json")));
    ASSERT_TRUE(read.ok());
    EXPECT_TRUE(read->isEmpty());
    EXPECT_EQ(fileBytes(file), "[]");
    // One that is not JSON of beats is deleted and fetched again.
    for (const QByteArray& content : { QByteArray("[{"), QByteArray(R"([{"time":0}])"), QByteArray("<html>") }) {
        QFile::remove(file + ".verified");
        putFile(file, content);
        read = wait(storage->readClickJsonFile("s1", "st-x", address("http/clicks.json")));
        ASSERT_TRUE(read.ok()) << content.toStdString();
        EXPECT_EQ(read->size(), 3) << content.toStdString();
        EXPECT_EQ(fileBytes(file), R"([{"time":120,"beat":1},{"time":620,"beat":2},{"time":1120,"beat":3}])");
    }

    // Refused downloads store nothing; broken ones are errors and store nothing either.
    const QString other = root + "/s1/clicks/st-y_click.json";
    control("http/clicks.json", -404);
    EXPECT_TRUE(wait(storage->readClickJsonFile("s1", "st-y", address("http/clicks.json")))->isEmpty());
    control("http/clicks.json", 10);
    EXPECT_FALSE(wait(storage->readClickJsonFile("s1", "st-y", address("http/clicks.json"))).ok());
    service::reset(storagePath("http/clicks.json"));
    service::replaceBody(storagePath("http/clicks.json"), "<html><body>Not here</body></html>");
    EXPECT_FALSE(wait(storage->readClickJsonFile("s1", "st-y", address("http/clicks.json"))).ok());
    EXPECT_FALSE(QFileInfo::exists(other));
}

TEST_F(MediaCacheTest, IdenticalWritesLeaveTheFileUntouched)
{
    const QDateTime past = QDateTime::currentDateTimeUtc().addDays(-3);
    auto age = [&](const QString& path) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(past, QFileDevice::FileModificationTime));
    };
    auto modified = [](const QString& path) { return QFileInfo(path).lastModified().toSecsSinceEpoch(); };

    const QList<ClickData> clicks = { { 0, 1 }, { 500, 2 } };
    ASSERT_TRUE(wait(storage->writeClickJsonFile("s1", "k", clicks)).ok());
    const QString clickFile = *storage->jsonClickFile("s1", "k");
    age(clickFile);
    EXPECT_EQ(*wait(storage->writeClickJsonFile("s1", "k", clicks)), clicks);
    EXPECT_EQ(modified(clickFile), past.toSecsSinceEpoch());
    ASSERT_TRUE(wait(storage->writeClickJsonFile("s1", "k", { { 0, 1 } })).ok());
    EXPECT_NE(modified(clickFile), past.toSecsSinceEpoch());

    SectionPrefs prefs;
    prefs.sectionKey = "k";
    prefs.defaultTempo = 60;
    prefs.userTempo = 70;
    prefs.layers = QList<Layer> { Layer { "s", 0.5 } };
    ASSERT_TRUE(wait(storage->updateSectionPrefs("s1", "k", prefs)).ok());
    const QString prefsFile = *storage->jsonSectionFile("s1", "k");
    EXPECT_EQ(fileBytes(prefsFile), compactJson(prefs.toJson()));
    age(prefsFile);
    EXPECT_EQ(*wait(storage->writeSectionJsonFile("s1", "k", prefs)), prefs);
    EXPECT_EQ(modified(prefsFile), past.toSecsSinceEpoch());
    const std::optional<Json> read = wait(storage->readSectionJsonFile("s1", "k"));
    ASSERT_TRUE(read);
    EXPECT_EQ(*SectionPrefs::fromJson(*read), prefs);

    // A preference file that does not decode reads as nothing and stays until the next write.
    putFile(prefsFile, "{oops");
    EXPECT_FALSE(wait(storage->readSectionJsonFile("s1", "k")).has_value());
    EXPECT_FALSE(wait(storage->readSectionJsonFile("s1", "never-written")).has_value());
    EXPECT_EQ(fileBytes(prefsFile), "{oops");
}

TEST_F(MediaCacheTest, ImagesAreReadThroughTheCache)
{
    const QString ref = "image-7b2c3d4e5f60718293a4b5c6d7e8f90123456789-64x32-png";
    const QString name = "7b2c3d4e5f60718293a4b5c6d7e8f90123456789-64x32.png";
    const QString cdnPath = "/images/" + service::projectId() + "/production/" + name;
    const QString expected = root + "/s1/images/" + name;
    controlled.append(cdnPath);

    service::answerStatus(cdnPath, 404);
    Result<QString> file = wait(storage->readImageFile("s1", ref));
    ASSERT_TRUE(file.ok());
    EXPECT_EQ(*file, expected);
    EXPECT_FALSE(QFileInfo::exists(expected));

    service::cutBody(cdnPath, 20, true);
    EXPECT_FALSE(wait(storage->readImageFile("s1", ref)).ok());
    EXPECT_FALSE(QFileInfo::exists(expected));

    // Answers that are no image store nothing either, and the next read asks again.
    for (const bool html : { true, false }) {
        if (html)
            service::replaceBody(cdnPath, "<html><body>Sign in</body></html>");
        else
            service::announceLength(cdnPath, 30, 30);
        file = wait(storage->readImageFile("s1", ref));
        ASSERT_TRUE(file.ok());
        EXPECT_FALSE(QFileInfo::exists(expected)) << html;
    }

    // A cached file that is no image is deleted and fetched again.
    service::reset(cdnPath);
    putFile(expected, "<html></html>");

    file = wait(storage->readImageFile("s1", ref));
    ASSERT_TRUE(file.ok());
    EXPECT_EQ(fileBytes(expected),
              fileBytes(QStringLiteral(QUORVEL_SOURCE_DIR "/tests/fixtures/service-data/images/") + name));
    // Cached now: served from disk even when the CDN refuses.
    service::answerStatus(cdnPath, 500);
    EXPECT_EQ(*wait(storage->readImageFile("s1", ref)), expected);
    EXPECT_TRUE(QFileInfo::exists(expected));
}

TEST_F(MediaCacheTest, DeleteAudioMatchesTheSectionNameInFileNames)
{
    for (const char* name : { "P_1_B_60.mp3", "P_1_B_60.mp3.verified", "P_1_B_70_s.mp3", "P_1_AB_60.mp3", "P_1_A_60.mp3",
                              "P_1_A_60.mp3.verified", "P_2_C_60.mp3" })
        putFile(audioPath(name), "x");
    wait(storage->deleteAudio("s1", "B"));
    // A recording's record goes with it.
    EXPECT_EQ(QDir(root + "/s1/audio").entryList(QDir::Files),
              QStringList({ "P_1_A_60.mp3", "P_1_A_60.mp3.verified", "P_2_C_60.mp3" }));
}

TEST_F(MediaCacheTest, UpdateReplacesTheDocumentAndTheMediaOfMarkedSections)
{
    // The cache holds an older revision of the score with media for every section.
    SanityService sanity(http, settings);
    std::optional<InitScore> current = wait(sanity.fetchScore(storageScoreId));
    ASSERT_TRUE(current);
    InitScore older = *current;
    older.rev = "storageTestsRev1";
    ASSERT_TRUE(wait(storage->writeScoreData(storageScoreId, older)).ok());
    const QString dir = root + "/" + storageScoreId;
    putFile(dir + "/score_rev.json", R"({"rev":"storageTestsRev1","kept":true})");
    const QStringList recordings = { "StorageTests_1_A_60.mp3", "StorageTests_1_B_70.mp3", "StorageTests_2_C_60.mp3" };
    for (const QString& name : recordings)
        putFile(dir + "/audio/" + name, "old");
    putFile(dir + "/images/old.png", "old");
    putFile(dir + "/clicks/st-a_click.json", "[]");

    const Result<Score> setUp = setupScore(*current, storage->addresses());
    ASSERT_TRUE(setUp.ok());
    QStringList marked;
    for (const Section& section : PersistentDataController::getSectionsToUpdate(*setUp))
        marked.append(section.key);
    // "updateRequired": false counts as marked; only an absent flag leaves a section out.
    EXPECT_EQ(marked, QStringList({ "st-a", "st-b" }));

    const std::optional<InitScore> updated = wait(storage->updateScore(storageScoreId, storageScoreRev));
    ASSERT_TRUE(updated);
    EXPECT_EQ(updated->rev, storageScoreRev);
    EXPECT_EQ(fileBytes(root + "/score_" + storageScoreId + ".json"), compactJson(current->toJson()));
    EXPECT_EQ(QDir(dir + "/audio").entryList(QDir::Files), QStringList { "StorageTests_2_C_60.mp3" });
    EXPECT_EQ(QDir(dir + "/images").entryList(QDir::Files),
              QStringList({ "5707a0e5e7a0e5e7a0e5e7a0e5e7a0e5e7a0e5e7-64x32.png",
                            "5707a0e5e7a0e5e7a0e5e7a0e5e7a0e5e7a0e5e7-64x32.png.verified" }));
    EXPECT_FALSE(QFileInfo::exists(dir + "/clicks"));
    EXPECT_EQ(fileBytes(dir + "/score_rev.json"), R"({"rev":"storageTestsRev2","kept":true})");
}

TEST_F(MediaCacheTest, UpdateWithoutADocumentLeavesTheCacheAsItWas)
{
    putFile(root + "/score_gone-score.json", "{}");
    putFile(root + "/gone-score/score_rev.json", R"({"rev":"a"})");
    putFile(root + "/gone-score/images/i.png", "x");
    EXPECT_FALSE(wait(storage->updateScore("gone-score", "b")).has_value());
    EXPECT_EQ(fileBytes(root + "/score_gone-score.json"), "{}");
    EXPECT_EQ(fileBytes(root + "/gone-score/score_rev.json"), R"({"rev":"a"})");
    EXPECT_TRUE(QFileInfo::exists(root + "/gone-score/images/i.png"));
}

} // namespace
} // namespace quorvel::test
