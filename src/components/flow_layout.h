#pragma once
// A layout that places its items side by side and wraps them into lines, as words wrap in a
// paragraph: each line left-aligned or centred, with a gap between items (negative to make
// neighbours overlap) and a gap between lines. Its height follows its width.
#include <QLayout>
#include <QList>

namespace quorvel {

class FlowLayout final : public QLayout {
public:
    explicit FlowLayout(QWidget* parent = nullptr);
    ~FlowLayout() override;

    // Space between neighbours on a line; negative values overlap them.
    void setItemSpacing(int pixels);
    int itemSpacing() const { return _itemSpacing; }
    // Space between lines.
    void setLineSpacing(int pixels);
    int lineSpacing() const { return _lineSpacing; }
    // Qt::AlignLeft or Qt::AlignHCenter for every line.
    void setLineAlignment(Qt::Alignment alignment);

    // Removes and deletes every item and its widget.
    void clear();

    void addItem(QLayoutItem* item) override;
    int count() const override { return int(_items.size()); }
    QLayoutItem* itemAt(int index) const override { return _items.value(index); }
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

private:
    // Lays the items out in `rect` (only measures unless `apply`), giving the height used.
    int _arrange(const QRect& rect, bool apply) const;

    QList<QLayoutItem*> _items;
    int _itemSpacing = 8;
    int _lineSpacing = 8;
    Qt::Alignment _lineAlignment = Qt::AlignLeft;
};

} // namespace quorvel
