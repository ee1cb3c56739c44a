// The practice log files: one per score under the data root, written whole; a log that cannot be
// read is set aside under a name of its own, with its bytes, and a new one begins.
#include "support/files.h"

#include "controllers/practice_log_store.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quorvel {
namespace {

using test::makeFile;

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

PracticeLog someLog(const QString& scoreId)
{
    PracticeLog log(scoreId);
    PracticePass pass;
    pass.movementKey = QStringLiteral("m1");
    pass.sectionKey = QStringLiteral("a");
    pass.day = QDate(2026, 3, 14);
    pass.playedMs = { { 84, 20000 } };
    pass.passTempo = 84;
    pass.clean = true;
    log.addPass(pass);
    return log;
}

TEST(PracticeLogStore, ALogIsWrittenWholeAndReadBack)
{
    QTemporaryDir root;
    const PracticeLogStore store(root.path());
    EXPECT_EQ(*store.path("score-1"), root.path() + "/score-1/practice_log.json");

    // None yet: an empty log, and nothing made on disk by reading.
    const Result<PracticeLogStore::Read> none = store.read("score-1");
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->log.isEmpty());
    EXPECT_EQ(none->log.scoreId(), "score-1");
    EXPECT_TRUE(none->problem.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(root.path() + "/score-1"));

    ASSERT_TRUE(store.write(someLog("score-1")));
    const Result<PracticeLogStore::Read> read = store.read("score-1");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->log, someLog("score-1"));
    EXPECT_TRUE(read->setAsidePath.isEmpty());
    EXPECT_EQ(QDir(root.path() + "/score-1").entryList(QDir::Files | QDir::Hidden), QStringList { "practice_log.json" });

    for (const char* refused : { "../x", "", "a/b" }) {
        EXPECT_FALSE(store.path(refused)) << refused;
        EXPECT_FALSE(store.read(refused)) << refused;
    }
}

TEST(PracticeLogStore, AnUnreadableLogIsSetAsideWithItsBytesAndANewOneBegins)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* problem;
    };
    const QByteArray tooLarge(int(PracticeLogStore::kMaxFileBytes) + 1, ' ');
    const Case cases[] = {
        { "not JSON", "{\"version\":1,", "invalid JSON" },
        { "not a log", "{\"version\":1,\"scoreId\":\"score-1\"}", "days: missing" },
        { "a newer version", "{\"version\":7,\"scoreId\":\"score-1\",\"days\":[]}", "version 7 is newer" },
        { "another score's", "{\"version\":1,\"scoreId\":\"score-2\",\"days\":[]}", "the log of another score (score-2)" },
        { "too large", tooLarge, "larger than 32 MB" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir root;
        const PracticeLogStore store(root.path());
        makeFile(*store.path("score-1"), c.bytes);
        const Result<PracticeLogStore::Read> read = store.read("score-1");
        ASSERT_TRUE(read) << read.error().toStdString();
        EXPECT_TRUE(read->log.isEmpty());
        EXPECT_TRUE(read->problem.contains(QString::fromUtf8(c.problem))) << read->problem.toStdString();
        EXPECT_TRUE(read->setAsidePath.startsWith(*store.path("score-1") + ".unreadable-")) << read->setAsidePath.toStdString();
        EXPECT_EQ(contents(read->setAsidePath), c.bytes);
        EXPECT_FALSE(QFileInfo::exists(*store.path("score-1")));
        // The new log takes the name; the old one stays beside it.
        ASSERT_TRUE(store.write(someLog("score-1")));
        EXPECT_EQ(store.read("score-1")->log, someLog("score-1"));
        EXPECT_EQ(contents(read->setAsidePath), c.bytes);
    }

    // A folder where the file should be is set aside too; two set aside in the same second keep
    // both.
    QTemporaryDir root;
    const PracticeLogStore store(root.path());
    ASSERT_TRUE(QDir().mkpath(*store.path("score-1")));
    const Result<PracticeLogStore::Read> folder = store.read("score-1");
    ASSERT_TRUE(folder);
    EXPECT_EQ(folder->problem, "it is not a file");
    makeFile(*store.path("score-1"), "garbage");
    const Result<PracticeLogStore::Read> again = store.read("score-1");
    ASSERT_TRUE(again);
    EXPECT_NE(again->setAsidePath, folder->setAsidePath);
    EXPECT_TRUE(QFileInfo(folder->setAsidePath).isDir());
    EXPECT_EQ(contents(again->setAsidePath), "garbage");
}

TEST(PracticeLogStore, AWriteThatCannotMakeItsFolderIsAnError)
{
    QTemporaryDir root;
    const PracticeLogStore store(root.path());
    // The score's folder is a file: nothing can be made in it.
    makeFile(root.path() + "/score-1", "a file");
    const Result<void> written = store.write(someLog("score-1"));
    ASSERT_FALSE(written);
    EXPECT_TRUE(written.error().startsWith("cannot create")) << written.error().toStdString();
}

} // namespace
} // namespace quorvel
