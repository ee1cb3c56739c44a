#pragma once
// The program's log output: one line of plain text per message, "<UTC time> <level>
// <category>: <message>", with line breaks inside a message folded into the line. This is the
// one place that keeps secrets out of the log: every line passes through redactSecrets()
// before it is written.
#include <QString>
#include <QStringList>

namespace quorvel {

// Installs the message handler (writing to standard error) for the whole process. Calling it
// again replaces the list of secrets.
void installLogging(const QStringList& secrets = {});

// Adds a secret (the CMS token) to those masked in every later line. Empty texts are ignored.
void addLogSecret(const QString& secret);

// Masks the value of any Authorization header or "Bearer" credential, and every occurrence of
// the given secrets, with "[redacted]".
QString redactSecrets(const QString& line, const QStringList& secrets);

// Formats one message as its single log line, secrets included (redaction comes after).
QString formatLogLine(QtMsgType type, const char* category, const QString& message);

} // namespace quorvel
