// setup-score FILE --storage-base B --image-base C: sets up a score document as the program does
// on opening it and prints, for every section, the addresses the program will ask for.
#include "commands.h"

#include "models/json_reader.h"
#include "models/score.h"
#include "services/remote_addresses.h"
#include "services/score_setup.h"
#include "services/setup_report.h"

#include <QFile>
#include <QTextStream>

namespace quorvel::tool {

namespace {

constexpr char setupScoreUsage[] = "setup-score FILE --storage-base B --image-base C";

} // namespace

// Each stage feeds the next: bytes, JSON, InitScore, Score. The first to fail puts the file and
// its error on stderr and ends the run with 1; the report is printed only once all have succeeded.
int setupScore(const QStringList& args)
{
    QString file;
    QString storageBase;
    QString imageBase;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args.at(i);
        if (arg == u"--storage-base" || arg == u"--image-base") {
            // An option that is the last argument has no value to take; without this check the
            // at(++i) below would step past the end of the list.
            if (i + 1 >= args.size())
                return usageError(setupScoreUsage, arg + QStringLiteral(" needs a value"));
            (arg == u"--storage-base" ? storageBase : imageBase) = args.at(++i);
        } else if (file.isEmpty()) {
            file = arg;
        } else {
            return usageError(setupScoreUsage, QStringLiteral("unexpected argument ") + arg);
        }
    }
    // Emptiness is the only mark of a missing argument, so --image-base with an empty value is
    // refused as if left out.
    if (file.isEmpty() || storageBase.isEmpty() || imageBase.isEmpty())
        return usageError(setupScoreUsage, QStringLiteral("FILE, --storage-base and --image-base are required"));

    QFile input(file);
    // A lone dash reads the document from standard input, through the stream already open; any
    // other name is opened as a file.
    const bool opened = file == u"-" ? input.open(stdin, QIODevice::ReadOnly) : input.open(QIODevice::ReadOnly);
    QTextStream err(stderr);
    if (!opened) {
        err << "setup-score: cannot read " << file << ": " << input.errorString() << "\n";
        return 1;
    }
    const QByteArray bytes = input.readAll();
    const Result<Json> document = parseJsonText(bytes);
    if (!document) {
        err << "setup-score: " << file << ": " << document.error() << "\n";
        return 1;
    }
    const Result<InitScore> delivered = InitScore::fromJson(*document);
    if (!delivered) {
        err << "setup-score: " << file << ": " << delivered.error() << "\n";
        return 1;
    }
    const RemoteAddresses addresses(storageBase, imageBase);
    // The qualifier selects the set-up step of the outer namespace rather than this command of the
    // same name.
    const Result<Score> score = quorvel::setupScore(*delivered, addresses);
    if (!score) {
        err << "setup-score: " << file << ": " << score.error() << "\n";
        return 1;
    }
    QTextStream(stdout) << QString::fromStdString(setupReport(*score, addresses).dump(2)) << "\n";
    return 0;
}

} // namespace quorvel::tool
