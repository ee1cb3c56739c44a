#pragma once
// A button on a filled, rounded background: an optional icon and a label in white. Its fill can
// change (tabs show the current one in the accent); it lightens while hovered or pressed and is
// outlined while the keyboard is on it. The icon is painted; the accessible name is the label.
#include "components/focus_ring.h"

#include <QAbstractButton>
#include <QColor>

namespace quorvel {

class FilledButton : public QAbstractButton {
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
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QColor _fill;
    char16_t _icon;
    int _radius = 8;
    int _padding = 16;
    bool _hovered = false;
    FocusRing _focusRing;
};

} // namespace quorvel
