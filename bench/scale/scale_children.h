#pragma once
// The measurements of the scale benchmark, each run in a child process of its own so that start
// times and memory figures belong to one fresh program. A child prints one JSON object (see
// printResult) and exits; its arguments follow "--child".
#include <QStringList>

namespace quorvel::bench {

// Runs the child named by arguments[0] ("library", "offline", "session", "practice", "bare")
// with the rest of the arguments; gives the process's exit code.
int runChild(int argc, char** argv, const QStringList& arguments);

} // namespace quorvel::bench
