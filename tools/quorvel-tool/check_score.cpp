#include "commands.h"

#include <QTextStream>

namespace quorvel::tool {

int checkScore(const QStringList&)
{
    QTextStream(stderr) << "not available in this build\n";
    return 2;
}

} // namespace quorvel::tool
