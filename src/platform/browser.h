#pragma once
// Opens addresses in the user's default browser. A seam, so that the program uses the desktop's
// browser and tests see which address a link asked for without starting one.
#include "models/result.h"

#include <QString>
#include <QUrl>

namespace quorvel {

class Browser {
public:
    virtual ~Browser() = default;
    // Hands the address to the browser; false when nothing could take it.
    virtual bool open(const QUrl& url) = 0;
};

// The desktop's default browser, through QDesktopServices.
class DesktopBrowser final : public Browser {
public:
    bool open(const QUrl& url) override;
};

// Opens `address` once. Anything that is not an absolute http, https or mailto address is
// refused without reaching the browser (links come from settings and from score documents).
// A failure is logged as "Could not launch <address>" and returned with that text.
Result<void> launchUrl(Browser& browser, const QString& address);

} // namespace quorvel
