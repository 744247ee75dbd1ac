/*
 * Finds the executable's path and a path's folder part, and asks whether a process has ended.
 */
#include "platform/paths.h"

#include <QFile>

#include <cerrno>
#include <climits>
#include <csignal>
#include <unistd.h>

namespace zk::platform {

QString ExecutablePath() {
    char buf[PATH_MAX + 1];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf);
    if (n <= 0 || n >= ssize_t(sizeof buf))
        return {};
    return QFile::decodeName(QByteArray(buf, n));
}

QString FolderOf(const QString& path) {
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash < 0 ? QString() : path.left(slash + 1);
}

bool ProcessEnded(qlonglong pid) {
    if (pid <= 0 || pid > INT_MAX || pid == ::getpid())
        return false;
    // Signal 0 only tests for the process; ESRCH means it is gone, while EPERM (another user's
    // process) counts as still running.
    return ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

} // namespace zk::platform
