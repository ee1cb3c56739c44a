// The shared HTTP client against the local content service: answers with their status, bodies
// that are cut short, and downloads to a file that only appear when complete.
#include "storage_fixture.h"

#include <QDeadlineTimer>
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
    EXPECT_EQ(response.failure, HttpFailure::unreachable);
    EXPECT_EQ(response.reason(), QStringLiteral("the server could not be reached"));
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

TEST_F(HttpClientTest, CancelledDownloadLeavesNoFileAndLetsGoOfItsConnection)
{
    // No answer at all, or part of the body and then silence (an installer cancelled half way).
    struct Case {
        const char* name;
        QJsonObject control;
    };
    const QString path = storagePath("http/recording-stall.mp3");
    const Case cases[] = {
        { "no answer", { { "path", path }, { "stall", true } } },
        { "part of the body", { { "path", path }, { "cutAfter", 100 }, { "withLength", true }, { "stall", true } } },
    };
    for (const Case& c : cases) {
        service::control(c.control);
        const QString target = documents.filePath("stalled.bin");
        auto cancel = std::make_shared<HttpCancel>();
        const bool answers = c.control.contains("cutAfter");
        // The owner gives up once the request is on its way, or once some of the body is in.
        if (!answers)
            QTimer::singleShot(0, cancel.get(), [&] { cancel->cancel(); });
        const HttpDownloadResult result = wait(http.download(address("http/recording-stall.mp3"), target,
                                                             [&](qint64 received, qint64) {
                                                                 if (answers && received > 0)
                                                                     cancel->cancel();
                                                             },
                                                             cancel));
        EXPECT_EQ(result.error, "cancelled") << c.name;
        EXPECT_FALSE(QFileInfo::exists(target)) << c.name;
        EXPECT_TRUE(QDir(documents.path()).entryList(QDir::Files).isEmpty()) << c.name;

        // The connection is closed by the client, not left for the next request to stumble on.
        int open = -1;
        for (QDeadlineTimer deadline(10000); !deadline.hasExpired() && open != 0;) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            open = service::stalledConnections(path);
        }
        EXPECT_EQ(open, 0) << c.name;
        service::reset(path);
    }
}

} // namespace
} // namespace quorvel::test
