#include "datafile/backups.h"

#include "datafile/datafile.h"
#include "platform/atomic_file.h"
#include "platform/system_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

namespace zk::datafile {

namespace {

const QString kTimeFormat = QStringLiteral("yyyyMMdd-HHmmss-zzz");

// "zorv.dat.20261213-174201-123": the time is in the name, so the order never depends on the
// file system's times.
QString BackupName(const QString& dataFile, const QDateTime& time) {
    return QFileInfo(dataFile).fileName() + u'.' + time.toString(kTimeFormat);
}

QStringList BackupNamesNewestFirst(const QString& dataFile) {
    QDir dir(BackupFolder(dataFile));
    QStringList names = dir.entryList({QFileInfo(dataFile).fileName() + QStringLiteral(".*")}, QDir::Files,
                                      QDir::Name | QDir::Reversed);
    names.removeIf([](const QString& n) { return n.startsWith(u'.'); }); // a save's temporary file
    return names;
}

} // namespace

QString BackupFolder(const QString& dataFile) {
    return QFileInfo(dataFile).absolutePath() + u'/' + QFileInfo(dataFile).fileName() + QStringLiteral(".kopie");
}

void KeepBackup(const QString& dataFile) {
    std::optional<QByteArray> current;
    try {
        current = zk::platform::ReadFileIfExists(dataFile);
    } catch (const zk::platform::EFileError& e) {
        if (e.ErrorCode() == EISDIR || e.Reason() == zk::platform::NotARegularFileText())
            return; // no file to keep: the save itself refuses such a target
        throw EDataFileError(QStringLiteral("Nie można zapisać kopii zapasowej pliku \"%1\": %2.")
                                 .arg(QDir::toNativeSeparators(dataFile), e.Reason())
                                 .toStdString());
    }
    KeepBackup(dataFile, current);
}

void KeepBackup(const QString& dataFile, const std::optional<QByteArray>& current) {
    if (!current)
        return; // nothing to keep yet
    const QString folder = BackupFolder(dataFile);
    const QStringList names = BackupNamesNewestFirst(dataFile);
    if (!names.isEmpty()) {
        try {
            if (zk::platform::ReadFileIfExists(folder + u'/' + names.first()) == current)
                return; // the same version is kept already
        } catch (const zk::platform::EFileError&) {
        }
    }
    QDateTime now = QDateTime::currentDateTime();
    if (!names.isEmpty()) {
        // Strictly newer than the newest kept, whatever the clock did.
        const QDateTime newest =
            QDateTime::fromString(names.first().mid(QFileInfo(dataFile).fileName().size() + 1), kTimeFormat);
        if (newest.isValid() && now <= newest)
            now = newest.addMSecs(1);
    }
    // Room for the new one first, so that a save stopped at any moment leaves at most 20.
    for (qsizetype i = kKeptBackups - 1; i < names.size(); ++i)
        QFile::remove(folder + u'/' + names[i]);
    const QString path = folder + u'/' + BackupName(dataFile, now);
    try {
        zk::platform::WriteFileAtomically(path, *current);
    } catch (const zk::platform::EFileError& e) {
        throw EDataFileError(QStringLiteral("Nie można zapisać kopii zapasowej pliku \"%1\": %2.")
                                 .arg(QDir::toNativeSeparators(dataFile), e.Reason())
                                 .toStdString());
    }
}

std::vector<TBackup> ListBackups(const QString& dataFile) {
    std::vector<TBackup> out;
    const QString folder = BackupFolder(dataFile);
    const qsizetype prefix = QFileInfo(dataFile).fileName().size() + 1;
    for (const QString& name : BackupNamesNewestFirst(dataFile)) {
        TBackup b;
        b.path = folder + u'/' + name;
        b.time = QDateTime::fromString(name.mid(prefix), kTimeFormat);
        if (!b.time.isValid())
            continue; // not one of ours
        b.size = QFileInfo(b.path).size();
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
