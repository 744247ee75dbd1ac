#include "datafile/backups.h"

#include "datafile/datafile.h"
#include "platform/atomic_file.h"
#include "platform/safe_path.h"
#include "platform/system_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>

namespace zk::datafile {

namespace {

using zk::platform::OwnFolder;

const QString kTimeFormat = QStringLiteral("yyyyMMdd-HHmmss-zzz");

// "zorv.dat.20261213-174201-123": the time is in the name, so the order never depends on the
// file system's times.
QString BackupName(const QString& fileName, const QDateTime& time) {
    return fileName + u'.' + time.toString(kTimeFormat);
}

QDateTime TimeOf(const QString& fileName, const QString& name) {
    if (!name.startsWith(fileName + u'.'))
        return {};
    return QDateTime::fromString(name.mid(fileName.size() + 1), kTimeFormat);
}

// The file the links of `dataFile` lead to (as given when that cannot be told).
QString RealFile(const QString& dataFile) {
    try {
        return zk::platform::ResolveLinks(dataFile);
    } catch (const zk::platform::EFileError&) {
        return QFileInfo(dataFile).absoluteFilePath();
    }
}

QString BackupError(const QString& dataFile, const QString& reason) {
    return QStringLiteral("Nie można zapisać kopii zapasowej pliku \"%1\": %2.")
        .arg(QDir::toNativeSeparators(dataFile), reason);
}

// Our backups of `fileName` in the folder: our own regular files named by a time, newest first.
std::vector<OwnFolder::TEntry> OwnBackups(const OwnFolder& folder, const QString& fileName) {
    std::vector<OwnFolder::TEntry> out;
    for (const OwnFolder::TEntry& e : folder.Entries())
        if (e.ownRegularFile && TimeOf(fileName, e.name).isValid())
            out.push_back(e);
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.name > b.name; });
    return out;
}

// A backup's mode: the copied file's, never more open than 0600 when others may not read it.
mode_t BackupMode(const QString& dataFile) {
    try {
        const zk::platform::TPlace place = zk::platform::WalkPath(dataFile, false);
        if (place.exists) {
            const mode_t mode = place.st.st_mode & 0777;
            return (mode & S_IROTH) ? mode : (mode & 0600);
        }
    } catch (const zk::platform::EFileError&) {
    }
    return 0600;
}

// The backups' folder beside a file whose links are already resolved.
QString FolderBeside(const QString& realFile) {
    return realFile + QStringLiteral(".kopie");
}

} // namespace

QString BackupFolder(const QString& dataFile) {
    return FolderBeside(RealFile(dataFile));
}

void KeepBackup(const QString& dataFile) {
    std::optional<QByteArray> current;
    try {
        current = zk::platform::ReadFileIfExists(dataFile);
    } catch (const zk::platform::EFileError& e) {
        if (e.ErrorCode() == EISDIR || e.Reason() == zk::platform::NotARegularFileText())
            return; // no file to keep: the save itself refuses such a target
        throw EDataFileError(BackupError(dataFile, e.Reason()).toStdString());
    }
    KeepBackup(dataFile, current);
}

void KeepBackup(const QString& dataFile, const std::optional<QByteArray>& current) {
    if (!current)
        return; // nothing to keep yet
    QString real;
    try {
        real = zk::platform::ResolveLinks(dataFile);
    } catch (const zk::platform::EFileError& e) {
        throw EDataFileError(BackupError(dataFile, e.Reason()).toStdString());
    }
    const QString fileName = QFileInfo(real).fileName();
    const QString folderPath = FolderBeside(real);
    std::optional<OwnFolder> folder;
    QString whyNot;
    try {
        folder = OwnFolder::Open(folderPath, true, &whyNot);
    } catch (const zk::platform::EFileError& e) {
        throw EDataFileError(BackupError(dataFile, e.Reason()).toStdString());
    }
    if (!folder)
        throw EBackupFolderRefused(BackupError(dataFile, whyNot).toStdString());

    const mode_t mode = BackupMode(real);
    const std::vector<OwnFolder::TEntry> backups = OwnBackups(*folder, fileName);
    // A content already kept: the same one only once, at its newest time. Only backups of the
    // same size are read, each up to its first difference: as each content is kept once, a save
    // reads one backup whole at most, as a rule.
    std::vector<QString> sameContent;
    for (const OwnFolder::TEntry& e : backups)
        if (e.size == current->size() && folder->Holds(e.name, *current))
            sameContent.push_back(e.name);
    QDateTime now = QDateTime::currentDateTime();
    if (!backups.empty()) {
        // Strictly newer than the newest kept, whatever the clock did.
        const QDateTime newest = TimeOf(fileName, backups.front().name);
        if (newest.isValid() && now <= newest)
            now = newest.addMSecs(1);
    }
    const QString name = BackupName(fileName, now);
    // Kept already: as the newest backup, or moved to the new time; other copies of it go.
    if (!sameContent.empty() &&
        (sameContent.front() == backups.front().name || folder->Rename(sameContent.front(), name, mode))) {
        for (size_t i = 1; i < sameContent.size(); ++i)
            folder->Remove(sameContent[i]);
        return;
    }
    // Room for the new one first, so that a save stopped at any moment leaves at most 20.
    for (size_t i = kKeptBackups - 1; i < backups.size(); ++i)
        folder->Remove(backups[i].name);
    try {
        folder->Write(name, *current, mode);
    } catch (const zk::platform::EFileError& e) {
        throw EDataFileError(BackupError(dataFile, e.Reason()).toStdString());
    }
    for (const QString& old : sameContent)
        folder->Remove(old);
}

std::vector<TBackup> ListBackups(const QString& dataFile, QString* whyNone) {
    std::vector<TBackup> out;
    if (whyNone)
        whyNone->clear();
    const QString real = RealFile(dataFile);
    const QString folderPath = FolderBeside(real);
    const QString fileName = QFileInfo(real).fileName();
    std::optional<OwnFolder> folder;
    QString why;
    try {
        folder = OwnFolder::Open(folderPath, false, &why);
    } catch (const zk::platform::EFileError& e) {
        // A folder on the way that is not there yet holds no backups either.
        if (e.ErrorCode() != ENOENT)
            why = QStringLiteral("\"%1\": %2").arg(QDir::toNativeSeparators(e.Path()), e.Reason());
    }
    if (!folder) {
        // None yet (nothing said), or not a folder of ours to show.
        if (whyNone && !why.isEmpty())
            *whyNone = QStringLiteral("Nie można pokazać kopii zapasowych pliku \"%1\": %2.")
                           .arg(QDir::toNativeSeparators(dataFile), why);
        return out;
    }
    for (const OwnFolder::TEntry& e : OwnBackups(*folder, fileName)) {
        TBackup b;
        b.path = folderPath + u'/' + e.name;
        b.time = TimeOf(fileName, e.name);
        b.size = e.size;
        if (const auto data = ReadBackup(b.path))
            b.commands = int(data->Pol.size());
        out.push_back(b);
    }
    return out;
}

std::optional<TWszystkieDane> ReadBackup(const QString& backupPath) {
    try {
        const auto bytes = zk::platform::ReadFileIfExists(backupPath);
        if (!bytes)
            return std::nullopt;
        TWszystkieDane data;
        ReadDataBytes(data, *bytes);
        return data;
    } catch (const zk::platform::EFileError&) {
        return std::nullopt;
    }
}

} // namespace zk::datafile
