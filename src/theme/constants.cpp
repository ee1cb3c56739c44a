/*
 * Derives the state colours and the outlined button style from shared constants and the theme,
 * writing style sheet colours through cssColor.
 */
#include "theme/constants.h"

namespace quorvel {

QString cssColor(const QColor& color)
{
    // The plain name() would drop the alpha; greenColor becomes "#ff2e7d32" here.
    return color.name(QColor::HexArgb);
}

QColor sectionStateColor(SectionState state)
{
    return state == SectionState::continuesByItself ? greenColor : redColor;
}

QColor sectionStateInactiveColor(SectionState state)
{
    QColor colour = sectionStateColor(state);
    colour.setAlphaF(0.3f);
    return colour;
}

QString buttonStyle(const QColor& border, const ThemeData& theme)
{
    const QColor text = theme.inversePrimary.isValid() ? theme.inversePrimary : theme.onPrimary;
    // The hover fill is the border colour with its alpha replaced by 51 of 255, which is 20 %.
    return QStringLiteral("QPushButton, QToolButton { border: 1px solid %1; border-radius: 32px;"
                          " background: transparent; color: %2; padding: 8px 20px; }"
                          " QPushButton:hover, QToolButton:hover { background: %3; }")
        .arg(cssColor(border), cssColor(text), cssColor(QColor(border.red(), border.green(), border.blue(), 51)));
}

} // namespace quorvel
