#include "layout/preferences_entry.h"

#include "theme/fonts.h"

namespace quorvel {

PreferencesEntry::PreferencesEntry(QWidget* parent)
    : NavigationEntry(parent)
{
    setObjectName(QStringLiteral("preferencesEntry"));
    setText(QStringLiteral("P R E F E R E N C E S"));
    setAccessibleName(QStringLiteral("Preferences"));
    setToolTip(QStringLiteral("Preferences (Ctrl+,)"));
    setCursor(Qt::PointingHandCursor);
    // Reached from the keyboard by Control+Comma, as the screens' entries are by Control+1 to 3.
    setFocusPolicy(Qt::NoFocus);
}

char16_t PreferencesEntry::icon() const
{
    return Icons::settings;
}

} // namespace quorvel
