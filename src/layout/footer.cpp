/*
 * Builds a fixed-size row of two link buttons, one for donations and one for bug reports. Their
 * addresses come from the settings, and the first takes its colour from the theme's highlight as
 * it is when the footer is constructed.
 */
#include "layout/footer.h"

#include "components/app_context.h"
#include "components/social_button.h"
#include "platform/settings.h"
#include "providers/theme_provider.h"
#include "theme/constants.h"
#include "theme/fonts.h"

#include <QHBoxLayout>

namespace quorvel {

Footer::Footer(AppContext& context, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("footer"));
    const QColor accent = context.theme.themeData().highlight;
    _support = new SocialButton(context.theme, context.browser, QStringLiteral("Support Quorvel"), Icons::payment, accent,
                                accent, context.settings.donationLink, this);
    _bug = new SocialButton(context.theme, context.browser, QStringLiteral("Report a bug"), Icons::bugReport, redColor,
                            redColor, context.settings.bugReportLink, this);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    layout->addWidget(_support, 0, Qt::AlignBottom);
    // Adds to the layout's own spacing, so the buttons stand 16 + 8 = 24 pixels apart.
    layout->addSpacing(8);
    layout->addWidget(_bug, 0, Qt::AlignBottom);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

} // namespace quorvel
