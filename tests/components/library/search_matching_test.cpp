// The library search as plain rules: occurrences, highlighted pieces and grouped suggestions.
#include "components/library/search_matching.h"

#include <gtest/gtest.h>

namespace quorvel {

// Readable failures.
void PrintTo(const MatchRange& range, std::ostream* out)
{
    *out << "[" << range.start << ", " << range.end << ")";
}

// The asterisk marks a highlighted piece, and the quotes make leading or trailing spaces visible
// in a failure. GoogleTest finds these overloads by argument lookup, so they have to stay in the
// namespace of the printed types.
void PrintTo(const TextSpan& span, std::ostream* out)
{
    *out << (span.highlighted ? "*" : "") << '"' << span.text.toStdString() << '"';
}

namespace {

// Sets only the id and the two texts that the cases search; the other fields keep their defaults.
LibraryItem item(const QString& id, const QString& composer, const QString& title)
{
    LibraryItem entry;
    entry.id = id;
    entry.composer = composer;
    entry.shortTitle = title;
    return entry;
}

// Keeps the order of the group, so comparing the lists checks the order of the entries as well as
// which ones are there.
QStringList idsOf(const SuggestionGroup& group)
{
    QStringList ids;
    for (const LibraryItem& entry : group.items)
        ids << entry.id;
    return ids;
}

TEST(SearchMatchingTest, MatchedRangesNeverOverlapAndIgnoreCase)
{
    struct Case {
        const char* text;
        const char* query;
        QList<MatchRange> expected;
    };
    // Ranges are half open and count QString positions, not UTF-8 bytes. In "Violin Concerto" the
    // letter "o" stands at 2, 8 and 14, hence { 2, 3 }, { 8, 9 } and { 14, 15 }. After a hit the
    // search goes on at its end, which is why "aa" in "aaaa" gives two ranges and not three.
    const Case cases[] = {
        { "Violin Concerto", "o", { { 2, 3 }, { 8, 9 }, { 14, 15 } } },
        { "Violin Concerto", "CON", { { 7, 10 } } },
        { "concerto concerto", "concerto", { { 0, 8 }, { 9, 17 } } },
        // A doubled pair searched in three equal letters is found once.
        { "aaa", "aa", { { 0, 2 } } },
        { "aaaa", "aa", { { 0, 2 }, { 2, 4 } } },
        { "Las Salinas", "xyz", {} },
        { "Las Salinas", "", {} },
        { "", "a", {} },
        // Letters outside the basic alphabet keep their places in search case.
        { "Tomás Larrañeta", "ÑE", { { 11, 13 } } },
        // A capital I with a dot would grow in QString::toLower(); here it keeps its length.
        { "\u0130stanbul Suite", "suite", { { 9, 14 } } },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(getMatchedRanges(QString::fromUtf8(c.text), QString::fromUtf8(c.query)), c.expected)
            << c.text << " / " << c.query;
    }
}

TEST(SearchMatchingTest, HighlightedSpansCutTheStoredText)
{
    struct Case {
        const char* text;
        QList<MatchRange> ranges;
        QList<TextSpan> expected;
    };
    // The spans joined together give back the whole text, and no empty piece is produced when a
    // range touches either end. In the last case { 0, 1 } starts before position 3, already
    // reached by { 2, 3 }, and { 4, 9 } ends past 6; neither is clamped, so "def" stays one plain
    // piece.
    const Case cases[] = {
        { "Violin Concerto", {}, { { "Violin Concerto", false } } },
        { "Violin Concerto", { { 0, 6 } }, { { "Violin", true }, { " Concerto", false } } },
        { "Violin Concerto", { { 7, 15 } }, { { "Violin ", false }, { "Concerto", true } } },
        { "concerto concerto", { { 0, 8 }, { 9, 17 } }, { { "concerto", true }, { " ", false }, { "concerto", true } } },
        { "aaa", { { 0, 2 } }, { { "aa", true }, { "a", false } } },
        { "", {}, {} },
        // Ranges out of order or beyond the text are left out rather than mis-cut.
        { "abcdef", { { 2, 3 }, { 0, 1 }, { 4, 9 } }, { { "ab", false }, { "c", true }, { "def", false } } },
    };
    for (const Case& c : cases)
        EXPECT_EQ(buildHighlightedSpans(QString::fromUtf8(c.text), c.ranges), c.expected) << c.text;
}

TEST(SearchMatchingTest, HighlightKeepsTheStoredLetterCase)
{
    const QString title = QStringLiteral("Canciones del Puerto");
    // The query is in capitals but the pieces are cut from the title itself, so the range { 0, 3 }
    // yields "Can" and not "CAN".
    const QList<TextSpan> spans = buildHighlightedSpans(title, getMatchedRanges(title, QStringLiteral("CAN")));
    // Stops here on a wrong count, because the next line indexes the list.
    ASSERT_EQ(spans.size(), 2);
    EXPECT_EQ(spans[0], (TextSpan { QStringLiteral("Can"), true }));
}

TEST(SearchMatchingTest, SuggestionsAreGroupedByComposerInCharacterCodeOrder)
{
    // Composers are interleaved and unsorted, so the groups cannot come out right by merely
    // following the library order. Within a group the entries do keep that order.
    const QList<LibraryItem> library {
        item("1", "marchetti", "Sonata"),           // small letters sort after capitals
        item("2", "Valdmann", "Violin Concerto No. 2"),
        item("3", "Larrañeta", "Las Salinas"),
        item("4", "Valdmann", "Romance"),
        item("5", "Larrañeta", "Canciones del Puerto"),
        item("6", "Brahms", "Intermezzo"),
    };
    struct Case {
        const char* typed;
        QStringList composers;
        QList<QStringList> ids;
    };
    // A composer match brings in that composer's entries, as "VALDMANN" gives 2 and 4. A title
    // match brings in only its own entry: "con" is found in "Violin Concerto No. 2", so "Romance"
    // by the same composer stays out.
    const Case cases[] = {
        { "", {}, {} },
        { "zzz", {}, {} },
        // Composer names match in any letter case; the header keeps the stored name.
        { "VALDMANN", { "Valdmann" }, { { "2", "4" } } },
        { "a", { "Brahms", "Larrañeta", "Valdmann", "marchetti" }, { { "6" }, { "3", "5" }, { "2", "4" }, { "1" } } },
        { "con", { "Valdmann" }, { { "2" } } },
        { "las", { "Larrañeta" }, { { "3" } } },
    };
    for (const Case& c : cases) {
        const SearchSuggestions suggestions = searchSuggestions(library, QString::fromUtf8(c.typed));
        // Separates nothing typed from nothing found: "" and "zzz" both give no groups, but only
        // "zzz" counts as a query.
        EXPECT_EQ(suggestions.hasQuery(), qstrlen(c.typed) > 0) << c.typed;
        QStringList composers;
        QList<QStringList> ids;
        for (const SuggestionGroup& group : suggestions.groups) {
            composers << group.composer;
            ids << idsOf(group);
        }
        EXPECT_EQ(composers, c.composers) << c.typed;
        EXPECT_EQ(ids, c.ids) << c.typed;
    }
}

} // namespace
} // namespace quorvel
