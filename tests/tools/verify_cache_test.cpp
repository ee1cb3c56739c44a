// quorvel-tool verify-cache checks every cached file to the byte: files and records that agree
// pass, files cached before records were kept are verified and recorded, files that fail (cut,
// not of their kind, changed after their verification) are deleted with their records, and
// records without a file go. The cheap check on every use does not see a change that keeps the
// size and the time; the hash in the record does.
#include "controllers/cache_verification.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <map>

namespace quorvel {
namespace {

QByteArray fixture(const char* relative)
{
    QFile file(QStringLiteral(QUORVEL_SOURCE_DIR "/tests/fixtures/service-data/") + QLatin1String(relative));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void put(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

TEST(VerifyCacheTool, ChecksEveryCachedFileToTheByte)
{
    QTemporaryDir documents;
    const QString score = documents.path() + "/quorvel/s1";
    const QByteArray recording = fixture("storage/storage-tests/http/recording.mp3");
    ASSERT_FALSE(recording.isEmpty());

    put(score + "/audio/good.mp3", recording);
    ASSERT_TRUE(writeVerificationRecord(score + "/audio/good.mp3", CachedKind::recording).ok());
    put(score + "/audio/old.mp3", recording);
    put(score + "/audio/cut.mp3", recording.left(recording.size() - 100));
    put(score + "/audio/gone.mp3.verified", "{}");
    put(score + "/clicks/k_click.json", "[{");
    put(score + "/images/page.png", "<html></html>");

    // Damage inside a frame that keeps the size and the time: the check on every use cannot see
    // it, the hash can.
    const QString damaged = score + "/audio/damaged.mp3";
    put(damaged, recording);
    ASSERT_TRUE(writeVerificationRecord(damaged, CachedKind::recording).ok());
    const QDateTime time = QFileInfo(damaged).fileTime(QFileDevice::FileModificationTime);
    QByteArray changed = recording;
    changed[changed.size() - 10] = char(changed[changed.size() - 10] ^ 0x5a);
    put(damaged, changed);
    {
        QFile file(damaged);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
    }
    EXPECT_EQ(checkCachedFile(damaged, CachedKind::recording), CachedState::verified);

    QProcess tool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QUORVEL_DOCUMENTS_DIR", documents.path());
    tool.setProcessEnvironment(environment);
    tool.start(QStringLiteral(QUORVEL_BINARY_DIR "/tools/quorvel-tool/quorvel-tool"), { "verify-cache" });
    ASSERT_TRUE(tool.waitForFinished(60000));
    EXPECT_EQ(tool.exitCode(), 1) << tool.readAllStandardError().toStdString();

    std::map<std::string, std::string> outcomes;
    nlohmann::json counts;
    for (const QByteArray& line : tool.readAllStandardOutput().split('\n')) {
        if (line.isEmpty())
            continue;
        const nlohmann::json json = nlohmann::json::parse(line.toStdString());
        if (json.contains("path"))
            outcomes[QFileInfo(QString::fromStdString(json["path"].get<std::string>())).fileName().toStdString()]
                = json["outcome"].get<std::string>();
        else
            counts = json;
    }
    const std::map<std::string, std::string> expected {
        { "old.mp3", "recorded" },       { "cut.mp3", "removed" },       { "damaged.mp3", "removed" },
        { "gone.mp3", "orphan" },        { "k_click.json", "removed" },  { "page.png", "removed" },
    };
    EXPECT_EQ(outcomes, expected);
    EXPECT_EQ(counts, nlohmann::json({ { "verified", 1 }, { "recorded", 1 }, { "removed", 4 }, { "orphan", 1 } }));

    QStringList left = QDir(score + "/audio").entryList(QDir::Files);
    EXPECT_EQ(left, QStringList({ "good.mp3", "good.mp3.verified", "old.mp3", "old.mp3.verified" }));
    EXPECT_TRUE(QDir(score + "/clicks").entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(QDir(score + "/images").entryList(QDir::Files).isEmpty());
}

} // namespace
} // namespace quorvel
