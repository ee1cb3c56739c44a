/*
 * Holds one theme value, starts with the dark theme and emits changed() whenever a theme is set.
 */
#include "providers/theme_provider.h"

namespace quorvel {

ThemeProvider::ThemeProvider(QObject* parent)
    : QObject(parent)
    , _themeData(darkMode())
{
}

void ThemeProvider::setThemeData(ThemeData themeData)
{
    _themeData = std::move(themeData);
    emit changed();
}

void ThemeProvider::setDarkMode()
{
    setThemeData(darkMode());
}

} // namespace quorvel
