#pragma once
// Backups of zorv.dat: before a save replaces the file, its bytes are kept in a folder beside it
// ("zorv.dat.kopie"), one file per version named by its time; the newest 20 stay, and each content
// is kept once, at the newest time it was kept. A linked file keeps its backups beside the file
// the link leads to, so every link to it shares one history. The folder is ours alone (0700), each
// backup is no more open than the file it copies, and only our own files in it are ever removed.

#include "datafile/datafile.h"
#include "model/model.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace zk::datafile {

inline constexpr int kKeptBackups = 20;

// The folder of the backups of `dataFile`: beside the file its links lead to.
QString BackupFolder(const QString& dataFile);

// Something is at the backups folder's place that is not our own folder (a link, a file, another
// user's folder, a folder others can write): nothing is kept there. The message names the path;
// the caller may save without a backup when the user says so.
class EBackupFolderRefused : public EDataFileError {
public:
    using EDataFileError::EDataFileError;
};

// Keeps the current bytes of `dataFile` (when it exists) as its newest backup. Throws
// EDataFileError when the backup cannot be written: the save must not go on without it
// (EBackupFolderRefused when the folder is not ours).
void KeepBackup(const QString& dataFile);
// The same with the file's bytes already read by the caller (nullopt: there is no file).
void KeepBackup(const QString& dataFile, const std::optional<QByteArray>& current);

struct TBackup {
    QString path;
    QDateTime time;
    qint64 size = 0;
    int commands = 0; // commands read from it
};
// The backups of `dataFile`, newest first. When something is at the backups folder's place that
// is not our own folder, or the way to it cannot be walked, none are listed and `whyNone` (when
// given) says why, naming the path; otherwise it is left empty.
std::vector<TBackup> ListBackups(const QString& dataFile, QString* whyNone = nullptr);
// The data of one backup (what the reader gets from it); nullopt when it cannot be read.
std::optional<TWszystkieDane> ReadBackup(const QString& backupPath);

} // namespace zk::datafile
