#include "platform/background_work.h"

#include <QCoreApplication>

#ifdef Q_OS_LINUX
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace quorvel {

namespace {

// Ten steps below the rest of the program: the scheduler then gives a waiting window or audio
// thread about ten times the share of a busy background thread.
constexpr int backgroundNiceness = 10;

} // namespace

QThreadPool& backgroundPool()
{
    static QThreadPool pool;
    // Work still running when the application goes ends first, as Qt's own pool's does: its
    // results must not reach a program that is gone.
    static bool waitedForAtTheEnd = false;
    if (!waitedForAtTheEnd && QCoreApplication::instance()) {
        waitedForAtTheEnd = true;
        // Called once, as this application goes; a later one registers again.
        qAddPostRoutine([] {
            waitedForAtTheEnd = false;
            pool.waitForDone();
        });
    }
    return pool;
}

namespace detail {

void giveWayToTheForeground()
{
    thread_local bool lowered = false;
    if (lowered)
        return;
    lowered = true;
#ifdef Q_OS_LINUX
    // On Linux a nice value belongs to a thread: this one only, not the program.
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), backgroundNiceness);
#endif
}

} // namespace detail

} // namespace quorvel
