#pragma once
// The library search as plain functions: which items match a typed text, how they are grouped
// for the suggestion list, and which pieces of a title or composer are shown highlighted. No
// widgets here, so the rules are tested as tables.
#include "models/library.h"

#include <QList>
#include <QString>

namespace quorvel {

// A piece of text by its start and end (exclusive) in UTF-16 units.
struct MatchRange {
    qsizetype start = 0;
    qsizetype end = 0;

    bool operator==(const MatchRange&) const = default;
};

struct TextSpan {
    QString text;
    bool highlighted = false;

    bool operator==(const TextSpan&) const = default;
};

// The letter case the search compares in: every character in its small form, character by
// character, so that the lower-case text is exactly as long as the stored one and the ranges
// found in it apply to the stored text unchanged.
QString searchCase(const QString& text);

// Every occurrence of `query` in `text`, compared in searchCase, from the start; the search
// goes on after the end of each hit, so occurrences never overlap. Nothing for an empty query.
QList<MatchRange> getMatchedRanges(const QString& text, const QString& query);

// The text cut into pieces: before each range in normal style, the range highlighted, and the
// rest after the last range in normal style. Empty pieces are left out. Ranges are expected in
// order and inside the text; anything else is ignored rather than mis-cut.
QList<TextSpan> buildHighlightedSpans(const QString& text, const QList<MatchRange>& ranges);

// One composer's matches in the suggestion list.
struct SuggestionGroup {
    QString composer;
    QList<LibraryItem> items;

    bool operator==(const SuggestionGroup&) const = default;
};

struct SearchSuggestions {
    // The typed text in search case; empty means "nothing typed yet".
    QString query;
    // Ordered by composer name in character-code order; items keep library order.
    QList<SuggestionGroup> groups;

    bool hasQuery() const { return !query.isEmpty(); }
    bool isEmpty() const { return groups.isEmpty(); }
};

// The items whose short title or composer contains the typed text, grouped by composer.
SearchSuggestions searchSuggestions(const QList<LibraryItem>& library, const QString& typed);

} // namespace quorvel
