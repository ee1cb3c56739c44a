/*
 * Builds three link buttons in a centred column, each given its own address from the settings, and
 * hands them out through buttons().
 */
#include "components/update/app_current_version.h"

#include "components/social_button.h"
#include "platform/settings.h"
#include "providers/theme_provider.h"
#include "theme/constants.h"
#include "theme/fonts.h"

#include <QVBoxLayout>

namespace quorvel {

AppCurrentVersion::AppCurrentVersion(const ThemeProvider& theme, Browser& browser, const Settings& settings,
                                     QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("appCurrentVersion"));
    // Read once, so this class does not pass a later change of the theme's highlight on to the
    // button it colours.
    const QColor accent = theme.themeData().highlight;
    // The buttons are children of this widget, which deletes them; the list holds plain pointers
    // that are valid as long as the widget lives. Its order is the order on screen.
    _buttons = {
        new SocialButton(theme, browser, QStringLiteral("Support Quorvel"), Icons::payment, accent, accent,
                         settings.donationLink, this),
        new SocialButton(theme, browser, QStringLiteral("Feedback"), Icons::chat, greenColor, greenColor,
                         settings.feedbackLink, this),
        new SocialButton(theme, browser, QStringLiteral("Report a bug"), Icons::bugReport, redColor, redColor,
                         settings.bugReportLink, this),
    };
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    for (SocialButton* button : std::as_const(_buttons))
        layout->addWidget(button, 0, Qt::AlignHCenter);
}

} // namespace quorvel
