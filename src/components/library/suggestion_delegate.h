#pragma once
// Paints the rows of the search suggestions: a composer band (bold, on near black) or a match
// with its title above its composer in grey, the occurrences of the query in bold white.
#include <QStyledItemDelegate>

namespace quorvel {

class ThemeProvider;

class SuggestionDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int headerHeight = 36;
    static constexpr int entryHeight = 56;

    explicit SuggestionDelegate(const ThemeProvider& theme, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    const ThemeProvider& _theme;
};

} // namespace quorvel
