#pragma once
// The rows of the search suggestions: for each composer group a header row, then one row per
// matching score with its title and composer cut into highlighted pieces. A list view shows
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
        QList<TextSpan> title;
        QList<TextSpan> composerLine;
    };

    using QAbstractListModel::QAbstractListModel;

    void setSuggestions(const SearchSuggestions& suggestions);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    const Row& row(int index) const { return _rows.at(index); }
    // The row of the first entry (not a header), or -1.
    int firstEntryRow() const;

private:
    QList<Row> _rows;
};

} // namespace quorvel

Q_DECLARE_METATYPE(const quorvel::SuggestionModel::Row*)
