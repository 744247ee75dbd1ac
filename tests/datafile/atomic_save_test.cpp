// Saving zorv.dat replaces the file only when the new one is complete, and a failed save says why
// in one line for the user. How the file is replaced is tested with the platform layer.
#include "datafile/datafile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <csignal>
#include <sys/resource.h>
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

TEST(AtomicSave, SavesTheDocumentOverTheOldFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("zorv.dat"));
    WriteRaw(path, kOld);

    WriteDataFile(BigData(3), path);
    EXPECT_EQ(ReadAll(path), DataFileBytes(BigData(3)));
    EXPECT_EQ(Leftovers(dir.path(), {QStringLiteral("zorv.dat")}), QStringList());
}

// Each message is Polish, names the path once and ends with the system's reason in Polish.
TEST(AtomicSave, UnusablePathsRaiseAReadableError) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("plik"));
    WriteRaw(file, kOld);
    const QString folder = dir.filePath(QStringLiteral("zorv.dat"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("zorv.dat")));
    const QString loopA = dir.filePath(QStringLiteral("loopA"));
    ASSERT_EQ(::symlink("loopB", QFile::encodeName(loopA).constData()), 0);
    ASSERT_EQ(::symlink("loopA", QFile::encodeName(dir.filePath(QStringLiteral("loopB"))).constData()), 0);

    const struct {
        QString path;
        QString reason;
    } cases[] = {
        {file + QStringLiteral("/zorv.dat"), QStringLiteral("\"%1\" nie jest folderem").arg(file)},
        {folder, QStringLiteral("to jest folder, a nie plik")},
        {loopA, QStringLiteral("pętla dowiązań symbolicznych")},
    };
    for (const auto& c : cases) {
        try {
            WriteDataFile(BigData(1), c.path);
            ADD_FAILURE() << "no error for " << c.path.toStdString();
        } catch (const EDataFileError& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Nie można zapisać pliku \"%1\": %2.").arg(c.path, c.reason));
        }
    }
    EXPECT_EQ(ReadAll(file), kOld);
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
            WriteDataFile(BigData(100), path);
        } catch (const EDataFileError& e) {
            code = e.Message() == QStringLiteral("Nie można zapisać pliku \"%1\": plik jest za duży.").arg(path) ? 0 : 2;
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
