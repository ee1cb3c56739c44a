/*
 * Checks the demo plan and the arithmetic built on it in memory, without writing a file. The
 * catalogue tests walk the scores, movements and sections of demoCatalogue() and apply the same
 * rules to each, so a score added there is covered without a change here. Marker positions are
 * worked out with the program's formula and compared with the sample counts used for the music.
 * Click tracks and chords are checked on small made-up inputs with known answers. The tests share
 * no state and can run in any order.
 */
#include "catalogue_plan.h"
#include "click_track.h"
#include "harmony.h"
#include "score_documents.h"
#include "synth.h"

#include <gtest/gtest.h>

#include <set>

namespace quorvel::demo {
namespace {

bool hasLayers(const ScorePlan& s)
{
    return !s.layers.isEmpty();
}

bool hasMarkers(const ScorePlan& s)
{
    // One section with a marker, or one that continues by itself, is enough for the whole score to
    // count.
    for (const auto& m : s.movements) {
        for (const auto& section : m.sections) {
            if (section.hasMarker || section.autoContinue)
                return true;
        }
    }
    return false;
}

TEST(CataloguePlan, OffersTheKindsOfScoresTheProgramMustShow)
{
    const auto scores = demoCatalogue();
    std::set<QString> composers;
    int complete = 0, inProgress = 0, plain = 0;
    for (const ScorePlan& s : scores) {
        composers.insert(s.composer);
        const std::set<QString> known { "piano", "violin", "voice", "cello", "viola" };
        EXPECT_TRUE(known.count(s.instrument)) << s.instrument.toStdString();
        // One score has to meet these conditions together, with the layer codes in exactly this
        // order. The size checks stand before the indexing, so movements[0] and movements[1] are
        // reached only when they exist.
        if (s.complete == 100 && s.movements.size() == 2 && s.movements[0].sections.size() == 3
            && s.movements[1].sections.size() == 3 && s.layers == QStringList { "w", "b", "p", "s" }
            && hasMarkers(s) && s.movements[0].renderTail)
            ++complete;
        if (s.complete > 0 && s.complete < 100)
            ++inProgress;
        // Completeness plays no part here, so a score can count both as plain and as in progress.
        if (!hasLayers(s) && !hasMarkers(s))
            ++plain;
    }
    EXPECT_GE(scores.size(), 3u);
    EXPECT_GE(composers.size(), 2u);
    EXPECT_GE(complete, 1);
    EXPECT_GE(inProgress, 1);
    EXPECT_GE(plain, 1);
}

TEST(CataloguePlan, TempoRangesAreConsistent)
{
    for (const ScorePlan& score : demoCatalogue()) {
        for (const MovementPlan& m : score.movements) {
            for (const SectionPlan& s : m.sections) {
                SCOPED_TRACE((score.slug + "/" + s.name).toStdString());
                EXPECT_TRUE(s.full.contains(s.defaultTempo));
                // The high end has to be reachable from the low end in whole steps. From 60 in
                // steps of 4, a high of 70 would be passed between 68 and 72.
                EXPECT_EQ(s.full.tempos().back(), s.full.high) << "the range ends on a step";
                if (s.layerTempos) {
                    EXPECT_TRUE(s.layerTempos->contains(s.defaultTempo));
                    EXPECT_GE(s.layerTempos->low, s.full.low);
                    EXPECT_LE(s.layerTempos->high, s.full.high);
                    // The bounds above may coincide with those of the full range, so the number of
                    // tempos is what proves the layers cover fewer.
                    EXPECT_LT(s.layerTempos->tempos().size(), s.full.tempos().size()) << "narrower";
                }
                for (const QString& chord : s.chords)
                    EXPECT_TRUE(chordOf(m.tonic, chord).has_value()) << chord.toStdString();
                // Sections of a sensible length at every tempo.
                for (int tempo : { s.full.low, s.full.high }) {
                    // Length falls as tempo rises, so testing the two ends covers the tempos
                    // between them. Twenty beats last 20 seconds at 60 and 15 seconds at 80.
                    const double seconds = s.beats() * 60.0 / tempo;
                    EXPECT_GE(seconds, 12.0);
                    EXPECT_LE(seconds, 25.0);
                }
            }
        }
    }
}

// The program's marker arithmetic: the marker, given at the default tempo, is rescaled to the
// length L of the recording at another tempo, with the tail taken out because it does not stretch.
double markerAt(double d, double l, double tail, double m)
{
    // Lengths and marker are in milliseconds, the tail in seconds. With d 20000, tail 2 and m
    // 18000 the base is 18000, and a recording of 14000 puts the marker at 12000. A marker beyond
    // the base gives 0.
    const double base = d - tail * 1000;
    return m > base ? 0 : std::round(m / base * (l - tail * 1000));
}

TEST(CataloguePlan, MarkersFallWhereTheMusicEndsAtEveryTempo)
{
    for (const ScorePlan& score : demoCatalogue()) {
        for (const MovementPlan& m : score.movements) {
            const int tail = tailSeconds(m);
            for (const SectionPlan& s : m.sections) {
                if (!s.hasMarker)
                    continue;
                const double d = std::round(defaultSectionLength(s, m) * 1000);
                const double marker = std::round(markerSeconds(s) * 1000);
                // This makes the marker equal to the base in markerAt, so its ratio is 1 and it
                // lands exactly where the tail starts.
                EXPECT_EQ(d - marker, tail * 1000.0) << "the tail begins at the marker";
                for (int tempo : s.full.tempos()) {
                    // Only the music depends on the tempo; the same tail is added to each
                    // recording.
                    const int64_t music = musicSamplesAt(s.beats(), tempo);
                    const double l = static_cast<double>(music + int64_t(tail) * kSampleRate) / kSampleRate * 1000;
                    // The millisecond of tolerance leaves room for markerAt rounding to whole
                    // milliseconds.
                    EXPECT_NEAR(markerAt(d, l, tail, marker), music * 1000.0 / kSampleRate, 1.0)
                        << s.name.toStdString() << " at " << tempo;
                }
            }
        }
    }
}

TEST(ClickTrack, NumbersBeatsWithinTheBarAtTheDefaultTempo)
{
    SectionPlan s;
    s.beatsPerBar = 3;
    // Two chords of three beats make six clicks. At 90 a beat lasts 666.67 ms, so the third click
    // is at 1333; adding up rounded beats of 667 would give 1334. The beat number starts again at
    // 1 with the fourth click.
    s.chords = { "I", "IV" };
    s.defaultTempo = 90;
    const auto clicks = clickTrack(s);
    struct Case {
        size_t index;
        int time;
        int beat;
    };
    for (const Case& c : { Case { 0, 0, 1 }, Case { 1, 667, 2 }, Case { 2, 1333, 3 }, Case { 3, 2000, 1 },
                           Case { 5, 3333, 3 } }) {
        EXPECT_EQ(clicks.at(c.index)["time"], c.time) << c.index;
        EXPECT_EQ(clicks.at(c.index)["beat"], c.beat) << c.index;
    }
    EXPECT_EQ(clicks.size(), 6u);
    // Comparing the text also fixes the order of the members, time before beat.
    EXPECT_EQ(clicks.at(0).dump(), R"({"time":0,"beat":1})");
}

TEST(Harmony, ReadsDegreeSymbolsInAKey)
{
    struct Case {
        int tonic;
        const char* symbol;
        std::optional<Chord> expected;
    };
    // Roots are counted in semitones and wrap at 12: V on tonic 10 is 10 + 7 = 17, which becomes
    // 5. The intervals are measured from the root and not from the tonic. A symbol that names no
    // degree, or an empty one, gives no chord.
    const std::vector<Case> cases {
        { 2, "i", Chord { 2, { 0, 3, 7 } } },
        { 2, "V7", Chord { 9, { 0, 4, 7, 10 } } },
        { 2, "bVI", Chord { 10, { 0, 4, 7 } } },
        { 2, "iio", Chord { 4, { 0, 3, 6 } } },
        { 10, "Vsus4", Chord { 5, { 0, 5, 7 } } },
        { 0, "VIII", std::nullopt },
        { 0, "", std::nullopt },
    };
    for (const Case& c : cases) {
        const auto chord = chordOf(c.tonic, c.symbol);
        ASSERT_EQ(chord.has_value(), c.expected.has_value()) << c.symbol;
        if (chord) {
            EXPECT_EQ(chord->root, c.expected->root) << c.symbol;
            EXPECT_EQ(chord->intervals, c.expected->intervals) << c.symbol;
        }
    }
}

} // namespace
} // namespace quorvel::demo
