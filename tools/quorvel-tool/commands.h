#pragma once
// The commands of quorvel-tool. Each takes the arguments after its own name and returns the
// process exit code; each is defined in the file of the same name.
#include <QStringList>

namespace quorvel::tool {

int checkScore(const QStringList& args);
int setupScore(const QStringList& args);
int play(const QStringList& args);
int renderRun(const QStringList& args);
int verifyCache(const QStringList& args);
int gallery(const QStringList& args);
int analyzeFolder(const QStringList& args);
int addMovement(const QStringList& args);
int calibrate(const QStringList& args);

// Says what is wrong with a command's arguments and how the command is used ("gallery --out DIR
// ..."), on standard error; returns the exit code of a usage error.
int usageError(const char* usage, const QString& problem);

} // namespace quorvel::tool
