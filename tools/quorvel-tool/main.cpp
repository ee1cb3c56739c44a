#include "commands.h"

#include <QCoreApplication>
#include <QTextStream>

#include <functional>
#include <map>

namespace {

struct Command {
    std::function<int(const QStringList&)> run;
    const char* usage;
};

const std::map<QString, Command>& commands()
{
    static const std::map<QString, Command> table {
        { "check-score", { quorvel::tool::checkScore, "check-score FILE|-" } },
        { "setup-score", { quorvel::tool::setupScore, "setup-score FILE --storage-base B --image-base C" } },
        { "play", { quorvel::tool::play, "play FILE..." } },
        { "render-run", { quorvel::tool::renderRun,
                          "render-run SCORE_ID --out FILE.wav [--movements 1,2] [--metronome] [--layers] [--tempo N]" } },
        { "verify-cache", { quorvel::tool::verifyCache, "verify-cache" } },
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

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty())
        return usage();
    const auto found = commands().find(args.takeFirst());
    if (found == commands().end())
        return usage();
    return found->second.run(args);
}
