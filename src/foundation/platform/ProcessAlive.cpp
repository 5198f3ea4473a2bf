#include "foundation/platform/ProcessAlive.h"

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <limits>
#include <sys/types.h>
#endif

bool ProcessAlive(qint64 pid)
{
    if (pid <= 0)
        return false;
#ifdef Q_OS_UNIX
    // No process has an id beyond the type's range (a cut one could name a process group).
    if (pid > std::numeric_limits<pid_t>::max())
        return false;
    // Signal 0 only asks: EPERM is a process this one may not signal, which runs all the same.
    return ::kill(pid_t(pid), 0) == 0 || errno != ESRCH;
#else
    return true;
#endif
}
