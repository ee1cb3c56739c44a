#include "commands.h"

#include <QTextStream>

namespace quorvel::tool {

int renderRun(const QStringList&)
{
    QTextStream(stderr) << "not available in this build\n";
    return 2;
}

} // namespace quorvel::tool
