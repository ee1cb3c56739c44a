/*
 * Adds a stored action and a minimum size to the outlined button.
 */
#include "components/standart_button.h"

namespace quorvel {

StandartButton::StandartButton(const ThemeProvider& theme, const QString& label, char16_t icon, const QColor& iconColor,
                               const QColor& borderColor, std::function<void()> action, IconSide iconSide,
                               QWidget* parent)
    : OutlinedButton(theme, label, icon, iconColor, borderColor, parent)
{
    setIconSide(iconSide);
    setObjectName(QStringLiteral("standartButton"));
    connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] {
        // Calling an empty std::function throws, so a button without an action ignores the press.
        if (action)
            action();
    });
}

QSize StandartButton::sizeHint() const
{
    // Width and height grow separately: 150 × 44 becomes 180 × 44.
    return OutlinedButton::sizeHint().expandedTo(QSize(180, 40));
}

} // namespace quorvel
