#pragma once
// The score screen's two columns: the left and right widgets share the width in the ratio
// 2 : 3 with a fixed gap between them, top-aligned; the row is as high as the taller column at
// that width.
#include <QLayout>

namespace quorvel {

class TwoColumns final : public QLayout {
public:
    static constexpr int gap = 48;

    TwoColumns(QWidget* left, QWidget* right, QWidget* parent);
    ~TwoColumns() override;

    // The width of the left column when the row is `width` wide.
    static int leftWidth(int width);

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

private:
    static int _heightOf(const QLayoutItem* item, int width);

    QLayoutItem* _items[2] = { nullptr, nullptr };
};

} // namespace quorvel
