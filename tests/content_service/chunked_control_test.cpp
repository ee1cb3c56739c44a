// The service's chunked answers: a body of unknown size that arrives whole, and one whose
// closing chunk never comes, which a client must see as broken.
#include "support/content_service.h"

#include <QDir>
#include <QFile>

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

TEST_F(ChunkedControl, CutBodyEndsWithoutItsClosingChunk)
{
    for (const int cut : { 0, 1000, 20000 }) {
        service::chunked(controlled, cut);
        const service::Response response = service::get(controlled);
        EXPECT_NE(response.error, QNetworkReply::NoError) << cut;
        EXPECT_FALSE(response.headers.contains("content-length")) << cut;
        EXPECT_TRUE(full.startsWith(response.body)) << cut;
        EXPECT_LE(response.body.size(), cut);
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
