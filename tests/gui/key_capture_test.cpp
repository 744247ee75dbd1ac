// Key capture and macro recording with the real zorv-stub reporting a scripted key sequence to the
// real main window (offscreen): the captured key and the recorded macro reach the file as zorvdat
// shows it, every capture starts and stops Zorv's reports exactly once, and a flood of malformed
// datagrams at the window's socket never becomes a key.

#include "gui_support.h"

#include "../editor/scripted_questions.h"
#include "daemon/key_report.h"
#include "daemon/zorv_id.h"
#include "datafile/datafile.h"
#include "dialogs/key_form.h"
#include "editor/capture/zorv_key_capture.h"
#include "editor/main_form.h"
#include "model/rules.h"
#include "model/summaries.h"
#include "platform/messaging.h"

#include <QCheckBox>
#include <QLabel>
#include <QListView>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>

using namespace zk::editor;
using namespace zk::guitest;
using zk::editor::test::ScriptedQuestions;

namespace {

class KeyCaptureTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsureApp(); }

    QTemporaryDir dir;
    QTemporaryDir runtime;
    StubProcess stub;
    ScriptedQuestions q;

    QString Exe() const { return dir.path() + "/zorv.exe"; }
    QString Dat() const { return dir.path() + "/zorv.dat"; }

    void StartStub(const QByteArray& script) {
        qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
        QFile f(dir.path() + "/keys.txt");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(script);
        f.close();
        ASSERT_TRUE(stub.Start(runtime.path(), Exe(), dir.path() + "/stub.log",
                               {"--keys", f.fileName(), "--repeat"}));
        ASSERT_TRUE(zk::daemon::ZorvIsRunning());
    }
    void TearDown() override { qunsetenv("XDG_RUNTIME_DIR"); }

    // Opens the dialog through `open`, waits until `keys` reports have arrived, then clicks OK.
    static TKeyForm* Answer(const std::function<void()>& open, int keys) {
        bool done = false;
        int got = -1;
        AnswerNextModal<TKeyForm>(
            [&](TKeyForm* form) {
                WaitFor([&] { return form->Klawisze().size() >= keys; });
                got = int(form->Klawisze().size());
                QTest::mouseClick(form->bbOK, Qt::LeftButton);
            },
            &done);
        open();
        EXPECT_TRUE(done);
        EXPECT_EQ(got, keys);
        return nullptr;
    }
};

// Left Shift down, A down, A up, left Shift up.
const QByteArray kShiftA = "160 42 0 1\n65 30 0 1\n65 30 128 0\n160 42 128 0\n";

TEST_F(KeyCaptureTest, CaptureAndRecordWithTheRealStubThenSave) {
    StartStub(kShiftA);
    {
        TWszystkieDane data;
        data.Pol = {zk::model::NewCommand(tkKey)};
        data.Pol[0].rozk.clear();
        zk::datafile::WriteDataFile(data, Dat());
    }
    TMainForm form({&q}, zk::daemon::ZorvIdRecord());
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    ASSERT_NE(form.KeyCaptureOfZorv(), nullptr);
    const uint32_t handle = form.KeyCaptureOfZorv()->Handle();

    form.Ops().SelectNode(CommandItem(0));
    auto* button = form.findChild<QPushButton*>(QStringLiteral("I_Key_Zmien"));
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isEnabled());
    // Single key: releases are not listed; the first key pressed is the answer.
    Answer([&] { button->click(); }, 2);
    EXPECT_EQ(form.Dane().Pol[0].kl.k_Key, (TKey{160, 42}));
    EXPECT_EQ(form.KeyCaptureOfZorv()->OpenDialog(), nullptr);

    // The macro: every press and release, as key actions.
    Answer([&] { form.Action(UiAction::aMakroKey)->trigger(); }, 4);
    const TRozkazy& r = form.Dane().Pol[0].rozk;
    ASSERT_EQ(r.size(), 4);
    EXPECT_EQ(r[0].typ, trMapSysKey);
    EXPECT_EQ(r[0].sk_TypKeySpec, ksLShift);
    EXPECT_EQ(r[1].k_vkCode, 65u);
    EXPECT_EQ(r[2].k_OperMapKey, tmkUp);
    EXPECT_EQ(r[3].sk_OperMapKey, tmkUp);

    ASSERT_TRUE(form.SaveData());
    QProcess zorvdat;
    zorvdat.start(QStringLiteral(ZK_BINARY_DIR "/tools/zorvdat/zorvdat"), {QStringLiteral("show"), Dat()});
    ASSERT_TRUE(zorvdat.waitForFinished(30000));
    const QString shown = QString::fromUtf8(zorvdat.readAllStandardOutput());
    EXPECT_TRUE(shown.contains(QStringLiteral("Key [LSHIFT (160, 42)"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("MapKey [A (65)"))) << shown.toStdString();

    // One start with the window's handle and one stop per capture.
    ASSERT_TRUE(WaitFor([&] { return stub.Count("msg 1025 wparam 0 lparam 0") == 2; }));
    EXPECT_EQ(stub.Count(QStringLiteral("msg 1025 wparam %1 lparam 0").arg(handle).toUtf8()), 2);
}

// Ctrl+Alt+T as Zorv reports it, the T after a pause of a second (the stub waits before sending it).
const QByteArray kCtrlAltT = "162 29 0 1\n164 56 32 1\n84 20 0 1 wait 1000\n84 20 128 0\n164 56 160 0\n"
                             "162 29 128 0\n";

TWarunek PressedCondition(TTypKeyDown key) {
    TWarunek w;
    w.typ = twSysKeyDown;
    w.skd_KeyDown = key;
    w.skd_StanOn = true;
    return w;
}

TEST_F(KeyCaptureTest, ACombinationAndATimedMacroWithTheRealStubThenSave) {
    StartStub(kCtrlAltT);
    {
        TWszystkieDane data;
        data.Pol = {zk::model::NewCommand(tkKey), zk::model::NewCommand(tkKey)};
        data.Pol[0].rozk.clear();
        data.Pol[1].kl.k_Key = TKey{84, 20}; // T, whatever is held
        zk::datafile::WriteDataFile(data, Dat());
    }
    TMainForm form({&q}, zk::daemon::ZorvIdRecord());
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.Ops().SelectNode(CommandItem(0));
    auto* button = form.findChild<QPushButton*>(QStringLiteral("I_Key_Zmien"));
    ASSERT_NE(button, nullptr);

    // Ctrl, Alt and T are listed; the user picks T, pressed while both were held.
    bool done = false;
    QString combination, conflict;
    AnswerNextModal<TKeyForm>(
        [&](TKeyForm* d) {
            WaitFor([&] { return d->Klawisze().size() >= 3; });
            const QModelIndex t = d->lbKeys->model()->index(2, 0);
            QTest::mouseClick(d->lbKeys->viewport(), Qt::LeftButton, {}, d->lbKeys->visualRect(t).center());
            combination = d->lKombinacja->text();
            conflict = d->lKonflikt->text();
            EXPECT_TRUE(d->cbWarunki->isChecked());
            EXPECT_FALSE(d->lBrakZorva->isVisible());
            QTest::mouseClick(d->bbOK, Qt::LeftButton);
        },
        &done);
    button->click();
    ASSERT_TRUE(done);
    EXPECT_EQ(combination, "Ctrl+Alt+T");
    // Command 2 fires on T whatever is held.
    EXPECT_EQ(conflict, "Już używany przez polecenie 2");
    const TPolecenie captured = form.Dane().Pol[0];
    EXPECT_EQ(captured.kl.k_Key, (TKey{84, 20}));
    EXPECT_EQ(captured.war, (TWarunki{PressedCondition(kdLCtrl), PressedCondition(kdLAlt)}));
    // One step: the key and its conditions go back and come again together.
    form.Ops().Undo();
    EXPECT_EQ(form.Dane().Pol[0].kl.k_Key, (TKey{0, 0}));
    EXPECT_TRUE(form.Dane().Pol[0].war.isEmpty());
    form.Ops().Redo();
    EXPECT_EQ(form.Dane().Pol[0], captured);

    // The macro with its pauses kept: a Delay stands before the T that came a second later.
    done = false;
    AnswerNextModal<TKeyForm>(
        [&](TKeyForm* d) {
            d->cbZapiszOdstepy->setChecked(true);
            WaitFor([&] { return d->Klawisze().size() >= 6; });
            QTest::mouseClick(d->bbOK, Qt::LeftButton);
        },
        &done);
    form.Ops().SelectNode(CommandItem(0));
    form.Action(UiAction::aMakroKey)->trigger();
    ASSERT_TRUE(done);
    const TRozkazy& r = form.Dane().Pol[0].rozk;
    // The keys in order; a busy machine may add Delays between others, never drop the long one.
    QStringList keys;
    int delayBeforeT = -1;
    for (qsizetype n = 0; n < r.size(); ++n) {
        if (r[n].typ == trCzekaj) {
            EXPECT_EQ(r[n].cz_CzasMS % 10, 0);
            EXPECT_LE(r[n].cz_CzasMS, 10000);
            continue;
        }
        keys << zk::model::ActionSummary(r[n]);
        if (r[n].typ == trMapKey && r[n].k_vkCode == 84 && r[n].k_OperMapKey == tmkDown && n > 0 &&
            r[n - 1].typ == trCzekaj)
            delayBeforeT = r[n - 1].cz_CzasMS;
    }
    EXPECT_EQ(keys, QStringList({"LCtrl, Wciśnij", "LAlt, Wciśnij", "T (84), Wciśnij", "T (84), Puść",
                                 "LAlt, Puść", "LCtrl, Puść"}));
    EXPECT_GT(delayBeforeT, 30);

    ASSERT_TRUE(form.SaveData());
    QProcess zorvdat;
    zorvdat.start(QStringLiteral(ZK_BINARY_DIR "/tools/zorvdat/zorvdat"), {QStringLiteral("show"), Dat()});
    ASSERT_TRUE(zorvdat.waitForFinished(30000));
    const QString shown = QString::fromUtf8(zorvdat.readAllStandardOutput());
    for (const QString& line : {QStringLiteral("Key [T (84, 20)"), QStringLiteral("SysKeyDown [LCtrl wciśnięty]"),
                                QStringLiteral("SysKeyDown [LAlt wciśnięty]"),
                                QStringLiteral("Delay [%1ms]").arg(delayBeforeT)})
        EXPECT_TRUE(shown.contains(line)) << line.toStdString() << "\n" << shown.toStdString();
}

TEST_F(KeyCaptureTest, WithoutZorvTheKeyDialogSaysSo) {
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    TWszystkieDane data;
    data.Pol = {zk::model::NewCommand(tkKey)};
    zk::datafile::WriteDataFile(data, Dat());
    // The presence check found no Zorv: no thread to ask for reports.
    TMainForm form({&q}, zk::daemon::TZorvID{zk::daemon::ZorvIdMagic, 0, Exe()});
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.Ops().SelectNode(CommandItem(0));
    struct Case {
        const char* name;
        std::function<void()> open;
    };
    const Case cases[] = {
        {"key", [&] { form.findChild<QPushButton*>(QStringLiteral("I_Key_Zmien"))->click(); }},
        {"macro", [&] { form.Action(UiAction::aMakroKey)->trigger(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool done = false;
        bool shown = false, okEnabled = false;
        QString text;
        AnswerNextModal<TKeyForm>(
            [&](TKeyForm* d) {
                shown = d->lBrakZorva->isVisible();
                text = d->lBrakZorva->text();
                okEnabled = d->bbOK->isEnabled();
                QTest::mouseClick(d->bbAnuluj, Qt::LeftButton);
            },
            &done);
        c.open();
        ASSERT_TRUE(done);
        EXPECT_TRUE(shown);
        EXPECT_EQ(text, "Zorv nie działa — klawisze nie będą zgłaszane");
        EXPECT_TRUE(okEnabled);
    }
    EXPECT_FALSE(form.Zmod());
}

// Datagrams of every bad shape, with a few well-formed reports among them; returns the reports
// that were handed to the socket.
TKeyCopyDataTab Flood(uint32_t handle, int count) {
    const QString socket = zk::platform::WindowSocketPath(handle);
    QRandomGenerator rng(20261213);
    TKeyCopyDataTab sent;
    for (int i = 0; i < count; ++i) {
        QByteArray d;
        switch (rng.bounded(7)) {
        case 0: // shorter than the header
            d = QByteArray(int(rng.bounded(20)), char(rng.bounded(256)));
            break;
        case 1: // a header and a block shorter than one report
            d = zk::platform::EncodeCopyData({0, 1, QByteArray(int(rng.bounded(13)), 'k')});
            break;
        case 2: { // another message id
            d = zk::platform::EncodeCopyData({0, 1, QByteArray(13, 'x')});
            d[0] = char(rng.bounded(0x49));
            break;
        }
        case 3: // larger than any datagram the window reads
            d = QByteArray(70000, 'z');
            break;
        case 4: // random bytes
            d.resize(int(rng.bounded(200)));
            for (char& c : d)
                c = char(rng.bounded(256));
            break;
        case 5: { // a header claiming far more data than it carries
            d = zk::platform::EncodeCopyData({0xFFFFFFFF, 0xFFFFFFFFFFFFFFFFull, QByteArray(5, 'q')});
            break;
        }
        default: { // a well-formed report
            const TKeyCopyData key{TKey{uint32_t(rng.bounded(256)), 7}, 0, rng.bounded(2) == 1};
            if (zk::platform::SendDatagram(
                    socket, zk::platform::EncodeCopyData({0, 1, zk::daemon::EncodeKeyReport(key)})))
                sent.append(key);
            continue;
        }
        }
        zk::platform::SendDatagram(socket, d);
        if (i % 64 == 0)
            QCoreApplication::processEvents();
    }
    QCoreApplication::processEvents();
    return sent;
}

TEST_F(KeyCaptureTest, AFloodOfBadDatagramsNeverBecomesAKey) {
    StartStub(QByteArray());
    TWszystkieDane data;
    data.Pol = {zk::model::NewCommand(tkKey)};
    zk::datafile::WriteDataFile(data, Dat());
    TMainForm form({&q}, zk::daemon::ZorvIdRecord());
    form.show();
    const uint32_t handle = form.KeyCaptureOfZorv()->Handle();

    // No dialog open: nothing happens at all.
    Flood(handle, 10000);
    EXPECT_FALSE(form.Zmod());
    EXPECT_EQ(form.Dane(), data);

    // Recording: only the well-formed reports are listed, in order, and the dialog still answers.
    form.Ops().SelectNode(CommandItem(0));
    bool done = false;
    TKeyCopyDataTab sent, listed;
    AnswerNextModal<TKeyForm>(
        [&](TKeyForm* dialog) {
            sent = Flood(handle, 10000);
            WaitFor([&] { return dialog->Klawisze().size() >= sent.size(); }, 10000);
            listed = dialog->Klawisze();
            QTest::mouseClick(dialog->bbAnuluj, Qt::LeftButton);
        },
        &done);
    form.Action(UiAction::aMakroKey)->trigger();
    ASSERT_TRUE(done);
    EXPECT_GT(sent.size(), 100);
    EXPECT_EQ(listed, sent);
    EXPECT_FALSE(form.Zmod()); // cancelled
    EXPECT_EQ(form.KeyCaptureOfZorv()->OpenDialog(), nullptr);
}

} // namespace
