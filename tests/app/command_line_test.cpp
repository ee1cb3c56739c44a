// The program's command line and its single instance, as a terminal and a second launch meet
// them: the parser's answers, then the real program's exit codes and a second launch that
// brings the first forward.
#include "app/command_line.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quorvel {
namespace {

// Checks the command line at two levels: first the parser alone, by calling readCommandLine() and
// looking at the action, exit code, text and admin flag it gives back, then the built program,
// started through QProcess and judged by its exit code and output. ProgramProcess points the
// runtime, settings and documents folders of a launch into one temporary home. Launches within a
// test therefore meet each other, as the single-instance test needs, and keep away from a copy the
// developer has open.
TEST(CommandLine, AnswersHelpVersionAndMistakes)
{
    struct Case {
        QStringList arguments;
        CommandLine::Action action;
        int exitCode;
        QString textStart;
    };
    const Case cases[] = {
        { {}, CommandLine::Action::run, 0, QString() },
        { { QStringLiteral("--help") }, CommandLine::Action::help, 0, QStringLiteral("Usage: quorvel [options]\n") },
        { { QStringLiteral("-h") }, CommandLine::Action::help, 0, QStringLiteral("Usage: quorvel [options]\n") },
        { { QStringLiteral("--version") }, CommandLine::Action::version, 0, QStringLiteral("quorvel " QUORVEL_VERSION "\n") },
        { { QStringLiteral("--bogus") }, CommandLine::Action::usageError, 2,
          QStringLiteral("quorvel: Unknown option 'bogus'. Try \"quorvel --help\".\n") },
        { { QStringLiteral("--cms-api-base") }, CommandLine::Action::usageError, 2,
          QStringLiteral("quorvel: Missing value after '--cms-api-base'.") },
        { { QStringLiteral("score.json") }, CommandLine::Action::usageError, 2,
          QStringLiteral("quorvel: Unexpected argument 'score.json'.") },
        // The settings' options and Qt's own are no mistake.
        { { QStringLiteral("--cms-api-base=https://api.example"), QStringLiteral("--documents-dir"), QStringLiteral("/tmp/d"),
            QStringLiteral("-platform"), QStringLiteral("offscreen"), QStringLiteral("-reverse") },
          CommandLine::Action::run, 0, QString() },
    };
    for (const Case& c : cases) {
        const CommandLine line = readCommandLine(QStringList { QStringLiteral("/usr/bin/quorvel") } + c.arguments);
        EXPECT_EQ(line.action, c.action) << c.arguments.join(u' ').toStdString();
        EXPECT_EQ(line.exitCode(), c.exitCode) << c.arguments.join(u' ').toStdString();
        // Matching the start alone leaves the rest of the text free: the missing-value row passes
        // whatever hint follows its full stop, while a wrong option name fails.
        EXPECT_TRUE(line.text.startsWith(c.textStart)) << line.text.toStdString();
        if (line.action == CommandLine::Action::usageError) {
            EXPECT_EQ(line.text.count(u'\n'), 1) << "one line: " << line.text.toStdString();
        }
    }
    EXPECT_TRUE(readCommandLine({ QStringLiteral("quorvel"), QStringLiteral("--admin") }).admin);
}

TEST(CommandLine, HelpNamesTheOptionsTheSettingsAndTheExitCodes)
{
    const QString help = readCommandLine({ QStringLiteral("quorvel"), QStringLiteral("--help") }).text;
    for (const char* part : { "--admin", "--config <FILE>", "--cms-api-base <URL>", "QUORVEL_CMS_API_BASE", "--documents-dir <DIR>",
                              "/etc/xdg/Quorvel/settings.json", "~/.config/Quorvel/settings.json", "QUORVEL_CMS_TOKEN",
                              "Exit status:", "2  the command line is malformed" })
        EXPECT_TRUE(help.contains(QLatin1String(part))) << part;
    // The search is case-sensitive and looks for a hyphen, so QUORVEL_CMS_TOKEN, required above,
    // does not trip it; an option spelled --cms-token would.
    EXPECT_FALSE(help.contains(QLatin1String("cms-token"))) << "the token never goes on a command line";
    EXPECT_FALSE(help.contains(QLatin1String("platformtheme"))) << "Qt's options are Qt's to document";
}

// The real program, started as a terminal or a menu starts it.
class ProgramProcess : public ::testing::Test {
protected:
    // Starts from the real environment, so that the program still finds what it needs to run, then
    // replaces what would tie it to this machine's screen, folders or settings.
    QProcessEnvironment environment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("runtime")));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_CONFIG_DIRS"), home.filePath(QStringLiteral("system")));
        environment.insert(QStringLiteral("QUORVEL_DOCUMENTS_DIR"), home.filePath(QStringLiteral("documents")));
        // A value exported in the developer's shell would otherwise reach the program and could
        // change what it does.
        for (const char* name : { "QUORVEL_CMS_API_BASE", "QUORVEL_STORAGE_BASE", "QUORVEL_IMAGE_CDN_BASE",
                                  "QUORVEL_CMS_TOKEN", "QUORVEL_CONFIG" })
            environment.remove(QLatin1String(name));
        return environment;
    }

    // The caller owns the process, and QProcess kills a program still running when it is
    // destroyed, so a failing test leaves none behind. A failed assertion here leaves only this
    // function; the caller's next wait then fails in its turn.
    void launch(QProcess& process, const QStringList& arguments = {}) const
    {
        process.setProcessEnvironment(environment());
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(QStringLiteral(QUORVEL_BINARY_DIR "/src/app/quorvel"), arguments);
        ASSERT_TRUE(process.waitForStarted(10000));
    }

    // Reads what the process says until a line holds `text`; false when it ends or falls silent first.
    static bool waitForLine(QProcess& process, const QString& text, QByteArray& said)
    {
        // `said` is looked at before waiting and grows across calls, so text that came with an
        // earlier read, or split over two reads, is still found. Use one buffer per process,
        // because readAll() takes the bytes out of it.
        while (!said.contains(text.toUtf8())) {
            // The 20 seconds limit one silence, not the whole wait: each new piece of output
            // starts them afresh.
            if (!process.waitForReadyRead(20000))
                return false;
            said += process.readAll();
        }
        return true;
    }

    QTemporaryDir home;
};

TEST_F(ProgramProcess, HelpVersionAndAnUnknownOptionAnswerWithoutAWindow)
{
    struct Case {
        QStringList arguments;
        int exitCode;
        QByteArray start;
    };
    const Case cases[] = {
        { { QStringLiteral("--help") }, 0, "Usage: quorvel [options]" },
        { { QStringLiteral("--version") }, 0, "quorvel " QUORVEL_VERSION },
        { { QStringLiteral("--frobnicate") }, 2, "quorvel: Unknown option 'frobnicate'." },
    };
    for (const Case& c : cases) {
        QProcess process;
        QProcessEnvironment noDisplay = environment();
        // No platform at all: the answers need none.
        noDisplay.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("no-such-platform"));
        process.setProcessEnvironment(noDisplay);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(QStringLiteral(QUORVEL_BINARY_DIR "/src/app/quorvel"), c.arguments);
        ASSERT_TRUE(process.waitForFinished(20000));
        // The exit code means something only after a normal exit. Qt aborts the process when it
        // cannot load its platform, and that would show here as a crash.
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), c.exitCode) << c.arguments.join(u' ').toStdString();
        EXPECT_TRUE(process.readAll().startsWith(c.start)) << c.arguments.join(u' ').toStdString();
    }
}

TEST_F(ProgramProcess, ASecondLaunchBringsTheFirstForwardAndEnds)
{
    QProcess first;
    launch(first);
    QByteArray said;
    // The second launch has to wait for this line, or the two could race to be the first.
    ASSERT_TRUE(waitForLine(first, QStringLiteral("quorvel.app: started"), said)) << said.toStdString();

    QProcess second;
    launch(second, { QStringLiteral("--admin") });
    ASSERT_TRUE(second.waitForFinished(20000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    const QByteArray secondSaid = second.readAll();
    EXPECT_TRUE(secondSaid.contains("already running")) << secondSaid.toStdString();
    EXPECT_FALSE(secondSaid.contains("quorvel.app: started")) << "no second program";
    // This line comes from the first program's pipe, so it shows that the request arrived there
    // and not merely that the second gave up.
    EXPECT_TRUE(waitForLine(first, QStringLiteral("a later launch brings the window forward"), said)) << said.toStdString();

    // A first one that ended without tidying up leaves a lock the next launch takes over.
    first.kill();
    // kill() cannot be caught, so no clean-up runs; waiting makes sure the process is gone before
    // the next launch looks for a running one.
    ASSERT_TRUE(first.waitForFinished(20000));
    QProcess next;
    launch(next);
    QByteArray nextSaid;
    EXPECT_TRUE(waitForLine(next, QStringLiteral("quorvel.app: started"), nextSaid)) << nextSaid.toStdString();
    next.terminate();
    next.waitForFinished(20000);
}

} // namespace
} // namespace quorvel
