#include "datafile_io.h"

#include "commands.h"

#include "daemon/data_file_path.h"
#include "daemon/zorv_id.h"
#include "datafile/backups.h"

#include "platform/atomic_file.h"
#include "platform/system_error.h"

#include <cerrno>
#include <cstdlib>

namespace zorvdat {

bool ReadInput(const QString& path, QByteArray& bytes) {
    // Regular files only, never blocking on a FIFO, never beyond the size limit.
    std::optional<QByteArray> content;
    try {
        content = zk::platform::ReadFileIfExists(path);
    } catch (const zk::platform::EFileError& e) {
        Fail(QStringLiteral("%1: %2").arg(path, e.Reason())); // in Polish, like every other reason
        return false;
    }
    if (!content) {
        Fail(QStringLiteral("%1: %2").arg(path, zk::platform::SystemErrorText(ENOENT)));
        return false;
    }
    bytes = std::move(*content);
    return true;
}

void KeepBackupUnless(bool skip, const QString& file) {
    if (!skip)
        zk::datafile::KeepBackup(file);
}

QString BackupRefusedText(const std::exception& e) {
    return QString::fromUtf8(e.what()) + QStringLiteral(" Nic nie zapisano (--no-backup zapisuje bez kopii zapasowej).");
}

QString DefaultDataFile() {
    // A record whose path could name another folder is not acted on, as in the editor.
    if (zk::daemon::ZorvIsRunning() && !zk::daemon::ZorvIdPathTrusted(zk::daemon::ZorvIdRecord())) {
        Fail(zk::daemon::DataFileUnknownText(zk::daemon::ZorvIdRecord().exePath));
        std::exit(ExitFailure);
    }
    return zk::daemon::DataFilePath(zk::daemon::ZorvIdRecord().exePath);
}

} // namespace zorvdat
