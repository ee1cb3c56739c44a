/*
 * Turns each Qt log message into one masked line on standard error. The handler formats first and
 * masks afterwards, so the category and the message text both pass through redactSecrets(). The
 * list of secrets is shared by all threads and is read and changed only under its mutex.
 */
#include "platform/logging.h"

#include <QDateTime>
#include <QMutex>
#include <QRegularExpression>

#include <cstdio>

namespace quorvel {

namespace {

// A function-local static is built on first use, so the mutex is ready even for code that runs
// during static initialisation.
QMutex& secretsMutex()
{
    static QMutex mutex;
    return mutex;
}

QStringList& registeredSecrets()
{
    static QStringList secrets;
    return secrets;
}

const char* levelName(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg:
        return "DEBUG";
    case QtInfoMsg:
        return "INFO";
    case QtWarningMsg:
        return "WARN";
    case QtCriticalMsg:
        return "ERROR";
    case QtFatalMsg:
        return "FATAL";
    }
    return "INFO";
}

void handleMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    QStringList secrets;
    {
        // The list is copied and the lock released before formatting and output, so a slow write
        // does not hold up addLogSecret().
        QMutexLocker lock(&secretsMutex());
        secrets = registeredSecrets();
    }
    const QString line = redactSecrets(formatLogLine(type, context.category, message), secrets);
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

} // namespace

QString formatLogLine(QtMsgType type, const char* category, const QString& message)
{
    QString text = message;
    // The pair must be replaced first, or one Windows line break would become two "\n" marks.
    text.replace(QLatin1String("\r\n"), QLatin1String("\\n"));
    text.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    text.replace(QLatin1Char('\r'), QLatin1String("\\n"));
    // All four texts go into a single arg() call, so a "%1" inside the message stays as it is.
    return QStringLiteral("%1 %2 %3: %4")
        .arg(QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs),
             QLatin1String(levelName(type)),
             QLatin1String(category && *category ? category : "default"),
             text);
}

QString redactSecrets(const QString& line, const QStringList& secrets)
{
    static const QString mask = QStringLiteral("[redacted]");
    // The header name, its separator (":" or "=", possibly quoted as in JSON or a header map),
    // then the value up to the end of the quoted string, the line, or a list separator.
    static const QRegularExpression authorization(
        QStringLiteral(R"((authorization["']?\s*[:=,]\s*["']?)([^"'\r\n,;}\)]*))"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression bearer(QStringLiteral(R"((\bbearer\s+)([^\s"',;}\)]+))"),
                                           QRegularExpression::CaseInsensitiveOption);
    QString result = line;
    // "Authorization: Bearer abc" becomes "Authorization: [redacted]" here; the second pattern
    // handles a credential without the header name, turning "bearer abc" into "bearer [redacted]".
    result.replace(authorization, QStringLiteral("\\1") + mask);
    result.replace(bearer, QStringLiteral("\\1") + mask);
    // An empty secret would match at every position and scatter the mask through the line.
    for (const QString& secret : secrets) {
        if (!secret.isEmpty())
            result.replace(secret, mask);
    }
    return result;
}

void installLogging(const QStringList& secrets)
{
    {
        // The list is filled before the handler is installed, so the first line it writes is
        // already masked.
        QMutexLocker lock(&secretsMutex());
        registeredSecrets() = secrets;
        registeredSecrets().removeAll(QString());
    }
    qInstallMessageHandler(handleMessage);
}

void addLogSecret(const QString& secret)
{
    if (secret.isEmpty())
        return;
    QMutexLocker lock(&secretsMutex());
    if (!registeredSecrets().contains(secret))
        registeredSecrets() << secret;
}

} // namespace quorvel
