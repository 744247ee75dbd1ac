/*
 * Finds or makes the per-user private folder. It accepts the folder only after checking, without
 * following a link, that it is a directory owned by the effective user with mode exactly 0700.
 */
#include "platform/temp_dir.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace zk::platform {

namespace {

// XDG_RUNTIME_DIR is used only when it is set and names a directory; stat follows links here.
// Otherwise the uid in the name keeps users apart under /tmp, so uid 1000 gives /tmp/zorv-1000.
QString basePath() {
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty()) {
        struct stat st {};
        if (::stat(runtime.constData(), &st) == 0 && S_ISDIR(st.st_mode))
            return QFile::decodeName(runtime) + QStringLiteral("/zorv");
    }
    return QStringLiteral("/tmp/zorv-%1").arg(::geteuid());
}

// Returns the empty string that signals failure, and fills error only when the caller passed one.
QString fail(QString* error, const QString& text) {
    if (error)
        *error = text;
    return {};
}

} // namespace

QString UserTempDir(QString* error) {
    const QString dir = basePath();
    const QByteArray native = QFile::encodeName(dir);
    // A folder already there (EEXIST) is not a failure: the checks below decide whether it is
    // acceptable.
    if (::mkdir(native.constData(), 0700) == 0) {
        // The umask may have taken bits away; the folder must be exactly 0700.
        ::chmod(native.constData(), 0700);
    } else if (errno != EEXIST) {
        return fail(
            error,
            QStringLiteral("cannot create %1: %2").arg(dir, QString::fromLocal8Bit(std::strerror(errno))));
    }
    struct stat st {};
    // lstat, not stat: a link at the path is seen as a link and is refused by the S_ISDIR test.
    if (::lstat(native.constData(), &st) != 0)
        return fail(
            error,
            QStringLiteral("cannot examine %1: %2").arg(dir, QString::fromLocal8Bit(std::strerror(errno))));
    if (!S_ISDIR(st.st_mode))
        return fail(error, QStringLiteral("%1 is not a directory").arg(dir));
    if (st.st_uid != ::geteuid())
        return fail(error, QStringLiteral("%1 belongs to another user").arg(dir));
    // The mask 07777 keeps the set-id and sticky bits, so any of them set also fails the test.
    if ((st.st_mode & 07777) != 0700)
        return fail(error, QStringLiteral("%1 has mode %2, expected 0700")
                               .arg(dir, QString::number(st.st_mode & 07777, 8).rightJustified(4, u'0')));
    if (error)
        error->clear();
    return dir + u'/';
}

} // namespace zk::platform
