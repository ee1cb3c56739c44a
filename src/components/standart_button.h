#pragma once
// The standard outlined button with an icon: at least 180 × 40, icon before or after the label,
// and an action run when it is pressed (session dialog, help screen, practice screen).
#include "components/outlined_button.h"

#include <functional>

namespace quorvel {

class StandartButton final : public OutlinedButton {
    Q_OBJECT
public:
    StandartButton(const ThemeProvider& theme, const QString& label, char16_t icon, const QColor& iconColor,
                   const QColor& borderColor, std::function<void()> action, IconSide iconSide = IconSide::start,
                   QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
};

} // namespace quorvel
