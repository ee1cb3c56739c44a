#pragma once
// Draws one score of a composer tile as its card: a rounded bar 24 pixels high with the short
// title 24 pixels from the left; at the right a green check when the score is complete, else
// along the bottom a bar of its progress, 16 pixels in from both sides. A hovered or pressed
// card takes the accent; the card that has the keyboard focus is outlined. Cards are 2 pixels
// apart.
#include <QStyledItemDelegate>

namespace quorvel {

class ThemeProvider;

class ScoreCardDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int cardHeight = 24;
    static constexpr int cardGap = 2;

    explicit ScoreCardDelegate(const ThemeProvider& theme, QObject* parent = nullptr);

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    const ThemeProvider& _theme;
};

} // namespace quorvel
