// The service's test controls: a path made to answer a status, a body cut with and without its
// length, a stalled answer ended by a reset, a trickled answer that comes as it is released,
// and a control limited to a number of requests.
#include "support/content_service.h"

#include <QTcpSocket>

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace quorvel {
namespace {

namespace service = test::service;

const QString untouched = QStringLiteral("/storage/v1/object/public/content-service-tests/page%20two.txt");

// Tests run side by side against one service, so each one controls a file of its own, made in
// the service's storage folder for it.
class ContentServiceControls : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString name = QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name());
        for (int i = 0; i < 3000; ++i)
            full.append(char((i * 7 + 3) % 256));
        QDir storage(service::dataDir() + QStringLiteral("/storage"));
        ASSERT_TRUE(storage.mkpath(QStringLiteral("content-service-tests")));
        QFile file(storage.filePath(QStringLiteral("content-service-tests/") + name + QStringLiteral(".bin")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(full);
        controlled = QStringLiteral("/storage/v1/object/public/content-service-tests/") + name + QStringLiteral(".bin");
    }

    void TearDown() override { service::reset(controlled); }

    QByteArray full;
    QString controlled;
};

TEST_F(ContentServiceControls, StatusIsAnsweredOnThatPathOnlyUntilReset)
{
    for (const int status : { 500, 503, 404, 401 }) {
        service::answerStatus(controlled, status);
        EXPECT_EQ(service::get(controlled).status, status);
        EXPECT_EQ(service::get(untouched).status, 200);
    }
    service::reset(controlled);
    const service::Response after = service::get(controlled);
    EXPECT_EQ(after.status, 200);
    EXPECT_EQ(after.body, full);
}

TEST_F(ContentServiceControls, CutBodyWithAndWithoutItsLength)
{
    // Announced length, fewer bytes: the client sees the connection end too early.
    service::cutBody(controlled, 1000, true);
    const service::Response withLength = service::get(controlled);
    EXPECT_NE(withLength.error, QNetworkReply::NoError);
    EXPECT_EQ(withLength.headers.value("content-length"), QByteArray("3000"));
    EXPECT_TRUE(full.startsWith(withLength.body));
    EXPECT_LE(withLength.body.size(), 1000);

    // No length: the short body looks complete to the client.
    service::cutBody(controlled, 1000, false);
    const service::Response withoutLength = service::get(controlled);
    EXPECT_EQ(withoutLength.error, QNetworkReply::NoError);
    EXPECT_EQ(withoutLength.status, 200);
    EXPECT_FALSE(withoutLength.headers.contains("content-length"));
    EXPECT_EQ(withoutLength.body, full.left(1000));
}

TEST_F(ContentServiceControls, AnnouncedLengthOfTheTestsChoosing)
{
    // A short body under a length that matches it: complete as far as the client can tell.
    service::announceLength(controlled, 1000, 1000);
    const service::Response shortBody = service::get(controlled);
    EXPECT_EQ(shortBody.error, QNetworkReply::NoError);
    EXPECT_EQ(shortBody.headers.value("content-length"), QByteArray("1000"));
    EXPECT_EQ(shortBody.body, full.left(1000));

    // The whole body under a smaller length: the client reads only as many bytes as announced.
    service::announceLength(controlled, -1, 2000);
    const service::Response smaller = service::get(controlled);
    EXPECT_EQ(smaller.error, QNetworkReply::NoError);
    EXPECT_EQ(smaller.headers.value("content-length"), QByteArray("2000"));
    EXPECT_EQ(smaller.body, full.left(2000));
}

TEST_F(ContentServiceControls, ReplacedBodyComesWithStatus200AndItsType)
{
    service::replaceBody(controlled, QStringLiteral("<html><body>Sign in</body></html>"));
    const service::Response page = service::get(controlled);
    EXPECT_EQ(page.status, 200);
    EXPECT_EQ(page.body, QByteArray("<html><body>Sign in</body></html>"));
    EXPECT_EQ(page.headers.value("content-type"), QByteArray("text/html"));
}

TEST_F(ContentServiceControls, StalledAnswerNeverComesUntilTheResetDropsIt)
{
    service::stall(controlled);
    QNetworkAccessManager manager;
    QNetworkReply* reply = manager.get(QNetworkRequest(service::url(controlled)));
    bool finished = false;
    QObject::connect(reply, &QNetworkReply::finished, [&] { finished = true; });

    // Once the service has seen the request, other requests are still answered while this one waits.
    QJsonArray seen;
    for (int attempt = 0; attempt < 500 && seen.isEmpty(); ++attempt)
        seen = service::requests(controlled);
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(service::get(untouched).status, 200);
    EXPECT_FALSE(finished);

    service::reset(controlled);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!finished)
        loop.exec();
    // The dropped connection ends the request; Qt may send it once more on a new connection,
    // which the service, no longer stalled, then answers in full.
    EXPECT_TRUE(finished);
    if (reply->error() == QNetworkReply::NoError) {
        EXPECT_EQ(reply->readAll(), full);
    }
    reply->deleteLater();
}

TEST_F(ContentServiceControls, TrickledBodyComesOnlyAsItIsReleased)
{
    service::trickle(controlled);
    const QUrl base(service::baseUrl());
    QTcpSocket socket;
    socket.connectToHost(base.host(), quint16(base.port()));
    ASSERT_TRUE(socket.waitForConnected(5000));
    socket.write("GET " + controlled.toUtf8() + " HTTP/1.1\r\nHost: " + base.authority().toUtf8() + "\r\n\r\n");
    QByteArray all;
    while (!all.contains("\r\n\r\n") && socket.waitForReadyRead(5000))
        all += socket.readAll();
    const qsizetype split = all.indexOf("\r\n\r\n");
    ASSERT_GE(split, 0) << "the headers come at once";
    EXPECT_TRUE(all.left(split).contains("Content-Length: 3000"));
    EXPECT_EQ(all.size(), split + 4) << "no byte of the body before a release";

    // Each release sends exactly that many bytes more; the last one ends the answer.
    QByteArray body;
    for (const int bytes : { 1, 999, 1500, 600 }) {
        ASSERT_EQ(service::release(controlled, bytes), 1);
        const qsizetype expected = std::min<qsizetype>(body.size() + bytes, full.size());
        // The release's own request may already have let the socket take the bytes in.
        body += socket.readAll();
        while (body.size() < expected && socket.waitForReadyRead(5000))
            body += socket.readAll();
        EXPECT_EQ(body, full.left(expected));
    }
    EXPECT_TRUE(socket.state() != QAbstractSocket::ConnectedState || socket.waitForDisconnected(5000));
    EXPECT_EQ(service::release(controlled, 1), 0) << "the ended answer is let go";
}

TEST_F(ContentServiceControls, ControlWithACountAppliesToThatManyRequests)
{
    service::control({ { "path", controlled }, { "status", 502 }, { "times", 2 } });
    EXPECT_EQ(service::get(controlled).status, 502);
    EXPECT_EQ(service::get(controlled).status, 502);
    EXPECT_EQ(service::get(controlled).status, 200);
}

TEST_F(ContentServiceControls, RequestsAreRecordedWithoutTheirHeaders)
{
    service::reset(controlled);
    QNetworkRequest request(service::url(controlled + QStringLiteral("?x=1")));
    request.setRawHeader("Authorization", "Bearer " + service::token().toUtf8());
    ASSERT_EQ(service::send("GET", request).status, 200);
    const QJsonArray seen = service::requests(controlled);
    ASSERT_EQ(seen.size(), 1);
    const QJsonObject entry = seen.at(0).toObject();
    EXPECT_EQ(entry.value(QStringLiteral("method")).toString(), QStringLiteral("GET"));
    EXPECT_EQ(entry.value(QStringLiteral("query")).toString(), QStringLiteral("?x=1"));
    EXPECT_TRUE(entry.value(QStringLiteral("authorization")).toBool());
    EXPECT_FALSE(QJsonDocument(seen).toJson().contains(service::token().toUtf8()));
}

TEST_F(ContentServiceControls, MalformedControlsAreRefused)
{
    struct Case {
        const char* name;
        QJsonObject control;
    };
    const Case cases[] = {
        { "no path", { { "status", 500 } } },
        { "relative path", { { "path", "storage/x" }, { "status", 500 } } },
        { "no fault", { { "path", controlled } } },
        { "status out of range", { { "path", controlled }, { "status", 99 } } },
        { "negative cut", { { "path", controlled }, { "cutAfter", -1 } } },
        { "negative length", { { "path", controlled }, { "length", -1 } } },
        { "body that is not a text", { { "path", controlled }, { "body", 3 } } },
        { "trickle of no bytes", { { "path", controlled }, { "trickle", QJsonObject { { "bytes", 0 } } } } },
        { "trickle with a negative pace", { { "path", controlled }, { "trickle", QJsonObject { { "everyMs", -5 } } } } },
    };
    for (const Case& c : cases)
        EXPECT_THROW(service::control(c.control), std::runtime_error) << c.name;
    EXPECT_EQ(service::get(controlled).status, 200);
}

} // namespace
} // namespace quorvel
