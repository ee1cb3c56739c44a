/*
 * Paints a score card straight from the model's roles and the list's own state. The item and its
 * offline readiness come from the index, while hover, press and keyboard focus are asked of the
 * ComposerScoreList that is being painted. The theme is read on each paint, so a repaint is enough
 * to show new colours.
 */
#include "components/library/score_card_delegate.h"

#include "components/library/composer_score_list.h"
#include "components/library/composer_scores_model.h"
#include "components/progress_line.h"
#include "providers/theme_provider.h"
#include "theme/app_colors.h"
#include "theme/constants.h"
#include "theme/fonts.h"

#include <QPainter>

namespace quorvel {

namespace {

constexpr int titleLeft = 24;
constexpr int checkPixels = 16;
constexpr int progressInset = 16;

} // namespace

ScoreCardDelegate::ScoreCardDelegate(const ThemeProvider& theme, QObject* parent)
    : QStyledItemDelegate(parent)
    , _theme(theme)
{
}

QSize ScoreCardDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    // Each row is 24 + 2 = 26 pixels high; paint() fills the upper 24 and leaves the gap below
    // untouched.
    return { option.rect.width(), cardHeight + cardGap };
}

void ScoreCardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const auto* item = index.data(ComposerScoresModel::ItemRole).value<const LibraryItem*>();
    const auto* list = qobject_cast<const ComposerScoreList*>(option.widget);
    // Without an item, or in a view that is not a ComposerScoreList, the row stays blank.
    if (!item || !list)
        return;
    const ThemeData& theme = _theme.themeData();
    const int row = index.row();
    const QRect box(option.rect.left(), option.rect.top(), option.rect.width(), cardHeight);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5);
    painter->setPen(Qt::NoPen);
    const bool lit = list->hoveredRow() == row || list->pressedRow() == row;
    painter->setBrush(lit ? theme.highlight : withAlpha(theme.onSurface, 0.06));
    painter->drawRoundedRect(card, 4, 4);
    if (list->showsFocusRing(row)) {
        painter->setBrush(Qt::NoBrush);
        painter->setPen(QPen(withAlpha(theme.onSurface, 0.7), 1.5));
        // The outline lies 1 pixel inside the box, so its 1.5 pixel pen covers 0.25 to 1.75 pixels
        // from the edge and stays within the card.
        painter->drawRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    }
    // The check means that everything a session needs is here; the bar, that the score is still
    // being made.
    const bool check = index.data(ComposerScoresModel::ReadyOfflineRole).toBool();
    // Check and bar are decided separately, from different data, so neither follows from the
    // other.
    const bool finished = ComposerScoresModel::isComplete(item->complete);
    // Room kept free at the right. In a card 200 pixels wide with a check it is 28, so the title
    // gets 200 - 24 - 28 = 148 pixels and ends at 172; the check begins at 178.
    const int right = check ? checkPixels + 12 : 12;
    painter->setPen(theme.onSurface);
    painter->setFont(list->font());
    // The title is centred above the 2 pixels of the progress bar, also when there is no bar, so
    // titles sit at the same height in all cards.
    const QRect titleBox(box.left() + titleLeft, box.top(), box.width() - titleLeft - right, cardHeight - 2);
    painter->drawText(titleBox, Qt::AlignVCenter | Qt::AlignLeft,
                      list->fontMetrics().elidedText(item->shortTitle, Qt::ElideRight, titleBox.width()));
    if (check) {
        painter->setPen(greenColor.lighter(140));
        painter->setFont(iconFont(checkPixels));
        painter->drawText(QRect(box.right() + 1 - checkPixels - 6, box.top(), checkPixels, cardHeight), Qt::AlignCenter,
                          iconText(Icons::checkCircle));
    }
    if (!finished) {
        // In a card 200 pixels wide the bar runs from 16 to 184, on the lowest 2 pixels.
        const QRectF bar(box.left() + progressInset, box.top() + cardHeight - 2, box.width() - 2 * progressInset, 2);
        ProgressLine::paintFilled(*painter, bar, ComposerScoresModel::progressFraction(item->complete), theme.highlight,
                                  withAlpha(theme.onSurface, 0.10), true);
    }
    painter->restore();
}

} // namespace quorvel
