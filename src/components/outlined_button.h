#pragma once
// The pill-shaped outlined button with an icon and a label that the shared buttons are made
// of: label in the theme's text colour, outline in a given colour, and that colour at alpha 0.2
// behind it while hovered. The icon is painted; the button's text and accessible name are the
// label alone.
#include "components/kit_button.h"

#include <QColor>

namespace quorvel {

class ThemeProvider;

class OutlinedButton : public KitButton {
    Q_OBJECT
public:
    enum class IconSide { start, end };

    OutlinedButton(const ThemeProvider& theme, const QString& label, char16_t icon, const QColor& iconColor,
                   const QColor& borderColor, QWidget* parent = nullptr);

    void setIconSide(IconSide side);
    char16_t icon() const { return _icon; }
    void setGlyph(char16_t icon);
    QColor borderColor() const { return _borderColor; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const ThemeProvider& _theme;
    char16_t _icon;
    QColor _iconColor;
    QColor _borderColor;
    IconSide _iconSide = IconSide::start;
};

} // namespace quorvel
