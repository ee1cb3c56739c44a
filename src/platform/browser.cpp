#include "platform/browser.h"

#include <QDesktopServices>
#include <QLoggingCategory>

namespace quorvel {

Q_LOGGING_CATEGORY(lcBrowser, "quorvel.browser")

bool DesktopBrowser::open(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}

Result<void> launchUrl(Browser& browser, const QString& address)
{
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // A local path or an unusual scheme would make the desktop run or open something on this
    // machine; the links of this program only ever lead to web pages or a mail address.
    const bool allowed = url.isValid() && (scheme == u"http" || scheme == u"https" || scheme == u"mailto")
        && (scheme == u"mailto" || !url.host().isEmpty());
    if (allowed && browser.open(url))
        return {};
    const QString message = QStringLiteral("Could not launch ") + address;
    qCWarning(lcBrowser).noquote() << message;
    return fail(message);
}

} // namespace quorvel
