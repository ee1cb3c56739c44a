/*
 * Translates a ThemeData into the forms Qt takes: paletteFor maps its colours to palette roles,
 * styleSheetFor fills them into a style sheet, and applyTheme installs both on the application
 * together with the font. The first two only compute a value and can be called on their own;
 * applyTheme changes the look of every widget.
 */
#include "theme/dark_palette.h"

#include "theme/app_colors.h"
#include "theme/constants.h"

#include <QApplication>
#include <QFont>
#include <QStyleFactory>

namespace quorvel {

QPalette paletteFor(const ThemeData& theme)
{
    QPalette palette;
    palette.setColor(QPalette::Window, theme.background);
    palette.setColor(QPalette::WindowText, theme.onSurface);
    palette.setColor(QPalette::Base, theme.surface);
    palette.setColor(QPalette::AlternateBase, theme.secondary);
    palette.setColor(QPalette::Text, theme.onSurface);
    palette.setColor(QPalette::PlaceholderText, theme.titleText);
    palette.setColor(QPalette::Button, theme.primary);
    palette.setColor(QPalette::ButtonText, theme.onSurface);
    palette.setColor(QPalette::BrightText, theme.error);
    palette.setColor(QPalette::Highlight, theme.highlight);
    palette.setColor(QPalette::HighlightedText, QColor(Qt::white));
    palette.setColor(QPalette::ToolTipBase, theme.secondary);
    palette.setColor(QPalette::ToolTipText, theme.onSurface);
    palette.setColor(QPalette::Link, theme.listSelected);
    // Light to Shadow are the roles styles draw bevels and frames with. They run from the lighter
    // secondary role to black, so that edges take their shades from the theme and not from Qt's
    // defaults.
    palette.setColor(QPalette::Light, theme.secondary);
    palette.setColor(QPalette::Midlight, theme.secondary);
    palette.setColor(QPalette::Mid, theme.primary);
    palette.setColor(QPalette::Dark, theme.background);
    palette.setColor(QPalette::Shadow, QColor(Qt::black));
    // White at 97 of 255, about 38 % opacity. These calls must stay after the ones above: setColor
    // without a group writes the disabled group too and would overwrite them.
    const QColor disabledText = QColor(255, 255, 255, 97);
    palette.setColor(QPalette::Disabled, QPalette::WindowText, disabledText);
    palette.setColor(QPalette::Disabled, QPalette::Text, disabledText);
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, disabledText);
    return palette;
}

// The placeholders are, in order, the tooltip text, the tooltip background, the scroll handle and
// the hovered handle. Both handle colours are the onSurface colour, at 22 % and 40 % opacity, so
// they follow the theme. The minimum length of 32 px keeps a handle large enough to grab when the
// content is very long.
QString styleSheetFor(const ThemeData& theme)
{
    // Scroll bars are thin handles without arrows that do not hide the background.
    return QStringLiteral("QToolTip { color: %1; background: %2; border: none; padding: 4px; }"
                          " QScrollArea { background: transparent; border: none; }"
                          " QScrollBar:vertical { background: transparent; width: 10px; margin: 2px; }"
                          " QScrollBar:horizontal { background: transparent; height: 10px; margin: 2px; }"
                          " QScrollBar::handle { background: %3; border-radius: 3px; }"
                          " QScrollBar::handle:vertical { min-height: 32px; }"
                          " QScrollBar::handle:horizontal { min-width: 32px; }"
                          " QScrollBar::handle:hover { background: %4; }"
                          " QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; border: none; }"
                          " QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }")
        .arg(cssColor(theme.onSurface), cssColor(theme.secondary), cssColor(withAlpha(theme.onSurface, 0.22)),
             cssColor(withAlpha(theme.onSurface, 0.4)));
}

void applyTheme(QApplication& application, const ThemeData& theme)
{
    // Fusion paints with the palette alone, so the theme looks the same on every platform.
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        application.setStyle(fusion);
    // Set after the style, because switching styles can reset the application palette. If Fusion
    // cannot be created, the current style stays and the palette, font and style sheet still
    // apply.
    application.setPalette(paletteFor(theme));
    // Nothing here loads the family. If it is not available, Qt silently substitutes another font.
    QFont font(theme.fontFamily);
    font.setPointSizeF(10.5);
    application.setFont(font);
    application.setStyleSheet(styleSheetFor(theme));
}

} // namespace quorvel
