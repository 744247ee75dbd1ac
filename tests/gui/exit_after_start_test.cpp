// The measuring aid of the start benchmark: the real zorvkonf ends by itself under
// ZORVKONF_EXIT_AFTER, at its first paint (`paint`) or once the data file has been read and shown
// (`load`: status 0, or 3 when the file could not be read); any other value changes nothing: the
// program then reads a damaged file, says so in a message box (the test's marker that the load has
// been applied and the window shown), and ends only on SIGTERM, with that signal's status.

#include "gui_support.h"

#include "datafile/datafile.h"
#include "model/rules.h"

#include <QProcess>

#include <csignal>
#include <signal.h>

#include <optional>

using namespace zk::guitest;

namespace {

enum class DataFile { Good, Damaged, Missing };

struct Case {
    const char* exitAfter; // nullptr: unset
    DataFile file;
    std::optional<int> status; // nullopt: the program keeps running
};

class ExitAfterStartTest : public ::testing::TestWithParam<Case> {
protected:
    static void SetUpTestSuite() { EnsureApp(); }
};

void WriteDataFile(const QString& path, DataFile kind) {
    if (kind == DataFile::Missing)
        return;
    TWszystkieDane d;
    for (int i = 0; i < 5; ++i)
        d.Pol.append(zk::model::NewCommand(tkEvent));
    QByteArray bytes = zk::datafile::DataFileBytes(d);
    // A damaged file that still starts well: reading stops at its fourth command.
    if (kind == DataFile::Damaged)
        bytes.insert(bytes.indexOf("\t<3>"), "</zly>\r\n");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
    static const char* const kFiles[] = {"Good", "Damaged", "Missing"};
    const char* value = !info.param.exitAfter   ? "Unset"
                        : *info.param.exitAfter ? info.param.exitAfter
                                                : "Empty";
    return std::to_string(info.index) + "_" + value + "_" + kFiles[int(info.param.file)];
}

TEST_P(ExitAfterStartTest, EndsAtTheNamedPointWithTheReadsOutcome) {
    const Case c = GetParam();
    QTemporaryDir runtime, work;
    WriteDataFile(work.filePath(QStringLiteral("zorv.dat")), c.file);
    StubProcess stub;
    ASSERT_TRUE(stub.Start(runtime.path(), work.path() + "/zorv.exe", work.path() + "/stub.log"));

    QProcess app;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("ZORVKONF_STORAGE"), work.filePath(QStringLiteral("zorvkonf.xml")));
    if (c.exitAfter)
        env.insert(QStringLiteral("ZORVKONF_EXIT_AFTER"), QString::fromLatin1(c.exitAfter));
    else
        env.remove(QStringLiteral("ZORVKONF_EXIT_AFTER"));
    if (!c.status) {
        // Every message box is written to the output and answered at once.
        env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(ZK_MESSAGE_BOX_LOG));
        env.insert(QStringLiteral("ASAN_OPTIONS"),
                   env.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":verify_asan_link_order=0"));
    }
    app.setProcessEnvironment(env);
    app.setWorkingDirectory(work.path());
    app.setProcessChannelMode(QProcess::MergedChannels);
    app.start(QStringLiteral(ZK_BINARY_DIR "/src/app/zorvkonf"), {});
    ASSERT_TRUE(app.waitForStarted(5000));

    if (c.status) {
        ASSERT_TRUE(app.waitForFinished(60000)) << "still running";
        EXPECT_EQ(app.exitStatus(), QProcess::NormalExit) << app.readAll().toStdString();
        EXPECT_EQ(app.exitCode(), *c.status) << app.readAll().toStdString();
    } else {
        // Past both points: the window is up and the read has been applied (its error box shown).
        QByteArray output;
        const bool boxShown = WaitFor(
            [&] {
                output += app.readAll();
                return output.contains("jest uszkodzony") || app.state() != QProcess::Running;
            },
            60000);
        ASSERT_TRUE(boxShown) << output.toStdString();
        ASSERT_EQ(app.state(), QProcess::Running) << output.toStdString();
        // Still running: it ends on SIGTERM, with that signal's status, not at a start point.
        ::kill(pid_t(app.processId()), SIGTERM);
        ASSERT_TRUE(app.waitForFinished(60000)) << "still running after SIGTERM";
        EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(app.exitCode(), 128 + SIGTERM) << (output + app.readAll()).toStdString();
    }
    // Ended at once: nothing was saved, so Zorv was not asked to reload, and the window's
    // placement was not written.
    EXPECT_EQ(stub.Count("msg 1026 wparam 0 lparam 0"), 0);
    EXPECT_FALSE(QFile::exists(work.filePath(QStringLiteral("zorvkonf.xml"))));
}

INSTANTIATE_TEST_SUITE_P(
    Points, ExitAfterStartTest,
    ::testing::Values(Case{"paint", DataFile::Good, 0},
                      // The first paint does not wait for the file, whatever it holds.
                      Case{"paint", DataFile::Damaged, 0}, Case{"load", DataFile::Good, 0},
                      // `load` waits for the read: a damaged file is seen, with its own status.
                      Case{"load", DataFile::Damaged, 3},
                      // No file is an empty list, not a failure.
                      Case{"load", DataFile::Missing, 0},
                      // Nothing else ends the program.
                      Case{nullptr, DataFile::Damaged, std::nullopt}, Case{"", DataFile::Damaged, std::nullopt},
                      Case{"Paint", DataFile::Damaged, std::nullopt},
                      Case{"exit", DataFile::Damaged, std::nullopt}),
    CaseName);

} // namespace
