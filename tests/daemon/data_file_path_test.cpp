/*
 * Checks where the daemon looks for zorv.dat. DataFilePath appends ".dat" to a program path,
 * relative or absolute, and falls back to the application folder when the path is empty.
 * UserDataFilePath follows XDG_DATA_HOME. OwnDataFilePath keeps the file beside the program only
 * in the writable temporary folder; the system folders, an empty, missing or read-only folder all
 * give the user's file.
 */
#include "daemon/data_file_path.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using zk::daemon::DataFilePath;

TEST(DataFilePath, BesideZorvOrBesideUs) {
    EXPECT_EQ(DataFilePath(QStringLiteral("/opt/Zorv 6/zorv")), QStringLiteral("/opt/Zorv 6/zorv.dat"));
    EXPECT_EQ(DataFilePath(QStringLiteral("/zorv")), QStringLiteral("/zorv.dat"));
    EXPECT_EQ(DataFilePath(QStringLiteral("zorv")), QStringLiteral("zorv.dat"));
    // An empty path gives no ".dat" on its own, only the file beside the running application.
    EXPECT_EQ(DataFilePath(QString()), QCoreApplication::applicationDirPath() + QStringLiteral("/zorv.dat"));
}

TEST(DataFilePath, InstalledInASystemFolderTheUsersOwnDataFolder) {
    QTemporaryDir home;
    const QByteArray oldData = qgetenv("XDG_DATA_HOME");
    // Points the user's data folder into a temporary directory, so UserDataFilePath gives a path
    // the test can predict.
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path()));
    const QString userFile = home.path() + QStringLiteral("/zorv/zorv.dat");
    EXPECT_EQ(zk::daemon::UserDataFilePath(), userFile);

    QTemporaryDir portable;
    const QString portableFolder = portable.path() + u'/';
    struct Case {
        QString folder;
        QString expected;
    } cases[] = {
        {QStringLiteral("/usr/bin/"), userFile},
        {QStringLiteral("/usr/local/bin/"), userFile},
        {QStringLiteral("/opt/zorvkonf/"), userFile},
        {QStringLiteral("/bin/"), userFile},
        {QString(), userFile},
        {portableFolder, portableFolder + QStringLiteral("zorv.dat")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(zk::daemon::OwnDataFilePath(c.folder), c.expected) << c.folder.toStdString();
    EXPECT_EQ(zk::daemon::OwnDataFilePath(QStringLiteral("/nonexistent-folder/")), userFile);
    // A folder the user may not write (the administrator may write any).
    QTemporaryDir locked;
    ASSERT_EQ(::chmod(QFile::encodeName(locked.path()).constData(), 0555), 0);
    // The effective root user passes permission checks on any folder, so the read-only case is
    // only checked for other users.
    if (::geteuid() != 0) {
        EXPECT_EQ(zk::daemon::OwnDataFilePath(locked.path() + u'/'), userFile);
    }
    ::chmod(QFile::encodeName(locked.path()).constData(), 0755);

    // isNull tells an unset variable from one set to an empty value, so either is restored as it
    // was for later tests.
    if (oldData.isNull())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", oldData);
}
