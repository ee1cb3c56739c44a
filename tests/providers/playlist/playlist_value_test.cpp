// The playlist as a value, without its holder: selection by index, section and movement, the
// loop and skip rules with performance mode, the section state, and taking over a saved session.
#include "playlist_fixture.h"

#include "providers/playlist/playlist.h"

#include <gtest/gtest.h>

#include <functional>

using namespace quorvel;
using namespace quorvel::test;

namespace {

// Each section stands for one rule: "a" has a marker and continues by itself, "b" is looped, and
// "c" is skipped and told not to continue.
struct Built {
    Movement first = makeMovement("m1", 1, { { "a", 30000, 25000, true }, { "b", 30000, std::nullopt, std::nullopt, true } });
    Movement second = makeMovement("m2", 2, { { "c", 30000, 25000, false, false, true } });
    Score score = makeScore("score-1", { first, second });
    Playlist playlist;
    Built()
    {
        // Added in reverse on purpose; the built order is still a, b, c, with indexes 0 to 2.
        playlist.addMovement(score, second);
        playlist.addMovement(score, first);
        playlist.build(score);
    }
};

} // namespace

TEST(PlaylistValue, SelectionKeepsKeysAndMovementWithTheIndex)
{
    Built b;
    struct Case {
        const char* name;
        std::function<bool(Playlist&)> select;
        bool selected;
        int index;
        QString section;
        QString movement;
    };
    // Selecting m2 lands on its first section, index 2. The two unknown keys return false and
    // leave the position alone.
    const Case cases[] = {
        { "index", [](Playlist& p) { return p.selectIndex(2); }, true, 2, "c", "m2" },
        { "section", [](Playlist& p) { return p.selectSection("b"); }, true, 1, "b", "m1" },
        { "movement", [](Playlist& p) { return p.selectMovement("m2"); }, true, 2, "c", "m2" },
        { "unknown section keeps the position", [](Playlist& p) { return p.selectSection("z"); }, false, 0, "a", "m1" },
        { "unknown movement keeps the position", [](Playlist& p) { return p.selectMovement("m9"); }, false, 0, "a", "m1" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from "a" again. The rows with unknown keys rely on this, as they expect
        // the position from before the call.
        b.playlist.selectIndex(0);
        EXPECT_EQ(c.select(b.playlist), c.selected);
        EXPECT_EQ(b.playlist.current().sectionIndex, c.index);
        EXPECT_EQ(b.playlist.current().sectionKey, c.section);
        EXPECT_EQ(b.playlist.current().movementKey, c.movement);
        // A fatal check, as the next line reads through the optional.
        ASSERT_TRUE(b.playlist.current().sessionMovement.has_value());
        EXPECT_EQ(b.playlist.current().sessionMovement->movementKey, c.movement);
    }
    // Moving the index alone leaves the keys where they were until a selection follows it.
    b.playlist.setIndex(1);
    EXPECT_EQ(b.playlist.currentSection()->key, "b");
    // The current section is looked up by index, while the stored keys change just with a
    // selection, so the two may differ for a while.
    EXPECT_EQ(b.playlist.current().sectionKey, "a");
    // Unlike an unknown key, an index past the three sections does not keep the old position: the
    // call returns false and there is no current section afterwards.
    EXPECT_FALSE(b.playlist.selectIndex(7));
    EXPECT_EQ(b.playlist.currentSection(), nullptr);
}

TEST(PlaylistValue, PerformanceModeIgnoresLoopsAndSkipsButNotTheLoopFlag)
{
    Built b;
    struct Case {
        QString section;
        bool performance;
        bool looping;
        bool skipping;
        bool looped;
        SectionState state;
    };
    // In performance mode the loop of "b" is no longer active, but its flag still reads true. Both
    // "b" and "c" stop even then, because "b" has no continue setting and that of "c" is false, so
    // ignoring a loop or a skip does not make a section run on.
    const Case cases[] = {
        { "a", false, false, false, false, SectionState::continuesByItself },
        { "b", false, true, false, true, SectionState::stops },
        { "b", true, false, false, true, SectionState::stops },
        { "c", false, false, true, false, SectionState::stops },
        { "c", true, false, false, false, SectionState::stops },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.section.toStdString() + (c.performance ? " in performance" : " in practice"));
        // Section and mode are both set in each round, so no row depends on the one before.
        b.playlist.selectSection(c.section);
        b.playlist.setPerformanceMode(c.performance);
        EXPECT_EQ(b.playlist.isLoopingActive(), c.looping);
        EXPECT_EQ(b.playlist.isSkippingActive(), c.skipping);
        EXPECT_EQ(b.playlist.isSectionLooped(), c.looped);
        EXPECT_EQ(b.playlist.currentSectionState(), c.state);
    }
    // No current section: nothing loops or is skipped, and it stops.
    Playlist empty;
    // A playlist that was never built must answer these questions without a section to look at.
    EXPECT_FALSE(empty.isLoopingActive());
    EXPECT_FALSE(empty.isSkippingActive());
    EXPECT_EQ(empty.currentSectionState(), SectionState::stops);
}

TEST(PlaylistValue, ASavedSessionReplacesABuiltPlaylistAndJoinsTickedMovements)
{
    const Movement first = makeMovement("m1", 1, { { "a" } });
    const Movement third = makeMovement("m3", 3, { { "e" } });
    const Score score = makeScore("score-1", { first, third });
    struct Case {
        const char* name;
        bool build;
        QStringList movements;
    };
    // The sections are the session's either way; a movement only ticked stays listed.
    const Case cases[] = {
        { "built playlist is replaced", true, { "m3" } },
        { "ticked movement stays listed", false, { "m1", "m3" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Playlist playlist;
        playlist.addMovement(score, first);
        if (c.build)
            playlist.build(score);
        playlist.loadSession(score, { third });
        // Even where m1 is still listed, its section "a" does not appear.
        EXPECT_EQ(keysOf(playlist.sections()), QStringList { "e" });
        QStringList movements;
        for (const SessionMovement& movement : playlist.sessionMovements())
            movements.append(movement.movementKey);
        EXPECT_EQ(movements, c.movements);
        // The numbering starts afresh for the loaded session: "e" gets index 0 although its
        // movement is the third.
        for (int i = 0; i < playlist.sections().size(); ++i)
            EXPECT_EQ(playlist.sections()[i].sectionIndex, i);
    }
    // A session of another score while this one's movements are ticked: the prompt, no sections.
    Playlist other;
    other.addMovement(score, first);
    // The score passed here lists no movements; the session's movement is given separately and
    // carries the id score-2.
    other.loadSession(makeScore("score-2", {}), { makeMovement("x", 1, { { "x" } }, "score-2") });
    EXPECT_TRUE(other.promptVisible());
    EXPECT_TRUE(other.sections().isEmpty());
}
