/*
 * Checks the theme's numbers and its change signal: the width where the tablet layout ends, the
 * exact colours of the dark theme, and the style sheet text built for a button. The tests that
 * need a ThemeProvider make their own, so no state passes between them.
 */
#include "providers/theme_provider.h"
#include "theme/constants.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace quorvel {
namespace {

TEST(ThemeTest, TabletBreakpointCountsItsOwnWidthAsTablet)
{
    struct Case {
        int width;
        bool tablet;
    };
    // 980 and 981 straddle the limit, so a comparison turned from "up to" into "below" fails on
    // 980.
    for (const Case& c : { Case { 800, true }, Case { 980, true }, Case { 981, false }, Case { 1440, false } })
        EXPECT_EQ(isTablet(c.width), c.tablet) << c.width;
}

TEST(ThemeTest, DarkThemeCarriesTheFixedColours)
{
    ThemeProvider theme;
    EXPECT_TRUE(theme.isDarkMode());
    const ThemeData& data = theme.themeData();
    struct Case {
        const char* role;
        QColor actual;
        QRgb expected;
    };
    const Case cases[] = {
        { "primary", data.primary, 0xFF2C2C2C },
        { "background", data.background, 0xFF121212 },
        { "error", data.error, 0xFFCF6679 },
        { "highlight", data.highlight, 0xFF5600AA },
        { "accent", accentColor, 0xFF5600AA },
        { "red", redColor, 0xFFC62828 },
        { "green", greenColor, 0xFF2E7D32 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.actual.rgba(), c.expected) << c.role;
    // rgb() leaves the alpha out, so the hover colour is compared as the highlight's hue first and
    // its opacity apart, with room for rounding.
    EXPECT_EQ(data.hover.rgb(), data.highlight.rgb());
    EXPECT_NEAR(data.hover.alphaF(), 0.2, 0.005);
    EXPECT_EQ(data.fontFamily, QStringLiteral("Roboto"));
}

TEST(ThemeTest, ReplacingTheThemeNotifies)
{
    ThemeProvider theme;
    // The spy is attached after construction, so it counts just the two replacements below.
    QSignalSpy changed(&theme, &ThemeProvider::changed);
    ThemeData other = darkMode();
    other.primary = Qt::white;
    theme.setThemeData(other);
    EXPECT_FALSE(theme.isDarkMode());
    theme.setDarkMode();
    EXPECT_TRUE(theme.isDarkMode());
    EXPECT_EQ(changed.size(), 2);
}

TEST(ThemeTest, ButtonStyleUsesTheCallersBorderAndTheInversePrimaryText)
{
    const QString style = buttonStyle(redColor, darkMode());
    EXPECT_TRUE(style.contains(QStringLiteral("border-radius: 32px")));
    // The colour is written with its alpha first, so the opaque red 0xC62828 becomes #ffc62828.
    EXPECT_TRUE(style.contains(QStringLiteral("solid #ffc62828")));
    EXPECT_TRUE(style.contains(QStringLiteral("color: #ffe0e0e0")));
    EXPECT_TRUE(style.contains(QStringLiteral("background: transparent")));
}

} // namespace
} // namespace quorvel
