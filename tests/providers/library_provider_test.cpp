// The library holder: online and offline fetches, the composer index and the recent lists.
#include "../controllers/storage_fixture.h"

#include "providers/library_provider.h"

#include <QTest>

namespace quorvel::test {
namespace {

// The identifier doubles as the short title, and the time is fixed at 10:00 UTC, so the day alone
// decides which of two items is newer. The day must exist in November: 31 would give an invalid
// date.
LibraryItem item(const QString& id, const QString& composer = "C", int day = 1)
{
    LibraryItem entry;
    entry.id = id;
    entry.composer = composer;
    entry.shortTitle = id;
    entry.updatedAt = QDateTime(QDate(2026, 11, day), QTime(10, 0), Qt::UTC);
    return entry;
}

QStringList idsOf(const QList<LibraryItem>& items)
{
    QStringList ids;
    for (const LibraryItem& entry : items)
        ids.append(entry.id);
    return ids;
}

class LibraryProviderTest : public StorageTest {
protected:
    void SetUp() override
    {
        StorageTest::SetUp();
        // One store per test, handed to each holder the test creates, so a list written through
        // one holder can be read back through another.
        preferences = std::make_unique<PreferenceStore>(documents.filePath("preferences.ini"));
    }
    std::unique_ptr<PreferenceStore> preferences;
};

TEST_F(LibraryProviderTest, OnlineFetchFillsTheLibraryIndexAndRecentlyUpdated)
{
    auto storage = makeStorage(true);
    // An idle start leaves the fetch to the test, so the connection below is in place before the
    // first loading signal.
    LibraryProvider library(*storage, *preferences, LibraryProvider::Start::Idle);
    QList<bool> loading;
    QObject::connect(&library, &LibraryProvider::changed, [&] { loading.append(library.isLoading()); });
    const QList<LibraryItem> items = wait(library.getLibrary());
    EXPECT_EQ(items, library.library());
    EXPECT_TRUE(idsOf(items).contains("score-marchetti-violin"));
    // The online list leaves this score out although it can be read by identifier, which is how
    // the offline test gets it into the cache.
    EXPECT_FALSE(idsOf(items).contains(storageScoreId));
    ASSERT_FALSE(loading.isEmpty());
    EXPECT_TRUE(loading.first());
    EXPECT_FALSE(loading.last());
    // Adding up the group sizes catches an item that the index dropped, which would leave the sum
    // below the library size.
    qsizetype indexed = 0;
    for (const Composer& composer : library.indexedLibrary().composers)
        indexed += composer.scores.size();
    EXPECT_EQ(indexed, items.size());
    EXPECT_EQ(library.recentlyUpdatedItems().size(), std::min<qsizetype>(items.size(), 5));
    for (qsizetype i = 1; i < library.recentlyUpdatedItems().size(); ++i)
        EXPECT_GE(library.recentlyUpdatedItems().at(i - 1).updatedAt, library.recentlyUpdatedItems().at(i).updatedAt);
}

TEST_F(LibraryProviderTest, OfflineFetchReadsTheCachedDocuments)
{
    // Opened once while online: the document is cached.
    auto online = makeStorage(true);
    ASSERT_TRUE(wait(online->readScoreData(storageScoreId))->has_value());
    // Stored before the holder exists, so the list is there to be restored when the fetch brings
    // in the items.
    preferences->setTextList(PreferenceKeys::recentlyAccessedItems, { "withdrawn", storageScoreId });

    auto offline = makeStorage(false);
    LibraryProvider library(*offline, *preferences, LibraryProvider::Start::Idle);
    wait(library.getLibrary());
    EXPECT_EQ(idsOf(library.library()), QStringList { storageScoreId });
    ASSERT_EQ(library.indexedLibrary().composers.size(), 1);
    EXPECT_EQ(library.indexedLibrary().composers.first().name, "Test Composer");
    // Not rebuilt offline: the program started offline, so it stays empty.
    EXPECT_TRUE(library.recentlyUpdatedItems().isEmpty());
    // The identifier that matches nothing is passed over.
    EXPECT_EQ(idsOf(library.recentlyAccessedItems()), QStringList { storageScoreId });
    EXPECT_FALSE(library.isLoading());
}

TEST_F(LibraryProviderTest, FetchStartedAtConstructionEndsReady)
{
    auto storage = makeStorage(true);
    // Without a start argument the constructor begins the fetch itself, so loading is already true
    // when it returns. The wait below keeps events running for up to 20 seconds.
    LibraryProvider library(*storage, *preferences);
    EXPECT_TRUE(library.isLoading());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !library.isLoading(); }, 20000));
    EXPECT_FALSE(library.library().isEmpty());
}

TEST_F(LibraryProviderTest, RecentlyAccessedKeepsFiveDistinctNewestFirst)
{
    auto storage = makeStorage(false);
    LibraryProvider library(*storage, *preferences, LibraryProvider::Start::Idle);
    struct Case {
        QStringList opened;
        QStringList expected;
    };
    // Opening a, b, a gives [a], then [b, a], then [a, b]: a repeated identifier moves to the
    // front instead of appearing twice. With six different ones the oldest, a, drops out.
    const Case cases[] = {
        { { "a" }, { "a" } },
        { { "a", "a" }, { "a" } },
        { { "a", "b", "a" }, { "a", "b" } },
        { { "a", "b", "c", "d", "e", "f" }, { "f", "e", "d", "c", "b" } },
    };
    for (const Case& c : cases) {
        preferences->remove(PreferenceKeys::recentlyAccessedItems);
        // The key is removed before this holder is built, so neither memory nor store carries
        // entries over from the previous case.
        LibraryProvider fresh(*storage, *preferences, LibraryProvider::Start::Idle);
        QList<LibraryItem> all;
        for (const QString& id : c.opened) {
            fresh.addToRecentlyAccessed(item(id));
            all.append(item(id));
        }
        EXPECT_EQ(idsOf(fresh.recentlyAccessedItems()), c.expected) << c.opened.join(',').toStdString();
        EXPECT_EQ(preferences->getTextList(PreferenceKeys::recentlyAccessedItems).value_or(QStringList()), c.expected);
        // Another holder (the next run) restores the same list from the store.
        library.loadRecentlyAccessedItems(all);
        EXPECT_EQ(idsOf(library.recentlyAccessedItems()), c.expected);
    }
}

TEST_F(LibraryProviderTest, IndexAndRecentlyUpdated)
{
    const QList<LibraryItem> items = { item("1", "Bach", 3), item("2", "bach", 5), item("3", "Bach", 1),
                                       item("4", "Alkan", 9), item("5", "Z", 2), item("6", "Z", 7) };
    // Grouping is case-sensitive, so "Bach" and "bach" stay apart. Groups follow first appearance
    // and scores keep input order: item 3 joins item 1 although item 2 lies between them.
    const LibraryIndex index = libraryIndex(items);
    QStringList composers;
    for (const Composer& composer : index.composers)
        composers.append(composer.name + ":" + idsOf(composer.scores).join(','));
    EXPECT_EQ(composers, QStringList({ "Bach:1,3", "bach:2", "Alkan:4", "Z:5,6" }));

    auto storage = makeStorage(false);
    LibraryProvider library(*storage, *preferences, LibraryProvider::Start::Idle);
    // Days 9, 7, 5, 3 and 2 give 4, 6, 2, 1, 5, and item 3 on day 1 falls outside the five. A
    // shorter list comes back whole, only sorted.
    EXPECT_EQ(idsOf(library.getRecentlyUpdatedItems(items)), QStringList({ "4", "6", "2", "1", "5" }));
    EXPECT_EQ(idsOf(library.getRecentlyUpdatedItems(items.mid(0, 3))), QStringList({ "2", "1", "3" }));
}

} // namespace
} // namespace quorvel::test
