// The real zorvkonf executable starts and keeps running (offscreen), with and without a Zorv.

#include "gui_support.h"

#include <QProcess>

#include <csignal>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace zk::guitest;

namespace {

class AppStartTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsureApp(); }

    // Starts zorvkonf in `runtime`, waits until its window is up (the window's socket is bound, which
    // happens after the start's warning and with the window), checks that it is still running, then
    // ends it. With `output`, every message box it opens is answered at once and written there
    // ("box: caption|text" lines) with the rest of its output.
    static void StartAndEnd(const QString& runtime, const QString& workDir, QByteArray* output = nullptr) {
        QProcess app;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        if (output) {
            env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(ZK_MESSAGE_BOX_LOG));
            // A sanitized build wants its runtime first; the preloaded library comes before it.
            env.insert(QStringLiteral("ASAN_OPTIONS"),
                       env.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":verify_asan_link_order=0"));
        }
        app.setProcessEnvironment(env);
        app.setWorkingDirectory(workDir);
        app.setProcessChannelMode(QProcess::MergedChannels);
        app.start(QStringLiteral(ZK_BINARY_DIR "/src/app/zorvkonf"), {});
        ASSERT_TRUE(app.waitForStarted(5000));
        const QString socket = runtime + QStringLiteral("/zorv/zorvkonf-wnd-%1").arg(app.processId());
        EXPECT_TRUE(WaitFor([&] { return QFile::exists(socket) || app.state() != QProcess::Running; }, 60000));
        EXPECT_TRUE(QFile::exists(socket));
        EXPECT_EQ(app.state(), QProcess::Running) << app.readAll().toStdString();
        app.kill();
        app.waitForFinished(3000);
        if (output)
            *output = app.readAll();
    }
};

// A socket bound at `path` (left behind when `keep` is false, as by a killed process).
int BindSocket(const QString& path, bool keep) {
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(path);
    std::memcpy(addr.sun_path, native.constData(), size_t(native.size()));
    const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr), 0);
    if (!keep) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// The window's socket goes when the program is ended by SIGTERM, SIGINT or SIGHUP; at start the
// sockets of processes that no longer run go, those of running ones stay.
TEST_F(AppStartTest, SignalsRemoveTheWindowSocketAndStaleOnesGoAtStart) {
    for (const int signo : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signo);
        QTemporaryDir runtime, work;
        StubProcess stub;
        ASSERT_TRUE(stub.Start(runtime.path(), work.path() + "/zorv.exe", work.path() + "/stub.log"));
        const QString folder = runtime.path() + QStringLiteral("/zorv/");
        const pid_t dead = ::fork();
        ASSERT_GE(dead, 0);
        if (dead == 0)
            ::_exit(0);
        ASSERT_EQ(::waitpid(dead, nullptr, 0), dead);
        const QString stale = folder + QStringLiteral("zorvkonf-wnd-%1").arg(dead);
        const QString live = folder + QStringLiteral("zorvkonf-wnd-%1").arg(::getpid());
        BindSocket(stale, false);
        const int liveFd = BindSocket(live, true);

        QProcess app;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("ZORVKONF_STORAGE"), work.filePath(QStringLiteral("zorvkonf.xml")));
        app.setProcessEnvironment(env);
        app.setWorkingDirectory(work.path());
        app.setProcessChannelMode(QProcess::MergedChannels);
        app.start(QStringLiteral(ZK_BINARY_DIR "/src/app/zorvkonf"), {});
        ASSERT_TRUE(app.waitForStarted(5000));
        const QString own = folder + QStringLiteral("zorvkonf-wnd-%1").arg(app.processId());
        EXPECT_TRUE(WaitFor([&] { return QFile::exists(own); }, 30000)) << app.readAll().toStdString();
        EXPECT_FALSE(QFile::exists(stale));
        EXPECT_TRUE(QFile::exists(live));
        ::kill(pid_t(app.processId()), signo);
        EXPECT_TRUE(app.waitForFinished(30000));
        EXPECT_EQ(app.exitStatus(), QProcess::NormalExit) << app.readAll().toStdString();
        EXPECT_EQ(app.exitCode(), 128 + signo);
        EXPECT_FALSE(QFile::exists(own));
        ::close(liveFd);
        ::unlink(QFile::encodeName(live).constData());
    }
}

TEST_F(AppStartTest, StartsWithZorvRunning) {
    QTemporaryDir runtime, work;
    StubProcess stub;
    ASSERT_TRUE(stub.Start(runtime.path(), work.path() + "/zorv.exe", work.path() + "/stub.log"));
    QByteArray output;
    StartAndEnd(runtime.path(), work.path(), &output);
    EXPECT_FALSE(output.contains("box: ")) << output.toStdString();
    // Nothing was saved, so Zorv was not asked to reload.
    EXPECT_EQ(stub.Count("msg 1026 wparam 0 lparam 0"), 0);
}

TEST_F(AppStartTest, StartsWithoutZorvShowingItsWarning) {
    QTemporaryDir runtime, work;
    QByteArray output;
    StartAndEnd(runtime.path(), work.path(), &output);
    EXPECT_EQ(output.count("box: "), 1) << output.toStdString();
    EXPECT_TRUE(output.contains("box: ZorvKonf|Zorv.exe nie jest uruchomiony! Pewne funkcje programu nie będą "
                                "działać prawidłowo!\n"))
        << output.toStdString();
}

} // namespace
