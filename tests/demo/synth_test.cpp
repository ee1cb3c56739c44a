/*
 * Renders one section of the demo catalogue at several tempos and measures the samples: stems
 * against the mix, lengths against the tempo, beats against the click track, and the tail against
 * the music before it. musicSamples divides each rendering, with the music up to it and the tail
 * after it.
 */
#include "arrangement.h"
#include "catalogue_plan.h"
#include "click_track.h"
#include "synth.h"

#include <gtest/gtest.h>

#include <cmath>

namespace quorvel::demo {
namespace {

// The first section of the complete concerto's first movement: layers, a marker and a tail.
struct Fixture {
    ScorePlan score = demoCatalogue().front();
    // These refer into score and movement, and members are initialised in the order they are
    // declared, so that order must stay as it is.
    const MovementPlan& movement = score.movements.front();
    const SectionPlan& section = movement.sections.front();
    Arrangement arrangement = arrange(section, movement.tonic, 11);
};

// Mean square over the range. Samples outside the vector count as silence, because the sum is
// clamped and the divisor is not: from -100 to 100 sums 100 samples and divides by 200.
double energy(const std::vector<int16_t>& samples, int64_t from, int64_t to)
{
    double sum = 0.0;
    for (int64_t i = std::max<int64_t>(0, from); i < std::min<int64_t>(to, samples.size()); ++i)
        sum += static_cast<double>(samples[i]) * samples[i];
    return sum / static_cast<double>(std::max<int64_t>(1, to - from));
}

TEST(Synth, StemsSumExactlyToTheMix)
{
    Fixture f;
    for (int tempo : { f.section.full.low, f.section.defaultTempo }) {
        const Rendering r = render(f.arrangement, tempo, tailSeconds(f.movement));
        ASSERT_EQ(r.mix.size(), r.stems[0].size());
        size_t mismatches = 0;
        for (size_t i = 0; i < r.mix.size(); ++i) {
            const int sum = r.stems[0][i] + r.stems[1][i] + r.stems[2][i] + r.stems[3][i];
            mismatches += sum != r.mix[i];
        }
        EXPECT_EQ(mismatches, 0u) << "tempo " << tempo;
        for (const auto& stem : r.stems)
            EXPECT_GT(energy(stem, 0, r.musicSamples), 1000.0) << "every part plays";
    }
}

TEST(Synth, OnlyTheMusicStretchesWithTheTempo)
{
    Fixture f;
    const int tail = tailSeconds(f.movement);
    ASSERT_GT(tail, 0);
    for (int tempo : f.section.full.tempos()) {
        const Rendering r = render(f.arrangement, tempo, tail);
        EXPECT_EQ(static_cast<int64_t>(r.mix.size()), r.musicSamples + tail * kSampleRate);
        const double expectedMusic = f.section.beats() * 60.0 / tempo * kSampleRate;
        // One millisecond of slack, since the length comes in whole milliseconds, as the next
        // check demands.
        EXPECT_NEAR(static_cast<double>(r.musicSamples), expectedMusic, kSampleRate / 1000.0) << tempo;
        EXPECT_EQ(r.musicSamples % (kSampleRate / 1000), 0) << "whole milliseconds";
    }
}

TEST(Synth, BeatsFallWhereTheRescaledClickTrackPutsThem)
{
    Fixture f;
    const auto clicks = clickTrack(f.section);
    for (int tempo : { f.section.full.low, f.section.defaultTempo, f.section.full.high }) {
        SCOPED_TRACE(tempo);
        const Rendering r = render(f.arrangement, tempo, tailSeconds(f.movement));
        const auto& percussion = r.stems[static_cast<size_t>(Part::Percussion)];
        ASSERT_EQ(clicks.size(), r.beatSamples.size());
        // Beats in the last bar are held, not struck: look at the bars before it.
        const size_t struck = clicks.size() - static_cast<size_t>(f.section.beatsPerBar) + 1;
        for (size_t i = 0; i < struck; ++i) {
            // Click times are in milliseconds at the default tempo. With a default of 96, a click
            // at 7000 ms moves to 8000 ms at tempo 84.
            const double clickMs = clicks[i]["time"].get<double>() * f.section.defaultTempo / tempo;
            const auto at = static_cast<int64_t>(std::llround(clickMs * kSampleRate / 1000.0));
            EXPECT_NEAR(static_cast<double>(r.beatSamples[i]), static_cast<double>(at), kSampleRate / 1000.0);
            // The percussion strikes right there: much louder just after than just before.
            const double before = energy(percussion, at - kSampleRate / 40, at - kSampleRate / 400);
            // The earlier window ends 2.5 ms before the beat, so a strike up to the allowed 1 ms
            // early does not count as before. For a beat at sample 0 that window is empty and
            // before is 0, and the 1.0 below still asks for sound after it.
            const double after = energy(percussion, at, at + kSampleRate / 50);
            EXPECT_GT(after, 4.0 * before + 1.0) << "beat " << i;
        }
    }
}

TEST(Synth, TheTailDecaysToSilence)
{
    Fixture f;
    const Rendering r = render(f.arrangement, f.section.defaultTempo, tailSeconds(f.movement));
    const int64_t total = static_cast<int64_t>(r.mix.size());
    const double atMarker = energy(r.mix, r.musicSamples - kSampleRate / 10, r.musicSamples);
    const double atEnd = energy(r.mix, total - kSampleRate / 10, total);
    EXPECT_GT(atMarker, 1e4) << "the music sounds up to the marker";
    // Energy is a mean of squares, so a ratio of 1e-4 is 10 * log10(1e-4) = -40 dB.
    EXPECT_LT(atEnd, atMarker * 1e-4) << "about -40 dB or less at the end of the tail";
}

TEST(Synth, TheSameArrangementRendersTheSameSamples)
{
    Fixture f;
    const Rendering a = render(f.arrangement, 100, 3);
    // Arranged again from the same arguments, so both arranging and rendering have to be
    // repeatable.
    const Rendering b = render(arrange(f.section, f.movement.tonic, 11), 100, 3);
    EXPECT_EQ(a.mix, b.mix);
}

} // namespace
} // namespace quorvel::demo
