#include "platform/background_work.h"

#include <QThread>

#ifdef Q_OS_LINUX
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace quorvel {

void lowerThreadToBackgroundPriority()
{
    thread_local bool lowered = false;
    if (lowered)
        return;
    lowered = true;
#ifdef Q_OS_LINUX
    // Linux gives each thread a nice value of its own; Qt's thread priorities change nothing
    // under the normal scheduling policy there. Ten steps lower gives the window's and the
    // sound's threads about ten times the share of a core.
    setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 10);
#else
    QThread::currentThread()->setPriority(QThread::LowPriority);
#endif
}

} // namespace quorvel
