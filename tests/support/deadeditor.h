#pragma once

#include <QLockFile>
#include <QString>

#include <sys/wait.h>
#include <unistd.h>

namespace Vortalis::Testing {

// Leaves a lock file as an editor killed while holding it does: taken by a process that then
// ends without unlocking. True when the lock file is there afterwards.
inline bool leaveLockOfEndedProcess(const QString &lockPath)
{
    const pid_t child = ::fork();
    if (child == 0) {
        QLockFile lock(lockPath);
        const bool taken = lock.tryLock(0);
        ::_exit(taken ? 0 : 1);
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status)
            && WEXITSTATUS(status) == 0;
}

} // namespace Vortalis::Testing
