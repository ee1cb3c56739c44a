#pragma once
// The program's command line, read with QCommandLineParser before the window exists, so that
// "--help", "--version" and a malformed command line are answered without a display: the
// program's options, the settings' options (which the settings loader takes), and Qt's own
// options, which the application object takes later.
#include <QString>
#include <QStringList>

namespace quorvel {

struct CommandLine {
    enum class Action { run, help, version, usageError };
    Action action = Action::run;
    // What to print: the help, the version line, or the one-line error with its hint.
    QString text;
    // Open the authoring screen.
    bool admin = false;
    // The process's exit code when the program does not run: 0 for help and version, 2 for a
    // malformed command line.
    int exitCode() const { return action == Action::usageError ? 2 : 0; }
};

// `arguments` includes the program's name first, as argv gives it.
CommandLine readCommandLine(const QStringList& arguments);

} // namespace quorvel
