// The bounded read of the data root's files: a regular file within its cap is read whole; one
// over the cap is set aside; links, pipes, devices and directories are refused without a read
// that could block or never end.
#include "platform/bounded_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

namespace quorvel {
namespace {

// Drives readBoundedFile() and openBoundedFile() over entries made in a temporary directory and
// checks the refusal reported, the bytes or error text returned, and what is left on disk
// afterwards. Sizes come from fileSizeLimit() for the kind under test, so the boundary cases move
// with the cap. gtest builds a new fixture, and so a new directory, for each test, which lets
// tests reuse names without meeting each other's files.
class BoundedFileTest : public ::testing::Test {
protected:
    QString path(const char* name) const { return dir.filePath(QLatin1String(name)); }

    // Has to return void, because a failing ASSERT returns from the function it stands in; it ends
    // this helper, not the test that called it.
    void write(const QString& file, qint64 size)
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        // A sparse file of `size` bytes costs no disk.
        ASSERT_TRUE(out.resize(size));
    }

    QTemporaryDir dir;
};

TEST_F(BoundedFileTest, EachKindOfEntryIsReadOrRefused)
{
    const qint64 cap = fileSizeLimit(FileKind::session);
    struct Case {
        const char* name;
        std::function<void(const QString&)> make;
        FileRefusal refusal;
        bool setAside;
    };
    // The cap itself is still allowed: `cap` bytes are read, `cap + 1` are refused and moved away.
    // A link is refused wherever it points, even to a ten-byte regular file beside it. Of these
    // entries only the oversize one is set aside.
    const Case cases[] = {
        { "within.json", [&](const QString& p) { write(p, cap); }, FileRefusal::none, false },
        { "empty.json", [&](const QString& p) { write(p, 0); }, FileRefusal::none, false },
        { "oversize.json", [&](const QString& p) { write(p, cap + 1); }, FileRefusal::tooLarge, true },
        { "zero.json", [](const QString& p) { ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), p)); },
          FileRefusal::notRegular, false },
        { "inside-link.json",
          [&](const QString& p) {
              write(path("target"), 10);
              ASSERT_TRUE(QFile::link(path("target"), p));
          },
          FileRefusal::notRegular, false },
        { "fifo.json", [](const QString& p) { ASSERT_EQ(::mkfifo(QFile::encodeName(p).constData(), 0600), 0); },
          FileRefusal::notRegular, false },
        { "directory.json", [](const QString& p) { ASSERT_TRUE(QDir().mkpath(p)); }, FileRefusal::notRegular, false },
        { "missing.json", [](const QString&) {}, FileRefusal::missing, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = path(c.name);
        c.make(file);
        const BoundedRead read = readBoundedFile(file, FileKind::session);
        EXPECT_EQ(read.refusal, c.refusal);
        EXPECT_EQ(read.ok(), c.refusal == FileRefusal::none);
        if (read.ok())
            EXPECT_EQ(read.bytes.size(), QFileInfo(file).size());
        else
            EXPECT_TRUE(read.error.contains(file)) << read.error.toStdString();
        // Checked for every case, so a refusal of another kind that moved its entry would fail
        // here too.
        EXPECT_EQ(QFileInfo::exists(file + QLatin1String(kSetAsideSuffix)), c.setAside);
        // What is set aside is no longer where it was; everything else stays.
        EXPECT_EQ(QFileInfo(file).exists() || QFileInfo(file).isSymLink(), !c.setAside && c.refusal != FileRefusal::missing);
    }
}

TEST_F(BoundedFileTest, OpeningForAMappingFollowsTheSameRules)
{
    write(path("take.mp3"), 100);
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path("zero.mp3")));
    FileRefusal refusal = FileRefusal::none;
    // The returned value carries the error as text; the kind of refusal comes back through the
    // pointer.
    const auto opened = openBoundedFile(path("take.mp3"), FileKind::recording, &refusal);
    ASSERT_TRUE(opened) << opened.error().toStdString();
    EXPECT_EQ((*opened)->size(), 100);
    EXPECT_EQ(refusal, FileRefusal::none);
    EXPECT_FALSE(openBoundedFile(path("zero.mp3"), FileKind::recording, &refusal));
    EXPECT_EQ(refusal, FileRefusal::notRegular);
}

TEST_F(BoundedFileTest, ASetAsideFileReplacesAnEarlierOne)
{
    const QString file = path("score_x.json");
    // Round 0 writes cap + 1 bytes and round 1 writes cap + 2, so the size found at the end tells
    // which of the two was kept.
    for (int round = 0; round < 2; ++round) {
        write(file, fileSizeLimit(FileKind::scoreDocument) + 1 + round);
        EXPECT_EQ(readBoundedFile(file, FileKind::scoreDocument).refusal, FileRefusal::tooLarge);
    }
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_EQ(QFileInfo(file + QLatin1String(kSetAsideSuffix)).size(), fileSizeLimit(FileKind::scoreDocument) + 2);
}

} // namespace
} // namespace quorvel
