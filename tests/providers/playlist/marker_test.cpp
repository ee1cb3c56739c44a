// The marker rescaled to another tempo and the guard line.
#include "providers/playlist/marker.h"

#include <gtest/gtest.h>

using namespace quorvel;

TEST(Marker, RescalesOnlyTheMusicNotTheTail)
{
    struct Case {
        qint64 defaultLength, length, tail, marker, expected;
    };
    const Case cases[] = {
        { 100000, 124000, 4, 60000, 75000 }, // slower tempo with a 4 s tail
        { 100000, 100000, 4, 60000, 60000 }, // same length: unchanged
        { 30000, 24000, 0, 25000, 20000 },   // no tail: plain proportion
        { 100000, 124000, 4, 97000, 0 },     // marker inside the tail
        { 4000, 5000, 4, 0, 0 },             // a recording that is all tail
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.marker);
        EXPECT_EQ(marker::calculateMarkerPosition(c.defaultLength, c.length, c.tail, c.marker), c.expected);
    }
}

TEST(Marker, GuardLineAndRatios)
{
    EXPECT_NEAR(marker::guardPercent(124000), 95.97, 0.01);
    EXPECT_DOUBLE_EQ(marker::guardPercent(6000), 30.0);
    EXPECT_DOUBLE_EQ(marker::guardPercent(7000), 30.0);
    EXPECT_NEAR(marker::ratioPercent(75000, 124000), 60.48, 0.01);
    EXPECT_DOUBLE_EQ(marker::ratioPercent(1000, 0), 0.0);
}
