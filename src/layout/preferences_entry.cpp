#include "layout/preferences_entry.h"

#include "layout/navigation_item.h"
#include "theme/fonts.h"

#include <QPainter>

namespace quorvel {

PreferencesEntry::PreferencesEntry(QWidget* parent)
    : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("preferencesEntry"));
    setText(QStringLiteral("P R E F E R E N C E S"));
    setAccessibleName(QStringLiteral("Preferences"));
    setToolTip(QStringLiteral("Preferences (Ctrl+,)"));
    setCursor(Qt::PointingHandCursor);
    // Reached from the keyboard by Control+Comma, as the screens' entries are by Control+1 to 3.
    setFocusPolicy(Qt::NoFocus);
}

QSize PreferencesEntry::sizeHint() const
{
    return { 240, 48 };
}

void PreferencesEntry::enterEvent(QEnterEvent* event)
{
    _hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void PreferencesEntry::leaveEvent(QEvent* event)
{
    _hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void PreferencesEntry::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintNavigationEntry(painter, rect(), Icons::settings, text(), font(), false, _hovered || isDown());
}

} // namespace quorvel
