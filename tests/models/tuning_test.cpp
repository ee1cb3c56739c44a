// The orchestra's tuning as a value (a stored value made to fit, times as heard) and the score's
// own settings in their JSON form.
#include "models/score_prefs.h"

#include "models/json_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace quorvel;

// A finite value is rounded to whole hertz and held within 436 to 446: 441.6 gives 442 and 430
// gives 436. A value that is not finite falls back to 440, so infinity does not end at the upper
// limit as 1e9 does.
TEST(Tuning, AStoredValueIsMadeToFit)
{
    struct Case {
        double stored;
        int hz;
    };
    const Case cases[] = { { 442.0, 442 }, { 436.0, 436 }, { 446.0, 446 }, { 441.6, 442 }, { 430.0, 436 },
                           { 1e9, 446 }, { -3.0, 436 }, { std::nan(""), 440 },
                           { std::numeric_limits<double>::infinity(), 440 } };
    for (const Case& c : cases)
        EXPECT_EQ(Tuning::fitted(c.stored).hz, c.hz) << c.stored;
}

// Recordings are taken to be at 440 Hz. A higher tuning plays them faster, so times shrink by
// 440/442, 44200 ms to 44000, while tempos grow by 442/440. recordedMs goes the other way, and the
// default tuning leaves times as they are.
TEST(Tuning, TimesAndTemposAsHeard)
{
    const Tuning tuning { 442 };
    EXPECT_EQ(tuning.heardMs(44200), 44000);
    EXPECT_EQ(tuning.recordedMs(44000), 44200);
    EXPECT_DOUBLE_EQ(tuning.heardTempo(96), 96.0 * 442.0 / 440.0);
    // 442 is 7.85 cents higher.
    EXPECT_NEAR(1200.0 * std::log2(tuning.ratio()), 7.85, 0.005);
    EXPECT_EQ(tuning.label(), "A = 442 Hz");
    EXPECT_EQ(Tuning {}.heardMs(12345), 12345);
}

// The version must be present and equal to 1. A tuning that is null or missing means none was
// chosen, but a number given as text is an error and not converted.
TEST(ScorePrefs, ReadAndWritten)
{
    struct Case {
        const char* text;
        std::optional<int> tuning;
        bool ok;
    };
    const Case cases[] = {
        { R"({"version":1,"tuning":442})", 442, true },
        { R"({"version":1,"tuning":null})", std::nullopt, true },
        { R"({"version":1})", std::nullopt, true },
        // A hand-edited value out of range is made to fit, not refused.
        { R"({"version":1,"tuning":415})", 436, true },
        { R"({"version":1,"tuning":443.4})", 443, true },
        { R"({"version":2,"tuning":442})", std::nullopt, false },
        { R"({"tuning":442})", std::nullopt, false },
        { R"({"version":1,"tuning":"442"})", std::nullopt, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Result<Json> json = parseJsonText(QByteArray(c.text));
        ASSERT_TRUE(json);
        const Result<ScorePrefs> prefs = ScorePrefs::fromJson(*json);
        ASSERT_EQ(prefs.ok(), c.ok);
        if (!prefs)
            continue;
        EXPECT_EQ(prefs->tuning ? std::optional<int>(prefs->tuning->hz) : std::nullopt, c.tuning);
        // For 415 this compares the fitted 436, so fitting a second time must not move it.
        EXPECT_EQ(ScorePrefs::fromJson(prefs->toJson()).value(), *prefs);
    }
    EXPECT_EQ(ScorePrefs { Tuning { 442 } }.toJson().dump(), R"({"version":1,"tuning":442})");
}
