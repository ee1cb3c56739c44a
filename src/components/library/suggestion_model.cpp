/*
 * Flattens the grouped search result into one list of rows, a header for each composer followed by
 * that composer's matches. The query is kept beside the rows, so that the highlighted spans are
 * worked out only when a row is painted. A new result replaces everything in one model reset.
 */
#include "components/library/suggestion_model.h"

namespace quorvel {

void SuggestionModel::setSuggestions(const SearchSuggestions& suggestions)
{
    beginResetModel();
    _rows.clear();
    _query = suggestions.query;
    // Groups of 3 and 1 items become 6 rows, with the headers at 0 and 4.
    for (const SuggestionGroup& group : suggestions.groups) {
        _rows.append(Row { .header = true, .composer = group.composer, .item = {} });
        for (const LibraryItem& item : group.items)
            _rows.append(Row { .header = false, .composer = group.composer, .item = item });
    }
    endResetModel();
}

QList<TextSpan> SuggestionModel::titleSpans(int index) const
{
    // The index has to be a valid row; at() does not accept others.
    const QString& text = _rows.at(index).item.shortTitle;
    return buildHighlightedSpans(text, getMatchedRanges(text, _query));
}

QList<TextSpan> SuggestionModel::composerSpans(int index) const
{
    const QString& text = _rows.at(index).item.composer;
    return buildHighlightedSpans(text, getMatchedRanges(text, _query));
}

int SuggestionModel::rowCount(const QModelIndex& parent) const
{
    // A flat list: rows have no children.
    return parent.isValid() ? 0 : int(_rows.size());
}

QVariant SuggestionModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= _rows.size())
        return {};
    const Row& r = _rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return r.header ? r.composer : r.item.shortTitle;
    case Qt::AccessibleTextRole:
        return r.header ? r.composer : r.item.shortTitle + QStringLiteral(", ") + r.item.composer;
    case Qt::ToolTipRole:
        return r.header ? QVariant() : QVariant(r.item.composer + QStringLiteral(" - ") + r.item.shortTitle);
    case RowRole:
        // Hands out a pointer into _rows, not a copy. It is good only until the next
        // setSuggestions(), so callers must not keep it.
        return QVariant::fromValue(&r);
    default:
        return {};
    }
}

Qt::ItemFlags SuggestionModel::flags(const QModelIndex& index) const
{
    if (!index.isValid() || index.row() >= _rows.size())
        return Qt::NoItemFlags;
    // Headers are seen but never chosen; the keyboard skips them.
    return _rows.at(index.row()).header ? Qt::NoItemFlags : Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

int SuggestionModel::firstEntryRow() const
{
    // A group's header comes before its items, so this gives 1 when the first group has a match,
    // and -1 when there are no rows.
    for (int i = 0; i < _rows.size(); ++i) {
        if (!_rows.at(i).header)
            return i;
    }
    return -1;
}

} // namespace quorvel
