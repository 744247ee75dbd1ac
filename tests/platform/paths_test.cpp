/*
 * Checks that ExecutablePath gives the absolute path Qt reports for this test binary. Also checks
 * that FolderOf keeps everything up to and including the last '/', and gives an empty string when
 * there is no '/'.
 */
#include "platform/paths.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <gtest/gtest.h>

TEST(Paths, ExecutablePathIsThisProgram) {
    const QString exe = zk::platform::ExecutablePath();
    EXPECT_EQ(exe, QCoreApplication::applicationFilePath());
    EXPECT_TRUE(QFileInfo(exe).isAbsolute());
    EXPECT_TRUE(exe.endsWith(QStringLiteral("/platform_tests")));
}

TEST(Paths, FolderPartEndsWithSlash) {
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("/opt/zorv/zorv.exe"), QStringLiteral("/opt/zorv/")},
        {QStringLiteral("/zorv"), QStringLiteral("/")},
        {QStringLiteral("/opt/zorv/"), QStringLiteral("/opt/zorv/")},
        {QStringLiteral("zorv.exe"), QString()},
        {QString(), QString()},
        {QStringLiteral("C:\\Zorv\\zorv.exe"), QString()},
    };
    // A path with only backslashes has no folder part, because only '/' counts as a separator.
    for (const auto& [path, folder] : cases)
        EXPECT_EQ(zk::platform::FolderOf(path), folder) << path.toStdString();
}
