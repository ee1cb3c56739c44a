/*
 * Turns the raw arguments into a CommandLine: run, print help, print the version, or report a
 * usage error. readCommandLine first declares the program's own options, the ones listed by
 * settingDescriptions(), and Qt's options, because the parser rejects any name it has not been
 * told of. It then parses once and returns at the first outcome that applies. Of the option
 * values, none is handed back: only whether the authoring screen was asked for leaves here, and
 * main() passes the arguments on to the settings loader itself. Nothing is printed and the process
 * is not ended here; the caller does both from the result.
 */
#include "app/command_line.h"

#include "platform/settings.h"

#include <QCommandLineParser>

namespace quorvel {

namespace {

// Qt's own options, which the application object takes out of the command line: known here
// so that they are no error, and kept out of the help.
const QStringList qtValueOptions { QStringLiteral("platform"), QStringLiteral("platformpluginpath"),
                                   QStringLiteral("platformtheme"), QStringLiteral("plugin"),
                                   QStringLiteral("qwindowgeometry"), QStringLiteral("qwindowicon"),
                                   QStringLiteral("qwindowtitle"), QStringLiteral("display"),
                                   QStringLiteral("geometry"), QStringLiteral("style"),
                                   QStringLiteral("stylesheet"), QStringLiteral("session"),
                                   QStringLiteral("qmljsdebugger"), QStringLiteral("name") };
const QStringList qtFlagOptions { QStringLiteral("reverse"), QStringLiteral("widgetcount"), QStringLiteral("nograb"),
                                  QStringLiteral("dograb"), QStringLiteral("sync") };

// Fixed text that nothing ties to the code it describes: a change to the order of the settings'
// sources, to the file locations or to the exit codes has to be repeated here by hand.
QString helpEpilogue()
{
    return QStringLiteral(
        "\n"
        "Settings are read in this order, each source overriding the one before:\n"
        "  /etc/xdg/Quorvel/settings.json   for every user of the system, read only when\n"
        "                                   the user has no settings file of their own\n"
        "  the Preferences dialog           kept in ~/.config/Quorvel/preferences.ini\n"
        "  ~/.config/Quorvel/settings.json  the user's settings file, or the file that\n"
        "                                   --config or QUORVEL_CONFIG names\n"
        "  the environment variables and the options above\n"
        "A setting given by a file of the user's, the environment or an option is shown\n"
        "fixed in Preferences. The CMS API token is read only from QUORVEL_CMS_TOKEN or\n"
        "the keychain (Preferences stores it there); it is never written to a file.\n"
        "Cached scores, recordings and sessions live in <documents folder>/quorvel.\n"
        "\n"
        "Exit status:\n"
        "  0  the window was closed, or a Quorvel already running was brought forward\n"
        "  2  the command line is malformed\n"
        "\n"
        "See quorvel(1) for more.\n");
}

} // namespace

CommandLine readCommandLine(const QStringList& arguments)
{
    // The mode set below also makes "-admin" equal to "--admin", while "-h" and "-v" still work
    // because they are declared as names of their own.
    QCommandLineParser parser;
    // "-platform xcb" as Qt reads it, not as the letters p, l, a...
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(QStringLiteral(
        "Quorvel: rehearse concertos with a recorded orchestral accompaniment, section by\n"
        "section at the chosen tempo, driven from the keyboard or a page-turner pedal."));
    const QCommandLineOption help({ QStringLiteral("h"), QStringLiteral("help") }, QStringLiteral("Show this help and exit."));
    const QCommandLineOption version({ QStringLiteral("v"), QStringLiteral("version") },
                                     QStringLiteral("Show the version and exit."));
    const QCommandLineOption admin(QStringLiteral("admin"),
                                   QStringLiteral("Open the authoring screen, which no other screen leads to."));
    const QCommandLineOption config(QStringLiteral("config"),
                                    QStringLiteral("Read the settings from FILE instead of the user's settings file "
                                                   "(also QUORVEL_CONFIG)."),
                                    QStringLiteral("FILE"));
    parser.addOptions({ help, version, admin, config });
    // Each setting's meaning must be non-empty, since its first letter is raised in place. A
    // meaning "folder for scores" with the variable X becomes "Folder for scores (also X)."
    for (const SettingDescription& setting : settingDescriptions()) {
        QString text = setting.meaning;
        text[0] = text[0].toUpper();
        text += setting.envVar.isEmpty() ? QStringLiteral(".") : QStringLiteral(" (also %1).").arg(setting.envVar);
        // The value name is only what the help shows after the option; a setting not matched below
        // is shown as taking a URL.
        QString valueName = QStringLiteral("URL");
        if (setting.fileKey == SettingKeys::documentsDir)
            valueName = QStringLiteral("DIR");
        else if (setting.fileKey == SettingKeys::cmsProjectId)
            valueName = QStringLiteral("ID");
        else if (setting.option == QLatin1String("contact-address"))
            valueName = QStringLiteral("ADDRESS");
        // The parser refuses a name that is already declared, so a setting's option must not share
        // one with the options above or with those added after this loop.
        parser.addOption(QCommandLineOption(setting.option, text, valueName));
    }
    // Known so that the settings loader can say it is ignored, and never offered.
    QCommandLineOption token(QStringLiteral("cms-token"), QString(), QStringLiteral("TOKEN"));
    token.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(token);
    for (const QString& name : qtValueOptions) {
        // Having a value name is what makes the parser take the next argument as well. Without it,
        // "xcb" in "-platform xcb" would count as a positional argument and be refused further
        // down.
        QCommandLineOption option(name, QString(), QStringLiteral("VALUE"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    for (const QString& name : qtFlagOptions) {
        QCommandLineOption option(name);
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }

    CommandLine line;
    // Fills the shared result and returns a copy of it. For "--bogus" the text reads: quorvel:
    // Unknown option 'bogus'. Try "quorvel --help".
    const auto usageError = [&line](const QString& problem) {
        line.action = CommandLine::Action::usageError;
        line.text = QStringLiteral("quorvel: %1 Try \"quorvel --help\".\n").arg(problem);
        return line;
    };
    // parse() only reports failure, where process() would print the message and exit by itself. It
    // comes before the help check, so "--help --bogus" is an error, while "--help extra" still
    // shows the help.
    if (!parser.parse(arguments))
        return usageError(parser.errorText());
    if (parser.isSet(help)) {
        line.action = CommandLine::Action::help;
        QString text = parser.helpText();
        // Qt's usage line names the program by its path as started, or not at all before the
        // application object exists; the manual and the menus call it quorvel.
        text = QStringLiteral("Usage: quorvel [options]") + text.mid(text.indexOf(QLatin1Char('\n')));
        line.text = text + helpEpilogue();
        return line;
    }
    if (parser.isSet(version)) {
        line.action = CommandLine::Action::version;
        line.text = QStringLiteral("quorvel %1\n").arg(QStringLiteral(QUORVEL_VERSION));
        return line;
    }
    if (!parser.positionalArguments().isEmpty())
        return usageError(QStringLiteral("Unexpected argument '%1'.").arg(parser.positionalArguments().constFirst()));
    line.admin = parser.isSet(admin);
    return line;
}

} // namespace quorvel
