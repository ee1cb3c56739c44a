#pragma once
// A browser that records the addresses it is asked to open, and can refuse them.
#include "platform/browser.h"

#include <QList>

namespace quorvel::test {

class RecordingBrowser final : public Browser {
public:
    bool open(const QUrl& url) override
    {
        opened << url;
        return accepts;
    }

    QList<QUrl> opened;
    bool accepts = true;
};

} // namespace quorvel::test
