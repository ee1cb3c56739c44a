#include "components/social_button.h"

#include "platform/browser.h"

namespace quorvel {

SocialButton::SocialButton(const ThemeProvider& theme, Browser& browser, const QString& label, char16_t icon,
                           const QColor& iconColor, const QColor& borderColor, const QString& address,
                           QWidget* parent)
    : OutlinedButton(theme, label, icon, iconColor, borderColor, parent)
    , _address(address)
{
    setObjectName(QStringLiteral("socialButton"));
    setFixedWidth(160);
    // A failure is logged by launchUrl; a support link shows nothing more.
    connect(this, &QAbstractButton::clicked, this, [&browser, this] { (void)launchUrl(browser, _address); });
}

} // namespace quorvel
