// Opening a score chosen in the library, without widgets, on a score opened from a cached
// document: the five steps in their order, the way the score screen is shown for each place
// of the library, and a score that cannot be had.
#include "offline_store.h"
#include "three_movement_score.h"
#include "support/wait.h"

#include "actions/open_score.h"
#include "controllers/persistent_data_controller.h"
#include "platform/http_client.h"
#include "platform/http_reachability.h"
#include "platform/preference_store.h"
#include "platform/virtual_scheduler.h"
#include "providers/library_provider.h"
#include "providers/navigation_provider.h"
#include "providers/score_provider.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace quorvel {
namespace {

// SetUp only caches the score on disk and leaves the score holder empty, so each test sees the
// whole way from a library item to an open score. The item's identifier has to match the one the
// document is cached under, as the content service does not answer.
class OpenScore : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(documents.isValid());
        offline.open(documents.path());
        library = std::make_unique<LibraryProvider>(*storage, preferences, LibraryProvider::Start::Idle);
        ASSERT_TRUE(test::wait(storage->writeScoreData("score-1", threeMovementScore())).ok());
        item.id = QStringLiteral("score-1");
        item.rev = QStringLiteral("rev-7");
        item.shortTitle = QStringLiteral("Concerto");
        item.composer = QStringLiteral("Composer");
    }

    // Dereferences the score holder and the library, so it may be called only after SetUp has made
    // them.
    OpenScoreHolders holders() { return { *scores, *library, navigation }; }

    // The order of the members matters. The folder comes before the preferences whose path it
    // gives, and the scheduler before the store built on it. The library comes after the storage
    // it uses, so that it is destroyed first.
    QTemporaryDir documents;
    VirtualScheduler scheduler;
    PreferenceStore preferences { documents.filePath(QStringLiteral("preferences.ini")) };
    test::OfflineStore offline { scheduler };
    // A reference to the pointer inside `offline`, bound while that is still null. It sees the
    // storage once open() has made it.
    std::unique_ptr<PersistentDataController>& storage = offline.storage;
    std::unique_ptr<ScoreProvider>& scores = offline.scores;
    std::unique_ptr<LibraryProvider> library;
    NavigationProvider navigation;
    LibraryItem item;
};

TEST_F(OpenScore, StepsRunInTheirOrder)
{
    // Each listener looks at the state and not at the signal, and notes a step the first time its
    // result is visible, as `changed` may come several times. If the library has the score before
    // the holder knows its identifier and revision, "library?" is noted and the comparison below
    // fails.
    QStringList steps;
    QObject::connect(library.get(), &LibraryProvider::changed, [&] {
        if (library->scoreId() == item.id && !steps.contains("library"))
            // Step 1 came first: the score holder knows the identifier and revision already.
            steps << (scores->currentScoreId() == item.id && scores->currentScoreRevision() == item.rev ? "library" : "library?");
        if (!library->recentlyAccessedItems().isEmpty() && !steps.contains("recent"))
            steps << "recent";
    });
    QObject::connect(scores.get(), &ScoreProvider::changed, [&] {
        if (scores->currentScore() && !steps.contains("score"))
            steps << "score";
    });
    QObject::connect(&navigation, &NavigationProvider::changed, [&] {
        if (navigation.currentIndex() == NavigationProvider::score && !steps.contains("navigation"))
            steps << "navigation";
    });

    const std::optional<Score> opened = test::wait(openScoreFromLibrary(holders(), item, OpenedFrom::grid));
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->id, item.id);
    // Four words for five steps, since the first, handing over identifier and revision, is checked
    // within "library".
    EXPECT_EQ(steps, QStringList({ "score", "library", "navigation", "recent" }));
    EXPECT_EQ(library->recentlyAccessedItems(), QList<LibraryItem> { item });
    EXPECT_EQ(preferences.getTextList(PreferenceKeys::recentlyAccessedItems), QStringList { item.id });
}

TEST_F(OpenScore, EveryPlaceOfTheLibraryEndsOnTheScoreScreenWithTheLibraryHighlighted)
{
    for (OpenedFrom from : { OpenedFrom::grid, OpenedFrom::search, OpenedFrom::recentlyUpdated, OpenedFrom::recentlyAccessed }) {
        // Moves away from the score screen, so that each round has to bring it back and cannot
        // pass on the result of the round before.
        navigation.setNavigationIndex(NavigationProvider::help);
        ASSERT_TRUE(test::wait(openScoreFromLibrary(holders(), item, from)));
        EXPECT_EQ(navigation.currentIndex(), int(NavigationProvider::score)) << int(from);
        EXPECT_EQ(navigation.selectedIndex(), int(NavigationProvider::library)) << int(from);
        EXPECT_EQ(library->scoreId(), item.id);
        EXPECT_FALSE(scores->isLoading());
    }
    // Opened four times, listed once.
    EXPECT_EQ(library->recentlyAccessedItems().size(), 1);
}

TEST_F(OpenScore, AScoreThatCannotBeHadChangesNothingAndSaysWhy)
{
    // Only the identifier and the short title differ, and the title is what the refusal must name.
    LibraryItem missing = item;
    missing.id = QStringLiteral("score-missing");
    missing.shortTitle = QStringLiteral("Sonata");
    // With no score open before, and with one open.
    for (const bool opened : { false, true }) {
        SCOPED_TRACE(opened ? "a score open" : "no score open");
        if (opened) {
            ASSERT_TRUE(test::wait(openScoreFromLibrary(holders(), item, OpenedFrom::grid)));
        }
        // The successful opening above ended on the score screen, so the starting place is set
        // again for both rounds.
        navigation.setNavigationIndex(NavigationProvider::library);
        // Taken after the optional opening and before the attempt that fails, so the comparisons
        // below show what that attempt alone changed.
        const std::optional<QString> idBefore = scores->currentScoreId();
        const QString libraryScoreBefore = library->scoreId();
        const QList<LibraryItem> recentBefore = library->recentlyAccessedItems();
        QStringList told;
        auto connection = QObject::connect(scores.get(), &ScoreProvider::openRefused, [&](const QString& text) { told << text; });

        // Offline with no cached copy: nothing can be had.
        EXPECT_FALSE(test::wait(openScoreFromLibrary(holders(), missing, OpenedFrom::grid)));
        // The score holder outlives the round but `told` does not, so a connection left in place
        // would write to a destroyed list in the next round.
        QObject::disconnect(connection);
        // Comparing the whole list also shows that the refusal is told exactly once.
        EXPECT_EQ(told, QStringList { "Sonata is not on this computer, and the content service could not send it" });
        EXPECT_EQ(navigation.currentIndex(), int(NavigationProvider::library));
        EXPECT_EQ(scores->currentScoreId(), idBefore);
        EXPECT_EQ(scores->currentScore().has_value(), opened);
        if (opened) {
            EXPECT_EQ(scores->currentScore()->id, item.id);
        }
        EXPECT_FALSE(scores->isLoading());
        EXPECT_EQ(library->scoreId(), libraryScoreBefore);
        EXPECT_EQ(library->recentlyAccessedItems(), recentBefore);
    }
}

} // namespace
} // namespace quorvel
