#include "components/library/composer_scores_model.h"

namespace quorvel {

double ComposerScoresModel::progressFraction(int complete)
{
    return std::clamp(complete, 0, 100) / 100.0;
}

QString ComposerScoresModel::progressText(int complete)
{
    return isComplete(complete) ? QStringLiteral("complete") : QStringLiteral("%1 % complete").arg(std::max(0, complete));
}

void ComposerScoresModel::setScores(const QList<LibraryItem>& scores)
{
    beginResetModel();
    _scores = scores;
    _rows.clear();
    endResetModel();
}

int ComposerScoresModel::rowOf(const QString& id) const
{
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
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return item.shortTitle;
    case Qt::AccessibleDescriptionRole:
        return progressText(item.complete);
    case Qt::ToolTipRole:
        return item.composer + QStringLiteral(" - ") + item.shortTitle;
    case ItemRole:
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
