#pragma once
// A button on a filled, rounded background: an optional icon and a label in white. Its fill can
// change (tabs show the current one in the accent); it lightens while hovered or pressed and is
// outlined while the keyboard is on it. The icon is painted; the accessible name is the label.
#include "components/kit_button.h"

#include <QColor>

namespace quorvel {

class FilledButton : public KitButton {
    Q_OBJECT
public:
    // No icon when `icon` is 0.
    FilledButton(const QString& label, const QColor& fill, char16_t icon = 0, QWidget* parent = nullptr);

    void setFillColor(const QColor& fill);
    QColor fillColor() const { return _fill; }
    void setRadius(int pixels);
    void setPadding(int horizontal);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor _fill;
    char16_t _icon;
    int _radius = 8;
    int _padding = 16;
};

} // namespace quorvel
