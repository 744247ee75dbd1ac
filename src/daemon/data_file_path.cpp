#include "daemon/data_file_path.h"

#include "platform/paths.h"

namespace zk::daemon {

QString DataFilePath(const QString& exePath) {
    const QString exe = exePath.isEmpty() ? platform::ExecutablePath() : exePath;
    return platform::FolderOf(exe) + QStringLiteral("zorv.dat");
}

QString DataFileUnknownText(const QString& exePath) {
    return QStringLiteral("Nie można ustalić, gdzie leży plik danych Zorva: ścieżka programu Zorv w jego rekordzie "
                          "(\"%1\") jest pusta, względna, zawiera \"..\", jest ucięta albo zawiera znaki, których "
                          "rekord nie mieści. Nic nie zostanie wczytane ani zapisane.")
        .arg(exePath);
}

} // namespace zk::daemon
