// The real zorvkonf executable starts and keeps running (offscreen), with and without a Zorv.

#include "gui_support.h"

#include <QProcess>

using namespace zk::guitest;

namespace {

class AppStartTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsureApp(); }

    // Starts zorvkonf in `runtime`, checks that it is still running after a moment, then ends it.
    static void StartAndEnd(const QString& runtime, const QString& workDir) {
        QProcess app;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        app.setProcessEnvironment(env);
        app.setWorkingDirectory(workDir);
        app.setProcessChannelMode(QProcess::MergedChannels);
        app.start(QStringLiteral(ZK_BINARY_DIR "/src/app/zorvkonf"), {});
        ASSERT_TRUE(app.waitForStarted(5000));
        EXPECT_FALSE(app.waitForFinished(1500)) << app.readAll().toStdString();
        EXPECT_EQ(app.state(), QProcess::Running);
        app.kill();
        app.waitForFinished(3000);
    }
};

TEST_F(AppStartTest, StartsWithZorvRunning) {
    QTemporaryDir runtime, work;
    StubProcess stub;
    ASSERT_TRUE(stub.Start(runtime.path(), work.path() + "/zorv.exe", work.path() + "/stub.log"));
    StartAndEnd(runtime.path(), work.path());
    // Nothing was saved, so Zorv was not asked to reload.
    EXPECT_EQ(stub.Count("msg 1026 wparam 0 lparam 0"), 0);
}

TEST_F(AppStartTest, StartsWithoutZorvShowingItsWarning) {
    QTemporaryDir runtime, work;
    StartAndEnd(runtime.path(), work.path());
}

} // namespace
