#pragma once
// The scores of one composer tile as rows of a list: each row is one score, shown as a card by
// ScoreCardDelegate; the rows carry the card's title and its progress in words for assistive
// technology.
#include "models/library.h"

#include <QAbstractListModel>
#include <QHash>

namespace quorvel {

class ComposerScoresModel final : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { ItemRole = Qt::UserRole + 1 };

    using QAbstractListModel::QAbstractListModel;

    // The share of a score's work shown in its card's progress bar: `complete` percent, 0 to 1.
    static double progressFraction(int complete);
    // Whether a score counts as complete (its card shows a check instead of a bar).
    static bool isComplete(int complete) { return complete >= 100; }
    // What a screen reader says of a card's progress.
    static QString progressText(int complete);

    void setScores(const QList<LibraryItem>& scores);
    const QList<LibraryItem>& scores() const { return _scores; }
    // The row of the score with this identifier, or -1.
    int rowOf(const QString& id) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    QList<LibraryItem> _scores;
    // Built when first asked for: most tiles are never asked.
    mutable QHash<QString, int> _rows;
};

} // namespace quorvel

Q_DECLARE_METATYPE(const quorvel::LibraryItem*)
