// The library screen on the real holders against the local content service: loading and
// cross-fade, the offline banner, the composer grid and its cards, the recent lists, the
// search, the find-score dialog and every road that opens a score.
#include "support/app_fixture.h"

#include "components/library/find_score_dialog.h"
#include "components/library/library_composer.h"
#include "components/library/library_item_card.h"
#include "components/library/library_loading_view.h"
#include "components/library/library_search.h"
#include "components/library/library_section.h"
#include "components/library/library_view.h"
#include "components/library/recent_items_list.h"
#include "components/library/score_progress_indicator.h"
#include "components/library/search_field.h"
#include "components/library/suggestion_model.h"
#include "components/library/suggestions_view.h"
#include "components/icon_button.h"

#include <QListView>

namespace quorvel::test {
namespace {

const QString celloId = QStringLiteral("score-l'ombre\\cello");

class LibraryScreenTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        waitForLibrary();
    }

    LibraryView& view() const { return *libraryScreen().libraryView(); }

    QList<LibraryItemCard*> cards() const
    {
        QList<LibraryItemCard*> all;
        for (LibraryComposer* tile : view().section()->tiles())
            all << tile->cards();
        return all;
    }

    LibraryItemCard* card(const QString& id) const
    {
        for (LibraryItemCard* c : cards()) {
            if (c->item().id == id)
                return c;
        }
        return nullptr;
    }

    // The score screen's state once a score is open: every holder agrees on it.
    void expectOpened(const QString& id, int expectedRecentPosition = 0)
    {
        const NavigationProvider& navigation = context().navigation;
        EXPECT_EQ(navigation.currentIndex(), int(NavigationProvider::score));
        EXPECT_EQ(navigation.selectedIndex(), int(NavigationProvider::library));
        EXPECT_EQ(context().library.scoreId(), id);
        EXPECT_EQ(context().score.currentScoreId(), id);
        ASSERT_TRUE(context().score.currentScore());
        EXPECT_EQ(context().score.currentScore()->id, id);
        EXPECT_FALSE(context().score.isLoading());
        ASSERT_GT(context().library.recentlyAccessedItems().size(), expectedRecentPosition);
        EXPECT_EQ(context().library.recentlyAccessedItems().at(expectedRecentPosition).id, id);
    }

    void backToLibrary()
    {
        context().navigation.setNavigationIndex(NavigationProvider::library);
        QCoreApplication::processEvents();
    }
};

TEST_F(LibraryScreenTest, CrossFadesBetweenLoadingAndTheLibrary)
{
    LibraryScreen& screen = libraryScreen();
    EXPECT_TRUE(screen.isShowingLibrary());
    EXPECT_EQ(view().bannerText(), "W E L C O M E    T O    Q U O R V E L");

    // A refresh shows the loading view again, fading over 200 ms.
    context().library.getLibrary(); // started; the screen follows the holder
    EXPECT_FALSE(screen.isShowingLibrary());
    EXPECT_TRUE(screen.crossFade()->isFading());
    EXPECT_EQ(screen.loadingView()->shownText(), "L O A D I N G  L I B R A R Y . . .");
    waitForLibrary();
    EXPECT_TRUE(screen.isShowingLibrary());
    EXPECT_FALSE(screen.crossFade()->isFading());
    EXPECT_TRUE(view().isVisible());
    EXPECT_FALSE(screen.loadingView()->isVisible());
}

TEST_F(LibraryScreenTest, OfflineTheBannerSaysSoAndTheLoadingViewIsEmpty)
{
    monitor->report(false);
    EXPECT_EQ(view().bannerText(), "W E L C O M E    T O    Q U O R V E L (offline)");
    context().library.getLibrary(); // started; reads the (empty) local copies
    EXPECT_EQ(libraryScreen().loadingView()->shownText(), "");
    waitForLibrary();
    // Nothing is cached in this fresh documents folder: an empty grid.
    EXPECT_TRUE(view().section()->tiles().isEmpty());
    EXPECT_EQ(view().recentlyAccessed()->emptyText(), "No recently accessed items");
    monitor->report(true);
    EXPECT_EQ(view().bannerText(), "W E L C O M E    T O    Q U O R V E L");
}

TEST_F(LibraryScreenTest, GridColumnsFollowTheWindowWidth)
{
    LibrarySection& section = *view().section();
    struct Case {
        int width;
        int columns;
    };
    for (const Case& c : { Case { 1060, 3 }, Case { 1020, 2 }, Case { 1440, 3 }, Case { 1600, 4 } }) {
        resize(c.width, 800);
        EXPECT_EQ(section.columns(), c.columns) << c.width;
        const QList<LibraryComposer*> tiles = section.tiles();
        ASSERT_EQ(tiles.size(), 2);
        // Side by side in the first row, 32 apart, 1.4 times as wide as high.
        EXPECT_EQ(tiles[0]->y(), tiles[1]->y());
        EXPECT_EQ(tiles[1]->x() - tiles[0]->geometry().right() - 1, LibrarySection::columnGap);
        EXPECT_NEAR(double(tiles[0]->width()) / tiles[0]->height(), 1.4, 0.01);
        const int expectedWidth = (section.width() - (c.columns - 1) * LibrarySection::columnGap) / c.columns;
        EXPECT_EQ(tiles[0]->width(), expectedWidth) << c.width;
    }
}

TEST_F(LibraryScreenTest, TilesAndCardsShowTheLibrary)
{
    QStringList titles;
    for (LibraryComposer* tile : view().section()->tiles())
        titles << tile->title();
    // Index order: composers in the order of their first score (title order online).
    EXPECT_EQ(titles, QStringList({ "HELENE MARCHETTI ", "JONAS LINDQVIST " }));

    LibraryItemCard* violin = card(violinId);
    LibraryItemCard* cello = card(celloId);
    ASSERT_TRUE(violin && cello);
    EXPECT_EQ(violin->text(), "Violin Concerto");
    // Finished, but not on this computer: no progress bar and no check.
    EXPECT_FALSE(violin->showsCheck());
    EXPECT_EQ(violin->progressIndicator(), nullptr);
    EXPECT_FALSE(cello->showsCheck());
    ASSERT_TRUE(cello->progressIndicator());
    EXPECT_NEAR(cello->progressIndicator()->fraction(), 0.40, 1e-9);
    EXPECT_EQ(cello->height(), LibraryItemCard::cardHeight);
    EXPECT_FALSE(cello->isShowingLoadingBar());
    EXPECT_TRUE(view().recentlyUpdated()->entries().size() == 2);
    EXPECT_EQ(view().recentlyAccessed()->emptyText(), "No recently accessed items");
}

TEST_F(LibraryScreenTest, OpeningFromACardShowsItsLoadingBarThenTheScoreScreen)
{
    LibraryItemCard* cello = card(celloId);
    ASSERT_TRUE(cello);
    bool barSeen = false;
    QObject::connect(&context().score, &ScoreProvider::changed, cello,
                     [&] { barSeen = barSeen || cello->isShowingLoadingBar(); });
    QTest::mouseClick(cello, Qt::LeftButton);
    waitForScoreScreen();
    EXPECT_TRUE(barSeen);
    EXPECT_FALSE(cello->isShowingLoadingBar());
    expectOpened(celloId);
    EXPECT_EQ(context().score.currentScoreRevision(), "fixtureCelloRev0000001");

    // The recently accessed list shows it once the library is shown again.
    backToLibrary();
    const QList<RecentEntry*> entries = view().recentlyAccessed()->entries();
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries.first()->text(), "Jonas Lindqvist - Cello Rhapsody");
}

TEST_F(LibraryScreenTest, OpeningFromARecentEntry)
{
    QTest::mouseClick(card(violinId), Qt::LeftButton);
    waitForScoreScreen();
    backToLibrary();
    QTest::mouseClick(card(celloId), Qt::LeftButton);
    waitForScoreScreen();
    backToLibrary();
    context().navigation.setSelectedIndex();

    // The violin concerto is second now; opening it from the list moves it to the front.
    const QList<RecentEntry*> entries = view().recentlyAccessed()->entries();
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries.at(1)->item().id, violinId);
    QTest::mouseClick(entries.at(1), Qt::LeftButton);
    waitForScoreScreen();
    expectOpened(violinId);
    EXPECT_EQ(context().library.recentlyAccessedItems().size(), 2);

    // From the recently updated list too.
    backToLibrary();
    RecentEntry* updated = view().recentlyUpdated()->entries().first();
    const QString updatedId = updated->item().id;
    QTest::mouseClick(updated, Qt::LeftButton);
    waitForScoreScreen();
    expectOpened(updatedId);
}

TEST_F(LibraryScreenTest, SearchGroupsAndHighlightsThenOpensTheChosenScore)
{
    LibrarySearch& search = *view().search();
    SearchField* field = search.field();
    QTest::mouseClick(field, Qt::LeftButton);
    ASSERT_TRUE(search.isViewOpen());
    EXPECT_EQ(search.view()->messageText(), "Type to search...");

    QTest::keyClicks(field, QStringLiteral("I"));
    const SuggestionModel& model = *search.view()->model();
    QStringList rows;
    for (int i = 0; i < model.rowCount(); ++i)
        rows << (model.row(i).header ? QStringLiteral("# ") + model.row(i).composer : model.row(i).item.shortTitle);
    // Both composers contain an "i"; their bands come in character-code order.
    EXPECT_EQ(rows, QStringList({ "# Helene Marchetti", "Violin Concerto", "# Jonas Lindqvist", "Cello Rhapsody" }));
    EXPECT_EQ(search.view()->caption(), "2 scores");
    const QList<TextSpan> title = model.row(1).title;
    EXPECT_EQ(title, (QList<TextSpan> { { "V", false }, { "i", true }, { "ol", false }, { "i", true }, { "n Concerto", false } }));

    QTest::keyClicks(field, QStringLiteral("xx"));
    EXPECT_EQ(search.view()->showing(), SuggestionsView::Showing::noMatches);
    EXPECT_EQ(search.view()->messageText(),
              "No scores found for \"ixx\". Scores are updated regularly - please check back later.");

    field->clear();
    QTest::keyClicks(field, QStringLiteral("RHAP"));
    // Down goes to the first match, Enter chooses it.
    QTest::keyClick(field, Qt::Key_Down);
    QTest::keyClick(search.view()->list(), Qt::Key_Return);
    waitForScoreScreen();
    expectOpened(celloId);
    QSignalSpy closed(&context().library, &LibraryProvider::changed);
    while (search.isViewOpen())
        ASSERT_TRUE(closed.wait(5000));
    EXPECT_TRUE(field->text().isEmpty());
}

TEST_F(LibraryScreenTest, TheSearchViewsCrossClosesItWithoutOpening)
{
    LibrarySearch& search = *view().search();
    QTest::mouseClick(search.field(), Qt::LeftButton);
    QTest::keyClicks(search.field(), QStringLiteral("violin"));
    QTest::mouseClick(search.view()->closeButton(), Qt::LeftButton);
    EXPECT_FALSE(search.isViewOpen());
    EXPECT_TRUE(search.field()->text().isEmpty());
    EXPECT_EQ(context().navigation.currentIndex(), int(NavigationProvider::library));
    EXPECT_TRUE(context().library.recentlyAccessedItems().isEmpty());
}

TEST_F(LibraryScreenTest, KeyboardReachesTheSearchBarAndEveryCardAndEnterOpens)
{
    app->window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&app->window()));
    layout().setFocus(Qt::OtherFocusReason);
    QList<QWidget*> reached;
    for (int i = 0; i < 40 && reached.size() < 40; ++i) {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &app->window(), Qt::Key_Tab);
        reached << QApplication::focusWidget();
    }
    const qsizetype fieldAt = reached.indexOf(view().search()->field());
    ASSERT_GE(fieldAt, 0) << "Tab never reached the search bar";
    const QList<LibraryItemCard*> all = cards();
    for (qsizetype i = 0; i < all.size(); ++i)
        EXPECT_EQ(reached.value(fieldAt + 1 + i), all.at(i)) << "card " << i << " after the search bar";

    all.first()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(all.first(), Qt::Key_Return);
    waitForScoreScreen();
    expectOpened(all.first()->item().id);
}

TEST_F(LibraryScreenTest, FindScoreDialogOpensOnFAndClosesAgain)
{
    app->window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&app->window()));

    // In the search bar F is a letter.
    view().search()->field()->setFocus();
    QTest::keyClick(view().search()->field(), Qt::Key_F);
    EXPECT_EQ(view().search()->field()->text(), "f");
    EXPECT_EQ(layout().findScoreDialog(), nullptr);
    view().search()->closeView();

    layout().setFocus(Qt::OtherFocusReason);
    QTest::keyClick(&layout(), Qt::Key_F);
    FindScoreDialog* dialog = layout().findScoreDialog();
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(dialog->isModal());
    EXPECT_EQ(dialog->width(), FindScoreDialog::dialogWidth);
    EXPECT_TRUE(dialog->search()->isViewOpen());
    EXPECT_EQ(dialog->search()->view()->messageText(), "Type to search...");

    // The cross closes it without opening anything.
    QTest::mouseClick(dialog->findChild<IconButton*>(QStringLiteral("closeDialog")), Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(context().navigation.currentIndex(), int(NavigationProvider::library));

    // Choosing a match opens the score and closes the dialog.
    QCoreApplication::processEvents();
    layout().openFindScoreDialog();
    dialog = layout().findScoreDialog();
    ASSERT_TRUE(dialog);
    QTest::keyClicks(dialog->search()->field(), QStringLiteral("violin"));
    QSignalSpy finished(dialog, &QDialog::finished);
    QTest::keyClick(dialog->search()->field(), Qt::Key_Return);
    ASSERT_TRUE(finished.count() > 0 || finished.wait(10000));
    expectOpened(violinId);
}

TEST_F(LibraryScreenTest, FIsNotBoundInTheTabletLayout)
{
    resize(980, 700);
    ASSERT_TRUE(layout().isTabletLayout());
    layout().setFocus(Qt::OtherFocusReason);
    QTest::keyClick(&layout(), Qt::Key_F);
    EXPECT_EQ(layout().findScoreDialog(), nullptr);
}

} // namespace
} // namespace quorvel::test
