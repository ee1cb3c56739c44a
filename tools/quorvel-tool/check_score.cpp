#include "commands.h"

#include "models/score_document.h"

#include <QFile>
#include <QTextStream>

#include <cstdio>

namespace quorvel::tool {

// Validates a score document before it is published: prints it back exactly as the program
// caches it, or one line naming the offending key.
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

    const Result<InitScore> score = parseScoreDocument(text);
    if (!score) {
        err << score.error() << "\n";
        return 1;
    }
    const QByteArray document = scoreDocumentText(*score) + '\n';
    std::fwrite(document.constData(), 1, size_t(document.size()), stdout);
    std::fflush(stdout);
    return 0;
}

} // namespace quorvel::tool
