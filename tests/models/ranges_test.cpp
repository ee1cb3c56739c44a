// Values from files checked against what they apply to: saved settings made to fit their
// section (a tempo it does not offer, a layer tempo without stems, a volume out of range, a
// layer it has not), click tracks whose beats go back in time, start before the recording or
// run past it, and texts shown on one line that are cut to a length a label can show.
#include "models/click_data.h"
#include "models/library.h"
#include "models/section.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace quorvel {
namespace {

// The section the saved settings are fitted to. It offers the tempos 72 to 84 but has stems only
// at 76 and 80, so 84 is a valid tempo and yet an invalid layer tempo.
Section offering()
{
    Section section;
    section.name = QStringLiteral("B");
    section.defaultTempo = 80;
    section.tempoRange = { 72, 76, 80, 84 };
    section.tempoRangeLayers = QList<int> { 76, 80 };
    section.layers = QStringList { QStringLiteral("s"), QStringLiteral("w") };
    return section;
}

TEST(Ranges, SavedSettingsAreMadeToFitTheirSectionAndSaySo)
{
    struct Case {
        const char* name;
        // The positional order is tempo, layer tempo, autoContinue, volume, skipped, looped,
        // layers.
        SectionUserSettings saved;
        SectionUserSettings fitted;
        const char* note; // the one sentence said, or nullptr when nothing changes
    };
    // NaN compares false with both limits, so a plain clamp could let it through. It falls back to
    // 1.0, which also lets the fitted record be compared, as NaN does not equal itself.
    const double nan = std::nan("");
    const Case cases[] = {
        { "all offered", { 76, 80, true, 1.5, false, false, QStringList { "w" } },
          { 76, 80, true, 1.5, false, false, QStringList { "w" } }, nullptr },
        { "tempo not offered", { 77, std::nullopt, std::nullopt, 1.0, false, false, std::nullopt },
          { std::nullopt, std::nullopt, std::nullopt, 1.0, false, false, std::nullopt },
          "Section B does not offer the saved tempo 77: its default tempo 80 plays." },
        { "layer tempo without stems", { 84, 84, std::nullopt, 1.0, false, false, std::nullopt },
          { 84, std::nullopt, std::nullopt, 1.0, false, false, std::nullopt },
          "Section B has no layers at the saved tempo 84: its default layer tempo plays." },
        { "volume above the range", { std::nullopt, std::nullopt, std::nullopt, 7.5, false, false, std::nullopt },
          { std::nullopt, std::nullopt, std::nullopt, 2.0, false, false, std::nullopt }, nullptr },
        { "volume below the range", { std::nullopt, std::nullopt, std::nullopt, -1.0, false, false, std::nullopt },
          { std::nullopt, std::nullopt, std::nullopt, 0.0, false, false, std::nullopt }, nullptr },
        { "volume not a number", { std::nullopt, std::nullopt, std::nullopt, nan, false, false, std::nullopt },
          { std::nullopt, std::nullopt, std::nullopt, 1.0, false, false, std::nullopt }, nullptr },
        { "a layer it has not", { std::nullopt, std::nullopt, std::nullopt, 1.0, false, false, QStringList { "s", "hn" } },
          { std::nullopt, std::nullopt, std::nullopt, 1.0, false, false, QStringList { "s" } },
          "Section B has not every saved layer: the others are left out." },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh list for each row, because the whole list is compared below: a surplus sentence
        // fails just as a missing one does.
        QStringList notes;
        EXPECT_EQ(offering().fitted(c.saved, &notes), c.fitted);
        EXPECT_EQ(notes, c.note ? QStringList { QString::fromUtf8(c.note) } : QStringList {});
    }
}

// Times must strictly rise, so two beats at 800 are refused. The end is checked only when the
// length is known, which is why 900000 passes without one. Messages count beats by position from
// one, not by their number in the bar: the beat numbered -3 is reported as beat 2.
TEST(Ranges, AClickTrackMustStartAtZeroOrLaterRiseAndEndWithinItsRecording)
{
    struct Case {
        const char* name;
        QList<ClickData> clicks;
        std::optional<qint64> lengthMs;
        const char* error; // nullptr when the track can be followed
    };
    // This value is both negative and earlier than the beat before it; the row expects the message
    // about the start, so that check has to come before the order check. Its negation does not fit
    // a qint64, so arithmetic on it could overflow.
    const qint64 lowest = std::numeric_limits<qint64>::min();
    const Case cases[] = {
        { "rising within", { { 0, 0 }, { 500, 1 }, { 1000, 2 } }, 2000, nullptr },
        { "no length known", { { 0, 0 }, { 500, 1 }, { 900000, 2 } }, std::nullopt, nullptr },
        { "negative time", { { -40, 1 }, { 500, 2 } }, 2000, "beat 1 comes before the recording starts" },
        { "the lowest time there is", { { 0, 0 }, { lowest, 1 } }, std::nullopt, "beat 2 comes before the recording starts" },
        { "going back", { { 0, 0 }, { 800, 1 }, { 600, 2 } }, 2000, "beat 3 does not come after beat 2" },
        { "two at one time", { { 0, 0 }, { 800, 1 }, { 800, 2 } }, 2000, "beat 3 does not come after beat 2" },
        { "past the recording", { { 0, 0 }, { 1500, 1 }, { 2500, 2 } }, 2000, "beat 3 comes after the recording ends" },
        { "negative beat number", { { 0, 0 }, { 500, -3 } }, 2000, "beat 2 has no number in its bar" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result<void> checked = ClickData::checkTrack(c.clicks, c.lengthMs);
        // A refused track must give exactly this text; a track that can be followed only has to
        // succeed, and its error is printed if it does not.
        if (c.error) {
            EXPECT_EQ(checked.error().toStdString(), c.error);
        } else {
            EXPECT_TRUE(checked.ok()) << checked.error().toStdString();
        }
    }
}

TEST(Ranges, AOneLineTextOfADocumentIsCutToWhatALabelCanShow)
{
    // Far longer than any label, so the reader has to cut it instead of refusing the item.
    const std::string composer(100'000, 'x');
    Json item = { { "_id", "s1" }, { "_updatedAt", "2026-11-20T10:00:00Z" }, { "_rev", "r" }, { "composer", composer },
                  { "instrument", "violin" }, { "pathName", "P" }, { "shortTitle", "Short" }, { "slug", "s" } };
    const Result<LibraryItem> read = LibraryItem::fromJson(item);
    ASSERT_TRUE(read.ok()) << read.error().toStdString();
    // The limit includes the ellipsis, which is one QChar: the cut text keeps kLongestShownText -
    // 1 characters of the original and ends with the mark. That is why reading it again leaves it
    // alone.
    EXPECT_EQ(read->composer.size(), kLongestShownText);
    EXPECT_TRUE(read->composer.endsWith(QStringLiteral("…")));
    EXPECT_EQ(read->shortTitle, "Short") << "a text within the length is kept as it is";
    // What was cut reads back unchanged.
    EXPECT_EQ(LibraryItem::fromJson(read->toJson())->composer, read->composer);
}

} // namespace
} // namespace quorvel
