// Choosing movements, building the playlist and moving the current section.
#include "playlist_fixture.h"

#include <gtest/gtest.h>

using namespace quorvel;
using namespace quorvel::test;

namespace {

// Reduces sections to their keys in playlist order, so one comparison checks which sections are
// there and how they are ordered.
QStringList keysOf(const QList<Section>& sections)
{
    QStringList keys;
    for (const Section& section : sections)
        keys.append(section.key);
    return keys;
}

// The score is built from the three movements, and members are initialised in the order they are
// declared, so score has to stay last. The section keys a to e do not repeat, so a key alone tells
// which movement a section came from.
struct ThreeMovements {
    Movement first = makeMovement("m1", 1, { { "a" }, { "b" } });
    Movement second = makeMovement("m2", 2, { { "c" } });
    Movement third = makeMovement("m3", 3, { { "d" }, { "e" } });
    Score score = makeScore("score-1", { first, second, third });
};

} // namespace

TEST(PlaylistBuilding, MovementsOfferedOutOfOrderPlayInMovementOrder)
{
    PlaylistHarness h;
    ThreeMovements s;
    // The third movement is offered before the first, so the order expected below comes from the
    // movement numbers and not from the calls.
    h.provider.addMovement(s.score, s.third);
    h.provider.addMovement(s.score, s.first);
    ASSERT_EQ(h.provider.state().sessionMovements.size(), 2);
    EXPECT_EQ(h.provider.state().sessionMovements[0].movementKey, "m1");
    EXPECT_EQ(h.provider.state().sessionMovements[1].movementKey, "m3");

    h.provider.buildPlaylist(s.score);
    EXPECT_EQ(keysOf(h.provider.state().playlist), QStringList({ "a", "b", "d", "e" }));
    // Indexes run through the whole playlist and do not restart with a movement: a is 0, b is 1, d
    // is 2 and e is 3, although the second movement is left out.
    for (int i = 0; i < h.provider.state().playlist.size(); ++i)
        EXPECT_EQ(h.provider.state().playlist[i].sectionIndex, i);
    EXPECT_TRUE(h.provider.containsMovement("m3"));
    EXPECT_FALSE(h.provider.containsMovement("m2"));
}

TEST(PlaylistBuilding, MovementOfAnotherScoreRaisesThePromptAndYesStartsAfresh)
{
    PlaylistHarness h;
    ThreeMovements s;
    const Movement foreign = makeMovement("x1", 1, { { "x" } }, "score-2");
    const Score other = makeScore("score-2", { foreign });

    h.provider.addMovement(s.score, s.first);
    // A movement of another score does not join the session. It is set aside as pending and the
    // prompt goes up, while the one movement already chosen stays.
    h.provider.addMovement(other, foreign);
    EXPECT_TRUE(h.provider.state().promptVisible);
    EXPECT_EQ(h.provider.state().sessionMovements.size(), 1);
    EXPECT_EQ(h.provider.state().pendingMovement->key, "x1");

    // "Yes": a new playlist with the offered movement.
    h.provider.clearSession();
    // The pending movement is read after the clearing, so clearSession must leave it in place.
    // With the session empty, the offer is accepted without another prompt.
    h.provider.addMovement(other, *h.provider.state().pendingMovement);
    EXPECT_FALSE(h.provider.state().promptVisible);
    ASSERT_EQ(h.provider.state().sessionMovements.size(), 1);
    EXPECT_EQ(h.provider.state().sessionMovements[0].scoreId, "score-2");
    EXPECT_EQ(h.provider.state().currentScore->id, "score-2");

    // The session now belongs to score-2, so this time m1 is the movement from elsewhere, and the
    // prompt is dismissed instead of answered.
    h.provider.addMovement(s.score, s.first);
    h.provider.closePrompt();
    EXPECT_FALSE(h.provider.state().promptVisible);
}

TEST(PlaylistBuilding, RemovingMovementsTakesTheirSectionsAndFinallyTheScore)
{
    PlaylistHarness h;
    ThreeMovements s;
    h.provider.addMovement(s.score, s.first);
    h.provider.addMovement(s.score, s.third);
    h.provider.buildPlaylist(s.score);

    // The sections leave the playlist at once, without another call to buildPlaylist.
    h.provider.removeMovement(s.first);
    EXPECT_EQ(keysOf(h.provider.state().playlist), QStringList({ "d", "e" }));
    EXPECT_TRUE(h.provider.state().currentScore.has_value());

    // Once the last movement is gone the session is tied to no score.
    h.provider.removeMovement(s.third);
    EXPECT_TRUE(h.provider.state().playlist.isEmpty());
    EXPECT_FALSE(h.provider.state().currentScore.has_value());
}

TEST(PlaylistBuilding, MovementTheScoreDoesNotHoldIsLeftOut)
{
    PlaylistHarness h;
    ThreeMovements s;
    const Movement foreign = makeMovement("x1", 1, { { "x" } }, "score-2");
    // The session holds score-2 for a moment. After the clearing, a movement of score-1 is
    // accepted, so nothing of the earlier score may linger.
    h.provider.addMovement(makeScore("score-2", { foreign }), foreign);
    h.provider.clearSession();
    h.provider.addMovement(s.score, s.second);
    // A movement listed before the score changed without a rebuild.
    h.provider.addMovement(s.score, makeMovement("gone", 9, { { "z" } }));

    h.provider.buildPlaylist(s.score);
    // The score has no movement with the key gone, so its section z is skipped and the numbering
    // still starts at 0.
    EXPECT_EQ(keysOf(h.provider.state().playlist), QStringList({ "c" }));
    EXPECT_EQ(h.provider.state().playlist[0].sectionIndex, 0);
}

TEST(PlaylistBuilding, DerivedSectionsFollowTheCurrentIndex)
{
    PlaylistHarness h;
    ThreeMovements s;
    // Before a playlist exists the section getters return null, so callers have to test the
    // pointer before using it.
    EXPECT_EQ(h.provider.currentSection(), nullptr);
    EXPECT_EQ(h.provider.nextSection(), nullptr);
    EXPECT_TRUE(h.provider.currentMovementSections().isEmpty());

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
    // The cases cover the start of the playlist, the start of a later movement and the very last
    // section. At e there is no next section, while its movement still lists both d and e.
    const Case cases[] = {
        { "a", "a", "b", "m1", { "a", "b" } },
        { "d", "d", "e", "m3", { "d", "e" } },
        { "e", "e", "", "m3", { "d", "e" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        h.provider.setCurrentSectionByKey(c.key);
        // The assertion stops the test before a null pointer would be dereferenced below.
        ASSERT_NE(h.provider.currentSection(), nullptr);
        EXPECT_EQ(h.provider.currentSection()->key, c.current);
        EXPECT_EQ(h.provider.nextSection() ? h.provider.nextSection()->key : QString(), c.next);
        EXPECT_EQ(h.provider.state().currentMovementKey, c.movement);
        EXPECT_EQ(h.provider.state().currentSectionKey, c.current);
        EXPECT_EQ(keysOf(h.provider.currentMovementSections()), c.movementSections);
    }

    // A key outside the playlist changes nothing.
    h.provider.setCurrentSectionByKey("nowhere");
    EXPECT_EQ(h.provider.currentSection()->key, "e");

    // Choosing a movement goes to its first section: from e at index 3 back to a at index 0. The
    // index, both keys and the session movement have to change together.
    h.provider.setMovementIndexByKey("m1");
    EXPECT_EQ(h.provider.state().currentSectionIndex, 0);
    EXPECT_EQ(h.provider.state().currentSectionKey, "a");
    EXPECT_EQ(h.provider.state().currentSessionMovement->movementKey, "m1");
}

TEST(PlaylistBuilding, ImagesOfCurrentAndNextSectionSwap)
{
    PlaylistHarness h;
    ThreeMovements s;
    h.provider.addMovement(s.score, s.first);
    h.provider.buildPlaylist(s.score);
    h.provider.setCurrentSectionByKey("a");
    // Advancing by 0 runs what is already due without moving the clock. The images are looked at
    // after such a step.
    h.scheduler.advance(0);
    h.provider.initImagesOrder();
    h.scheduler.advance(0);
    EXPECT_EQ(h.provider.state().currentSectionImage, "/cache/images/img-a.jpg");
    EXPECT_EQ(h.provider.state().nextSectionImage, "/cache/images/img-b.jpg");

    // The next image, img-b, moves into the current place and the next place becomes empty,
    // because section b is the last one.
    h.provider.swapImages();
    EXPECT_EQ(h.provider.state().currentSectionImage, "/cache/images/img-b.jpg");
    EXPECT_FALSE(h.provider.state().nextSectionImage.has_value());

    // At the last section there is no next image and nothing is reloaded.
    h.provider.setCurrentSectionByKey("b");
    h.scheduler.advance(0);
    h.provider.initImagesOrder();
    // With no next image a swap must keep the current one, or the last section would be left
    // without a picture.
    h.provider.swapImages();
    EXPECT_EQ(h.provider.state().currentSectionImage, "/cache/images/img-b.jpg");
}
