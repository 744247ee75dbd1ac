/*
 * Works out where zorv.dat lies. If the Zorv executable path is given, the file sits beside it. If
 * not, it sits beside ZorvKonf itself, unless that folder counts as a system folder; then it goes
 * in the user's data folder. A folder counts as a system folder if it lies under one of a fixed
 * set of program trees or if the process may not write it.
 */
#include "daemon/data_file_path.h"

#include "platform/paths.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <unistd.h>

namespace zk::daemon {

QString DataFilePath(const QString& exePath) {
    // An empty path means no Zorv is named, so the folder of ZorvKonf's own executable decides
    // instead.
    if (exePath.isEmpty())
        return OwnDataFilePath(platform::FolderOf(platform::ExecutablePath()));
    return platform::FolderOf(exePath) + QStringLiteral("zorv.dat");
}

QString OwnDataFilePath(const QString& programFolder) {
    if (!programFolder.isEmpty() && !IsSystemFolder(programFolder))
        return programFolder + QStringLiteral("zorv.dat");
    return UserDataFilePath();
}

QString UserDataFilePath() {
    // Qt reads XDG_DATA_HOME (an absolute one only) and falls back to ~/.local/share.
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return QDir::cleanPath(data) + QStringLiteral("/zorv/zorv.dat");
}

bool IsSystemFolder(const QString& folder) {
    // cleanPath strips any trailing slash and one is added back, so prefixes match whole path
    // parts: "/opt" becomes "/opt/" and matches, while "/optional/x/" does not.
    const QString clean = QDir::cleanPath(folder) + u'/';
    for (const char* tree : {"/usr/", "/opt/", "/bin/", "/sbin/", "/snap/"})
        if (clean.startsWith(QLatin1String(tree)))
            return true;
    // A folder that is not writable, or that access() cannot reach at all, counts as a system
    // folder, so the data file goes to the user's folder.
    return ::access(QFile::encodeName(folder).constData(), W_OK) != 0;
}

QString DataFileUnknownText(const QString& exePath) {
    return QStringLiteral("Nie można ustalić, gdzie leży plik danych Zorva: ścieżka programu Zorv w jego rekordzie "
                          "(\"%1\") jest pusta, względna, zawiera \"..\", jest ucięta albo zawiera znaki, których "
                          "rekord nie mieści. Nic nie zostanie wczytane ani zapisane.")
        .arg(exePath);
}

} // namespace zk::daemon
