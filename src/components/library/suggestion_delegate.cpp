/*
 * Paints the suggestion rows, telling composer bands from matches by the header flag of the row
 * that the model hands out. For a match it asks the model for the title and the composer cut into
 * spans and sets these side by side, measuring each in its own font. Heights follow from the same
 * flag, so both methods must agree on it.
 */
#include "components/library/suggestion_delegate.h"

#include "components/library/suggestion_model.h"
#include "providers/theme_provider.h"
#include "theme/app_colors.h"
#include "theme/fonts.h"
#include "theme/kit_colors.h"

#include <QPainter>

namespace quorvel {

namespace {

constexpr int leftPadding = 20;

// Draws the pieces one after another on one line, highlighted pieces bold and white; whatever
// does not fit is cut at the box's right edge.
void drawSpans(QPainter& painter, const QRect& box, const QList<TextSpan>& spans, const QFont& normal,
               const QColor& normalColor)
{
    QFont bold = normal;
    bold.setWeight(QFont::Bold);
    // Saved and restored so that the clip set here does not reach whatever is painted next.
    painter.save();
    painter.setClipRect(box);
    qreal x = box.left();
    for (const TextSpan& span : spans) {
        const QFont& font = span.highlighted ? bold : normal;
        painter.setFont(font);
        painter.setPen(span.highlighted ? KitColors::white : normalColor);
        const qreal advance = QFontMetricsF(font).horizontalAdvance(span.text);
        // The spare pixel keeps a piece from being clipped at a fractional width. x moves on by
        // the bare advance, so the pieces still join without a gap.
        painter.drawText(QRectF(x, box.top(), advance + 1, box.height()), Qt::AlignVCenter | Qt::AlignLeft, span.text);
        x += advance;
        // Everything further would lie outside the clip.
        if (x > box.right())
            break;
    }
    painter.restore();
}

} // namespace

SuggestionDelegate::SuggestionDelegate(const ThemeProvider& theme, QObject* parent)
    : QStyledItemDelegate(parent)
    , _theme(theme)
{
}

QSize SuggestionDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const auto* row = index.data(SuggestionModel::RowRole).value<const SuggestionModel::Row*>();
    return { option.rect.width(), row && row->header ? headerHeight : entryHeight };
}

void SuggestionDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const auto* row = index.data(SuggestionModel::RowRole).value<const SuggestionModel::Row*>();
    if (!row)
        return;
    const ThemeData& theme = _theme.themeData();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect box = option.rect;
    if (row->header) {
        painter->fillRect(box, KitColors::suggestionFill);
        painter->setPen(theme.onSurface);
        painter->setFont(textFont(16, QFont::Bold));
        painter->drawText(box.adjusted(leftPadding, 0, -leftPadding, 0), Qt::AlignVCenter | Qt::AlignLeft, row->composer);
        painter->restore();
        // Bands return before the selection and hover fill, so they never light up.
        return;
    }
    const bool selected = option.state & QStyle::State_Selected;
    const bool hovered = option.state & QStyle::State_MouseOver;
    // Selection wins when a row is both selected and hovered, with the stronger fill.
    if (selected || hovered)
        painter->fillRect(box, withAlpha(theme.highlight, selected ? 0.55 : 0.28));
    // For a row of 56 pixels this leaves 40, so half is 20: the title's box covers 8 to 30 and the
    // composer's 28 to 48, overlapping by 2 pixels.
    const QRect text = box.adjusted(leftPadding, 8, -leftPadding, -8);
    const int half = text.height() / 2;
    // The cast is unchecked, so the view has to use a SuggestionModel directly. With a proxy model
    // in between, both the cast and index.row() would be wrong.
    const auto* model = static_cast<const SuggestionModel*>(index.model());
    drawSpans(*painter, QRect(text.left(), text.top(), text.width(), half + 2), model->titleSpans(index.row()), textFont(15),
              KitColors::grey300);
    drawSpans(*painter, QRect(text.left(), text.top() + half, text.width(), text.height() - half),
              model->composerSpans(index.row()), textFont(13), KitColors::grey500);
    painter->restore();
}

} // namespace quorvel
