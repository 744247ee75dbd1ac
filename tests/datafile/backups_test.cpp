// Backups of zorv.dat: kept before each replacement, the same version once, the newest 20, and no
// save without its backup.
#include "datafile/backups.h"
#include "datafile/datafile.h"
#include "model/rules.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zk::datafile;

namespace {

TWszystkieDane Commands(int n) {
    TWszystkieDane d;
    for (int i = 0; i < n; ++i)
        d.Pol.append(zk::model::NewCommand(tkEvent));
    return d;
}

void Save(const QString& file, int n) {
    KeepBackup(file);
    WriteDataFile(Commands(n), file);
}

TEST(Backups, EachReplacedVersionIsKeptNewestFirst) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("zorv.dat"));
    Save(file, 1); // nothing to keep yet
    EXPECT_FALSE(QDir(BackupFolder(file)).exists());
    Save(file, 2);
    Save(file, 3);
    Save(file, 3);
    Save(file, 3); // the file did not change since the last backup: not stored again
    const auto backups = ListBackups(file);
    ASSERT_EQ(backups.size(), 3u);
    EXPECT_EQ(backups[0].commands, 3);
    EXPECT_EQ(backups[1].commands, 2);
    EXPECT_EQ(backups[2].commands, 1);
    EXPECT_GT(backups[0].time, backups[1].time);
    EXPECT_EQ(backups[1].size, DataFileBytes(Commands(2)).size());
    EXPECT_EQ(ReadBackup(backups[2].path), Commands(1));
    EXPECT_EQ(BackupFolder(file), dir.filePath(QStringLiteral("zorv.dat.kopie")));
}

TEST(Backups, OnlyTheNewestTwentyStay) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("zorv.dat"));
    for (int n = 1; n <= 26; ++n)
        Save(file, n);
    const auto backups = ListBackups(file);
    ASSERT_EQ(backups.size(), size_t(kKeptBackups));
    EXPECT_EQ(backups.front().commands, 25); // the version the last save replaced
    EXPECT_EQ(backups.back().commands, 6);
}

// A backup that cannot be written stops the save: the file stays as it was.
TEST(Backups, NoSaveWithoutItsBackup) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("zorv.dat"));
    Save(file, 1);
    QFile blocker(BackupFolder(file)); // a file where the folder should be
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    try {
        Save(file, 2);
        FAIL() << "saved without a backup";
    } catch (const EDataFileError& e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Nie można zapisać kopii zapasowej pliku \"%1\"").arg(file)))
            << e.what();
    }
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), DataFileBytes(Commands(1)));
}

} // namespace
