// zorvdat backups / restore: the versions of a data file that saves kept, and bringing one back.
#include "commands.h"
#include "datafile_io.h"

#include "datafile/backups.h"
#include "datafile/datafile.h"
#include "platform/atomic_file.h"

#include <QFileInfo>

namespace zorvdat {

namespace {

// Lists backups of the file given, or of DefaultDataFile() when no argument is given. Each backup
// gets one line with its time, size in bytes, command count and file name only (no folder), in the
// order ListBackups returns them.
int runBackups(const QStringList& args) {
    if (args.size() > 1)
        return UsageError(QStringLiteral("backups takes at most one file"));
    const QString path = args.isEmpty() ? DefaultDataFile() : args.first();
    QString out;
    QString whyNone;
    // ListBackups puts a reason in whyNone when the backups place cannot be used. An empty vector
    // with an empty whyNone is simply no backups: out stays empty and the command still returns
    // ExitOk.
    const std::vector<zk::datafile::TBackup> backups = zk::datafile::ListBackups(path, &whyNone);
    if (!whyNone.isEmpty())
        return Fail(whyNone); // a place we do not use is not an empty list
    for (const zk::datafile::TBackup& b : backups)
        out += QStringLiteral("%1  %2 bytes  %3 commands  %4\n")
                   .arg(b.time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))
                   .arg(b.size)
                   .arg(b.commands)
                   .arg(QFileInfo(b.path).fileName());
    Print(out);
    return ExitOk;
}

// Every "--no-backup" is removed wherever it stands, so repeating it is harmless. Exactly two
// words must remain: FILE first, then BACKUP.
int runRestore(const QStringList& args) {
    QStringList files = args;
    const bool noBackup = files.removeAll(QStringLiteral("--no-backup")) > 0;
    if (files.size() != 2)
        return UsageError(QStringLiteral("restore needs FILE and BACKUP"));
    const QString file = files[0];
    QString backup = files[1];
    // A BACKUP with no slash is taken as a name from the backups listing and looked up in FILE's
    // backup folder: "x" becomes BackupFolder(file) + "/x". Anything with a slash is used as a
    // path.
    if (!backup.contains(u'/'))
        backup = zk::datafile::BackupFolder(file) + u'/' + backup;
    QByteArray bytes;
    // An unreadable backup stops here, before FILE is touched.
    if (!ReadInput(backup, bytes))
        return ExitUsage;
    try {
        KeepBackupUnless(noBackup, file); // the version being replaced stays available
        // Runs only after KeepBackupUnless returns, so a throw while keeping the backup leaves
        // FILE as it was.
        zk::platform::WriteFileAtomically(file, bytes);
    } catch (const zk::datafile::EBackupFolderRefused& e) {
        // A refused backups folder gets the wording from BackupRefusedText; other exceptions
        // report their what() text.
        return Fail(BackupRefusedText(e));
    } catch (const std::exception& e) {
        return Fail(QString::fromUtf8(e.what()));
    }
    return ExitOk;
}

} // namespace

extern const Command command_backups = {
    "backups", "list the backups of zorv.dat, newest first",
    "usage: zorvdat backups [FILE]\n"
    "Lists the versions of a data file kept before each save replaced it (in the folder FILE.kopie\n"
    "beside the file its links lead to; the newest 20, each content once): time, size, number of\n"
    "commands and the backup's name. A backups place that is not a folder of yours is refused.\n",
    runBackups};

extern const Command command_restore = {
    "restore", "put a backup back in place of zorv.dat",
    "usage: zorvdat restore FILE BACKUP [--no-backup]\n"
    "Replaces FILE with the bytes of BACKUP (a name from zorvdat backups, or a path), keeping the\n"
    "replaced version among the backups first; when the backups' place is not a folder of yours the\n"
    "command refuses, and --no-backup replaces FILE without a backup.\n",
    runRestore};

} // namespace zorvdat
