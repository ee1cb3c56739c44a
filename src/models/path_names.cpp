#include "models/path_names.h"

namespace quorvel {

bool isSafePathComponent(const QString& name)
{
    if (name.isEmpty() || name == u"." || name == u"..")
        return false;
    for (const QChar c : name) {
        if (c == u'/' || c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
#ifdef Q_OS_WIN
        // Only Windows reads a backslash or a colon as part of a path; elsewhere they are
        // ordinary characters of a name.
        if (c == u'\\' || c == u':')
            return false;
#endif
    }
    return true;
}

} // namespace quorvel
