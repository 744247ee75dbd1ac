/*
 * Turns errno values into the Polish phrases users read, and reads a whole configuration file
 * through the part-by-part walk of safe_path. ReadFileIfExists walks the path with WalkPath and
 * opens only the regular file the walk found, relative to the held folder. Before reading, it
 * checks by device and inode that the opened file is the one the walk examined. Refusals are
 * EFileError values whose texts come from NotARegularFileText and TooLargeText here, or from
 * SystemErrorText for the errno.
 */
#include "platform/system_error.h"

#include "platform/atomic_file.h"
#include "platform/large_pages.h"
#include "platform/safe_path.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zk::platform {

// Each listed errno maps to one fixed phrase, and EMFILE/ENFILE and ETXTBSY/EBUSY share one. Any
// other value, such as ENOTEMPTY, gives "błąd systemu" with the number and strerror's text, so the
// code is never lost.
QString SystemErrorText(int errorCode) {
    switch (errorCode) {
    case ENOENT: return QStringLiteral("nie ma takiego pliku ani folderu");
    case EACCES: return QStringLiteral("brak uprawnień");
    case EPERM: return QStringLiteral("operacja niedozwolona");
    case EISDIR: return QStringLiteral("to jest folder, a nie plik");
    case ENOTDIR: return QStringLiteral("część ścieżki nie jest folderem");
    case ENOSPC: return QStringLiteral("brak miejsca na dysku");
    case EDQUOT: return QStringLiteral("przekroczony przydział miejsca na dysku");
    case EROFS: return QStringLiteral("system plików jest tylko do odczytu");
    case EEXIST: return QStringLiteral("plik już istnieje");
    case ENAMETOOLONG: return QStringLiteral("za długa nazwa pliku");
    case ELOOP: return QStringLiteral("pętla dowiązań symbolicznych");
    case EMFILE:
    case ENFILE: return QStringLiteral("za dużo otwartych plików");
    case EIO: return QStringLiteral("błąd wejścia/wyjścia");
    case EFBIG: return QStringLiteral("plik jest za duży");
    case ETXTBSY:
    case EBUSY: return QStringLiteral("plik jest w użyciu");
    case ENOMEM: return QStringLiteral("brak pamięci");
    case EXDEV: return QStringLiteral("nie można przenieść pliku między systemami plików");
    default:
        return QStringLiteral("błąd systemu %1 (%2)")
            .arg(errorCode)
            .arg(QString::fromLocal8Bit(std::strerror(errorCode)));
    }
}

std::optional<QByteArray> ReadFileIfExists(const QString& path, qint64 maxBytes) {
    // Reached part by part under the rules for links and shared folders; only a regular file is
    // opened, so a FIFO or a device never blocks nor is touched.
    TPlace place;
    try {
        // Without createFolders, a missing folder on the way throws ENOENT, which here means
        // "nothing there" just like a missing final part. Every other refusal, such as a foreign
        // link or a shared folder, is rethrown.
        place = WalkPath(path, false);
    } catch (const EFileError& e) {
        if (e.ErrorCode() == ENOENT)
            return std::nullopt;
        throw;
    }
    if (!place.exists)
        return std::nullopt;
    // A folder at the path is an error, not absence: the caller gets EISDIR rather than nullopt.
    if (S_ISDIR(place.st.st_mode))
        throw EFileError(path, EISDIR);
    if (!S_ISREG(place.st.st_mode))
        throw EFileError(path, 0, NotARegularFileText());
    // O_NOFOLLOW keeps a link put at the name after the walk from being followed. O_NONBLOCK makes
    // the open return at once should a FIFO appear there. O_NOCTTY keeps a terminal from becoming
    // the controlling one.
    const int fd = ::openat(place.folder.Get(), QFile::encodeName(place.name).constData(),
                            O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        throw EFileError(path, errno);
    // Closes the descriptor on every way out, including each throw below.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        throw EFileError(path, errno);
    if (st.st_dev != place.st.st_dev || st.st_ino != place.st.st_ino) // replaced since the walk
        throw EFileError(path, EAGAIN, QStringLiteral("plik został w tej chwili podmieniony"));
    // The limit is judged on the opened file's own size. The read loop checks it again if the file
    // grows while being read.
    if (st.st_size > maxBytes)
        throw EFileError(path, EFBIG, TooLargeText(maxBytes));
    // Read straight into the buffer, which grows only when the file grew since the fstat.
    QByteArray bytes(qsizetype(st.st_size), Qt::Uninitialized);
    AdviseLargePages(bytes.data(), size_t(bytes.size())); // not touched yet: the read fills it
    qsizetype got = 0;
    for (;;) {
        if (got == bytes.size()) {
            // Full: the end of the file, or a file that grew since the fstat.
            char more = 0;
            ssize_t n;
            do
                n = ::read(fd, &more, 1);
            while (n < 0 && errno == EINTR);
            if (n < 0)
                throw EFileError(path, errno);
            if (n == 0)
                break;
            // Growth is refused as soon as one byte beyond maxBytes arrives.
            if (got + 1 > maxBytes)
                throw EFileError(path, EFBIG, TooLargeText(maxBytes));
            // The buffer doubles, or grows by at least 64 KiB, and is capped at maxBytes. For
            // example, after 10 bytes it becomes 65546 bytes, and after 1 MiB it becomes 2 MiB.
            bytes.resize(qsizetype(qMin<qint64>(maxBytes, qMax<qint64>(got * 2, got + 65536))));
            bytes[got++] = more;
            continue;
        }
        const ssize_t n = ::read(fd, bytes.data() + got, size_t(bytes.size() - got));
        if (n < 0) {
            // A signal interrupting the read restarts it; the bytes already counted in got are
            // kept.
            if (errno == EINTR)
                continue;
            throw EFileError(path, errno);
        }
        if (n == 0)
            break;
        got += n;
    }
    // Drops the unfilled tail left by the last growth, or by a file that shrank after the fstat.
    bytes.truncate(got);
    return bytes;
}

QString NotARegularFileText() {
    return QStringLiteral("to nie jest zwykły plik");
}

QString TooLargeText(qint64 maxBytes) {
    // Whole megabytes, rounded down: kMaxConfigFileBytes gives 256.
    return QStringLiteral("plik jest większy niż %1 MB").arg(maxBytes / (1024 * 1024));
}

} // namespace zk::platform
