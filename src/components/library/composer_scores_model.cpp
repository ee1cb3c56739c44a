/*
 * Serves a tile's scores as the rows of a flat list and keeps, beside the scores, a second list of
 * what was last told of their offline copies. setScores fills the two together and data reads them
 * with the same row number, so they must stay equally long. refreshOfflineCopies asks the callback
 * again and signals the rows whose answer differs. The index from identifier to row is left empty
 * by setScores and built by the next rowOf.
 */
#include "components/library/composer_scores_model.h"

namespace quorvel {

ComposerScoresModel::ComposerScoresModel(OfflineCopyOf copyOf, QObject* parent)
    : QAbstractListModel(parent)
    , _copyOf(std::move(copyOf))
{
}

double ComposerScoresModel::progressFraction(int complete)
{
    return std::clamp(complete, 0, 100) / 100.0;
}

QString ComposerScoresModel::progressText(int complete)
{
    // The lower bound keeps a negative percentage out of the words: -5 gives "0 % complete", 100
    // or more gives "complete".
    return isComplete(complete) ? QStringLiteral("complete") : QStringLiteral("%1 % complete").arg(std::max(0, complete));
}

void ComposerScoresModel::setScores(const QList<LibraryItem>& scores)
{
    beginResetModel();
    _scores = scores;
    _rows.clear();
    _copies.clear();
    _copies.reserve(_scores.size());
    for (const LibraryItem& item : _scores)
        _copies.append(_copyOf(item.id));
    endResetModel();
}

void ComposerScoresModel::refreshOfflineCopies()
{
    for (int row = 0; row < _scores.size(); ++row) {
        const OfflineCopy copy = _copyOf(_scores.at(row).id);
        if (copy == _copies.at(row))
            continue;
        _copies[row] = copy;
        // These roles draw on the offline copy; the title and the item have not changed.
        emit dataChanged(index(row), index(row), { ReadyOfflineRole, Qt::ToolTipRole, Qt::AccessibleDescriptionRole });
    }
}

int ComposerScoresModel::rowOf(const QString& id) const
{
    // An empty index beside a filled list means it is not built yet. If an identifier occurs
    // twice, the later row wins, since insert replaces the earlier entry.
    if (_rows.isEmpty() && !_scores.isEmpty()) {
        _rows.reserve(_scores.size());
        for (int row = 0; row < _scores.size(); ++row)
            _rows.insert(_scores.at(row).id, row);
    }
    return _rows.value(id, -1);
}

int ComposerScoresModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(_scores.size());
}

QVariant ComposerScoresModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= _scores.size())
        return {};
    const LibraryItem& item = _scores.at(index.row());
    const OfflineCopy& copy = _copies.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return item.shortTitle;
    case Qt::AccessibleDescriptionRole:
        if (copy.state == OfflineCopy::State::complete)
            return progressText(item.complete) + QStringLiteral(", ready offline");
        if (copy.state == OfflineCopy::State::partial)
            return progressText(item.complete) + QStringLiteral(", partly on this computer");
        return progressText(item.complete);
    case Qt::ToolTipRole: {
        QString tip = item.composer + QStringLiteral(" - ") + item.shortTitle;
        if (copy.state == OfflineCopy::State::complete)
            tip += QStringLiteral("\nReady offline: everything a session needs is on this computer");
        else if (copy.state == OfflineCopy::State::partial)
            tip += QStringLiteral("\nPartly on this computer: %1 of %2 files missing").arg(copy.missing).arg(copy.total);
        return tip;
    }
    case ReadyOfflineRole:
        return copy.state == OfflineCopy::State::complete;
    case ItemRole:
        // A pointer into _scores, not a copy, so it must not be kept across setScores, which
        // replaces the list.
        return QVariant::fromValue(&item);
    default:
        return {};
    }
}

Qt::ItemFlags ComposerScoresModel::flags(const QModelIndex& index) const
{
    if (!index.isValid() || index.row() >= _scores.size())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

} // namespace quorvel
