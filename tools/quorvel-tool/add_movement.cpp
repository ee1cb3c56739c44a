// add-movement DIR --score ID --title TEXT [--publish]: the write of "Update Score" from the
// command line. The movement folder DIR is analysed, an empty movement is appended to the
// score's draft, the page images are uploaded in order and the sections written, and with
// --publish the draft is published. Progress goes to standard error, the new movement's key to
// standard output; any failure ends with its text on standard error and exit code 1. The
// service and the token come from the same settings as the program's.
#include "commands.h"

#include "platform/http_client.h"
#include "platform/keychain.h"
#include "platform/logging.h"
#include "platform/run_to_completion.h"
#include "platform/settings.h"
#include "services/folder_analysis.h"
#include "services/movement_writer.h"

#include <QFileInfo>
#include <QLoggingCategory>
#include <QTextStream>

#include <cmath>

namespace quorvel::tool {

Result<QList<Json>> movementFolderRecords(const QString& dir, QString* folderPath);

namespace {

constexpr char addMovementUsage[] = "add-movement DIR --score ID --title TEXT [--publish]";

} // namespace

int addMovement(const QStringList& arguments)
{
    installLogging();
    // Only warnings reach the log here (the reason of a refusal); progress has lines of its own.
    QLoggingCategory::setFilterRules(QStringLiteral("quorvel.*.debug=false\nquorvel.*.info=false"));
    SettingsResult loaded = loadSettings(SettingsInput { arguments });
    if (!loaded.settings)
        return usageError(addMovementUsage, loaded.error);
    if (const QString problem = loaded.toolError(); !problem.isEmpty()) {
        QTextStream(stderr) << "add-movement: " << problem << "\n";
        return 2;
    }
    QString dir;
    QString scoreId;
    std::optional<QString> title;
    bool publish = false;
    const QStringList args = loaded.remainingArguments;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args.at(i);
        if (arg == u"--score" || arg == u"--title") {
            if (i + 1 >= args.size())
                return usageError(addMovementUsage, arg + QStringLiteral(" needs a value"));
            if (arg == u"--score")
                scoreId = args.at(++i);
            else
                title = args.at(++i);
        } else if (arg == u"--publish") {
            publish = true;
        } else if (dir.isEmpty() && !arg.startsWith(u"--")) {
            dir = arg;
        } else {
            return usageError(addMovementUsage, QStringLiteral("unexpected argument ") + arg);
        }
    }
    if (dir.isEmpty() || scoreId.isEmpty() || !title)
        return usageError(addMovementUsage, QStringLiteral("DIR, --score and --title are required"));

    QTextStream err(stderr);
    Settings settings = *loaded.settings;
    if (settings.cmsApiBase.isEmpty()) {
        err << "add-movement: no content service configured (QUORVEL_CMS_API_BASE or --cms-api-base)\n";
        return 1;
    }
    if (!settings.cmsToken)
        settings.cmsToken = runToCompletion(readKeychainToken());
    if (!settings.cmsToken) {
        err << "add-movement: no CMS API token (QUORVEL_CMS_TOKEN or the keychain)\n";
        return 1;
    }
    addLogSecret(*settings.cmsToken);

    QString folder;
    const Result<QList<Json>> records = movementFolderRecords(dir, &folder);
    if (!records) {
        err << "add-movement: " << records.error() << "\n";
        return 1;
    }
    const Result<int> movementIndex = parseWholeNumber(parseMovementFolderName(QFileInfo(folder).fileName()).movementIndex);
    if (!movementIndex) {
        err << "add-movement: Movement index " << movementIndex.error() << "\n";
        return 1;
    }

    HttpClient http;
    SanityService sanity(http, settings);
    MovementWriteEvents events;
    events.movementCreated = [&](const QString&) { err << "Movement created successfully" << Qt::endl; };
    events.progress = [&](const QString& text, std::optional<double> fraction) {
        err << text;
        if (fraction)
            err << " (" << int(std::lround(*fraction * 100)) << "%)";
        err << Qt::endl;
    };
    const Result<QString> key = runToCompletion(writeNewMovement(
        sanity, { .scoreId = scoreId, .movementIndex = *movementIndex, .title = *title, .sections = *records, .publish = publish },
        std::move(events)));
    if (!key) {
        err << "add-movement: " << key.error() << Qt::endl;
        return 1;
    }
    err << (publish ? "Score updated and published successfully" : "Score updated successfully (in the draft)") << Qt::endl;
    QTextStream(stdout) << *key << Qt::endl;
    return 0;
}

} // namespace quorvel::tool
