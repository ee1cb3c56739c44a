// The library grid's column rule and the composer tiles' titles.
#include "components/library/library_composer.h"
#include "components/library/library_section.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

// The expected count is (width - 100) / 460 rounded up, so a width of 1060 leaves 960, a little
// over two times 460, and gives 3.
TEST(LibraryLayoutRulesTest, ColumnsAreTheWindowWidthLessHundredOverFourHundredSixtyRoundedUp)
{
    struct Case {
        int windowWidth;
        int columns;
    };
    // 1020 leaves exactly 920, two full shares, while 1021 starts a third; 560 and 561 straddle
    // the same edge one column lower.
    for (const Case& c : { Case { 1060, 3 }, Case { 1020, 2 }, Case { 1021, 3 }, Case { 560, 1 }, Case { 561, 2 },
                           Case { 1440, 3 }, Case { 1481, 4 }, Case { 980, 2 }, Case { 800, 2 }, Case { 2440, 6 } })
        EXPECT_EQ(LibrarySection::columnCount(c.windowWidth), c.columns) << c.windowWidth;
}

TEST(LibraryLayoutRulesTest, TileTitleIsTheNameInCapitalsWithTheCountOfSeveralScores)
{
    struct Case {
        const char* composer;
        qsizetype scores;
        const char* title;
    };
    // A single score gets no count but keeps the separating space, so an empty composer name
    // becomes one space.
    const Case cases[] = {
        { "Helene Marchetti", 1, "HELENE MARCHETTI " },
        { "Tomás Larrañeta", 3, "TOMÁS LARRAÑETA (3)" },
        { "Tomás Larrañeta", 2, "TOMÁS LARRAÑETA (2)" },
        { "", 1, " " },
    };
    for (const Case& c : cases)
        EXPECT_EQ(LibraryComposer::tileTitle(QString::fromUtf8(c.composer), c.scores), QString::fromUtf8(c.title)) << c.title;
}

} // namespace
} // namespace quorvel
