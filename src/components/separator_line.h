#pragma once
// The thin horizontal rule used across the program: a line 2 pixels thick in grey at 20 %
// opacity, centred in a box of the given height.
#include <QWidget>

namespace quorvel {

class SeparatorLine : public QWidget {
    Q_OBJECT
public:
    explicit SeparatorLine(int height = 32, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace quorvel
