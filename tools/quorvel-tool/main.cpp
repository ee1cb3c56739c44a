#include "commands.h"

#include <QApplication>
#include <QTextStream>

#include <functional>
#include <map>
#include <memory>

namespace {

struct Command {
    std::function<int(const QStringList&)> run;
    const char* usage;
    // Commands that draw widgets need a QApplication on a (possibly offscreen) platform.
    bool widgets = false;
};

const std::map<QString, Command>& commands()
{
    static const std::map<QString, Command> table {
        { "check-score", { quorvel::tool::checkScore, "check-score FILE|-" } },
        { "setup-score", { quorvel::tool::setupScore, "setup-score FILE --storage-base B --image-base C" } },
        { "play", { quorvel::tool::play, "play FILE..." } },
        { "render-run", { quorvel::tool::renderRun,
                          "render-run SCORE_ID --out FILE.wav [--movements 1,2] [--metronome] [--layers] [--tempo N] [--press MS:KEY,...]" } },
        { "analyze-folder", { quorvel::tool::analyzeFolder, "analyze-folder DIR [--write]" } },
        { "add-movement", { quorvel::tool::addMovement, "add-movement DIR --score ID --title TEXT [--publish]" } },
        { "verify-cache", { quorvel::tool::verifyCache, "verify-cache" } },
        { "calibrate", { quorvel::tool::calibrate,
                         "calibrate [--simulate FRAMES [--noise DBFS] [--level DB]] [--output NAME] [--input NAME] [--buffer N] [--settle MS] [--list]" } },
        { "gallery", { quorvel::tool::gallery, "gallery --out DIR [--size WxH] [--data DIR] [--only NAME] [--help-pictures DIR]", true } },
    };
    return table;
}

int usage()
{
    QTextStream err(stderr);
    err << "usage: quorvel-tool COMMAND [ARGS]\ncommands:\n";
    for (const auto& [name, command] : commands())
        err << "  " << command.usage << "\n";
    return 2;
}

} // namespace

int quorvel::tool::usageError(const char* usage, const QString& problem)
{
    const QString line = QString::fromLatin1(usage);
    QTextStream(stderr) << line.section(QLatin1Char(' '), 0, 0) << ": " << problem << "\nusage: quorvel-tool " << line
                        << "\n";
    return 2;
}

int main(int argc, char** argv)
{
    const QString name = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const auto found = commands().find(name);
    if (found == commands().end()) {
        QCoreApplication app(argc, argv);
        return usage();
    }
    std::unique_ptr<QCoreApplication> app;
    if (found->second.widgets) {
        // Pictures are drawn without a display unless the caller chose a platform.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    return found->second.run(app->arguments().mid(2));
}
