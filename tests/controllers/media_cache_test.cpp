// The read-through cache of recordings, click tracks and images, with the service's test
// controls cutting bodies and refusing files.
#include "storage_fixture.h"

#include "platform/background_work.h"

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
    MediaCache& media() { return storage->media(); }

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
            ASSERT_TRUE(wait(media().writeAudioFile("s1", "recording.mp3", *c.cached)).ok()) << c.name;
        }
        if (c.control != 0)
            control("http/recording.mp3", c.control);
        messages.clear();
        const AudioFile file = wait(media().readAudioFile("s1", "recording.mp3", address("http/recording.mp3")));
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
    EXPECT_EQ(wait(media().readAudioFile("s1", "recording.mp3", address("http/recording.mp3"))).bytes, fixtureRecording);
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
            ASSERT_TRUE(wait(media().writeAudioFile("s1", "recording.mp3", otherRecording)).ok()) << c.name;
        }
        if (c.control != 0)
            control("http/recording.mp3", c.control);
        const CachedAudio file = wait(media().cacheAudioFile("s1", "recording.mp3", address("http/recording.mp3")));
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
            ASSERT_TRUE(wait(media().writeAudioFile("s1", "recording.mp3", otherRecording)).ok()) << c.name;
        }
        // The pool's threads are kept busy until the storage is gone, so that the check of the
        // cached file cannot end before it.
        QSemaphore held;
        QThreadPool& pool = backgroundPool();
        const int threads = pool.maxThreadCount();
        for (int i = 0; i < threads; ++i)
            pool.start([&held] { held.acquire(); });
        QCoro::Task<AudioFile> reading = media().readAudioFile("s1", "recording.mp3", address("http/recording.mp3"));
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
        const AudioFile file = wait(media().readAudioFile("s1", "recording.mp3", address("http/recording.mp3")));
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
        stalled = co_await media().readAudioFile("s1", "recording.mp3", address("http/recording.mp3"));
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

    const AudioFile clean = wait(media().readAudioFile("s1", "recording.mp3", address("http/recording.mp3")));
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
        return wait(from.media().readAudioFile("s1", "recording.mp3", address("http/recording.mp3")));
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
    EXPECT_TRUE(wait(offline->media().readAudioFile("s1", "recording.mp3", offlineSettings.storageBase + "x.mp3")).bytes.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(cached));
    EXPECT_FALSE(QFileInfo::exists(record));
}

TEST_F(MediaCacheTest, RemoteNamesThatWouldLeaveTheirDirectoryAreRefused)
{
    putFile(documents.path() + "/victim.mp3", "keep");
    for (const QString& name : { QString(), QString(".."), QString("../victim.mp3"), QString("a/b.mp3") }) {
        const AudioFile file = wait(media().readAudioFile("s1", name, address("http/recording.mp3")));
        EXPECT_TRUE(file.bytes.isEmpty()) << name.toStdString();
        EXPECT_FALSE(wait(media().cacheAudioFile("s1", name, address("http/recording.mp3"))).available) << name.toStdString();
        EXPECT_FALSE(wait(media().writeAudioFile("s1", name, "x")).ok()) << name.toStdString();
        EXPECT_TRUE(wait(media().readClickJsonFile("s1", name, address("http/clicks.json")))->isEmpty()) << name.toStdString();
    }
    wait(media().deleteAudio("../..", "victim"));
    wait(media().deleteAudio("s1", ""));
    EXPECT_EQ(fileBytes(documents.path() + "/victim.mp3"), "keep");
    EXPECT_TRUE(QDir(root + "/s1/clicks").entryList(QDir::Files).isEmpty());
}

TEST_F(MediaCacheTest, ClickTracks)
{
    const QString file = root + "/s1/clicks/st-x_click.json";
    // Downloaded: given as received and stored.
    const Result<QList<ClickData>> downloaded = wait(media().readClickJsonFile("s1", "st-x", address("http/clicks.json")));
    ASSERT_TRUE(downloaded.ok());
    EXPECT_EQ(downloaded->first(), (ClickData { 120, 1 }));
    EXPECT_EQ(downloaded->size(), 3);
    EXPECT_EQ(fileBytes(file), R"([{"time":120,"beat":1},{"time":620,"beat":2},{"time":1120,"beat":3}])");
    // Read back from the file: a first beat at time 0 is put in front.
    const Result<QList<ClickData>> stored = wait(media().readClickJsonFile("s1", "st-x", address("http/clicks.json")));
    ASSERT_TRUE(stored.ok());
    EXPECT_EQ(stored->size(), 4);
    EXPECT_EQ(stored->first(), (ClickData { 0, 0 }));

    // A stored track that reads as no beats gives an empty list and stays.
    putFile(file, "[]");
    Result<QList<ClickData>> read = wait(media().readClickJsonFile("s1", "st-x", address("http/clicks.json")));
    ASSERT_TRUE(read.ok());
    EXPECT_TRUE(read->isEmpty());
    EXPECT_EQ(fileBytes(file), "[]");
    // One that is not JSON of beats is deleted and fetched again.
    for (const QByteArray& content : { QByteArray("[{"), QByteArray(R"([{"time":0}])"), QByteArray("<html>") }) {
        QFile::remove(file + ".verified");
        putFile(file, content);
        read = wait(media().readClickJsonFile("s1", "st-x", address("http/clicks.json")));
        ASSERT_TRUE(read.ok()) << content.toStdString();
        EXPECT_EQ(read->size(), 3) << content.toStdString();
        EXPECT_EQ(fileBytes(file), R"([{"time":120,"beat":1},{"time":620,"beat":2},{"time":1120,"beat":3}])");
    }

    // Refused downloads store nothing; broken ones are errors and store nothing either.
    const QString other = root + "/s1/clicks/st-y_click.json";
    control("http/clicks.json", -404);
    EXPECT_TRUE(wait(media().readClickJsonFile("s1", "st-y", address("http/clicks.json")))->isEmpty());
    control("http/clicks.json", 10);
    EXPECT_FALSE(wait(media().readClickJsonFile("s1", "st-y", address("http/clicks.json"))).ok());
    service::reset(storagePath("http/clicks.json"));
    service::replaceBody(storagePath("http/clicks.json"), "<html><body>Not here</body></html>");
    EXPECT_FALSE(wait(media().readClickJsonFile("s1", "st-y", address("http/clicks.json"))).ok());
    EXPECT_FALSE(QFileInfo::exists(other));
}

TEST_F(MediaCacheTest, AnIdenticalClickTrackLeavesTheFileUntouched)
{
    const QDateTime past = QDateTime::currentDateTimeUtc().addDays(-3);
    auto age = [&](const QString& path) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(past, QFileDevice::FileModificationTime));
    };
    auto modified = [](const QString& path) { return QFileInfo(path).lastModified().toSecsSinceEpoch(); };

    const QList<ClickData> clicks = { { 0, 1 }, { 500, 2 } };
    ASSERT_TRUE(wait(media().writeClickJsonFile("s1", "k", clicks)).ok());
    const QString clickFile = *media().jsonClickFile("s1", "k");
    age(clickFile);
    EXPECT_EQ(*wait(media().writeClickJsonFile("s1", "k", clicks)), clicks);
    EXPECT_EQ(modified(clickFile), past.toSecsSinceEpoch());
    ASSERT_TRUE(wait(media().writeClickJsonFile("s1", "k", { { 0, 1 } })).ok());
    EXPECT_NE(modified(clickFile), past.toSecsSinceEpoch());
}

TEST_F(MediaCacheTest, ImagesAreReadThroughTheCache)
{
    const QString ref = "image-7b2c3d4e5f60718293a4b5c6d7e8f90123456789-64x32-png";
    const QString name = "7b2c3d4e5f60718293a4b5c6d7e8f90123456789-64x32.png";
    const QString cdnPath = "/images/" + service::projectId() + "/production/" + name;
    const QString expected = root + "/s1/images/" + name;
    controlled.append(cdnPath);

    service::answerStatus(cdnPath, 404);
    Result<QString> file = wait(media().readImageFile("s1", ref));
    ASSERT_TRUE(file.ok());
    EXPECT_EQ(*file, expected);
    EXPECT_FALSE(QFileInfo::exists(expected));

    service::cutBody(cdnPath, 20, true);
    EXPECT_FALSE(wait(media().readImageFile("s1", ref)).ok());
    EXPECT_FALSE(QFileInfo::exists(expected));

    // Answers that are no image store nothing either, and the next read asks again.
    for (const bool html : { true, false }) {
        if (html)
            service::replaceBody(cdnPath, "<html><body>Sign in</body></html>");
        else
            service::announceLength(cdnPath, 30, 30);
        file = wait(media().readImageFile("s1", ref));
        ASSERT_TRUE(file.ok());
        EXPECT_FALSE(QFileInfo::exists(expected)) << html;
    }

    // A cached file that is no image is deleted and fetched again.
    service::reset(cdnPath);
    putFile(expected, "<html></html>");

    file = wait(media().readImageFile("s1", ref));
    ASSERT_TRUE(file.ok());
    EXPECT_EQ(fileBytes(expected),
              fileBytes(QStringLiteral(QUORVEL_SOURCE_DIR "/tests/fixtures/service-data/images/") + name));
    // Cached now: served from disk even when the CDN refuses.
    service::answerStatus(cdnPath, 500);
    EXPECT_EQ(*wait(media().readImageFile("s1", ref)), expected);
    EXPECT_TRUE(QFileInfo::exists(expected));
}

TEST_F(MediaCacheTest, DeleteAudioMatchesTheSectionNameInFileNames)
{
    for (const char* name : { "P_1_B_60.mp3", "P_1_B_60.mp3.verified", "P_1_B_70_s.mp3", "P_1_AB_60.mp3", "P_1_A_60.mp3",
                              "P_1_A_60.mp3.verified", "P_2_C_60.mp3" })
        putFile(audioPath(name), "x");
    wait(media().deleteAudio("s1", "B"));
    // A recording's record goes with it.
    EXPECT_EQ(QDir(root + "/s1/audio").entryList(QDir::Files),
              QStringList({ "P_1_A_60.mp3", "P_1_A_60.mp3.verified", "P_2_C_60.mp3" }));
}

} // namespace
} // namespace quorvel::test
