#pragma once
// A round button that shows one glyph of the Material icon font, with a tooltip. The glyph is
// painted, never set as the button's text, so assistive technology hears the tooltip (or the
// label given with setAccessibleName) instead of a private-use character.
#include "components/kit_button.h"

#include <QColor>

namespace quorvel {

class ThemeProvider;

class IconButton : public KitButton {
    Q_OBJECT
public:
    IconButton(const ThemeProvider& theme, char16_t icon, const QString& tooltip, QWidget* parent = nullptr);

    char16_t icon() const { return _icon; }
    void setIcon(char16_t icon);
    // Pixel size of the glyph (24 by default); the button is 16 pixels larger.
    void setIconSize(int pixels);
    // The glyph's colour; the theme's text colour when not set.
    void setIconColor(const QColor& color);
    // The glyph's colour while hovered; the icon colour when not set.
    void setHoverColor(const QColor& color);
    // Fills the round face, for buttons that float over content.
    void setFaceColor(const QColor& color);
    QColor faceColor() const { return _faceColor; }
    // The hover tint of the face; a faint white when not set.
    void setHoverFaceColor(const QColor& color);
    // Opacity of the whole button, for controls that are shown but not in effect.
    void setOpacity(double opacity);
    double opacity() const { return _opacity; }
    // Also sets the accessible name, unless one was given on its own.
    void setToolTipText(const QString& tooltip);
    // Turns the glyph about its centre, clockwise, by an angle in radians (an animated icon).
    void setGlyphRotation(qreal radians);
    qreal glyphRotation() const { return _rotation; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const ThemeProvider& _theme;
    char16_t _icon;
    int _iconSize = 24;
    QColor _iconColor;
    QColor _hoverColor;
    QColor _faceColor;
    qreal _rotation = 0.0;
    QColor _hoverFaceColor;
    double _opacity = 1.0;
};

} // namespace quorvel
