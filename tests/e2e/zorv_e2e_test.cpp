// The real zorv-stub and zorvdat processes against the daemon library of this process.
#include "daemon/data_file_path.h"
#include "daemon/key_report.h"
#include "daemon/zorv_id.h"
#include "daemon/zorv_messages.h"
#include "platform/held_file.h"
#include "platform/messaging.h"
#include "platform/temp_dir.h"

#include "test_support.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryFile>
#include <QTest>
#include <gtest/gtest.h>

#include <csignal>

using namespace zk::daemon;

namespace {

// Every wait in this file uses this bound: process start and end, line waits and signal-spy waits.
// A stub that never answers fails the test after five seconds instead of hanging it.
constexpr int kTimeoutMs = 5000;

// A running zorv-stub with its log (standard output) collected line by line.
class Stub {
public:
    // Runs the stub with this process's environment and forwards its error channel, so only
    // standard output is read as the log. It does not wait for the start; WaitReady does that by
    // waiting for the stub's first line.
    explicit Stub(const QStringList& args) {
        FProcess.setProgram(QStringLiteral(ZORV_STUB_EXE));
        FProcess.setArguments(args);
        FProcess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        FProcess.start();
    }
    // A failed ASSERT returns early, so a stub still running at the end of its test is killed here
    // and not left behind.
    ~Stub() {
        if (FProcess.state() != QProcess::NotRunning) {
            FProcess.kill();
            FProcess.waitForFinished(kTimeoutMs);
        }
    }
    // Waits for the "ready thread <T>" line.
    bool WaitReady() { return WaitForLine(QStringLiteral("ready thread %1").arg(Pid())); }
    uint32_t Pid() const { return uint32_t(FProcess.processId()); }
    // Collects first, so each call sees all the output read so far. The reference stays the same
    // list, which grows with each later call.
    const QStringList& Lines() {
        collect();
        return FLines;
    }
    // qWaitFor runs the event loop while it polls, which lets QProcess take in new output. The
    // line must match a whole logged line exactly.
    bool WaitForLine(const QString& line) {
        return QTest::qWaitFor([&] { return Lines().contains(line); }, kTimeoutMs);
    }
    // Counts exact whole-line matches, which lets tests prove that a message arrived once and not
    // twice.
    qsizetype Count(const QString& line) { return Lines().count(line); }
    void Write(const QByteArray& bytes) { FProcess.write(bytes); }
    // Ends it with a signal; true when it exited (not crashed) with status 0.
    bool EndWith(int signal) {
        ::kill(pid_t(FProcess.processId()), signal);
        // False when the process has not ended in time. The collect after the end picks up lines
        // the stub printed while handling the signal.
        if (!FProcess.waitForFinished(kTimeoutMs))
            return false;
        collect();
        // A SIGKILL ends the stub as a crash, so this returns false for it even though the kill
        // worked.
        return FProcess.exitStatus() == QProcess::NormalExit && FProcess.exitCode() == 0;
    }
    QProcess& Process() { return FProcess; }

private:
    // Splits the raw output at '\n' and keeps an unfinished tail until its newline arrives. For
    // example, reads of "ready thr" and then "ead 42\n" yield the single line "ready thread 42".
    void collect() {
        FBuffer += FProcess.readAllStandardOutput();
        qsizetype nl;
        while ((nl = FBuffer.indexOf('\n')) >= 0) {
            FLines << QString::fromUtf8(FBuffer.left(nl));
            FBuffer.remove(0, nl + 1);
        }
    }
    QProcess FProcess;
    QByteArray FBuffer;
    QStringList FLines;
};

// exitCode stays -1 when zorvdat timed out or crashed, which no test expects, so such a run fails
// every exit-code check.
struct RunResult {
    int exitCode = -1;
    QString out;
    QString err;
};

// Both streams are read only after the process has ended, so the strings hold its whole output. On
// a timeout or crash both stay empty.
RunResult runZorvdat(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral(ZORVDAT_EXE), args);
    RunResult r;
    if (!p.waitForFinished(kTimeoutMs) || p.exitStatus() != QProcess::NormalExit)
        return r;
    r.exitCode = p.exitCode();
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// Builds the value a keyReported signal should carry, for comparison with the spy's first
// argument.
TKeyCopyData key(uint32_t vk, uint32_t scan, uint32_t flags, bool down) {
    TKeyCopyData k;
    k.Key = {vk, scan};
    k.flags = flags;
    k.down = down;
    return k;
}

class ZorvE2E : public ::testing::Test {
protected:
    // The presence record's path inside the fixture's private runtime folder. Tests check that it
    // appears or disappears.
    QString idFile() const { return FRuntime.ZorvDir() + QStringLiteral("ZorvID_6.nodelete"); }
    QString threadSocket(uint32_t t) const {
        return FRuntime.ZorvDir() + QStringLiteral("zorv-thread-%1").arg(t);
    }
    // Starts the stand-in for `exePath` in this runtime folder and waits until it has ended.
    bool runStubToItsEnd(QProcess& p, const QString& exePath) const {
        // XDG_RUNTIME_DIR is set for the child only, pointing at the fixture's folder, so the stub
        // publishes where this process's checks look.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), FRuntime.Path());
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(ZORV_STUB_EXE), {QStringLiteral("--exe-path"), exePath});
        return p.waitForFinished(kTimeoutMs);
    }
    PrivateRuntimeDir FRuntime;
};

} // namespace

TEST_F(ZorvE2E, PresenceWhileTheStubRunsAndNotAfter) {
    // A space and a non-ASCII letter in the path. The record must carry both, and the data file
    // path is zorv.dat beside the executable.
    const QString exe = QStringLiteral("/opt/Zórv 6/zorv");
    Stub stub({QStringLiteral("--exe-path"), exe});
    ASSERT_TRUE(stub.WaitReady());

    ASSERT_TRUE(ZorvIsRunning());
    EXPECT_EQ(ZorvIdRecord(), (TZorvID{0x515A, stub.Pid(), exe}));
    EXPECT_EQ(DataFilePath(ZorvIdRecord().exePath), QStringLiteral("/opt/Zórv 6/zorv.dat"));
    EXPECT_TRUE(ZorvIsRunning()) << "the check must not delete a running Zorv's record";

    const RunResult status = runZorvdat({QStringLiteral("status")});
    EXPECT_EQ(status.exitCode, 0) << status.err.toStdString();
    EXPECT_EQ(
        status.out,
        QStringLiteral("Zorv is running\nthread id: %1\nexecutable: %2\ndata file: /opt/Zórv 6/zorv.dat\n")
            .arg(stub.Pid())
            .arg(exe));

    // A clean SIGTERM end must remove both the record and the stub's thread socket.
    ASSERT_TRUE(stub.EndWith(SIGTERM));
    EXPECT_FALSE(QFileInfo::exists(idFile()));
    EXPECT_FALSE(QFileInfo::exists(threadSocket(stub.Pid())));
    EXPECT_FALSE(ZorvIsRunning());
    EXPECT_EQ(ZorvIdRecord(), TZorvID{});

    // Without a running Zorv, zorvdat exits with 3 but still prints a data file path. The path
    // comes from somewhere other than the record, so only its file name is checked.
    const RunResult after = runZorvdat({QStringLiteral("status")});
    EXPECT_EQ(after.exitCode, 3);
    EXPECT_TRUE(after.out.startsWith(QStringLiteral("Zorv is not running\ndata file: ")))
        << after.out.toStdString();
    EXPECT_TRUE(after.out.endsWith(QStringLiteral("/zorv.dat\n")));
}

TEST_F(ZorvE2E, StaleRecordIsDeletedByTheCheck) {
    struct Case {
        const char* name;
        QStringList args;
        int signal;
    };
    const Case cases[] = {
        {"killed", {}, SIGKILL},
        {"left on request", {QStringLiteral("--leave-stale")}, SIGTERM},
        {"interrupted, left on request", {QStringLiteral("--leave-stale")}, SIGINT},
    };
    // Each case leaves a record whose process is gone, either by a kill or by --leave-stale on a
    // normal signal.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stub stub(c.args);
        ASSERT_TRUE(stub.WaitReady());
        // The result is ignored because the SIGKILL case always reports a crash.
        stub.EndWith(c.signal);
        ASSERT_TRUE(QFileInfo::exists(idFile())) << "the stale record stays until the check";

        // Reload is what finds the record stale here. It must fail with 3 and delete the record as
        // it checks.
        const RunResult reload = runZorvdat({QStringLiteral("reload")});
        EXPECT_EQ(reload.exitCode, 3);
        EXPECT_EQ(reload.err, QStringLiteral("zorvdat: Zorv is not running\n"));
        EXPECT_FALSE(QFileInfo::exists(idFile()));
        EXPECT_FALSE(ZorvIsRunning());
        EXPECT_EQ(ZorvIdRecord(), TZorvID{});
    }
}

TEST_F(ZorvE2E, SigintRemovesTheRecord) {
    Stub stub({});
    ASSERT_TRUE(stub.WaitReady());
    ASSERT_TRUE(stub.EndWith(SIGINT));
    EXPECT_FALSE(QFileInfo::exists(idFile()));
    EXPECT_FALSE(QFileInfo::exists(threadSocket(stub.Pid())));
}

TEST_F(ZorvE2E, ReloadReachesTheStubOnce) {
    Stub stub({});
    ASSERT_TRUE(stub.WaitReady());
    const RunResult reload = runZorvdat({QStringLiteral("reload")});
    EXPECT_EQ(reload.exitCode, 0) << reload.err.toStdString();
    ASSERT_TRUE(stub.WaitForLine(QStringLiteral("msg 1026 wparam 0 lparam 0")));
    // A later message marks the end of what the reload could have produced.
    ASSERT_TRUE(ZorvIsRunning());
    // The stub logs messages in arrival order, so once this stop message appears, a total of two
    // "msg" lines proves the reload sent exactly one.
    ASSERT_TRUE(PostStopKeyReports());
    ASSERT_TRUE(stub.WaitForLine(QStringLiteral("msg 1025 wparam 0 lparam 0")));
    EXPECT_EQ(stub.Count(QStringLiteral("msg 1026 wparam 0 lparam 0")), 1);
    EXPECT_EQ(stub.Lines().filter(QStringLiteral("msg ")).size(), 2)
        << stub.Lines().join(u'\n').toStdString();
}

TEST_F(ZorvE2E, KeyReportsArriveDecodedWhileReportingIsOn) {
    KeyReportReceiver window;
    ASSERT_TRUE(window.IsListening());
    QSignalSpy spy(&window, &KeyReportReceiver::keyReported);
    const uint32_t h = window.Handle();

    Stub stub({QStringLiteral("--keys"), QStringLiteral("-")});
    ASSERT_TRUE(stub.WaitReady());
    // A press, a 12-byte raw block, then a release given in hex. Only the two keys may reach the
    // window.
    stub.Write("65 30 0 1\nraw 12\n0x41 30 0x80 0\n");
    ASSERT_TRUE(ZorvIsRunning());

    // Reports start only once the window's handle is sent, so the queued input waits until now.
    ASSERT_TRUE(PostStartKeyReports(h));
    ASSERT_TRUE(stub.WaitForLine(QStringLiteral("msg 1025 wparam %1 lparam 0").arg(h)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return spy.size() >= 2; }, kTimeoutMs));
    EXPECT_TRUE(stub.Lines().contains(QStringLiteral("sent raw 12 to %1").arg(h)));
    ASSERT_EQ(spy.size(), 2) << "the 12-byte block must be dropped";
    EXPECT_EQ(spy[0][0].value<TKeyCopyData>(), key(65, 30, 0, true));
    EXPECT_EQ(spy[1][0].value<TKeyCopyData>(), key(65, 30, 0x80, false));

    ASSERT_TRUE(PostStopKeyReports());
    ASSERT_TRUE(stub.WaitForLine(QStringLiteral("msg 1025 wparam 0 lparam 0")));
    // Queued while reporting is off. The stub must hold it, not send it.
    stub.Write("20 58 0 1\n");
    ASSERT_TRUE(stub.WaitForLine(QStringLiteral("queued key 20 58 0 1")));
    // The stub handles this after the input above, so anything sent for it is logged by now.
    ASSERT_TRUE(PostReload());
    ASSERT_TRUE(stub.WaitForLine(QStringLiteral("msg 1026 wparam 0 lparam 0")));
    EXPECT_TRUE(stub.Lines().filter(QStringLiteral("sent key 20 ")).isEmpty())
        << "nothing is sent while reporting is off";

    // Turning reporting on again delivers the held key, which becomes the spy's third signal.
    ASSERT_TRUE(PostStartKeyReports(h));
    ASSERT_TRUE(QTest::qWaitFor([&] { return spy.size() >= 3; }, kTimeoutMs));
    EXPECT_EQ(spy[2][0].value<TKeyCopyData>(), key(20, 58, 0, true));
    ASSERT_TRUE(stub.EndWith(SIGTERM));
}

TEST_F(ZorvE2E, ScriptFileAndRawBlockOption) {
    KeyReportReceiver window;
    QSignalSpy spy(&window, &KeyReportReceiver::keyReported);
    QTemporaryFile script;
    ASSERT_TRUE(script.open());
    // The comment line is skipped, and the last line has no trailing newline yet must still be
    // read.
    script.write("# not a key line\n"
                 "32 57 0 1\n"
                 "32 57 128 0");
    script.close();

    Stub stub(
        {QStringLiteral("--keys"), script.fileName(), QStringLiteral("--raw-block"), QStringLiteral("12")});
    ASSERT_TRUE(stub.WaitReady());
    ASSERT_TRUE(ZorvIsRunning());
    ASSERT_TRUE(PostStartKeyReports(window.Handle()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return spy.size() >= 2; }, kTimeoutMs));
    EXPECT_TRUE(stub.Lines().contains(QStringLiteral("sent raw 12 to %1").arg(window.Handle())));
    ASSERT_EQ(spy.size(), 2);
    EXPECT_EQ(spy[0][0].value<TKeyCopyData>(), key(32, 57, 0, true));
    EXPECT_EQ(spy[1][0].value<TKeyCopyData>(), key(32, 57, 128, false));
}

TEST_F(ZorvE2E, UnsafeTempDirMeansAbsentEverywhere) {
    Stub stub({});
    ASSERT_TRUE(stub.WaitReady());
    // Makes the private Zorv folder readable and searchable by others. Both zorvdat and a new stub
    // must then treat it as unusable while the first stub still runs.
    ASSERT_EQ(::chmod(QFile::encodeName(FRuntime.ZorvDir()).constData(), 0755), 0);

    const RunResult status = runZorvdat({QStringLiteral("status")});
    EXPECT_EQ(status.exitCode, 3);
    EXPECT_TRUE(status.out.startsWith(QStringLiteral("Zorv is not running\n")));
    EXPECT_TRUE(status.err.startsWith(QStringLiteral("zorvdat: unusable temporary folder: ")))
        << status.err.toStdString();
    EXPECT_FALSE(ZorvIsRunning());

    // The stub started after the mode change exits with 1 without ever printing ready.
    Stub second({});
    EXPECT_TRUE(second.Process().waitForFinished(kTimeoutMs));
    EXPECT_EQ(second.Process().exitCode(), 1) << "the stub refuses an unsafe folder";
}

TEST_F(ZorvE2E, ZorvdatArguments) {
    // Usage errors exit with 2 and print one line to standard error and nothing to standard
    // output. Help, even after a command, exits with 0 and prints usage to standard output.
    const std::pair<QStringList, int> cases[] = {
        {{}, 2},
        {{QStringLiteral("bogus")}, 2},
        {{QStringLiteral("status"), QStringLiteral("extra")}, 2},
        {{QStringLiteral("reload"), QStringLiteral("extra")}, 2},
        {{QStringLiteral("--help")}, 0},
        {{QStringLiteral("status"), QStringLiteral("--help")}, 0},
        {{QStringLiteral("reload"), QStringLiteral("--help")}, 0},
    };
    for (const auto& [args, code] : cases) {
        const RunResult r = runZorvdat(args);
        EXPECT_EQ(r.exitCode, code) << args.join(u' ').toStdString();
        if (code == 2) {
            EXPECT_TRUE(r.out.isEmpty());
            EXPECT_EQ(r.err.count(u'\n'), 1) << "one line: " << r.err.toStdString();
        } else {
            EXPECT_TRUE(r.out.startsWith(QStringLiteral("usage: zorvdat"))) << r.out.toStdString();
        }
    }
    EXPECT_TRUE(runZorvdat({QStringLiteral("--help")}).out.contains(QStringLiteral("reload")));
    // None of these runs may create a presence record.
    EXPECT_FALSE(QFileInfo::exists(FRuntime.ZorvDir() + QStringLiteral("ZorvID_6.nodelete")));
}

// The stand-in refuses a path its record would mangle, and publishes nothing.
TEST_F(ZorvE2E, TheStubRefusesAPathItsRecordCannotCarry) {
    // One path with CJK characters and one of 301 characters. Each must end the stub with code 2,
    // naming the ANSI code page, before any record is written.
    for (const QString& path : {QStringLiteral("/tmp/日本/zorv.exe"), u'/' + QString(300, u'a')}) {
        QProcess p;
        ASSERT_TRUE(runStubToItsEnd(p, path));
        EXPECT_EQ(p.exitCode(), 2);
        EXPECT_TRUE(QString::fromUtf8(p.readAllStandardError()).contains(QStringLiteral("ANSI code page")));
        EXPECT_FALSE(QFile::exists(idFile()));
    }
}

// An empty or relative path, or one with "..", names a folder that depends on who reads it: the
// stand-in refuses it at start, and zorvdat does not act on a record that carries one.
TEST_F(ZorvE2E, AnEmptyRelativeOrDottedZorvPathIsRefused) {
    // An empty path, a relative one and one with "..". Each must be refused by the stub at start
    // and must leave no record.
    for (const QString& path : {QString(), QStringLiteral("rel/zorv.exe"), QStringLiteral("/opt/zorv/../zorv.exe")}) {
        SCOPED_TRACE(path.toStdString());
        QProcess p;
        ASSERT_TRUE(runStubToItsEnd(p, path));
        EXPECT_EQ(p.exitCode(), 2);
        EXPECT_TRUE(QString::fromUtf8(p.readAllStandardError()).contains(QStringLiteral("must be absolute")));
        EXPECT_FALSE(QFile::exists(idFile()));

        // A record held as a running Zorv would hold it, naming that path.
        ASSERT_FALSE(zk::platform::UserTempDir().isEmpty());
        // Writes the record directly while holding it as a live Zorv would, so zorvdat reads a
        // record that names the refused path.
        auto held = zk::platform::HeldFile::Create(idFile());
        ASSERT_TRUE(held);
        ASSERT_TRUE(held->Write(EncodeZorvID(1, path)));
        // "show" must refuse to derive a data file location from such a record. It exits with 1
        // and gives the Polish message.
        const RunResult r = runZorvdat({QStringLiteral("show")});
        EXPECT_EQ(r.exitCode, 1) << r.out.toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("Nie można ustalić, gdzie leży plik danych Zorva"))) << r.err.toStdString();
        // Releases the record so the next path's stub run starts with no record present.
        held->RemoveAndClose();
    }
}
