// quorvel-tool's help: the overview and each command's own, on standard output with exit code
// 0 and without running the command; a missing or unknown command is a usage error.
#include <QProcess>

#include <gtest/gtest.h>

namespace {

TEST(ToolHelp, OverviewAndEveryCommandsOwn)
{
    struct Case {
        QStringList arguments;
        int exitCode;
        QByteArray out;  // how standard output begins
        QByteArray err;  // what standard error holds
    };
    const Case cases[] = {
        { { "--help" }, 0, "Usage: quorvel-tool COMMAND [ARGS]\n", "" },
        { { "-h" }, 0, "Usage: quorvel-tool COMMAND [ARGS]\n", "" },
        { { "help", "verify-cache" }, 0, "Usage: quorvel-tool verify-cache\nChecks every cached recording", "" },
        // The command's help, not the command: render-run would need a score and a file.
        { { "render-run", "--help" }, 0, "Usage: quorvel-tool render-run SCORE_ID --out FILE.wav", "" },
        { { "check-score", "-h" }, 0, "Usage: quorvel-tool check-score FILE|-\nValidates a score document", "" },
        { {}, 2, "", "Usage: quorvel-tool COMMAND [ARGS]" },
        { { "frobnicate" }, 2, "", "quorvel-tool: unknown command 'frobnicate'. Try \"quorvel-tool --help\".\n" },
    };
    for (const Case& c : cases) {
        QProcess process;
        process.start(QStringLiteral(QUORVEL_BINARY_DIR "/tools/quorvel-tool/quorvel-tool"), c.arguments);
        ASSERT_TRUE(process.waitForFinished(30000));
        const std::string name = c.arguments.join(u' ').toStdString();
        EXPECT_EQ(process.exitCode(), c.exitCode) << name;
        const QByteArray out = process.readAllStandardOutput();
        const QByteArray err = process.readAllStandardError();
        EXPECT_TRUE(out.startsWith(c.out)) << name << ": " << out.toStdString();
        EXPECT_TRUE(err.contains(c.err)) << name << ": " << err.toStdString();
        if (c.err.isEmpty()) {
            EXPECT_TRUE(err.isEmpty()) << name << ": " << err.toStdString();
        }
    }
}

TEST(ToolHelp, TheOverviewListsEveryCommand)
{
    QProcess process;
    process.start(QStringLiteral(QUORVEL_BINARY_DIR "/tools/quorvel-tool/quorvel-tool"), { "--help" });
    ASSERT_TRUE(process.waitForFinished(30000));
    const QByteArray out = process.readAllStandardOutput();
    for (const char* command : { "check-score", "setup-score", "play", "render-run", "analyze-folder", "add-movement",
                                 "verify-cache", "gallery" })
        EXPECT_TRUE(out.contains(QByteArray("\n  ") + command + ' ') || out.contains(QByteArray("\n  ") + command + '\n'))
            << command;
}

} // namespace
