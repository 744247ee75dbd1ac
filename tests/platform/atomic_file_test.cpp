// A file is replaced only when the new one is complete.
#include "platform/atomic_file.h"
#include "platform/system_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using zk::platform::EFileError;
using zk::platform::ReadFileIfExists;
using zk::platform::ResolveLinks;
using zk::platform::SystemErrorText;
using zk::platform::WriteFileAtomically;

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

// About `kb` kilobytes of content, different for each size.
QByteArray Content(int kb) {
    QByteArray bytes;
    for (int i = 0; i < kb; ++i)
        bytes += QByteArray(1023, char('a' + i % 26)) + '\n';
    return bytes;
}

// Names in the folder other than the given ones (left-over temporary files).
QStringList Leftovers(const QString& folder, const QStringList& expected) {
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString& e : expected)
        names.removeAll(e);
    return names;
}

mode_t Mode(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : mode_t(-1);
}

const QByteArray kOld = "the previous content\r\n";

// The error a write raises, or none.
std::optional<EFileError> ErrorOf(const QString& path, const QByteArray& bytes) {
    try {
        WriteFileAtomically(path, bytes);
    } catch (const EFileError& e) {
        return e;
    }
    return std::nullopt;
}

} // namespace

TEST(AtomicFile, ReplacesKeepingPermissions) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("zorv.dat"));
    WriteRaw(path, kOld);
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);

    WriteFileAtomically(path, Content(3));
    EXPECT_EQ(ReadAll(path), Content(3));
    EXPECT_EQ(Mode(path), 0640u);
    EXPECT_EQ(Leftovers(dir.path(), {QStringLiteral("zorv.dat")}), QStringList());
}

TEST(AtomicFile, NewFileAndMissingFolder) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("a/b/zorv.dat"));
    const mode_t oldMask = ::umask(022);
    WriteFileAtomically(path, Content(1));
    ::umask(oldMask);
    EXPECT_EQ(ReadAll(path), Content(1));
    EXPECT_EQ(Mode(path), 0644u);
}

TEST(AtomicFile, WritesThroughSymbolicLinks) {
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
    EXPECT_EQ(ResolveLinks(link2), QFileInfo(target).absoluteFilePath());

    WriteFileAtomically(link2, Content(2));
    EXPECT_TRUE(QFileInfo(link2).isSymLink());
    EXPECT_TRUE(QFileInfo(link1).isSymLink());
    EXPECT_EQ(ReadAll(target), Content(2));
    EXPECT_EQ(Leftovers(dir.filePath(QStringLiteral("real")), {QStringLiteral("zorv.dat")}), QStringList());

    // A dangling link creates its target.
    const QString dangling = dir.filePath(QStringLiteral("dangling.dat"));
    ASSERT_EQ(::symlink("real/new.dat", QFile::encodeName(dangling).constData()), 0);
    WriteFileAtomically(dangling, Content(1));
    EXPECT_TRUE(QFileInfo(dangling).isSymLink());
    EXPECT_EQ(ReadAll(dir.filePath(QStringLiteral("real/new.dat"))), Content(1));

    // A loop of links is an error, not a hang.
    const QString loopA = dir.filePath(QStringLiteral("loopA"));
    const QString loopB = dir.filePath(QStringLiteral("loopB"));
    ASSERT_EQ(::symlink("loopB", QFile::encodeName(loopA).constData()), 0);
    ASSERT_EQ(::symlink("loopA", QFile::encodeName(loopB).constData()), 0);
    const auto error = ErrorOf(loopA, Content(1));
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->ErrorCode(), ELOOP);
    EXPECT_EQ(error->Path(), loopA);
}

TEST(AtomicFile, UnusablePathsNameThePathAndTheReason) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The folder is a file.
    const QString file = dir.filePath(QStringLiteral("plik"));
    WriteRaw(file, kOld);
    const QString under = file + QStringLiteral("/zorv.dat");
    auto error = ErrorOf(under, Content(1));
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->Path(), under);
    EXPECT_EQ(error->ErrorCode(), ENOTDIR);
    EXPECT_EQ(error->Reason(), QStringLiteral("\"%1\" nie jest folderem").arg(file));
    EXPECT_EQ(QString::fromUtf8(error->what()), under + QStringLiteral(": \"%1\" nie jest folderem").arg(file));
    EXPECT_EQ(ReadAll(file), kOld);

    // The target is a folder.
    const QString folder = dir.filePath(QStringLiteral("zorv.dat"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("zorv.dat")));
    error = ErrorOf(folder, Content(1));
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->ErrorCode(), EISDIR);
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_EQ(Leftovers(dir.path(), {QStringLiteral("plik"), QStringLiteral("zorv.dat")}), QStringList());
}

// The write fails half way (the process may not grow files past 4 KB): the old file stays.
TEST(AtomicFile, FailedWriteLeavesTheOldFile) {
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
            WriteFileAtomically(path, Content(50));
        } catch (const EFileError& e) {
            code = e.ErrorCode() == EFBIG && e.Path() == path ? 0 : 2;
        }
        ::_exit(code);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: no error raised, 2: wrong error";
    EXPECT_EQ(ReadAll(path), kOld);
    EXPECT_EQ(Leftovers(dir.path(), {QStringLiteral("zorv.dat")}), QStringList());
}

// A file system that takes no more (the process may not grow files past 64 KB, as on a full
// disk): the old file stays, nothing is left behind, and a write that fits still works afterwards.
TEST(AtomicFile, FullFileSystemLeavesTheOldFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("zorv.dat"));
    WriteRaw(path, kOld);

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit lim {
            64 * 1024, 64 * 1024
        };
        ::setrlimit(RLIMIT_FSIZE, &lim);
        const auto error = ErrorOf(path, Content(200));
        if (!error)
            ::_exit(1);
        if (error->ErrorCode() != EFBIG || error->Path() != path)
            ::_exit(2);
        if (ReadAll(path) != kOld || !Leftovers(dir.path(), {QStringLiteral("zorv.dat")}).isEmpty())
            ::_exit(3);
        ::_exit(ErrorOf(path, Content(2)) ? 4 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0)
        << "1: no error raised, 2: wrong error, 3: old file lost or leftovers, 4: the write that fits failed";
    EXPECT_EQ(ReadAll(path), Content(2));
    EXPECT_EQ(Leftovers(dir.path(), {QStringLiteral("zorv.dat")}), QStringList());
}

// Reading: a missing file is not an error, a folder or an unreadable path is, with its reason.
TEST(ReadFile, MissingFileFolderAndContent) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EXPECT_EQ(ReadFileIfExists(dir.filePath(QStringLiteral("brak"))), std::nullopt);
    const QString file = dir.filePath(QStringLiteral("plik"));
    WriteRaw(file, Content(200)); // more than one read's worth
    EXPECT_EQ(ReadFileIfExists(file), Content(200));
    WriteRaw(file, QByteArray());
    EXPECT_EQ(ReadFileIfExists(file), QByteArray());
    for (const auto& [path, code] : {std::pair{dir.path(), EISDIR}, std::pair{file + QStringLiteral("/x"), ENOTDIR}}) {
        try {
            ReadFileIfExists(path);
            ADD_FAILURE() << "no error for " << path.toStdString();
        } catch (const EFileError& e) {
            EXPECT_EQ(e.Path(), path);
            EXPECT_EQ(e.ErrorCode(), code);
        }
    }
}

// A code without a phrase of its own still shows the system's text and the number.
TEST(ReadFile, UnknownErrorCodesKeepTheSystemText) {
    EXPECT_EQ(SystemErrorText(ENOSPC), QStringLiteral("brak miejsca na dysku"));
    const QString other = SystemErrorText(EPROTO);
    EXPECT_TRUE(other.startsWith(QStringLiteral("błąd systemu %1 (").arg(EPROTO))) << other.toStdString();
    EXPECT_GT(other.size(), QStringLiteral("błąd systemu 71 ()").size());
}

// Only regular files are read or replaced: a FIFO does not block, an endless device is refused,
// and a file beyond the limit is refused before it is read.
TEST(ReadFile, OnlyRegularFilesWithinTheLimit) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString fifo = dir.filePath(QStringLiteral("zorv.dat"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString zero = dir.filePath(QStringLiteral("zero.dat"));
    ASSERT_EQ(::symlink("/dev/zero", QFile::encodeName(zero).constData()), 0);
    const QString sparse = dir.filePath(QStringLiteral("duzy.dat"));
    {
        QFile f(sparse);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(zk::platform::kMaxConfigFileBytes + 1)); // sparse: takes no room
    }
    for (const auto& [path, reason] : {std::pair{fifo, QStringLiteral("to nie jest zwykły plik")},
                                       std::pair{zero, QStringLiteral("to nie jest zwykły plik")},
                                       std::pair{sparse, QStringLiteral("plik jest większy niż 256 MB")}}) {
        try {
            ReadFileIfExists(path);
            ADD_FAILURE() << "read " << path.toStdString();
        } catch (const EFileError& e) {
            EXPECT_EQ(e.Reason(), reason) << path.toStdString();
        }
    }
    // Saving over a FIFO (or through a link to a device) replaces nothing.
    for (const QString& path : {fifo, zero}) {
        try {
            WriteFileAtomically(path, Content(1));
            ADD_FAILURE() << "saved over " << path.toStdString();
        } catch (const EFileError& e) {
            EXPECT_EQ(e.Reason(), QStringLiteral("to nie jest zwykły plik"));
        }
    }
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(fifo).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    ASSERT_EQ(::stat("/dev/zero", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
}

// The temporary files of saves killed half way go at the next save; those of running processes
// and other names stay.
TEST(AtomicFile, StaleTemporariesOfDeadProcessesAreRemoved) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        ::_exit(0);
    ASSERT_EQ(::waitpid(child, nullptr, 0), child); // a process id that no longer runs
    const QString dead = dir.filePath(QStringLiteral(".zorv.dat.tmp-%1-3").arg(child));
    const QString alive = dir.filePath(QStringLiteral(".zorv.dat.tmp-%1-7").arg(::getppid()));
    const QString other = dir.filePath(QStringLiteral(".inny.dat.tmp-%1-3").arg(child));
    for (const QString& f : {dead, alive, other})
        WriteRaw(f, kOld);
    WriteFileAtomically(dir.filePath(QStringLiteral("zorv.dat")), Content(1));
    EXPECT_FALSE(QFile::exists(dead));
    EXPECT_TRUE(QFile::exists(alive));
    EXPECT_TRUE(QFile::exists(other));
}

// Links are followed as the kernel follows them: a ".." after a link leaves the link's target, not
// the link's folder, so the save goes to the file that was read.
TEST(AtomicFile, LinksResolveLikeTheKernel) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char* d : {"a", "b", "c/d"})
        ASSERT_TRUE(QDir(dir.path()).mkpath(QString::fromLatin1(d)));
    ASSERT_EQ(::symlink("../c/d", QFile::encodeName(dir.filePath(QStringLiteral("b/link"))).constData()), 0);
    const QString entry = dir.filePath(QStringLiteral("a/zorv.dat"));
    ASSERT_EQ(::symlink("../b/link/../zorv.dat", QFile::encodeName(entry).constData()), 0);
    const QString real = dir.filePath(QStringLiteral("c/zorv.dat"));
    WriteRaw(real, kOld);
    ASSERT_EQ(ReadFileIfExists(entry), kOld); // what the kernel reads
    EXPECT_EQ(ResolveLinks(entry), QFileInfo(real).canonicalFilePath());
    WriteFileAtomically(entry, Content(1));
    EXPECT_EQ(ReadAll(real), Content(1));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("b/zorv.dat"))));
    EXPECT_TRUE(QFileInfo(entry).isSymLink());
}

// A link planted by another user is not followed, and a folder other users can write is saved
// into only when sticky and the file is ours (needs the right to give files away: root).
TEST(AtomicFile, LinksAndFoldersOfOtherUsersAreRefused) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString secret = dir.filePath(QStringLiteral("tajny"));
    WriteRaw(secret, kOld);
    const QString shared = dir.filePath(QStringLiteral("demo"));
    ASSERT_TRUE(QDir().mkpath(shared));
    const QString planted = shared + QStringLiteral("/zorv.dat");
    ASSERT_EQ(::symlink(QFile::encodeName(secret).constData(), QFile::encodeName(planted).constData()), 0);
    const uid_t other = 65534;
    if (::lchown(QFile::encodeName(planted).constData(), other, other) != 0)
        GTEST_SKIP() << "cannot give a link to another user here";
    auto refusal = [](const QString& path) -> QString {
        try {
            WriteFileAtomically(path, Content(1));
        } catch (const EFileError& e) {
            return e.Reason();
        }
        return QStringLiteral("<saved>");
    };
    EXPECT_EQ(refusal(planted), QStringLiteral("dowiązanie symboliczne \"%1\" należy do innego użytkownika").arg(planted));
    EXPECT_EQ(ReadAll(secret), kOld);

    const QByteArray folder = QFile::encodeName(shared);
    const QString file = shared + QStringLiteral("/inny.dat");
    const QString sharedRefused = QStringLiteral("folder \"%1\" mogą zmieniać inni użytkownicy").arg(shared);
    ASSERT_EQ(::chmod(folder.constData(), 0777), 0);
    EXPECT_EQ(refusal(file), sharedRefused);
    ASSERT_EQ(::chmod(folder.constData(), 01777), 0);
    EXPECT_EQ(refusal(file), QStringLiteral("<saved>")); // sticky, a new file of ours
    EXPECT_EQ(refusal(file), QStringLiteral("<saved>")); // sticky, our own file
    ASSERT_EQ(::chown(QFile::encodeName(file).constData(), other, other), 0);
    EXPECT_EQ(refusal(file),
              QStringLiteral("\"%1\" należy do innego użytkownika, a folder mogą zmieniać inni użytkownicy").arg(file));
    ASSERT_EQ(::chmod(folder.constData(), 0755), 0);
    ASSERT_EQ(::chown(folder.constData(), other, other), 0); // another user's folder
    EXPECT_EQ(refusal(shared + QStringLiteral("/nowy.dat")), sharedRefused);
}

// Written in pieces, a file is replaced as by one write, keeping its permissions; given up before
// Commit, or failing, it leaves the old file and no temporary one.
TEST(AtomicFile, PiecesReplaceTheFileOnlyOnCommit) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("zorv.dat"));
    WriteRaw(path, kOld);
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    const QByteArray content = Content(300);
    {
        zk::platform::TAtomicFileWriter w(path);
        w.Write(content.constData(), 1000);
        EXPECT_EQ(ReadAll(path), kOld);
    }
    EXPECT_EQ(ReadAll(path), kOld);
    EXPECT_EQ(Leftovers(dir.path(), {QStringLiteral("zorv.dat")}), QStringList());

    zk::platform::TAtomicFileWriter w(path);
    for (qsizetype at = 0; at < content.size(); at += 70001)
        w.Write(content.constData() + at, qMin<qsizetype>(70001, content.size() - at));
    EXPECT_EQ(ReadAll(path), kOld);
    w.Commit();
    EXPECT_EQ(ReadAll(path), content);
    EXPECT_EQ(Mode(path), 0640u);
    EXPECT_EQ(Leftovers(dir.path(), {QStringLiteral("zorv.dat")}), QStringList());

    // A target that cannot be replaced is refused when the writer is made, as by one write.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    const QString folder = dir.filePath(QStringLiteral("folder"));
    std::optional<EFileError> piecesError;
    try {
        zk::platform::TAtomicFileWriter refused(folder);
    } catch (const EFileError& e) {
        piecesError = e;
    }
    ASSERT_TRUE(piecesError.has_value());
    EXPECT_EQ(piecesError->Message(), ErrorOf(folder, content).value().Message());
}

// A file whose size says less than it holds (as the kernel's own files do) is read whole, up to
// the limit: a byte past it is refused however the size looked at first; a file exactly at the
// limit is read.
TEST(ReadFile, MoreThanTheSizeSaidIsReadUpToTheLimit) {
    const QString status = QStringLiteral("/proc/self/status");
    QFile f(status);
    if (!f.open(QIODevice::ReadOnly) || QFileInfo(status).size() != 0)
        GTEST_SKIP() << "no file whose size says 0 here";
    const QByteArray kernelSays = f.readAll();
    ASSERT_GT(kernelSays.size(), 100);
    const std::optional<QByteArray> read = ReadFileIfExists(status);
    ASSERT_TRUE(read.has_value());
    // The process's own figures change between two reads; its first lines do not.
    EXPECT_EQ(read->left(read->indexOf("\nVm")), kernelSays.left(kernelSays.indexOf("\nVm")));
    EXPECT_GT(read->size(), 100);
    try {
        ReadFileIfExists(status, 50);
        ADD_FAILURE() << "no error past the limit";
    } catch (const EFileError& e) {
        EXPECT_EQ(e.ErrorCode(), EFBIG);
    }

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("plik"));
    WriteRaw(file, Content(3));
    EXPECT_EQ(ReadFileIfExists(file, Content(3).size()), Content(3));
    EXPECT_THROW(ReadFileIfExists(file, Content(3).size() - 1), EFileError);
}
