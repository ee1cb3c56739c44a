/*
 * Checks that log output keeps secrets out and puts one message on one line. The first tests call
 * redactSecrets and formatLogLine directly with fixed text. The last one goes the whole way: it
 * points standard error at a temporary file, installs the handler, registers a token and logs
 * through a category. The capture has to start before the message is logged, and its text is read
 * after the default handler is back.
 */
#include "platform/logging.h"

#include <QLoggingCategory>

#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

namespace quorvel {
namespace {

TEST(LoggingTest, SecretsAreRedacted)
{
    const QStringList secrets { QStringLiteral("sk-TOKEN-123") };
    struct Case {
        QString line;
        QString expected;
    };
    // A header value goes up to the end of the line or its closing quote, scheme word included. A
    // bearer token goes even when it is not in the list, as other-token shows, while the word
    // authorization without a value stays.
    const Case cases[] = {
        { QStringLiteral("POST /mutate Authorization: Bearer sk-TOKEN-123"),
          QStringLiteral("POST /mutate Authorization: [redacted]") },
        { QStringLiteral(R"(headers {"authorization":"Bearer abc.def"} sent)"),
          QStringLiteral(R"(headers {"authorization":"[redacted]"} sent)") },
        { QStringLiteral(R"(std::pair("Authorization","Bearer zzz"))"),
          QStringLiteral(R"(std::pair("Authorization","[redacted]"))") },
        { QStringLiteral("retrying with bearer other-token now"),
          QStringLiteral("retrying with bearer [redacted] now") },
        { QStringLiteral("url ?token=sk-TOKEN-123&x=1"), QStringLiteral("url ?token=[redacted]&x=1") },
        { QStringLiteral("authorization failed for the draft"), QStringLiteral("authorization failed for the draft") },
        { QStringLiteral("nothing secret here"), QStringLiteral("nothing secret here") },
    };
    for (const Case& c : cases)
        EXPECT_EQ(redactSecrets(c.line, secrets), c.expected) << c.line.toStdString();
}

TEST(LoggingTest, LinesAreSingleLinesWithLevelAndCategory)
{
    // The pair \r\n becomes one escaped \n, not two. The comparison covers the end of the line, so
    // what precedes the level is left open.
    const QString line = formatLogLine(QtWarningMsg, "quorvel.net", QStringLiteral("first\nsecond\r\nthird"));
    EXPECT_FALSE(line.contains(QLatin1Char('\n')));
    EXPECT_FALSE(line.contains(QLatin1Char('\r')));
    EXPECT_TRUE(line.endsWith(QStringLiteral(" WARN quorvel.net: first\\nsecond\\nthird"))) << line.toStdString();
}

} // namespace
} // namespace quorvel

namespace quorvel {
namespace {

// Captures what the installed handler writes to standard error.
class StderrCapture {
public:
    StderrCapture()
    {
        // Text still buffered from before would otherwise be written into the capture file.
        std::fflush(stderr);
        _saved = ::dup(STDERR_FILENO);
        _file = std::tmpfile();
        ::dup2(::fileno(_file), STDERR_FILENO);
    }
    ~StderrCapture()
    {
        // Standard error has to come back even when a test ends before calling text().
        restore();
        std::fclose(_file);
    }
    // Runs from both text() and the destructor. Setting _saved to -1 makes the second call do
    // nothing, so the descriptor is not closed twice.
    void restore()
    {
        if (_saved < 0)
            return;
        // Flushing comes before the switch back, or buffered text would reach the real standard
        // error and be missing from the file.
        std::fflush(stderr);
        ::dup2(_saved, STDERR_FILENO);
        ::close(_saved);
        _saved = -1;
    }
    QString text()
    {
        restore();
        std::rewind(_file);
        QByteArray bytes;
        char buffer[4096];
        while (const size_t n = std::fread(buffer, 1, sizeof buffer, _file))
            bytes.append(buffer, qsizetype(n));
        return QString::fromUtf8(bytes);
    }

private:
    int _saved = -1;
    std::FILE* _file = nullptr;
};

Q_LOGGING_CATEGORY(lcTest, "quorvel.test")

TEST(LoggingTest, InstalledHandlerRedactsTheRegisteredToken)
{
    StderrCapture capture;
    installLogging();
    addLogSecret(QStringLiteral("tok-9f8e7d"));
    qCWarning(lcTest) << "sending" << QStringLiteral("tok-9f8e7d") << "as\nAuthorization: Bearer tok-9f8e7d";
    // The default handler returns here, so later tests in this process do not log through the
    // installed one.
    qInstallMessageHandler(nullptr);
    const QString text = capture.text();
    EXPECT_FALSE(text.contains(QStringLiteral("tok-9f8e7d"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("quorvel.test:"))) << text.toStdString();
    // The newline inside the message is escaped, which leaves the one that ends the line.
    EXPECT_EQ(text.count(QLatin1Char('\n')), 1) << "one message, one line";
}

} // namespace
} // namespace quorvel
