// Backups of zorv.dat: kept before each replacement, the same version once, the newest 20, and no
// save without its backup.
#include "datafile/backups.h"
#include "datafile/datafile.h"
#include "model/rules.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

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

mode_t ModeOf(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : mode_t(-1);
}

// A backup is no more open than the file it copies (at most 0600 when others may not read it),
// and the folder is the user's alone whatever the umask.
TEST(Backups, ModesFollowTheCopiedFile) {
    const struct {
        mode_t file, backup;
    } cases[] = {{0600, 0600}, {0640, 0600}, {0644, 0644}, {0664, 0664}};
    const mode_t oldMask = ::umask(0);
    for (const auto& c : cases) {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString file = dir.filePath(QStringLiteral("zorv.dat"));
        WriteDataFile(Commands(1), file);
        ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), c.file), 0);
        Save(file, 2);
        const auto backups = ListBackups(file);
        ASSERT_EQ(backups.size(), 1u);
        EXPECT_EQ(ModeOf(backups[0].path), c.backup) << std::oct << c.file;
        EXPECT_EQ(ModeOf(BackupFolder(file)), 0700u);
    }
    ::umask(oldMask);
}

// 13 saves alternating between two contents keep two backups, each at its newest time.
TEST(Backups, EachContentIsKeptOnce) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("zorv.dat"));
    for (int i = 0; i < 14; ++i)
        Save(file, 1 + i % 2);
    auto backups = ListBackups(file);
    ASSERT_EQ(backups.size(), 2u);
    EXPECT_EQ(backups[0].commands, 1); // replaced by the last save
    EXPECT_EQ(backups[1].commands, 2);
    // A third content, then the oldest again: it moves to the front, still once.
    Save(file, 3);
    Save(file, 1);
    backups = ListBackups(file);
    ASSERT_EQ(backups.size(), 3u);
    EXPECT_EQ(backups[0].commands, 3);
    EXPECT_EQ(backups[1].commands, 2);
    EXPECT_EQ(backups[2].commands, 1);
    EXPECT_GT(backups[0].time, backups[1].time);
}

// A save through a link keeps the backups beside the file the link leads to: two links to one file
// share one history.
TEST(Backups, LinkedFileKeepsThemBesideItsTarget) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char* d : {"a", "b", "c"})
        ASSERT_TRUE(QDir(dir.path()).mkdir(QString::fromLatin1(d)));
    const QString real = dir.filePath(QStringLiteral("c/zorv.dat"));
    WriteDataFile(Commands(1), real);
    for (const char* d : {"a", "b"})
        ASSERT_EQ(::symlink("../c/zorv.dat", QFile::encodeName(dir.filePath(QString::fromLatin1(d) + "/zorv.dat")).constData()), 0);
    Save(dir.filePath(QStringLiteral("a/zorv.dat")), 2);
    Save(dir.filePath(QStringLiteral("b/zorv.dat")), 3);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("a/zorv.dat.kopie"))));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("b/zorv.dat.kopie"))));
    EXPECT_EQ(BackupFolder(dir.filePath(QStringLiteral("a/zorv.dat"))), dir.filePath(QStringLiteral("c/zorv.dat.kopie")));
    const auto backups = ListBackups(dir.filePath(QStringLiteral("b/zorv.dat")));
    ASSERT_EQ(backups.size(), 2u);
    EXPECT_EQ(backups[0].commands, 2);
    EXPECT_EQ(backups[1].commands, 1);
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("a/zorv.dat"))).isSymLink());
}

} // namespace
