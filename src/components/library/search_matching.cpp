#include "components/library/search_matching.h"

#include <QHash>

#include <algorithm>

namespace quorvel {

QString searchCase(const QString& text)
{
    // QString::toLower() may lengthen a text (a capital I with a dot becomes two units); the
    // per-character mapping never does, so highlight ranges stay aligned with the stored text.
    QString lowered = text;
    for (QChar& c : lowered) {
        // Half of a surrogate pair has no case of its own, so characters stored as pairs match
        // just as typed.
        if (!c.isSurrogate())
            c = c.toLower();
    }
    return lowered;
}

QList<MatchRange> getMatchedRanges(const QString& text, const QString& query)
{
    QList<MatchRange> ranges;
    const QString needle = searchCase(query);
    // An empty needle is found at once and has no length, so the loop below would not advance.
    if (needle.isEmpty())
        return ranges;
    const QString haystack = searchCase(text);
    qsizetype from = 0;
    while (true) {
        const qsizetype at = haystack.indexOf(needle, from);
        if (at < 0)
            break;
        ranges.append({ at, at + needle.size() });
        // Goes on behind the match, so ranges don't overlap: "ana" in "banana" gives 1 to 4, and
        // the one starting at 3 is passed over.
        from = at + needle.size();
    }
    return ranges;
}

QList<TextSpan> buildHighlightedSpans(const QString& text, const QList<MatchRange>& ranges)
{
    QList<TextSpan> spans;
    qsizetype at = 0;
    for (const MatchRange& range : ranges) {
        // Ranges are expected in ascending order; one that starts before the last one's end, runs
        // past the text or is empty is dropped. "Sonata" with the range 2 to 4 becomes "So", "na"
        // highlighted, and "ta".
        if (range.start < at || range.end > text.size() || range.end <= range.start)
            continue;
        if (range.start > at)
            spans.append({ text.mid(at, range.start - at), false });
        spans.append({ text.mid(range.start, range.end - range.start), true });
        at = range.end;
    }
    if (at < text.size())
        spans.append({ text.mid(at), false });
    return spans;
}

SearchSuggestions searchSuggestions(const QList<LibraryItem>& library, const QString& typed)
{
    SearchSuggestions suggestions;
    suggestions.query = searchCase(typed);
    if (suggestions.query.isEmpty())
        return suggestions;
    // Each composer's group found by name: a library of thousands of composers would otherwise
    // compare every match with every group before it.
    QHash<QString, qsizetype> groupOf;
    for (const LibraryItem& item : library) {
        if (!searchCase(item.shortTitle).contains(suggestions.query) && !searchCase(item.composer).contains(suggestions.query))
            continue;
        const auto found = groupOf.constFind(item.composer);
        if (found == groupOf.cend()) {
            groupOf.insert(item.composer, suggestions.groups.size());
            suggestions.groups.append({ item.composer, { item } });
        } else {
            suggestions.groups[*found].items.append(item);
        }
    }
    // QString's operator< compares UTF-16 code units: capitals come before small letters.
    std::stable_sort(suggestions.groups.begin(), suggestions.groups.end(),
                     [](const SuggestionGroup& a, const SuggestionGroup& b) { return a.composer < b.composer; });
    return suggestions;
}

} // namespace quorvel
