// The service's chunked answers: a body of unknown size that arrives whole, and one whose
// closing chunk never comes, which a client must see as broken.
#include "support/content_service.h"

#include <QDir>
#include <QFile>
#include <QTcpSocket>

#include <optional>

#include <gtest/gtest.h>

namespace quorvel {
namespace {

namespace service = test::service;

class ChunkedControl : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString name = QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Several chunks' worth, so that the framing between chunks is exercised.
        for (int i = 0; i < 40000; ++i)
            full.append(char((i * 13 + 5) % 256));
        QDir storage(service::dataDir() + QStringLiteral("/storage"));
        ASSERT_TRUE(storage.mkpath(QStringLiteral("content-service-tests")));
        QFile file(storage.filePath(QStringLiteral("content-service-tests/chunked-") + name + QStringLiteral(".bin")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(full);
        controlled = QStringLiteral("/storage/v1/object/public/content-service-tests/chunked-") + name
            + QStringLiteral(".bin");
    }

    void TearDown() override { service::reset(controlled); }

    // The whole answer to a GET, as the bytes came until the service closed the connection.
    static QByteArray rawGet(const QString& path)
    {
        const QUrl base(service::baseUrl());
        QTcpSocket socket;
        socket.connectToHost(base.host(), quint16(base.port()));
        if (!socket.waitForConnected(10000))
            return {};
        socket.write("GET " + path.toUtf8() + " HTTP/1.1\r\nHost: " + base.authority().toUtf8() + "\r\n\r\n");
        QByteArray answer;
        while (socket.state() == QAbstractSocket::ConnectedState && socket.waitForReadyRead(10000))
            answer.append(socket.readAll());
        answer.append(socket.readAll());
        return answer;
    }

    QByteArray full;
    QString controlled;
};

TEST_F(ChunkedControl, WholeBodyArrivesWithoutALength)
{
    service::chunked(controlled);
    const service::Response response = service::get(controlled);
    EXPECT_EQ(response.error, QNetworkReply::NoError);
    EXPECT_EQ(response.status, 200);
    EXPECT_FALSE(response.headers.contains("content-length"));
    EXPECT_EQ(response.headers.value("transfer-encoding"), QByteArray("chunked"));
    EXPECT_EQ(response.body, full);
}

// Read off the wire: whether a client sees the cut as an error depends on how the bytes and the
// end of the connection reach it (Qt 6.4 takes it for a whole body when both arrive in one read),
// so the answer itself is checked: the chunks up to the cut, the size line of the next chunk,
// and never the closing chunk.
TEST_F(ChunkedControl, CutBodyEndsWithoutItsClosingChunk)
{
    for (const int cut : { 0, 1000, 20000 }) {
        service::chunked(controlled, cut);
        const QByteArray answer = rawGet(controlled);
        const qsizetype headEnd = answer.indexOf("\r\n\r\n");
        ASSERT_GT(headEnd, 0) << cut;
        const QByteArray head = answer.left(headEnd).toLower();
        EXPECT_TRUE(head.startsWith("http/1.1 200")) << cut;
        EXPECT_TRUE(head.contains("transfer-encoding: chunked")) << cut;
        EXPECT_FALSE(head.contains("content-length")) << cut;
        // The chunks: a size line, that many bytes, CRLF; the last size line has no bytes after it.
        QByteArray body;
        qsizetype at = headEnd + 4;
        std::optional<qsizetype> announced;
        while (at < answer.size()) {
            const qsizetype lineEnd = answer.indexOf("\r\n", at);
            ASSERT_GT(lineEnd, at) << cut;
            bool ok = false;
            const qsizetype size = answer.mid(at, lineEnd - at).toLongLong(&ok, 16);
            ASSERT_TRUE(ok) << cut;
            at = lineEnd + 2;
            if (at >= answer.size()) {
                announced = size;
                break;
            }
            body.append(answer.mid(at, size));
            at += size + 2;
        }
        EXPECT_EQ(body, full.left(cut)) << cut;
        ASSERT_TRUE(announced) << cut << ": the answer ends without the size line of the chunk that never comes";
        EXPECT_GT(*announced, 0) << cut << ": a closing chunk was sent";
    }
}

TEST_F(ChunkedControl, MalformedChunkedControlsAreRefused)
{
    EXPECT_THROW(service::control({ { "path", controlled }, { "chunked", "yes" } }), std::runtime_error);
    EXPECT_THROW(service::control({ { "path", controlled }, { "chunked", true }, { "status", 500 } }),
                 std::runtime_error);
    EXPECT_EQ(service::get(controlled).status, 200);
}

} // namespace
} // namespace quorvel
