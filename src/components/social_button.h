#pragma once
// A support link as an outlined button 160 wide (icon, then the centred label); pressing it
// opens its address in the default browser.
#include "components/outlined_button.h"

namespace quorvel {

class Browser;

class SocialButton final : public OutlinedButton {
    Q_OBJECT
public:
    SocialButton(const ThemeProvider& theme, Browser& browser, const QString& label, char16_t icon,
                 const QColor& iconColor, const QColor& borderColor, const QString& address, QWidget* parent = nullptr);

    const QString& address() const { return _address; }

    QSize sizeHint() const override { return { 160, 40 }; }
    QSize minimumSizeHint() const override { return sizeHint(); }

private:
    QString _address;
};

} // namespace quorvel
