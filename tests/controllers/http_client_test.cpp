// The shared HTTP client against the local content service: answers with their status, bodies
// that are cut short, and downloads to a file that only appear when complete.
#include "storage_fixture.h"

#include <QTimer>

namespace quorvel::test {
namespace {

class HttpClientTest : public StorageTest {
protected:
    void TearDown() override
    {
        for (const char* name : { "http/recording-cut.mp3", "http/recording-stall.mp3" })
            service::reset(storagePath(name));
    }
    QUrl address(const char* relative) const { return QUrl(settings.storageBase + "storage-tests/" + relative); }
};

TEST_F(HttpClientTest, GetGivesStatusHeadersAndBody)
{
    struct Case {
        const char* path;
        int status;
    };
    const Case cases[] = { { "http/recording.mp3", 200 }, { "http/missing.mp3", 404 } };
    for (const Case& c : cases) {
        const HttpResponse response = wait(http.get(address(c.path)));
        EXPECT_TRUE(response.completed()) << c.path << response.error.toStdString();
        EXPECT_EQ(response.status, c.status) << c.path;
        EXPECT_EQ(response.header("content-length").value_or(""), QByteArray::number(response.body.size())) << c.path;
    }
    EXPECT_EQ(wait(http.get(address("http/recording.mp3"))).body, fileBytes(storageFixtureFile("http/recording.mp3")));
}

TEST_F(HttpClientTest, BodyShorterThanItsLengthIsAFailure)
{
    service::cutBody(storagePath("http/recording-cut.mp3"), 100, true);
    const HttpResponse response = wait(http.get(address("http/recording-cut.mp3")));
    EXPECT_FALSE(response.completed());
    EXPECT_FALSE(response.ok());
    EXPECT_FALSE(response.error.isEmpty());
}

TEST_F(HttpClientTest, NoConnectionIsAFailure)
{
    const HttpResponse response = wait(http.get(QUrl("http://127.0.0.1:1/nothing")));
    EXPECT_FALSE(response.completed());
    EXPECT_EQ(response.status, 0);
}

TEST_F(HttpClientTest, PostGivesTheAnswerWithItsStatus)
{
    // The storage only answers reads; the refusal arrives as a complete answer.
    const HttpResponse response = wait(http.postJson(address("http/recording.mp3"), R"({"a":1})"));
    EXPECT_TRUE(response.completed());
    EXPECT_EQ(response.status, 405);
    EXPECT_TRUE(response.text().contains("GET"));
}

TEST_F(HttpClientTest, DownloadWritesTheFileOnlyWhenComplete)
{
    const QString target = documents.filePath("download.bin");
    qint64 lastReceived = -1;
    const HttpDownloadResult done = wait(http.download(address("http/recording.mp3"), target,
                                                       [&](qint64 received, qint64) { lastReceived = received; }));
    EXPECT_TRUE(done.ok()) << done.error.toStdString();
    EXPECT_EQ(fileBytes(target), fileBytes(storageFixtureFile("http/recording.mp3")));
    EXPECT_EQ(lastReceived, fileBytes(storageFixtureFile("http/recording.mp3")).size());

    // A cut body or a missing file leaves the earlier file as it was.
    service::cutBody(storagePath("http/recording-cut.mp3"), 100, true);
    struct Case {
        const char* path;
    };
    for (const Case& c : { Case { "http/recording-cut.mp3" }, Case { "http/missing.mp3" } }) {
        const HttpDownloadResult failed = wait(http.download(address(c.path), target));
        EXPECT_FALSE(failed.ok()) << c.path;
        EXPECT_EQ(fileBytes(target), fileBytes(storageFixtureFile("http/recording.mp3"))) << c.path;
    }
    EXPECT_EQ(QDir(documents.path()).entryList(QDir::Files), QStringList { "download.bin" });
}

TEST_F(HttpClientTest, CancelledDownloadLeavesNoFile)
{
    service::stall(storagePath("http/recording-stall.mp3"));
    const QString target = documents.filePath("stalled.bin");
    auto cancel = std::make_shared<HttpCancel>();
    auto task = http.download(address("http/recording-stall.mp3"), target, {}, cancel);
    // The request is on its way and gets no answer; the owner gives up.
    QTimer::singleShot(0, cancel.get(), [&] { cancel->cancel(); });
    const HttpDownloadResult result = wait(std::move(task));
    EXPECT_EQ(result.error, "cancelled");
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_TRUE(QDir(documents.path()).entryList(QDir::Files).isEmpty());
}

} // namespace
} // namespace quorvel::test
