// The main window's session around its dialogs: what the dialogs keep in the storage file survives
// the window's own save at its close, a change on disk waits until no dialog or pop-up is open,
// and a restored backup is previewed whole and taken back by "Cofnij".

#include "gui_support.h"

#include "../editor/scripted_questions.h"
#include "daemon/zorv_id.h"
#include "datafile/backups.h"
#include "datafile/datafile.h"
#include "dialogs/kopie_form.h"
#include "dialogs/typ_sel_form.h"
#include "dialogs/ust_okienka_form.h"
#include "editor/capture/zorv_key_capture.h"
#include "editor/data_session.h"
#include "editor/main_form.h"
#include "editor/tree_model.h"
#include "editor/tree_view.h"
#include "model/rules.h"
#include "storage/storage_document.h"

#include <QCheckBox>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

using namespace zk::editor;
using namespace zk::guitest;
using zk::editor::test::ScriptedQuestions;

namespace {

class SessionDialogsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsureApp(); }

    QTemporaryDir dir;
    QString Dat() const { return dir.path() + "/zorv.dat"; }
    zk::daemon::TZorvID NoZorv() const { return {zk::daemon::ZorvIdMagic, 0, dir.path() + "/zorv.exe"}; }
    static void Show(QWidget& w) {
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    }
    // `commands` key commands, the window shown.
    void WriteData(int commands) const {
        TWszystkieDane d;
        d.konf.ok_Pokazuj = true;
        for (int i = 0; i < commands; ++i)
            d.Pol.append(zk::model::NewCommand(tkKey));
        zk::datafile::WriteDataFile(d, Dat());
    }
    static std::optional<QString> Stored(const QString& section, const QString& name) {
        zk::storage::TqxXML doc;
        zk::storage::LoadStorageDocument(doc, zk::storage::DefaultStorageFile(), {});
        zk::storage::TPlik p;
        p.xml = &doc;
        p.OpenSection(section);
        p.SelectArea(zk::storage::tzFormPoz);
        return p.ReadValue(name);
    }
};

// Two dialogs store their places during a run; the window's save at its close keeps them, and the
// next run's dialogs come back there.
TEST_F(SessionDialogsTest, DialogsPlacesSurviveTheWindowsSaveAtItsClose) {
    QPoint typAt, ustAt;
    {
        ScriptedQuestions q;
        TMainForm form({&q}, NoZorv());
        Show(form);
        const auto place = [](QDialog& d, QPoint at) {
            Show(d);
            d.move(at);
            const QPoint placed = d.geometry().topLeft();
            d.accept();
            return placed;
        };
        TTypSelForm typ;
        typAt = place(typ, {37, 41});
        TUstOkienkaForm ust;
        ustAt = place(ust, {53, 29});
        ASSERT_TRUE(form.close());
    }
    EXPECT_EQ(Stored(QStringLiteral("TypSelForm"), QStringLiteral("Left")), QString::number(typAt.x()));
    EXPECT_EQ(Stored(QStringLiteral("TypSelForm"), QStringLiteral("Top")), QString::number(typAt.y()));
    EXPECT_EQ(Stored(QStringLiteral("UstOkienkaForm"), QStringLiteral("Left")), QString::number(ustAt.x()));
    EXPECT_TRUE(Stored(QStringLiteral("MainForm"), QStringLiteral("Width")).has_value());

    ScriptedQuestions q;
    TMainForm form({&q}, NoZorv());
    Show(form);
    TTypSelForm typ;
    Show(typ);
    EXPECT_EQ(typ.geometry().topLeft(), typAt);
    TUstOkienkaForm ust;
    Show(ust);
    EXPECT_EQ(ust.geometry().topLeft(), ustAt);
}

// A change by another program while one of the window's dialogs or pop-ups is open: nothing is
// read under it; the notice comes once it is closed.
TEST_F(SessionDialogsTest, AChangeOnDiskWaitsUntilTheDialogIsClosed) {
    WriteData(1);
    ScriptedQuestions q;
    TMainForm form({&q}, NoZorv());
    Show(form);
    struct Case {
        const char* name;
        bool popup;
        std::function<void()> open;
    };
    const Case cases[] = {
        {"placement", false, [&] { form.findChild<QPushButton*>("bb_KonfOk_Zmien")->click(); }},
        {"password", false, [&] { form.findChild<QPushButton*>("bbKonf_Haslo")->click(); }},
        {"key", false, [&] { form.KeyCaptureOfZorv()->CaptureKey(TKey{}); }},
        {"type", false, [&] { form.Action(UiAction::aDodajPol)->trigger(); }},
        {"tree menu", true,
         [&] {
             const QRect first = form.Tree()->visualRect(form.Model()->index(0, 0));
             emit form.Tree()->customContextMenuRequested(first.center());
         }},
    };
    int commands = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++commands;
        const qsizetype asked = q.asked.size();
        bool done = false;
        AnswerNext<QWidget>(
            [&c] { return c.popup ? QApplication::activePopupWidget() : QApplication::activeModalWidget(); },
            [&](QWidget* w) {
                WriteData(commands);
                form.Session().CheckForChangesOnDisk();
                EXPECT_EQ(q.asked.size(), asked);
                EXPECT_EQ(form.Dane().Pol.size(), commands - 1);
                EXPECT_TRUE(form.Session().CheckPending());
                w->close();
            },
            &done);
        // The answer is ready before the dialog opens: the notice may come as soon as it closes.
        q.yesNo = {true};
        c.open();
        ASSERT_TRUE(WaitFor([&] { return done; }));
        ASSERT_TRUE(WaitFor([&] { return q.asked.size() > asked; }, 10000));
        EXPECT_EQ(q.asked.size(), asked + 1);
        EXPECT_TRUE(q.asked.last().contains(QStringLiteral("Czy wczytać go ponownie?")))
            << q.asked.last().toStdString();
        EXPECT_EQ(form.Dane().Pol.size(), commands);
    }
}

// "Przywróć" shows what it brings, the configuration too (the password only as differing), and
// is one step that "Cofnij" takes back.
TEST_F(SessionDialogsTest, ARestoredBackupIsPreviewedWholeAndUndone) {
    TWszystkieDane old;
    old.Pol = {zk::model::NewCommand(tkKey), zk::model::NewCommand(tkKoment)};
    old.konf.ok_Pokazuj = true;
    old.konf.pwd_Pwd = QStringLiteral("CECDCC");
    zk::datafile::WriteDataFile(old, Dat());
    zk::datafile::KeepBackup(Dat());
    TWszystkieDane now;
    now.Pol = {zk::model::NewCommand(tkEvent)};
    zk::datafile::WriteDataFile(now, Dat());
    ScriptedQuestions q;
    TMainForm form({&q}, NoZorv());
    Show(form);
    auto* shown = form.findChild<QCheckBox*>("cb_konfOk_Pok");
    ASSERT_FALSE(shown->isChecked());

    bool done = false;
    QString preview;
    AnswerNextModal<TKopieForm>(
        [&](TKopieForm* d) {
            preview = d->lvPodglad->topLevelItem(0)->text(1) + '\n' + d->mPodglad->toPlainText();
            d->bbPrzywroc->click();
        },
        &done);
    form.findChild<QPushButton*>("bbKonf_Kopie")->click();
    ASSERT_TRUE(done);
    EXPECT_TRUE(preview.startsWith("Key [")) << preview.toStdString();
    EXPECT_TRUE(preview.contains("\n  Wyświetlaj okno: tak\n")) << preview.toStdString();
    EXPECT_TRUE(preview.contains("\n  Hasło: ustawione, inne niż w edytorze")) << preview.toStdString();
    EXPECT_FALSE(preview.contains("CECDCC"));
    EXPECT_TRUE(q.asked.isEmpty());
    EXPECT_EQ(form.Dane().Pol.size(), 2);
    EXPECT_EQ(form.Dane().konf, old.konf);
    EXPECT_TRUE(shown->isChecked());
    EXPECT_TRUE(form.Zmod());

    form.Action(UiAction::aCofnij)->trigger();
    EXPECT_EQ(form.Dane(), now);
    EXPECT_FALSE(shown->isChecked());
    EXPECT_FALSE(form.Zmod());
}

} // namespace
