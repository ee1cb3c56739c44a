#include "commands.h"

#include "controllers/cache_verification.h"
#include "platform/settings.h"

#include <QTextStream>

#include <nlohmann/json.hpp>

namespace quorvel::tool {

// quorvel-tool verify-cache: checks every cached recording, click track and image to the byte
// (the record's size, time and hash, and the content itself). Prints one JSON line per file that
// was not already verified and recorded, then one line of counts. Files that fail are deleted,
// so that the program fetches them again; the exit code is 1 when any was.
int verifyCache(const QStringList& arguments)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    const SettingsResult loaded = loadSettings(SettingsInput { arguments });
    if (const QString problem = loaded.toolError(); !problem.isEmpty()) {
        err << problem << "\n";
        return 2;
    }
    if (!loaded.remainingArguments.isEmpty()) {
        err << "usage: quorvel-tool verify-cache\n";
        return 2;
    }
    const QList<CacheFinding> findings = verifyCacheTree(loaded.settings->documentsDir + QStringLiteral("/quorvel"));
    nlohmann::ordered_json counts { { "verified", 0 }, { "recorded", 0 }, { "removed", 0 }, { "orphan", 0 } };
    for (const CacheFinding& finding : findings) {
        const std::string outcome = finding.outcome.toStdString();
        counts[outcome] = counts.value(outcome, 0) + 1;
        if (finding.outcome == QStringLiteral("verified"))
            continue;
        nlohmann::ordered_json line { { "path", finding.path.toStdString() },
                                      { "kind", cachedKindName(finding.kind).toStdString() },
                                      { "outcome", outcome },
                                      { "reason", finding.reason.toStdString() } };
        out << QString::fromStdString(line.dump()) << "\n";
    }
    out << QString::fromStdString(counts.dump()) << "\n";
    return counts["removed"].get<int>() > 0 ? 1 : 0;
}

} // namespace quorvel::tool
