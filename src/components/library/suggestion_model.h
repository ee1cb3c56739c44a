#pragma once
// The rows of the search suggestions: for each composer group a header row, then one row per
// matching score, whose title and composer are cut into highlighted pieces when they are drawn
// (a keystroke can match thousands of scores, of which a dozen are seen). A list view shows
// them through SuggestionDelegate; the rows carry plain texts for assistive technology.
#include "components/library/search_matching.h"

#include <QAbstractListModel>

namespace quorvel {

class SuggestionModel final : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { RowRole = Qt::UserRole + 1 };

    struct Row {
        bool header = false;
        QString composer;
        // Entries only.
        LibraryItem item;
    };

    using QAbstractListModel::QAbstractListModel;

    void setSuggestions(const SearchSuggestions& suggestions);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    const Row& row(int index) const { return _rows.at(index); }
    // An entry's title and composer line, each occurrence of the query highlighted.
    QList<TextSpan> titleSpans(int index) const;
    QList<TextSpan> composerSpans(int index) const;
    // The row of the first entry (not a header), or -1.
    int firstEntryRow() const;

private:
    QList<Row> _rows;
    QString _query;
};

} // namespace quorvel

Q_DECLARE_METATYPE(const quorvel::SuggestionModel::Row*)
