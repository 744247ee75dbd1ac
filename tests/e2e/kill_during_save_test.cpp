// Saves killed with SIGKILL at random moments never leave a torn zorv.dat or a torn backup.
#include "datafile/backups.h"
#include "datafile/datafile.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>

namespace {

bool WholeDataFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    TWszystkieDane d;
    return zk::datafile::ReadDataBytes(d, f.readAll()) && !d.Pol.isEmpty();
}

TEST(KillDuringSave, NoTornFileOrBackupAfterAnyKill) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("zorv.dat"));
    QRandomGenerator random(20261213);
    int saves = 0, kills = 0;
    while (saves < 500) {
        QProcess saver;
        saver.start(QStringLiteral(SAVE_LOOP_EXE), {file});
        ASSERT_TRUE(saver.waitForStarted(10000));
        // Wait for the first save of this round, then a random moment more.
        ASSERT_TRUE(saver.waitForReadyRead(20000)) << "the saver never saved";
        QThread::usleep(random.bounded(0, 4000));
        ::kill(pid_t(saver.processId()), SIGKILL);
        ASSERT_TRUE(saver.waitForFinished(10000));
        saves += int(saver.readAllStandardOutput().count('\n'));
        ++kills;
        ASSERT_TRUE(WholeDataFile(file)) << "after kill " << kills;
    }
    for (const zk::datafile::TBackup& b : zk::datafile::ListBackups(file))
        EXPECT_TRUE(WholeDataFile(b.path)) << b.path.toStdString();
    EXPECT_LE(zk::datafile::ListBackups(file).size(), size_t(zk::datafile::kKeptBackups));
    // Temporary files of killed saves do not pile up: the next save removes them.
    const QStringList leftovers =
        QDir(dir.path()).entryList({QStringLiteral(".zorv.dat.tmp-*")}, QDir::Files | QDir::Hidden);
    EXPECT_LE(leftovers.size(), 1) << leftovers.join(u' ').toStdString();
    RecordProperty("kills", kills);
    RecordProperty("saves", saves);
}

} // namespace
