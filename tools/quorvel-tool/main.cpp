/*
 * Runs one command per process, chosen by the first argument from a table that holds its function,
 * its usage line, its help text and whether it draws widgets. Requests for help and unknown names
 * are answered from that table before any Qt application object exists. Otherwise main creates the
 * kind of application the command needs, hands it the arguments after its name and returns its
 * result as the exit status. Commands report wrong arguments through usageError, which gives the
 * same status 2 that main gives for an unknown command.
 */
#include "commands.h"

#include <QApplication>
#include <QTextStream>

#include <functional>
#include <map>
#include <memory>

namespace {

// One row of the table. The texts are plain pointers to string literals, which last as long as the
// program, so nothing has to free them.
struct Command {
    // Receives the arguments after the command's name and returns the exit status of the process.
    std::function<int(const QStringList&)> run;
    // Has to begin with the command's own name, because usageError cuts the name out of it and
    // every place that prints it puts only "quorvel-tool " in front.
    const char* usage;
    // What "quorvel-tool COMMAND --help" says after the usage line.
    const char* help;
    // Commands that draw widgets need a QApplication on a (possibly offscreen) platform.
    bool widgets = false;
};

// The table is built on the first call and kept. A map orders its keys, so the overview lists the
// commands alphabetically, with add-movement first, whatever their order here. Building with
// QUORVEL_TOOL_WITHOUT_GALLERY leaves the gallery row out, and its name is then answered as an
// unknown command.
const std::map<QString, Command>& commands()
{
    static const std::map<QString, Command> table {
        { "check-score",
          { quorvel::tool::checkScore, "check-score FILE|-",
            "Validates a score document (FILE, or standard input for -) before it is published: prints it\n"
            "in the form the program caches, or one line naming the offending key. Refuses what the\n"
            "program refuses and, on top of that, a key given twice in one object.\n"
            "Exit status: 0 valid, 1 invalid, 2 usage." } },
        { "setup-score",
          { quorvel::tool::setupScore, "setup-score FILE --storage-base B --image-base C",
            "Prints every address the program will ask for, section by section, for the score document\n"
            "FILE with the given storage and image CDN bases." } },
        { "play",
          { quorvel::tool::play, "play FILE...",
            "Plays audio files through the default output device and prints each one's exact length." } },
        { "render-run",
          { quorvel::tool::renderRun,
            "render-run SCORE_ID --out FILE.wav [--movements 1,2] [--metronome] [--layers] [--tempo N] [--press MS:KEY,...]\n"
            "           [--count-in BARS] [--ladder [SECTION=]START:TARGET:N] [--practice-log DIR|-] [--tuning HZ]\n"
            "       render-run [SCORE_ID] --take FILE --out FILE.wav [--balance B]",
            "Plays a whole score as the program would, in virtual time, into a WAV file, with one JSON\n"
            "line per sound event, layer switch and error on standard output. --movements chooses the\n"
            "movements (1-based), --metronome adds the click, --layers switches the stems on, --tempo\n"
            "chooses that tempo wherever a section offers it. --press \"0:Enter,12500:Page Down\" plays the\n"
            "performer: each key goes to the practice screen at that millisecond, and nothing starts or\n"
            "continues but by the keys. --count-in 1 or 2 counts a section the performer starts in;\n"
            "--ladder A=84:104:2 gives section A (or, without A=, every one) a tempo ladder and loops it\n"
            "until the ladder has played its passes at the target; tempo changes, ladder steps and\n"
            "count-in clicks have their lines. --practice-log DIR adds what the run practised to the\n"
            "score's practice log under DIR (as under a data root); --practice-log - prints the run's log\n"
            "as the last line. --tuning 442 plays the orchestra tuned to A = 442 Hz (436 to 446): every\n"
            "voice higher and faster by 442/440, the clicks and timers with it. Saved section settings\n"
            "are read, never written. --take FILE renders a\n"
            "recorded take (its .flac or its .json) with the accompaniment it was made against, on one\n"
            "frame, at --balance B (-1 the orchestra alone, 0 both, 1 the take alone), as listening back\n"
            "plays it. Exit status: 0 done, 1 stopped by its watchdog or failed, 2 usage." } },
        { "analyze-folder",
          { quorvel::tool::analyzeFolder, "analyze-folder DIR [--write]",
            "Reads a movement folder as the authoring screen does and prints its section records as\n"
            "\"Generate JSON\" writes them; --write also writes DIR/sections.json." } },
        { "add-movement",
          { quorvel::tool::addMovement, "add-movement DIR --score ID --title TEXT [--publish]",
            "Appends the movement of folder DIR to the draft of score ID in the content service, uploads\n"
            "its page images and writes its sections; --publish then publishes the draft. Needs the CMS\n"
            "API token (QUORVEL_CMS_TOKEN or the keychain). Progress on standard error, the new\n"
            "movement's key on standard output. Exit status: 0 done, 1 failed, 2 usage." } },
        { "verify-cache",
          { quorvel::tool::verifyCache, "verify-cache",
            "Checks every cached recording, click track and image against its record and its content,\n"
            "deletes those that fail so that the program fetches them again, and prints one JSON line\n"
            "per file not already verified, then the counts. Exit status: 0 all good, 1 some removed." } },
        { "calibrate",
          { quorvel::tool::calibrate,
            "calibrate [--simulate FRAMES [--noise DBFS] [--level DB]] [--output NAME] [--input NAME] [--buffer N] [--settle MS] [--list]",
            "Measures the round trip from the output back to the input: a short chirp played three times\n"
            "and found again by cross-correlation. Prints one JSON line with delay_frames. --simulate runs\n"
            "it on the manual device with the output fed back FRAMES later (with --noise and --level);\n"
            "--list prints the devices. Exit status: 0 measured, 1 could not measure, 2 usage." } },
#ifndef QUORVEL_TOOL_WITHOUT_GALLERY
        { "gallery",
          { quorvel::tool::gallery, "gallery --out DIR [--size WxH] [--data DIR] [--only NAME] [--help-pictures DIR]",
            "Drives the real program offscreen into named states and writes one PNG per state and size\n"
            "(DIR/<state>-<W>x<H>.png; 1440x900 and 980x700 without --size), on the configured content\n"
            "service or else on a local one serving the demo catalogue. --help-pictures writes the\n"
            "pictures the help screen shows.",
            true } },
#endif
    };
    return table;
}

QString overview()
{
    QString text = QStringLiteral("Usage: quorvel-tool COMMAND [ARGS]\n"
                                  "Checks, renders and authoring for Quorvel's content makers.\n\n"
                                  "Commands:\n");
    // Only the usage lines are listed, each indented by two spaces. A usage of several lines, such
    // as render-run's, brings the indentation of its later lines with it.
    for (const auto& [name, command] : commands())
        text += QStringLiteral("  ") + QString::fromLatin1(command.usage) + u'\n';
    text += QStringLiteral(
        "\nEvery command reads the settings the program reads (the settings files, the QUORVEL_*\n"
        "environment variables and the options of \"quorvel --help\").\n"
        "\"quorvel-tool COMMAND --help\" describes one command; see also quorvel-tool(1).\n");
    return text;
}

// The whole argument has to match, so "--help-pictures" is not mistaken for a request for help and
// still reaches the gallery command.
bool asksForHelp(const QString& argument)
{
    return argument == QLatin1String("--help") || argument == QLatin1String("-h");
}

} // namespace

// Prints a problem and the command's usage to standard error and returns 2, so a command can end
// with this call as its return value.
int quorvel::tool::usageError(const char* usage, const QString& problem)
{
    const QString line = QString::fromLatin1(usage);
    // The name is the text up to the first space: "play FILE..." gives "play", and "verify-cache",
    // which has no space, is taken whole.
    QTextStream(stderr) << line.section(QLatin1Char(' '), 0, 0) << ": " << problem << "\nusage: quorvel-tool " << line
                        << "\n";
    return 2;
}

int main(int argc, char** argv)
{
    QStringList arguments;
    // The arguments are decoded by hand because no application object exists yet to supply them.
    // Counting starts at 1 to leave out the program's own name.
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    // value() gives an empty string when there is no argument at all, where at() would not accept
    // the index.
    const QString name = arguments.value(0);
    if (asksForHelp(name) || name == QLatin1String("help")) {
        // "help play" and "--help play" both describe play. A missing or unknown second word gives
        // the overview, still on standard output and with status 0, because help was asked for.
        const auto asked = commands().find(arguments.value(1));
        if (asked == commands().end())
            QTextStream(stdout) << overview();
        else
            QTextStream(stdout) << "Usage: quorvel-tool " << asked->second.usage << "\n" << asked->second.help << "\n";
        return 0;
    }
    const auto found = commands().find(name);
    if (found == commands().end()) {
        // A call without any command gets the same overview as a request for help, but on standard
        // error and with status 2, so scripts can tell the two apart.
        if (name.isEmpty())
            QTextStream(stderr) << overview();
        else
            QTextStream(stderr) << "quorvel-tool: unknown command '" << name << "'. Try \"quorvel-tool --help\".\n";
        return 2;
    }
    // A command's help needs neither a display nor the command's settings.
    if (std::any_of(arguments.begin() + 1, arguments.end(), asksForHelp)) {
        // Help anywhere after the command wins over the rest: "play a.wav --help" prints the text
        // and plays nothing. The search can start at the second argument because a command was
        // found, so there is at least one.
        QTextStream(stdout) << "Usage: quorvel-tool " << found->second.usage << "\n" << found->second.help << "\n";
        return 0;
    }
    // Declared outside the branches so that the application lives until the command has returned.
    // The pointer to the base class holds either kind.
    std::unique_ptr<QCoreApplication> app;
    // Qt reads these environment variables while the application is constructed, so they have to
    // be set before that. A value the caller has already set is left alone.
    if (found->second.widgets) {
        // Pictures are drawn without a display unless the caller chose a platform.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        // The help screen's pictures are drawn at the ratio it shows them at.
        if (arguments.contains(QLatin1String("--help-pictures")) && qEnvironmentVariableIsEmpty("QT_SCALE_FACTOR"))
            qputenv("QT_SCALE_FACTOR", "2");
        app = std::make_unique<QApplication>(argc, argv);
    } else {
        // The core application needs no display, so these commands also run where there is no
        // screen.
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    // The arguments are taken from the application and not from the list above, because Qt removes
    // the options it handles itself. mid(2) drops the program and the command: "quorvel-tool play
    // a.wav" passes on just "a.wav". This relies on the command being the first argument, which
    // the lookup above has already required.
    return found->second.run(app->arguments().mid(2));
}
