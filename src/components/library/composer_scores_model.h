#pragma once
// The scores of one composer tile as rows of a list: each row is one score, shown as a card by
// ScoreCardDelegate; the rows carry the card's title, its progress and whether everything a
// session of the score needs is on this computer, in words for assistive technology.
#include "models/library.h"
#include "providers/offline_download.h"

#include <QAbstractListModel>
#include <QHash>

#include <functional>

namespace quorvel {

class ComposerScoresModel final : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        ItemRole = Qt::UserRole + 1,
        // True when the score's offline copy is complete: its card shows the check.
        ReadyOfflineRole,
    };

    // What is known of a score's offline copy.
    using OfflineCopyOf = std::function<OfflineCopy(const QString& scoreId)>;

    explicit ComposerScoresModel(OfflineCopyOf copyOf, QObject* parent = nullptr);

    // The share of a score's work shown in its card's progress bar: `complete` percent, 0 to 1.
    static double progressFraction(int complete);
    // Whether a score is finished (its card shows no progress bar any more).
    static bool isComplete(int complete) { return complete >= 100; }
    // What a screen reader says of a card's progress.
    static QString progressText(int complete);

    void setScores(const QList<LibraryItem>& scores);
    // Asks again what is known of each score's offline copy and tells of the rows that changed.
    void refreshOfflineCopies();
    const QList<LibraryItem>& scores() const { return _scores; }
    // The row of the score with this identifier, or -1.
    int rowOf(const QString& id) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    OfflineCopyOf _copyOf;
    QList<LibraryItem> _scores;
    // Each row's offline copy as last told, so that only rows that changed are repainted.
    QList<OfflineCopy> _copies;
    // Built when first asked for: most tiles are never asked.
    mutable QHash<QString, int> _rows;
};

} // namespace quorvel

Q_DECLARE_METATYPE(const quorvel::LibraryItem*)
