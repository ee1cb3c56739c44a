// The practice screen's rules as plain functions: how durations are written, the metronome
// volume's steps, the list of layer tempos and the height of a sidebar row.
#include "actions/practice/practice_actions.h"
#include "components/practice/convert_duration.h"
#include "components/practice/layers_error.h"
#include "components/practice/performance_section.h"

#include <gtest/gtest.h>

using namespace quorvel;
using std::chrono::milliseconds;

// Calls four plain functions with fixed inputs and compares what they return, with no window,
// session or clock. Where one loop runs over a table, the inputs are added to the failure message,
// since the failing line alone would not tell which case it was.
TEST(ConvertDuration, TwoDigitMinutesAndSecondsWithoutHours)
{
    struct Case {
        qint64 ms;
        const char* shown;
    };
    // Parts of a second are cut off, not rounded: 105500 ms is 105 whole seconds, 1 minute and 45
    // seconds. A negative duration is shown as zero.
    const Case cases[] = {
        { 0, "00:00" },
        { 999, "00:00" },
        { 1000, "00:01" },
        { 59999, "00:59" },
        { 60000, "01:00" },
        { 105500, "01:45" },
        { 3599999, "59:59" },
        // 1 hour 2 minutes 5 seconds: the hour is dropped.
        { 3725000, "02:05" },
        { -5000, "00:00" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(convertDuration(milliseconds(c.ms)), QString::fromLatin1(c.shown)) << c.ms;
}

TEST(MetronomeVolumeStep, TenthsWithinZeroAndOne)
{
    struct Case {
        double volume;
        int direction;
        double expected;
    };
    // Results land on whole tenths even from a volume between them: 0.25 up gives 0.4, not 0.35,
    // and 0.33 down gives 0.2, not 0.23. From 0.95 a step up would pass 1.0 and is held there.
    const Case cases[] = {
        { 0.5, +1, 0.6 }, { 0.5, -1, 0.4 }, { 0.1, -1, 0.0 }, { 0.0, -1, 0.0 },
        { 1.0, +1, 1.0 }, { 0.95, +1, 1.0 }, { 0.25, +1, 0.4 }, { 0.33, -1, 0.2 },
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(steppedMetronomeVolume(c.volume, c.direction), c.expected) << c.volume << " " << c.direction;
}

TEST(LayersErrorTempos, BracketedListOrNull)
{
    EXPECT_EQ(LayersError::temposText(QList<int> { 80, 84, 88 }), QStringLiteral("80, 84, 88 bpm"));
    // An empty list and a missing one read the same, and neither carries the unit.
    EXPECT_EQ(LayersError::temposText(QList<int> {}), QStringLiteral("none"));
    EXPECT_EQ(LayersError::temposText(std::nullopt), QStringLiteral("none"));
}

TEST(PerformanceSectionHeight, GapByMovementsAndAtMostForty)
{
    struct Case {
        int window;
        int movements;
        int sections;
        qreal height;
    };
    // The height left after a fixed gap is shared by the sections. The gap is 300 for one movement
    // and grows by 40 for each further one, up to 500 at six; nine movements still give 500. With
    // 700, 3 and 4, (700 - 380) / 4 is 80, which is cut to 40.
    const Case cases[] = {
        { 700, 3, 12, (700.0 - 380) / 12 },
        { 700, 3, 4, 40 },
        { 900, 1, 20, (900.0 - 300) / 20 },
        { 900, 2, 20, (900.0 - 340) / 20 },
        { 900, 4, 20, (900.0 - 420) / 20 },
        { 900, 5, 20, (900.0 - 460) / 20 },
        { 900, 6, 20, (900.0 - 500) / 20 },
        { 900, 9, 20, (900.0 - 500) / 20 },
        { 600, 1, 1, 40 },
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(PerformanceSection::rowHeight(c.window, c.movements, c.sections), c.height)
            << c.window << " " << c.movements << " " << c.sections;
}
