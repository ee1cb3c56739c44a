// The library screen on the real holders against the local content service: loading and
// cross-fade, the offline banner, the composer grid and its cards, the recent lists, the
// search, the find-score dialog and every road that opens a score.
#include "support/app_fixture.h"

#include "components/library/find_score_dialog.h"
#include "components/library/library_composer.h"
#include "components/library/composer_score_list.h"
#include "components/library/composer_scores_model.h"
#include "components/library/library_loading_view.h"
#include "components/library/library_search.h"
#include "components/library/library_section.h"
#include "components/library/library_view.h"
#include "components/library/recent_items_list.h"
#include "components/library/search_field.h"
#include "components/library/suggestion_model.h"
#include "components/library/suggestions_view.h"
#include "components/icon_button.h"

#include <QAccessible>
#include <QListView>
#include <QScrollBar>

namespace quorvel::test {
namespace {

// The id holds an apostrophe and, once the C++ escape is resolved, a single backslash. Opening
// this score therefore also covers ids with characters that have a special meaning in quoted
// strings.
const QString celloId = QStringLiteral("score-l'ombre\\cello");

class LibraryScreenTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        waitForLibrary();
    }

    LibraryView& view() const { return *libraryScreen().libraryView(); }

    // Every card of the tiles there are, in grid order: its list and its row.
    QList<LibrarySection::CardPlace> cards() const
    {
        QList<LibrarySection::CardPlace> all;
        for (LibraryComposer* tile : view().section()->tiles()) {
            for (int row = 0; row < tile->scores()->model()->rowCount(); ++row)
                all << LibrarySection::CardPlace { tile->scores(), row };
        }
        return all;
    }

    static const LibraryItem& itemOf(const LibrarySection::CardPlace& card)
    {
        return card.list->scores().scores().at(card.row);
    }

    static std::pair<QWidget*, int> keyboardPlace(QWidget* widget, int row) { return { widget, row }; }

    // Where the keyboard is: the list with the focus and its current card.
    static std::pair<QWidget*, int> keyboardAt()
    {
        QWidget* focus = QApplication::focusWidget();
        auto* list = qobject_cast<ComposerScoreList*>(focus);
        return { focus, list ? list->currentRow() : -1 };
    }

    // A library of `count` scores of one composer each, given to the holder as a fetch would.
    void fillLibrary(int count)
    {
        QList<LibraryItem> items;
        for (int i = 0; i < count; ++i) {
            LibraryItem item;
            item.id = QStringLiteral("many-%1").arg(i);
            item.shortTitle = QStringLiteral("Sonata %1").arg(i);
            item.composer = QStringLiteral("Composer %1").arg(i, 4, 10, QLatin1Char('0'));
            item.complete = i % 101;
            items << item;
        }
        context().library.setLibrary(items);
        context().library.setIndexedLibrary(libraryIndex(items));
        QCoreApplication::processEvents();
    }

    // The score screen's state once a score is open: every holder agrees on it.
    void expectOpened(const QString& id, int expectedRecentPosition = 0)
    {
        const NavigationProvider& navigation = context().navigation;
        EXPECT_EQ(navigation.currentIndex(), int(NavigationProvider::score));
        // The current index moves to the score screen while the selected index stays on the
        // library.
        EXPECT_EQ(navigation.selectedIndex(), int(NavigationProvider::library));
        EXPECT_EQ(context().library.scoreId(), id);
        EXPECT_EQ(context().score.currentScoreId(), id);
        // The optional content is checked with ASSERT because the next line reads through it.
        ASSERT_TRUE(context().score.currentScore());
        EXPECT_EQ(context().score.currentScore()->id, id);
        EXPECT_FALSE(context().score.isLoading());
        // The size is checked first so that at() is never called past the end. Position 0 is the
        // front of the list, where a score just opened belongs.
        ASSERT_GT(context().library.recentlyAccessedItems().size(), expectedRecentPosition);
        EXPECT_EQ(context().library.recentlyAccessedItems().at(expectedRecentPosition).id, id);
    }

    void backToLibrary()
    {
        // The events are handled so that the recent lists are up to date when a test reads them
        // next.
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
    // No events are handled between the call and these checks, so the loading view has to appear
    // as part of getLibrary() itself.
    EXPECT_FALSE(screen.isShowingLibrary());
    EXPECT_TRUE(screen.crossFade()->isFading());
    EXPECT_EQ(screen.loadingView()->shownText(), "L O A D I N G  L I B R A R Y . . .");
    waitForLibrary();
    EXPECT_TRUE(screen.isShowingLibrary());
    // By the time waitForLibrary() returns the fade must be over too, otherwise both views could
    // still be visible.
    EXPECT_FALSE(screen.crossFade()->isFading());
    EXPECT_TRUE(view().isVisible());
    EXPECT_FALSE(screen.loadingView()->isVisible());
}

TEST_F(LibraryScreenTest, OfflineTheBannerSaysSoAndTheLoadingViewIsEmpty)
{
    // The connection state is reported by hand, so no real network change is needed and the banner
    // has to follow at once.
    monitor->report(false);
    EXPECT_EQ(view().bannerText(), "W E L C O M E    T O    Q U O R V E L (offline)");
    context().library.getLibrary(); // started; reads the (empty) local copies
    // Offline the loading view is shown without its text.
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
    // The widths go down, then up, so the grid has to drop a column as well as add one. Between
    // 1020 and 1060 lies the change from two columns to three.
    for (const Case& c : { Case { 1060, 3 }, Case { 1020, 2 }, Case { 1440, 3 }, Case { 1600, 4 } }) {
        resize(c.width, 800);
        EXPECT_EQ(section.columns(), c.columns) << c.width;
        const QList<LibraryComposer*> tiles = section.tiles();
        ASSERT_EQ(tiles.size(), 2);
        // Side by side in the first row, 32 apart, 1.4 times as wide as high.
        EXPECT_EQ(tiles[0]->y(), tiles[1]->y());
        // QRect::right() is the last pixel inside the tile, one less than x plus width. A tile at
        // 0 with width 100 ends at 99; with the next one at 132 the gap is 132 - 99 - 1 = 32.
        EXPECT_EQ(tiles[1]->x() - tiles[0]->geometry().right() - 1, LibrarySection::columnGap);
        // Sizes are whole pixels, so the ratio can only be met approximately.
        EXPECT_NEAR(double(tiles[0]->width()) / tiles[0]->height(), 1.4, 0.01);
        // The gaps are taken off before dividing, and the division drops the remainder. A section
        // 1000 wide with three columns gives (1000 - 2 * 32) / 3 = 312.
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

    struct Case {
        QString id;
        const char* title;
        bool check;
        double fraction;
        const char* description;
    };
    const QList<LibrarySection::CardPlace> all = cards();
    for (const Case& c : { Case { violinId, "Violin Concerto", false, 1.0, "complete" },
                           Case { celloId, "Cello Rhapsody", false, 0.40, "40 % complete" } }) {
        const auto card = std::find_if(all.begin(), all.end(), [&](const auto& place) { return itemOf(place).id == c.id; });
        ASSERT_NE(card, all.end()) << c.title;
        const LibraryItem& item = itemOf(*card);
        EXPECT_EQ(item.shortTitle, c.title);
        // Finished or not, no score of the library is on this computer yet: no check.
        EXPECT_EQ(card->list->model()->index(card->row, 0).data(ComposerScoresModel::ReadyOfflineRole).toBool(), c.check) << c.title;
        EXPECT_NEAR(ComposerScoresModel::progressFraction(item.complete), c.fraction, 1e-9) << c.title;
        EXPECT_EQ(card->list->cardRect(card->row).height(), 24);
        EXPECT_EQ(card->list->loadingRow(), -1);
        // Each card is an item of its tile's list for a screen reader, named by its title.
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(card->list);
        ASSERT_TRUE(list);
        EXPECT_EQ(list->text(QAccessible::Name), item.composer);
        ASSERT_EQ(list->childCount(), card->list->model()->rowCount());
        QAccessibleInterface* entry = list->child(card->row);
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->role(), QAccessible::ListItem);
        EXPECT_EQ(entry->text(QAccessible::Name), c.title);
        EXPECT_EQ(entry->text(QAccessible::Description), c.description);
    }
    EXPECT_TRUE(view().recentlyUpdated()->entries().size() == 2);
    EXPECT_EQ(view().recentlyAccessed()->emptyText(), "No recently accessed items");
}

TEST_F(LibraryScreenTest, OpeningFromACardShowsItsLoadingBarThenTheScoreScreen)
{
    const std::optional<LibrarySection::CardPlace> cello = view().section()->showScore(celloId);
    ASSERT_TRUE(cello);
    bool barSeen = false;
    QObject::connect(&context().score, &ScoreProvider::changed, cello->list,
                     [&] { barSeen = barSeen || cello->list->loadingRow() == cello->row; });
    ASSERT_TRUE(clickLibraryCard(celloId));
    waitForScoreScreen();
    EXPECT_TRUE(barSeen);
    EXPECT_EQ(cello->list->loadingRow(), -1);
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
    ASSERT_TRUE(clickLibraryCard(violinId));
    waitForScoreScreen();
    backToLibrary();
    ASSERT_TRUE(clickLibraryCard(celloId));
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
    const QList<TextSpan> title = model.titleSpans(1);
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
    // An empty recent list shows that closing the view did not open a score on the way.
    EXPECT_TRUE(context().library.recentlyAccessedItems().isEmpty());
}

TEST_F(LibraryScreenTest, KeyboardReachesTheSearchBarAndEveryCardAndEnterOpens)
{
    app->window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&app->window()));
    layout().setFocus(Qt::OtherFocusReason);
    QList<std::pair<QWidget*, int>> reached;
    for (int i = 0; i < 40; ++i) {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &app->window(), Qt::Key_Tab);
        reached << keyboardAt();
    }
    const qsizetype fieldAt = reached.indexOf(keyboardPlace(view().search()->field(), -1));
    ASSERT_GE(fieldAt, 0) << "Tab never reached the search bar";
    const QList<LibrarySection::CardPlace> all = cards();
    for (qsizetype i = 0; i < all.size(); ++i)
        EXPECT_EQ(reached.value(fieldAt + 1 + i), keyboardPlace(all.at(i).list, all.at(i).row))
            << "card " << i << " after the search bar";

    // The arrows go the same way as Tab and Backtab, and Enter opens the card the keyboard is at.
    all.first().list->setFocus(Qt::TabFocusReason);
    QTest::keyClick(all.first().list, Qt::Key_Down);
    EXPECT_EQ(keyboardAt(), keyboardPlace(all.at(1).list, all.at(1).row));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    EXPECT_EQ(keyboardAt(), keyboardPlace(all.first().list, all.first().row));
    QTest::keyClick(all.first().list, Qt::Key_Return);
    waitForScoreScreen();
    expectOpened(itemOf(all.first()).id);
}

// A large library makes tiles only for the rows in view (and the first and last composer), and
// gives them to the composers that scroll into view; the keyboard still reaches every card in
// order, the grid scrolling along.
TEST_F(LibraryScreenTest, ALargeGridMakesTilesOnlyForWhatIsInView)
{
    fillLibrary(2000);
    LibrarySection& section = *view().section();
    ASSERT_EQ(section.composerCount(), 2000);
    const qsizetype made = section.tiles().size();
    EXPECT_GT(made, 2);
    EXPECT_LT(made, 30);
    EXPECT_EQ(section.tiles().first()->composer(), "Composer 0000");
    EXPECT_EQ(section.tiles().last()->composer(), "Composer 1999");

    // Scrolled half-way, the composers there have tiles, at their places, and the first rows'
    // tiles have gone to them.
    QScrollBar* bar = view().gridScroll()->verticalScrollBar();
    bar->setValue(bar->maximum() / 2);
    QCoreApplication::processEvents();
    const QRect area(QPoint(0, bar->value()), view().gridScroll()->viewport()->size());
    int inView = 0;
    for (LibraryComposer* tile : section.tiles()) {
        const int index = tile->composer().mid(QStringLiteral("Composer ").size()).toInt();
        EXPECT_EQ(tile->geometry(), section.tileGeometry(index)) << index;
        inView += area.intersects(tile->geometry()) ? 1 : 0;
    }
    EXPECT_GT(inView, 0);
    EXPECT_EQ(section.tile(1), nullptr);
    EXPECT_LT(section.tiles().size(), 30);

    // From the last card of a tile, Tab and Down go to the next composer's first card, bringing
    // it into view however far down it is; Backtab comes back.
    app->window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&app->window()));
    bar->setValue(0);
    QCoreApplication::processEvents();
    section.tile(0)->scores()->setFocus(Qt::TabFocusReason);
    for (int composer = 1; composer < 3 * section.columns() + 2; ++composer) {
        QTest::keyClick(QApplication::focusWidget(), composer % 2 ? Qt::Key_Tab : Qt::Key_Down);
        ASSERT_TRUE(section.tile(composer)) << composer;
        EXPECT_EQ(keyboardAt(), keyboardPlace(section.tile(composer)->scores(), 0)) << composer;
    }
    const int reachedComposer = 3 * section.columns() + 1;
    const QRect shown(QPoint(0, bar->value()), view().gridScroll()->viewport()->size());
    EXPECT_TRUE(shown.contains(section.tileGeometry(reachedComposer))) << "the focused tile was not scrolled into view";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(keyboardAt(), keyboardPlace(section.tile(reachedComposer - 1)->scores(), 0));

    // Backtab from the recent lists comes to the last composer's card.
    view().recentlyUpdated()->setFocus(Qt::OtherFocusReason);
    QWidget* after = section.tile(1999)->scores()->nextInFocusChain();
    while (after && after->focusPolicy() == Qt::NoFocus)
        after = after->nextInFocusChain();
    ASSERT_TRUE(after);
    after->setFocus(Qt::TabFocusReason);
    QTest::keyClick(after, Qt::Key_Backtab);
    EXPECT_EQ(keyboardAt(), keyboardPlace(section.tile(1999)->scores(), 0));
}

TEST_F(LibraryScreenTest, FindScoreDialogOpensOnFAndClosesAgain)
{
    app->window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&app->window()));

    // In the search bar F is a letter.
    view().search()->field()->setFocus();
    // The key is sent without Shift, so the field receives a small "f" and no dialog may open.
    QTest::keyClick(view().search()->field(), Qt::Key_F);
    EXPECT_EQ(view().search()->field()->text(), "f");
    EXPECT_EQ(layout().findScoreDialog(), nullptr);
    // The search view is closed before the focus goes to the layout, where the same key is a
    // shortcut.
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
    // The key was tested above, so the second opening calls the layout directly. The pointer is
    // fetched again because the first dialog has been closed.
    layout().openFindScoreDialog();
    dialog = layout().findScoreDialog();
    ASSERT_TRUE(dialog);
    QTest::keyClicks(dialog->search()->field(), QStringLiteral("violin"));
    // The spy is set up before the key press because the dialog may finish during it. The check
    // below accepts a signal that has already come and waits only if there is none.
    QSignalSpy finished(dialog, &QDialog::finished);
    // Return in the field chooses the match without Down being pressed first.
    QTest::keyClick(dialog->search()->field(), Qt::Key_Return);
    ASSERT_TRUE(finished.count() > 0 || finished.wait(10000));
    expectOpened(violinId);
}

TEST_F(LibraryScreenTest, FIsNotBoundInTheTabletLayout)
{
    resize(980, 700);
    // Without this check the test would also pass at a width where the tablet layout is not in use
    // and F failed for another reason.
    ASSERT_TRUE(layout().isTabletLayout());
    layout().setFocus(Qt::OtherFocusReason);
    QTest::keyClick(&layout(), Qt::Key_F);
    EXPECT_EQ(layout().findScoreDialog(), nullptr);
}

} // namespace
} // namespace quorvel::test
