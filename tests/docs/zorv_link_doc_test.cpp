// docs/zorv-link.md against the editor: a stand-in Zorv written from the document alone
// (zorv_peer.py, which reads the document's tables at start) is found by the editor's presence
// check, receives the key-reporting and reload messages the document describes, and its key
// reports reach the editor's key dialog.

#include "../editor/scripted_questions.h"
#include "../gui/gui_support.h"

#include "daemon/zorv_id.h"
#include "datafile/datafile.h"
#include "dialogs/key_form.h"
#include "editor/capture/zorv_key_capture.h"
#include "editor/main_form.h"
#include "model/rules.h"

#include <QDir>
#include <QPushButton>

using namespace zk::editor;
using namespace zk::guitest;
using zk::editor::test::ScriptedQuestions;

namespace {

// The peer: python3 zorv_peer.py, logging to a file.
class DocumentPeer {
public:
    bool Start(const QString& runtimeDir, const QString& exePath, const QString& logFile, const QString& keys) {
        FLog = logFile;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir);
        FProc.setProcessEnvironment(env);
        FProc.setProcessChannelMode(QProcess::ForwardedChannels);
        FProc.start(QStringLiteral(ZK_PYTHON3),
                    {QStringLiteral(ZK_PEER_SCRIPT), QStringLiteral("--doc"), QStringLiteral(ZK_DOCS_DIR "/zorv-link.md"),
                     QStringLiteral("--exe-path"), exePath, QStringLiteral("--log"), logFile,
                     QStringLiteral("--keys"), keys});
        if (!FProc.waitForStarted(5000))
            return false;
        return WaitFor([this] { return Lines().contains(QStringLiteral("ready %1").arg(Pid())); }, 10000);
    }
    uint32_t Pid() const { return uint32_t(FProc.processId()); }
    QStringList Lines() const {
        QFile f(FLog);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).split(u'\n') : QStringList();
    }
    qsizetype Count(const QString& line) const { return Lines().count(line); }
    // Ends it as Zorv ends; true when it exited cleanly.
    bool Stop() {
        FProc.terminate();
        return FProc.waitForFinished(5000) && FProc.exitStatus() == QProcess::NormalExit && FProc.exitCode() == 0;
    }
    ~DocumentPeer() {
        if (FProc.state() != QProcess::NotRunning) {
            FProc.kill();
            FProc.waitForFinished(3000);
        }
    }

private:
    QProcess FProc;
    QString FLog;
};

class ZorvLinkDocument : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsureApp(); }
    void SetUp() override {
        if (QStringLiteral(ZK_PYTHON3).isEmpty())
            GTEST_SKIP() << "no python3";
        qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    }
    void TearDown() override { qunsetenv("XDG_RUNTIME_DIR"); }

    QTemporaryDir dir;
    QTemporaryDir runtime;
    ScriptedQuestions q;
};

} // namespace

TEST_F(ZorvLinkDocument, APeerWrittenFromTheDocumentWorksWithTheEditor) {
    // A folder name with Polish letters: the record carries it in Windows-1250.
    const QString zorvDir = dir.filePath(QStringLiteral("Zorv ąś"));
    ASSERT_TRUE(QDir().mkpath(zorvDir));
    const QString exe = zorvDir + QStringLiteral("/zorv.exe");
    const QString dat = zorvDir + QStringLiteral("/zorv.dat");
    TWszystkieDane data;
    data.Pol = {zk::model::NewCommand(tkKey)};
    zk::datafile::WriteDataFile(data, dat);

    // Left Shift down, A down, A up, left Shift up; the single-key dialog lists the two presses.
    DocumentPeer peer;
    ASSERT_TRUE(peer.Start(runtime.path(), exe, dir.filePath(QStringLiteral("peer.log")),
                           QStringLiteral("160,42,0,1;65,30,0,1;65,30,128,0;160,42,128,0")));

    // Presence: the record as the document lays it out.
    ASSERT_TRUE(zk::daemon::ZorvIsRunning());
    EXPECT_EQ(zk::daemon::ZorvIdRecord(), (zk::daemon::TZorvID{0x515A, peer.Pid(), exe}));

    TMainForm form({&q}, zk::daemon::ZorvIdRecord());
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_EQ(form.Dane().Pol.size(), 1) << "the file beside the peer's executable was read";
    ASSERT_NE(form.KeyCaptureOfZorv(), nullptr);
    const uint32_t window = form.KeyCaptureOfZorv()->Handle();

    // Key reporting: start with the window, the reports reach the dialog, stop when it closes.
    form.Ops().SelectNode(CommandItem(0));
    bool answered = false;
    qsizetype listed = -1;
    AnswerNextModal<TKeyForm>(
        [&](TKeyForm* dialog) {
            WaitFor([&] { return dialog->Klawisze().size() >= 2; }, 10000);
            listed = dialog->Klawisze().size();
            QTest::mouseClick(dialog->bbOK, Qt::LeftButton);
        },
        &answered);
    form.findChild<QPushButton*>(QStringLiteral("I_Key_Zmien"))->click();
    ASSERT_TRUE(answered);
    EXPECT_EQ(listed, 2);
    EXPECT_EQ(form.Dane().Pol[0].kl.k_Key, (TKey{160, 42}));
    ASSERT_TRUE(WaitFor([&] { return peer.Count(QStringLiteral("msg 1025 wparam 0 lparam 0")) == 1; }));
    EXPECT_EQ(peer.Count(QStringLiteral("msg 1025 wparam %1 lparam 0").arg(window)), 1);
    EXPECT_EQ(peer.Count(QStringLiteral("sent key 160 42 0 1 to %1").arg(window)), 1);

    // Reload: one message after the save, with the new file already in place.
    ASSERT_TRUE(form.SaveData());
    ASSERT_TRUE(WaitFor([&] { return peer.Count(QStringLiteral("msg 1026 wparam 0 lparam 0")) == 1; }));
    TWszystkieDane saved;
    zk::datafile::ReadDataFile(saved, dat);
    ASSERT_EQ(saved.Pol.size(), 1);
    EXPECT_EQ(saved.Pol[0].kl.k_Key, (TKey{160, 42}));

    // Nothing else arrived, and nothing the peer received was shorter than the document says.
    EXPECT_EQ(peer.Lines().filter(QStringLiteral("msg ")).size(), 3) << peer.Lines().join(u'\n').toStdString();
    EXPECT_TRUE(peer.Lines().filter(QStringLiteral("short ")).isEmpty());

    // The peer ends as the document says Zorv does: the editor's next check finds no Zorv.
    ASSERT_TRUE(peer.Stop());
    EXPECT_FALSE(zk::daemon::ZorvIsRunning());
}
