// Saving zorv.dat replaces the file only when the new one is complete.
#include "datafile/atomic_file.h"
#include "datafile/datafile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <csignal>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace zk::datafile;

namespace {

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

void WriteRaw(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// A data value whose file is about `commands` * 500 bytes.
TWszystkieDane BigData(int commands) {
    TWszystkieDane d;
    for (int i = 0; i < commands; ++i) {
        TPolecenie pol;
        pol.kl.typ = tkKoment;
        pol.kl.kom_Tekst = QString(400, QChar(u'x'));
        d.Pol.append(pol);
    }
    return d;
}

// Names in the folder other than the given ones (left-over temporary files).
QStringList Leftovers(const QString& folder, const QStringList& expected) {
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString& e : expected)
        names.removeAll(e);
    return names;
}

const QByteArray kOld = "<ver>0</ver>\r\nthe previous zorv.dat\r\n";

} // namespace

TEST(AtomicSave, ReplacesKeepingPermissions) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("zorv.dat"));
    WriteRaw(path, kOld);
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);

    WriteDataFileTo(BigData(3), path);
    EXPECT_EQ(ReadAll(path), DataFileBytes(BigData(3)));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(Leftovers(dir.path(), {QStringLiteral("zorv.dat")}), QStringList());
}

TEST(AtomicSave, NewFileAndMissingFolder) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("a/b/zorv.dat"));
    const mode_t oldMask = ::umask(022);
    WriteDataFileTo(BigData(1), path);
    ::umask(oldMask);
    EXPECT_EQ(ReadAll(path), DataFileBytes(BigData(1)));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
}

TEST(AtomicSave, WritesThroughSymbolicLinks) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("real")));
    const QString target = dir.filePath(QStringLiteral("real/zorv.dat"));
    WriteRaw(target, kOld);
    // A relative link to a link to the file.
    const QString link1 = dir.filePath(QStringLiteral("link1.dat"));
    const QString link2 = dir.filePath(QStringLiteral("zorv.dat"));
    ASSERT_EQ(::symlink("real/zorv.dat", QFile::encodeName(link1).constData()), 0);
    ASSERT_EQ(::symlink("link1.dat", QFile::encodeName(link2).constData()), 0);

    WriteDataFileTo(BigData(2), link2);
    EXPECT_TRUE(QFileInfo(link2).isSymLink());
    EXPECT_TRUE(QFileInfo(link1).isSymLink());
    EXPECT_EQ(ReadAll(target), DataFileBytes(BigData(2)));
    EXPECT_EQ(Leftovers(dir.filePath(QStringLiteral("real")), {QStringLiteral("zorv.dat")}), QStringList());

    // A dangling link creates its target.
    const QString dangling = dir.filePath(QStringLiteral("dangling.dat"));
    ASSERT_EQ(::symlink("real/new.dat", QFile::encodeName(dangling).constData()), 0);
    WriteDataFileTo(BigData(1), dangling);
    EXPECT_TRUE(QFileInfo(dangling).isSymLink());
    EXPECT_EQ(ReadAll(dir.filePath(QStringLiteral("real/new.dat"))), DataFileBytes(BigData(1)));

    // A loop of links is an error, not a hang.
    const QString loopA = dir.filePath(QStringLiteral("loopA"));
    const QString loopB = dir.filePath(QStringLiteral("loopB"));
    ASSERT_EQ(::symlink("loopB", QFile::encodeName(loopA).constData()), 0);
    ASSERT_EQ(::symlink("loopA", QFile::encodeName(loopB).constData()), 0);
    EXPECT_THROW(WriteDataFileTo(BigData(1), loopA), EDataFileError);
}

TEST(AtomicSave, UnusablePathsRaiseAReadableError) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The folder is a file.
    const QString file = dir.filePath(QStringLiteral("plik"));
    WriteRaw(file, kOld);
    try {
        WriteDataFileTo(BigData(1), file + QStringLiteral("/zorv.dat"));
        FAIL() << "no error";
    } catch (const EDataFileError& e) {
        const QString msg = e.Message();
        EXPECT_TRUE(msg.contains(file + QStringLiteral("/zorv.dat"))) << msg.toStdString();
        EXPECT_TRUE(msg.contains(QStringLiteral("Not a directory"))) << msg.toStdString();
    }
    EXPECT_EQ(ReadAll(file), kOld);

    // zorv.dat is a folder.
    const QString folder = dir.filePath(QStringLiteral("zorv.dat"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("zorv.dat")));
    EXPECT_THROW(WriteDataFileTo(BigData(1), folder), zk::xml::EqxXMLError);
    EXPECT_TRUE(QFileInfo(folder).isDir());
}

// The write fails half way (the process may not grow files past 4 KB): the old file stays.
TEST(AtomicSave, FailedWriteLeavesTheOldFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("zorv.dat"));
    WriteRaw(path, kOld);

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit lim {
            4096, 4096
        };
        ::setrlimit(RLIMIT_FSIZE, &lim);
        int code = 1;
        try {
            WriteDataFileTo(BigData(100), path);
        } catch (const EDataFileError& e) {
            code = QString::fromUtf8(e.what()).contains(QStringLiteral("File too large")) ? 0 : 2;
        }
        ::_exit(code);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: no error raised, 2: wrong message";
    EXPECT_EQ(ReadAll(path), kOld);
    EXPECT_EQ(Leftovers(dir.path(), {QStringLiteral("zorv.dat")}), QStringList());
}

// A full file system: a 64 KB tmpfs (needs the right to mount; skipped elsewhere).
TEST(AtomicSave, FullFileSystemLeavesTheOldFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray mountPoint = QFile::encodeName(dir.path());
    if (::mount("tmpfs", mountPoint.constData(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "cannot mount a tmpfs here";
    struct Unmount {
        QByteArray at;
        ~Unmount() { ::umount2(at.constData(), MNT_DETACH); }
    } unmount{mountPoint};

    const QString path = dir.filePath(QStringLiteral("zorv.dat"));
    WriteRaw(path, kOld);
    try {
        WriteDataFileTo(BigData(400), path); // about 200 KB
        FAIL() << "no error";
    } catch (const EDataFileError& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("No space left"))) << e.what();
    }
    EXPECT_EQ(ReadAll(path), kOld);
    EXPECT_EQ(Leftovers(dir.path(), {QStringLiteral("zorv.dat")}), QStringList());
    // A save that fits still works on the same file system.
    WriteDataFileTo(BigData(2), path);
    EXPECT_EQ(ReadAll(path), DataFileBytes(BigData(2)));
}
