// Choosing movements, building the playlist and moving the current section.
#include "playlist_fixture.h"

#include <gtest/gtest.h>

using namespace quorvel;
using namespace quorvel::test;

namespace {

// The section keys a to e are unique across the three movements, so a list of keys alone shows
// which movements reached the playlist and in what order.
struct ThreeMovements {
    Movement first = makeMovement("m1", 1, { { "a" }, { "b" } });
    Movement second = makeMovement("m2", 2, { { "c" } });
    Movement third = makeMovement("m3", 3, { { "d" }, { "e" } });
    // Must stay the last member: members are initialized in declaration order, and the score
    // copies the three movements above it.
    Score score = makeScore("score-1", { first, second, third });
};

} // namespace

TEST(PlaylistBuilding, MovementsOfferedOutOfOrderPlayInMovementOrder)
{
    PlaylistHarness h;
    ThreeMovements s;
    h.provider.addMovement(s.score, s.third);
    h.provider.addMovement(s.score, s.first);
    // An ASSERT, because the lines below index the list and would read past its end if a movement
    // were missing.
    ASSERT_EQ(h.provider.playlist().sessionMovements().size(), 2);
    EXPECT_EQ(h.provider.playlist().sessionMovements()[0].movementKey, "m1");
    EXPECT_EQ(h.provider.playlist().sessionMovements()[1].movementKey, "m3");

    h.provider.buildPlaylist(s.score);
    EXPECT_EQ(keysOf(h.provider.playlist().sections()), QStringList({ "a", "b", "d", "e" }));
    // The index counts through the whole playlist, not within a movement: d is the first section
    // of m3 but has sectionIndex 2, after a and b.
    for (int i = 0; i < h.provider.playlist().sections().size(); ++i)
        EXPECT_EQ(h.provider.playlist().sections()[i].sectionIndex, i);
    // Membership follows what was picked, not what the score holds: m2 is in the score but was
    // never offered.
    EXPECT_TRUE(h.provider.playlist().containsMovement("m3"));
    EXPECT_FALSE(h.provider.playlist().containsMovement("m2"));
}

TEST(PlaylistBuilding, MovementOfAnotherScoreRaisesThePromptAndYesStartsAfresh)
{
    PlaylistHarness h;
    ThreeMovements s;
    const Movement foreign = makeMovement("x1", 1, { { "x" } }, "score-2");
    const Score other = makeScore("score-2", { foreign });

    h.provider.addMovement(s.score, s.first);
    // The session already belongs to score-1, so a movement of score-2 is not listed but kept as
    // the pending one until the prompt is answered.
    h.provider.addMovement(other, foreign);
    EXPECT_TRUE(h.provider.playlist().promptVisible());
    EXPECT_EQ(h.provider.playlist().sessionMovements().size(), 1);
    EXPECT_EQ(h.provider.playlist().pendingMovement()->key, "x1");

    // "Yes": a new playlist with the offered movement.
    h.provider.clearSession();
    // The pending movement is read after clearSession, so clearing has to leave it in place;
    // otherwise this would dereference an empty value.
    h.provider.addMovement(other, *h.provider.playlist().pendingMovement());
    EXPECT_FALSE(h.provider.playlist().promptVisible());
    ASSERT_EQ(h.provider.playlist().sessionMovements().size(), 1);
    EXPECT_EQ(h.provider.playlist().sessionMovements()[0].scoreId, "score-2");
    EXPECT_EQ(h.provider.playlist().currentScore()->id, "score-2");

    // The roles are now reversed: score-2 is current, so m1 is the foreign movement. This time the
    // prompt is dismissed without clearing the session.
    h.provider.addMovement(s.score, s.first);
    h.provider.closePrompt();
    EXPECT_FALSE(h.provider.playlist().promptVisible());
}

TEST(PlaylistBuilding, RemovingMovementsTakesTheirSectionsAndFinallyTheScore)
{
    PlaylistHarness h;
    ThreeMovements s;
    h.provider.addMovement(s.score, s.first);
    h.provider.addMovement(s.score, s.third);
    h.provider.buildPlaylist(s.score);

    // Removal acts on the playlist already built: a and b disappear with no second buildPlaylist,
    // and the score stays as long as m3 is listed.
    h.provider.removeMovement(s.first);
    EXPECT_EQ(keysOf(h.provider.playlist().sections()), QStringList({ "d", "e" }));
    EXPECT_TRUE(h.provider.playlist().currentScore().has_value());

    h.provider.removeMovement(s.third);
    EXPECT_TRUE(h.provider.playlist().sections().isEmpty());
    EXPECT_FALSE(h.provider.playlist().currentScore().has_value());
}

TEST(PlaylistBuilding, MovementTheScoreDoesNotHoldIsLeftOut)
{
    PlaylistHarness h;
    ThreeMovements s;
    const Movement foreign = makeMovement("x1", 1, { { "x" } }, "score-2");
    // A session of another score comes first and is cleared, so the movements of score-1 below are
    // added to an emptied session.
    h.provider.addMovement(makeScore("score-2", { foreign }), foreign);
    h.provider.clearSession();
    h.provider.addMovement(s.score, s.second);
    // A movement listed before the score changed without a rebuild.
    h.provider.addMovement(s.score, makeMovement("gone", 9, { { "z" } }));

    // The movement "gone" carries the default score id score-1, so it belongs to the current score
    // by id, but s.score holds only m1 to m3. The build therefore yields c alone, numbered from 0.
    h.provider.buildPlaylist(s.score);
    EXPECT_EQ(keysOf(h.provider.playlist().sections()), QStringList({ "c" }));
    EXPECT_EQ(h.provider.playlist().sections()[0].sectionIndex, 0);
}

TEST(PlaylistBuilding, DerivedSectionsFollowTheCurrentIndex)
{
    PlaylistHarness h;
    ThreeMovements s;
    // Before anything is built there is no current section, so callers get null pointers and an
    // empty list and must check before dereferencing.
    EXPECT_EQ(h.provider.playlist().currentSection(), nullptr);
    EXPECT_EQ(h.provider.playlist().nextSection(), nullptr);
    EXPECT_TRUE(h.provider.playlist().currentMovementSections().isEmpty());

    h.provider.addMovement(s.score, s.first);
    h.provider.addMovement(s.score, s.third);
    h.provider.buildPlaylist(s.score);

    struct Case {
        QString key;
        QString current;
        QString next; // empty: none
        QString movement;
        QStringList movementSections;
    };
    // The rows cover a step inside the first movement, the first section of a later one, and the
    // end of the playlist, where nothing follows e.
    const Case cases[] = {
        { "a", "a", "b", "m1", { "a", "b" } },
        { "d", "d", "e", "m3", { "d", "e" } },
        { "e", "e", "", "m3", { "d", "e" } },
    };
    for (const Case& c : cases) {
        // Names the row's key in any failure message, since all rows share the same expectations.
        SCOPED_TRACE(c.key.toStdString());
        h.provider.setCurrentSectionByKey(c.key);
        // Stops the test before the next line dereferences a null section.
        ASSERT_NE(h.provider.playlist().currentSection(), nullptr);
        EXPECT_EQ(h.provider.playlist().currentSection()->key, c.current);
        // A missing next section becomes an empty QString, so the last row can be compared like
        // the others without dereferencing null.
        EXPECT_EQ(h.provider.playlist().nextSection() ? h.provider.playlist().nextSection()->key : QString(), c.next);
        EXPECT_EQ(h.provider.playlist().current().movementKey, c.movement);
        EXPECT_EQ(h.provider.playlist().current().sectionKey, c.current);
        EXPECT_EQ(keysOf(h.provider.playlist().currentMovementSections()), c.movementSections);
    }

    // A key outside the playlist changes nothing.
    h.provider.setCurrentSectionByKey("nowhere");
    // The loop's last row left e current, so e is what an unknown key must preserve.
    EXPECT_EQ(h.provider.playlist().currentSection()->key, "e");

    // Choosing a movement moves to its first section: from e in m3 back to a, at playlist index 0.
    h.provider.setMovementIndexByKey("m1");
    EXPECT_EQ(h.provider.playlist().current().sectionIndex, 0);
    EXPECT_EQ(h.provider.playlist().current().sectionKey, "a");
    EXPECT_EQ(h.provider.playlist().current().sessionMovement->movementKey, "m1");
}

TEST(PlaylistBuilding, TheNextPageShowsInTheCurrentOnesPlaceAndTheLastSectionKeepsItsOwn)
{
    PlaylistHarness h;
    ThreeMovements s;
    // Only m1 is picked, which makes b the last section of the playlist for the second half of the
    // test.
    h.provider.addMovement(s.score, s.first);
    h.provider.buildPlaylist(s.score);
    h.provider.setCurrentSectionByKey("a");
    // Advancing by 0 lets work that is already due run without moving the virtual clock. It is
    // done after the section change and again after the images are ordered, before any result is
    // read.
    h.scheduler.advance(0);
    PlaylistParts::images(h.provider).initImagesOrder();
    h.scheduler.advance(0);
    // The path comes from the fixture: makeSection names the asset "img-" plus the key, and
    // DelayedMedia wraps it as "/cache/images/img-a.jpg".
    EXPECT_EQ(h.provider.images().currentSectionImage(), "/cache/images/img-a.jpg");
    EXPECT_EQ(h.provider.images().nextSectionImage(), "/cache/images/img-b.jpg");
    EXPECT_EQ(h.provider.images().shownImage(), "/cache/images/img-a.jpg");

    // The swap shows b's page, marked as the next one; a's stays the current section's.
    PlaylistParts::images(h.provider).swapImages();
    // Swapping changes only which page is shown; the current and next sections stay as they were.
    EXPECT_EQ(h.provider.images().shownImage(), "/cache/images/img-b.jpg");
    EXPECT_TRUE(h.provider.images().showsNextPage());
    EXPECT_EQ(h.provider.images().nextSectionName(), "b");
    EXPECT_EQ(h.provider.images().currentSectionImage(), "/cache/images/img-a.jpg");

    // At the last section its own page shows, and there is nothing to swap to.
    h.provider.setCurrentSectionByKey("b");
    h.scheduler.advance(0);
    PlaylistParts::images(h.provider).initImagesOrder();
    h.scheduler.advance(0);
    // The swap is requested although no next page exists, and it must leave b's own page showing.
    // The next-page mark set by the earlier swap must also be gone by now.
    PlaylistParts::images(h.provider).swapImages();
    EXPECT_EQ(h.provider.images().shownImage(), "/cache/images/img-b.jpg");
    EXPECT_FALSE(h.provider.images().showsNextPage());
    EXPECT_FALSE(h.provider.images().nextSectionImage().has_value());
}
