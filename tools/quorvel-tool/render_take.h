#pragma once
// render-run's --take: renders a take with the accompaniment it was made against.
#include <QString>

namespace quorvel {
struct Settings;
}

namespace quorvel::tool {

// `takeFile` is the take's audio (<id>.flac) or its record (<id>.json), beside each other as the
// program keeps them; `scoreId`, when given, must be the take's. Returns the exit code.
int renderTakeRun(const Settings& settings, const QString& scoreId, const QString& takeFile, const QString& outPath,
                  double balance);

} // namespace quorvel::tool
