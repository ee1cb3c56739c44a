#pragma once
// The commands of quorvel-tool. Each takes the arguments after its own name and returns the
// process exit code; each is defined in the file of the same name.
#include <QStringList>

namespace quorvel::tool {

int checkScore(const QStringList& args);
int setupScore(const QStringList& args);
int play(const QStringList& args);
int renderRun(const QStringList& args);
int gallery(const QStringList& args);

} // namespace quorvel::tool
