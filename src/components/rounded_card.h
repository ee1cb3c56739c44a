#pragma once
// A container with a rounded, filled background and an optional outline: the surface that
// composer tiles, panels and dialogs sit on. Children are laid out inside it as usual.

#include "theme/kit_colors.h"
#include <QColor>
#include <QWidget>

namespace quorvel {

class RoundedCard : public QWidget {
    Q_OBJECT
public:
    explicit RoundedCard(QWidget* parent = nullptr);

    void setFillColor(const QColor& color);
    void setBorderColor(const QColor& color);
    void setRadius(int pixels);
    QColor fillColor() const { return _fill; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor _fill = atAlpha(KitColors::white, 10);
    QColor _border = Qt::transparent;
    int _radius = 16;
};

} // namespace quorvel
