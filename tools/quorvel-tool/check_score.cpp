#include "commands.h"

#include "models/json_reader.h"
#include "models/score_document.h"
#include "services/score_names.h"

#include <QFile>
#include <QTextStream>

#include <cstdio>

namespace quorvel::tool {

// Validates a score document before it is published: prints it back exactly as the program
// caches it, or one line naming the offending key. It refuses everything the program refuses
// (text that is not JSON, nesting too deep, a key of the wrong type, a tempo out of bounds, a
// name that cannot be one path segment, a movement naming another score) and, on top of that, a
// key given twice in one object, which the program would silently read as the later value.
int checkScore(const QStringList& args)
{
    QTextStream err(stderr);
    if (args.size() != 1) {
        err << "usage: quorvel-tool check-score FILE|-\n";
        return 2;
    }
    const QString& name = args.first();
    QFile file;
    bool opened = false;
    if (name == QStringLiteral("-")) {
        opened = file.open(stdin, QIODevice::ReadOnly);
    } else {
        file.setFileName(name);
        opened = file.open(QIODevice::ReadOnly);
    }
    if (!opened) {
        err << "cannot read " << name << ": " << file.errorString() << "\n";
        return 1;
    }
    const QByteArray text = file.readAll();

    const Result<Json> json = parseJsonText(text, DuplicateKeys::refused);
    if (!json) {
        err << json.error() << "\n";
        return 1;
    }
    const Result<InitScore> score = InitScore::fromJson(*json);
    if (!score) {
        err << score.error() << "\n";
        return 1;
    }
    if (const Result<void> checked = checkDeliveredScore(*score); !checked) {
        err << checked.error() << "\n";
        return 1;
    }
    const QByteArray document = scoreDocumentText(*score) + '\n';
    std::fwrite(document.constData(), 1, size_t(document.size()), stdout);
    std::fflush(stdout);
    return 0;
}

} // namespace quorvel::tool
