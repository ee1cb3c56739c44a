/*
 * Checks that preferences come back with their type, from disk or from memory. The fixture gives
 * each test its own temporary folder, so the file does not exist until a test creates it. Saved
 * values are read through a second store on the same path, after the first has been destroyed. The
 * remaining tests cover the store that writes nothing, getters asked for another type, and a file
 * written by hand.
 */
#include "platform/preference_store.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quorvel {
namespace {

class PreferenceStoreTest : public ::testing::Test {
protected:
    QString path() const { return dir.filePath(QStringLiteral("preferences.ini")); }
    QTemporaryDir dir;
};

TEST_F(PreferenceStoreTest, ValuesSurviveReopening)
{
    // The comma, brackets and quotes inside the items would split or merge them if the list were
    // stored as plainly joined text.
    const QStringList recent { QStringLiteral("score-1"), QStringLiteral("a, b"), QStringLiteral("[\"x\"]") };
    {
        // The inner scope destroys this store before the next one opens the path, so the values
        // below come from the file and not from a live object.
        PreferenceStore store(path());
        store.setBool(PreferenceKeys::metronomeMuted, false);
        store.setReal(PreferenceKeys::metronomeVolume, 0.7);
        store.setText(PreferenceKeys::sessionName, QStringLiteral("Evening, run-through"));
        store.setTextList(PreferenceKeys::recentlyAccessedItems, recent);
        store.setTextList(QStringLiteral("emptyList"), {});
        store.setTextList(QStringLiteral("oneItem"), { QStringLiteral("only") });
    }
    PreferenceStore store(path());
    EXPECT_EQ(store.filePath(), path());
    EXPECT_EQ(store.getBool(PreferenceKeys::metronomeMuted), false);
    EXPECT_EQ(store.getReal(PreferenceKeys::metronomeVolume), 0.7);
    EXPECT_EQ(store.getText(PreferenceKeys::sessionName), QStringLiteral("Evening, run-through"));
    EXPECT_EQ(store.getTextList(PreferenceKeys::recentlyAccessedItems), recent);
    // An empty list was set, so an empty list must come back and not the absent result of a key
    // that was never written.
    EXPECT_EQ(store.getTextList(QStringLiteral("emptyList")), QStringList());
    EXPECT_EQ(store.getTextList(QStringLiteral("oneItem")), QStringList({ QStringLiteral("only") }));
}

// The store of the tools: values read back as set, and nothing reaches the disk, not even when
// it is synced or dropped.
TEST_F(PreferenceStoreTest, UnsavedStoreKeepsItsValuesInMemoryOnly)
{
    const QString cwd = QDir::currentPath();
    // With the temporary folder as working directory, a file created under a relative name would
    // turn up in the listing below, hidden ones included.
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    {
        const std::unique_ptr<PreferenceStore> store = PreferenceStore::unsaved();
        store->setBool(PreferenceKeys::metronomeMuted, true);
        store->setReal(PreferenceKeys::metronomeVolume, 0.25);
        store->sync();
        EXPECT_EQ(store->getBool(PreferenceKeys::metronomeMuted), true);
        EXPECT_EQ(store->getReal(PreferenceKeys::metronomeVolume), 0.25);
    }
    // A second unsaved store starts empty, so the first one's values are not shared between
    // instances.
    EXPECT_FALSE(PreferenceStore::unsaved()->contains(PreferenceKeys::metronomeMuted));
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
    // The working directory belongs to the whole process, so it is put back for the tests that
    // follow.
    QDir::setCurrent(cwd);
}

TEST_F(PreferenceStoreTest, AbsentKeysAndOtherTypesGiveNothing)
{
    PreferenceStore store(path());
    store.setText(QStringLiteral("word"), QStringLiteral("loud"));
    store.setReal(QStringLiteral("number"), 0.5);

    // On a getter, EXPECT_FALSE asks whether it gave nothing. The word "loud" is neither a bool, a
    // number nor a list, yet a number can still be read as text: 0.5 gives "0.5".
    EXPECT_FALSE(store.contains(PreferenceKeys::onePedalMode));
    EXPECT_FALSE(store.getBool(PreferenceKeys::onePedalMode));
    EXPECT_FALSE(store.getBool(QStringLiteral("word")));
    EXPECT_FALSE(store.getReal(QStringLiteral("word")));
    EXPECT_FALSE(store.getTextList(QStringLiteral("word")));
    EXPECT_FALSE(store.getBool(QStringLiteral("number")));
    EXPECT_EQ(store.getText(QStringLiteral("number")), QStringLiteral("0.5"));

    store.remove(QStringLiteral("word"));
    EXPECT_FALSE(store.contains(QStringLiteral("word")));
}

TEST_F(PreferenceStoreTest, HandEditedFileIsReadByType)
{
    QFile file(path());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Keys without a group live under [General] in an INI file. The text nan parses as a
    // floating-point number but must not come back as a volume, and yes is not taken as a bool.
    file.write("[General]\nsectionsColorized=true\nopacity=0.4\nmetronomeVolume=nan\nonePedalMode=yes\n");
    // Closing writes the buffered text out before the store reads the path.
    file.close();

    PreferenceStore store(path());
    EXPECT_EQ(store.getBool(PreferenceKeys::sectionsColorized), true);
    EXPECT_EQ(store.getReal(PreferenceKeys::opacity), 0.4);
    EXPECT_FALSE(store.getReal(PreferenceKeys::metronomeVolume));
    EXPECT_FALSE(store.getBool(PreferenceKeys::onePedalMode));
}

} // namespace
} // namespace quorvel
