/*
 * Checks where UserTempDir puts the per-user folder and when it refuses one: a "zorv/" folder
 * under XDG_RUNTIME_DIR, or "/tmp/zorv-<euid>/" when that variable is unset or names a missing
 * directory, each created with mode 0700. Every test first makes a PrivateRuntimeDir, so the
 * variable points at a fresh folder and is restored when the test ends. A refused folder yields an
 * empty string and an error text naming the path.
 */
#include "platform/temp_dir.h"

#include "test_support.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using zk::platform::UserTempDir;

namespace {

// lstat does not follow links, so a symbolic link reports its own mode; masking with 07777 keeps
// the setuid, setgid and sticky bits, so 0700 is matched exactly.
mode_t modeOf(const QString& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0);
    return st.st_mode & 07777;
}

} // namespace

TEST(TempDir, CreatedPrivateInsideRuntimeDir) {
    PrivateRuntimeDir rt;
    // With mask 0277 a plain mkdir with 0700 would give 0700 & ~0277 = 0500, so getting 0700 shows
    // the mode is set explicitly rather than left to the umask.
    const mode_t oldMask = ::umask(0277); // a mask that would leave the owner without write access
    const QString dir = UserTempDir();
    ::umask(oldMask);
    // ZorvDir ends in a slash, so the returned path must carry one too.
    ASSERT_EQ(dir, rt.ZorvDir());
    EXPECT_EQ(modeOf(dir), 0700u);
    EXPECT_EQ(UserTempDir(), dir); // the existing folder is accepted
}

TEST(TempDir, FallsBackToTmpWithoutRuntimeDir) {
    PrivateRuntimeDir rt;
    const QString expected = QStringLiteral("/tmp/zorv-%1/").arg(::geteuid());
    // The runtime directory named here does not exist, which must be handled like an unset
    // variable.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(rt.Path() + QStringLiteral("/missing")));
    EXPECT_EQ(UserTempDir(), expected);
    qunsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(UserTempDir(), expected);
    EXPECT_EQ(modeOf(expected), 0700u);
}

// Anything but a private directory of ours is refused, and nothing is put into it.
TEST(TempDir, RefusesFoldersThatAreNotPrivate) {
    struct Case {
        const char* name;
        void (*make)(const QString& zorvDir, const QString& runtimeDir);
    };
    const Case cases[] = {
        {"open permissions",
         [](const QString& d, const QString&) {
             QDir().mkdir(d);
             ::chmod(QFile::encodeName(d).constData(), 0755);
         }},
        {"group writable",
         [](const QString& d, const QString&) {
             QDir().mkdir(d);
             ::chmod(QFile::encodeName(d).constData(), 0770);
         }},
        {"another user's",
         [](const QString& d, const QString&) {
             QDir().mkdir(d);
             ::chmod(QFile::encodeName(d).constData(), 0700);
             ASSERT_EQ(::chown(QFile::encodeName(d).constData(), 65534, 65534), 0);
         }},
        {"a regular file",
         [](const QString& d, const QString&) {
             QFile f(d);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
         }},
        {"a symbolic link to a private folder",
         [](const QString& d, const QString& rt) {
             const QString target = rt + QStringLiteral("/elsewhere");
             QDir().mkdir(target);
             ::chmod(QFile::encodeName(target).constData(), 0700);
             ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(d).constData()), 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new runtime folder per case keeps one case's leftovers from affecting the next.
        PrivateRuntimeDir rt;
        const QString zorvDir = rt.Path() + QStringLiteral("/zorv");
        c.make(zorvDir, rt.Path());
        QString error;
        EXPECT_EQ(UserTempDir(&error), QString());
        EXPECT_TRUE(error.contains(zorvDir)) << error.toStdString();
    }
}
