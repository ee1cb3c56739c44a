// The section preference files on their own: one file per section under the score's "sections"
// folder, left untouched by an identical write, read as nothing when it does not decode, and
// never made from a key that would leave its folder.
#include "support/files.h"
#include "support/wait.h"

#include "controllers/directory_tree.h"
#include "controllers/section_prefs_files.h"
#include "models/json_writer.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quorvel::test {
namespace {

QByteArray prefsFileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class SectionPrefsFilesTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(documents.isValid()); }

    QTemporaryDir documents;
    QString root = documents.path() + QStringLiteral("/quorvel");
    DirectoryTree directories { root };
    SectionPrefsFiles files { directories };
};

TEST_F(SectionPrefsFilesTest, IdenticalWritesLeaveTheFileUntouched)
{
    const QDateTime past = QDateTime::currentDateTimeUtc().addDays(-3);
    SectionPrefs prefs;
    prefs.sectionKey = "k";
    prefs.defaultTempo = 60;
    prefs.userTempo = 70;
    prefs.layers = QList<Layer> { Layer { "s", 0.5 } };
    ASSERT_TRUE(wait(files.updateSectionPrefs("s1", "k", prefs)).ok());
    const QString prefsFile = *files.jsonSectionFile("s1", "k");
    EXPECT_EQ(prefsFile, root + "/s1/sections/k.json");
    EXPECT_EQ(prefsFileBytes(prefsFile), compactJson(prefs.toJson()));
    {
        QFile f(prefsFile);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(past, QFileDevice::FileModificationTime));
    }
    EXPECT_EQ(*wait(files.writeSectionJsonFile("s1", "k", prefs)), prefs);
    EXPECT_EQ(QFileInfo(prefsFile).lastModified().toSecsSinceEpoch(), past.toSecsSinceEpoch());
    const std::optional<Json> read = wait(files.readSectionJsonFile("s1", "k"));
    ASSERT_TRUE(read);
    EXPECT_EQ(*SectionPrefs::fromJson(*read), prefs);

    // A preference file that does not decode reads as nothing and stays until the next write.
    makeFile(prefsFile, "{oops");
    EXPECT_FALSE(wait(files.readSectionJsonFile("s1", "k")).has_value());
    EXPECT_FALSE(wait(files.readSectionJsonFile("s1", "never-written")).has_value());
    EXPECT_EQ(prefsFileBytes(prefsFile), "{oops");
}

TEST_F(SectionPrefsFilesTest, KeysThatWouldLeaveTheirFolderAreRefused)
{
    for (const QString& key : { QString(), QString(".."), QString("../victim"), QString("a/b") }) {
        EXPECT_FALSE(wait(files.writeSectionJsonFile("s1", key, SectionPrefs())).ok()) << key.toStdString();
        EXPECT_FALSE(wait(files.readSectionJsonFile("s1", key)).has_value()) << key.toStdString();
    }
    EXPECT_TRUE(QDir(root + "/s1/sections").entryList(QDir::Files).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(root + "/s1/victim.json"));
}

} // namespace
} // namespace quorvel::test
