#include "daemon/data_file_path.h"

#include "platform/paths.h"

namespace zk::daemon {

QString DataFilePath(const QString& exePath) {
    const QString exe = exePath.isEmpty() ? platform::ExecutablePath() : exePath;
    return platform::FolderOf(exe) + QStringLiteral("zorv.dat");
}

} // namespace zk::daemon
