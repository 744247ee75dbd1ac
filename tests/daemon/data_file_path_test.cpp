#include "daemon/data_file_path.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

using zk::daemon::DataFilePath;

TEST(DataFilePath, BesideZorvOrBesideUs) {
    EXPECT_EQ(DataFilePath(QStringLiteral("/opt/Zorv 6/zorv")), QStringLiteral("/opt/Zorv 6/zorv.dat"));
    EXPECT_EQ(DataFilePath(QStringLiteral("/zorv")), QStringLiteral("/zorv.dat"));
    EXPECT_EQ(DataFilePath(QStringLiteral("zorv")), QStringLiteral("zorv.dat"));
    EXPECT_EQ(DataFilePath(QString()), QCoreApplication::applicationDirPath() + QStringLiteral("/zorv.dat"));
}
