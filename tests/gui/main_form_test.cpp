// The main window driven like a user: real tool bar buttons, the real type dialog and message
// boxes answered with keys and clicks, the file on disk and the real zorv-stub's log checked.

#include "gui_support.h"

#include "../editor/scripted_questions.h"
#include "daemon/zorv_id.h"
#include "datafile/backups.h"
#include "datafile/datafile.h"
#include "dialogs/kopie_form.h"
#include "dialogs/typ_sel_form.h"
#include "editor/main_form.h"
#include "editor/pages/property_panel.h"
#include "editor/status_line.h"
#include "editor/start_sequence.h"
#include "editor/structure_edits.h"
#include "editor/tree_model.h"
#include "editor/tree_view.h"
#include "model/rules.h"
#include "platform/messaging.h"
#include "widgets/qx_label.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QLayout>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTreeWidget>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QWindow>

#include <functional>

#include <sys/stat.h>

using namespace zk::editor;
using namespace zk::guitest;
using zk::editor::test::ScriptedQuestions;

namespace {

const QByteArray kReloadLine = "msg 1026 wparam 0 lparam 0";

class MainFormTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsureApp(); }

    QTemporaryDir dir;
    QString Exe() const { return dir.path() + "/zorv.exe"; }
    QString Dat() const { return dir.path() + "/zorv.dat"; }
    zk::daemon::TZorvID NoZorv() const { return {zk::daemon::ZorvIdMagic, 0, Exe()}; }

    QByteArray FileBytes() const {
        QFile f(Dat());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void WriteData(std::initializer_list<TTypKlawisza> types) {
        TWszystkieDane d;
        for (TTypKlawisza t : types)
            d.Pol.append(zk::model::NewCommand(t));
        zk::datafile::WriteDataFile(d, Dat());
    }
    TWszystkieDane ReadBack() const {
        TWszystkieDane d;
        zk::datafile::ReadDataFile(d, Dat());
        return d;
    }
    static void Show(TMainForm& form) {
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    }
    static QToolButton* Button(TMainForm& form, const char* action) {
        auto* b = form.findChild<QToolButton*>(QStringLiteral("tb_") + QString::fromLatin1(action));
        EXPECT_NE(b, nullptr) << action;
        return b;
    }
    static void ClickItem(TMainForm& form, const QModelIndex& idx) {
        ASSERT_TRUE(idx.isValid());
        form.Tree()->scrollTo(idx);
        QTest::mouseClick(form.Tree()->viewport(), Qt::LeftButton, {}, form.Tree()->visualRect(idx).center());
    }
    // Adds a command through the real dialog: `downs` presses of Down, then Enter.
    static void AddCommandWithKeys(TMainForm& form, int downs) {
        bool done = false;
        AnswerNextModal<TTypSelForm>(
            [downs](TTypSelForm* d) {
                for (int k = 0; k < downs; ++k)
                    QTest::keyClick(d->cbTKlaw, Qt::Key_Down);
                QTest::keyClick(d->cbTKlaw, Qt::Key_Return);
            },
            &done);
        QTest::mouseClick(Button(form, "aDodajPol"), Qt::LeftButton);
        ASSERT_TRUE(done);
    }
};

TEST_F(MainFormTest, StartsWithTheLayoutNothingCurrentAndNothingToSave) {
    WriteData({tkKey, tkKoment});
    ScriptedQuestions q;
    TMainForm form({&q}, NoZorv());
    Show(form);
    EXPECT_EQ(form.windowHandle()->title(), "ZorvKonf"); // nothing to save: no marker
    EXPECT_EQ(form.minimumSize(), QSize(440, 250));
    auto* pcMain = form.findChild<QTabWidget*>("pcMain");
    ASSERT_NE(pcMain, nullptr);
    ASSERT_EQ(pcMain->count(), 3);
    const char* names[] = {"tsMain_Konf", "tsMain_Pol", "tsMain_About"};
    const char* captions[] = {"Konfiguracja", "Polecenia", "O programie"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(pcMain->widget(i)->objectName(), names[i]);
        EXPECT_EQ(pcMain->tabText(i), QString::fromUtf8(captions[i]));
    }
    EXPECT_EQ(pcMain->currentIndex(), 1);

    EXPECT_EQ(form.Dane().Pol.size(), 2);
    EXPECT_EQ(form.Model()->rowCount(), 2);
    EXPECT_FALSE(form.Ops().Current().has_value());
    EXPECT_FALSE(form.Zmod());
    auto* pc = form.findChild<QStackedWidget*>("pc");
    ASSERT_NE(pc, nullptr);
    EXPECT_EQ(pc->currentIndex(), 0);
    EXPECT_EQ(pc->currentWidget()->findChild<QLabel*>()->text(), "Nie wybrano elementu.");

    // Only adding a command, pasting, exporting and importing are offered; the macro button opens
    // its menu, whose action waits for a command.
    const QStringList offered = {"aDodajPol", "aWklej", "aEksport", "aImport"};
    for (QAction* a : form.findChild<QObject*>("aclTV")->findChildren<QAction*>())
        EXPECT_EQ(a->isEnabled(), offered.contains(a->objectName())) << a->objectName().toStdString();
    EXPECT_TRUE(form.findChild<QToolButton*>("tbMakra")->isEnabled());
    EXPECT_FALSE(form.findChild<QPushButton*>("bbKonf_Zapisz")->isEnabled());
    EXPECT_TRUE(q.errors.isEmpty());

    // The pop-up menu in its order.
    QStringList order;
    for (QAction* a : form.findChild<QMenu*>("pmTree")->actions())
        order << (a->isSeparator() ? "-" : a->menu() ? "Makra" : a->objectName());
    EXPECT_EQ(order.join(' '),
              "pmNazwa - aDodajPol aUsunPol aPolWGore aPolWDol aPolZmTyp Makra aPokazWywolania - aDodajWar "
              "aUsunWar aUsunAllWar aWarZmTyp - aDodajRozk aUsunRozk aUsunAllRozk aRozkWGore "
              "aRozkWDol aRozkZmTyp - aCofnij aPonow - aKopiuj aWytnij aWklej aPowiel - aEksport aImport");
    // The tool bar in its order.
    QStringList bar;
    for (QAction* a : form.findChild<QToolBar*>("ToolBarTV")->actions())
        bar << (a->isSeparator() ? "-" : a->objectName() == "actMakra" ? "tbMakra" : a->objectName());
    EXPECT_EQ(bar.join(' '), "aDodajPol aUsunPol aPolWGore aPolWDol aPolZmTyp tbMakra - aDodajWar aUsunWar "
                             "aUsunAllWar aWarZmTyp - aDodajRozk aUsunRozk aUsunAllRozk aRozkWGore aRozkWDol "
                             "aRozkZmTyp - aCofnij aPonow - aZapisz");
}

TEST_F(MainFormTest, AddCommandThroughTheDialogWithEnterAndCancelWithEscape) {
    TMainForm form({}, NoZorv());
    Show(form);

    // Escape: the caller changes nothing.
    bool done = false;
    QString caption, info;
    int preselected = -2;
    AnswerNextModal<TTypSelForm>(
        [&](TTypSelForm* d) {
            caption = d->windowTitle();
            preselected = d->cbTKlaw->currentIndex();
            info = d->l_Info->text();
            QTest::keyClick(d->cbTKlaw, Qt::Key_Escape);
        },
        &done);
    QTest::mouseClick(Button(form, "aDodajPol"), Qt::LeftButton);
    ASSERT_TRUE(done);
    EXPECT_EQ(caption, "Typ polecenia");
    EXPECT_EQ(preselected, int(tkKey));
    EXPECT_EQ(info, "Polecenie wywoła przyciśnięcie ustawionego klawisza.");
    EXPECT_TRUE(form.Dane().Pol.isEmpty());
    EXPECT_FALSE(form.Zmod());

    // Down four times (Mouse), Enter: a new expanded Mouse command with its UnblockKey action.
    AddCommandWithKeys(form, 4);
    ASSERT_EQ(form.Dane().Pol.size(), 1);
    EXPECT_EQ(form.Dane().Pol[0].kl.typ, tkMouse);
    EXPECT_EQ(form.Dane().Pol[0].rozk.size(), 1);
    EXPECT_TRUE(form.Zmod());
    EXPECT_EQ(form.Ops().Current(), CommandItem(0));
    const QModelIndex cmd = form.Model()->FindCommandNode(0);
    EXPECT_EQ(form.Tree()->currentIndex(), cmd);
    EXPECT_TRUE(form.Tree()->isExpanded(cmd));
    EXPECT_EQ(form.findChild<QStackedWidget*>("pc")->currentIndex(), 13);
    EXPECT_EQ(form.findChild<zk::widgets::TQXLabel*>("QXLNtbTit")->Caption(), "Mouse");
    EXPECT_TRUE(Button(form, "aZapisz")->isEnabled());
    EXPECT_TRUE(Button(form, "aUsunPol")->isEnabled());

    // Saving through the tool bar writes the file and disables saving again.
    QTest::mouseClick(Button(form, "aZapisz"), Qt::LeftButton);
    EXPECT_FALSE(form.Zmod());
    EXPECT_FALSE(Button(form, "aZapisz")->isEnabled());
    EXPECT_EQ(ReadBack().Pol, form.Dane().Pol);
}

TEST_F(MainFormTest, DeleteWithTheRealQuestionBox) {
    WriteData({tkKey, tkEvent, tkProc});
    TMainForm form({}, NoZorv());
    Show(form);
    ClickItem(form, form.Model()->FindCommandNode(1));
    ASSERT_EQ(form.Ops().Current(), CommandItem(1));

    bool done = false;
    QString text, title;
    AnswerNextModal<QMessageBox>(
        [&](QMessageBox* box) {
            text = box->text();
            title = box->windowTitle();
            box->button(QMessageBox::No)->click();
        },
        &done);
    QTest::mouseClick(Button(form, "aUsunPol"), Qt::LeftButton);
    ASSERT_TRUE(done);
    EXPECT_EQ(text, "Czy chcesz usunąć zaznaczone polecenie?");
    EXPECT_EQ(title, "Potwierdzenie");
    EXPECT_EQ(form.Dane().Pol.size(), 3);
    EXPECT_FALSE(form.Zmod());

    AnswerNextModal<QMessageBox>([](QMessageBox* box) { box->button(QMessageBox::Yes)->click(); }, &done);
    QTest::mouseClick(Button(form, "aUsunPol"), Qt::LeftButton);
    ASSERT_TRUE(done);
    ASSERT_EQ(form.Dane().Pol.size(), 2);
    EXPECT_EQ(form.Dane().Pol[1].kl.typ, tkProc);
    EXPECT_EQ(form.Ops().Current(), CommandItem(1));
    EXPECT_EQ(form.Tree()->currentIndex(), form.Model()->FindCommandNode(1));
    EXPECT_TRUE(form.Zmod());
}

TEST_F(MainFormTest, ClickedItemsDriveTheButtonsTitleAndPopupHeader) {
    WriteData({tkKoment, tkEvent});
    TMainForm form({}, NoZorv());
    Show(form);
    auto* pmNazwa = form.findChild<QAction*>("pmNazwa");
    auto* title = form.findChild<zk::widgets::TQXLabel*>("QXLNtbTit");

    // A Comment command: nothing can be added to it, but clearing all is offered.
    ClickItem(form, form.Model()->FindCommandNode(0));
    EXPECT_EQ(form.Ops().Current(), CommandItem(0));
    EXPECT_FALSE(Button(form, "aDodajWar")->isEnabled());
    EXPECT_FALSE(Button(form, "aDodajRozk")->isEnabled());
    EXPECT_TRUE(Button(form, "aUsunAllWar")->isEnabled());
    EXPECT_TRUE(Button(form, "aUsunAllRozk")->isEnabled());
    EXPECT_FALSE(Button(form, "aPolWGore")->isEnabled());
    EXPECT_TRUE(Button(form, "aPolWDol")->isEnabled());
    EXPECT_EQ(form.findChild<QStackedWidget*>("pc")->currentIndex(), 10);
    EXPECT_EQ(title->Caption(), "Comment");
    EXPECT_EQ(form.findChild<QLabel*>("l_Info")->text(), "Komentarz. Nie robi nic");

    // A right click on empty space opens nothing; on an item it makes the item current and the
    // pop-up menu's header names it.
    auto* pmTree = form.findChild<QMenu*>("pmTree");
    QSignalSpy shown(pmTree, &QMenu::aboutToShow);
    emit form.Tree()->customContextMenuRequested(QPoint(5, form.Tree()->viewport()->height() - 3));
    EXPECT_FALSE(pmTree->isVisible());
    EXPECT_EQ(form.Ops().Current(), CommandItem(0));
    const QRect r = form.Tree()->visualRect(form.Model()->FindCommandNode(1));
    // On the item, queued as a marker: whatever the click on empty space left queued runs first.
    QMetaObject::invokeMethod(
        form.Tree(), [&] { emit form.Tree()->customContextMenuRequested(r.center()); }, Qt::QueuedConnection);
    EXPECT_TRUE(WaitFor([&] { return pmTree->isVisible(); }));
    EXPECT_EQ(shown.count(), 1);
    EXPECT_EQ(form.Ops().Current(), CommandItem(1));
    EXPECT_EQ(pmNazwa->text(), "Event");
    EXPECT_FALSE(pmNazwa->isEnabled());
    pmTree->hide();
    // The Menu key opens it at the current item's row, wherever the mouse pointer is.
    QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(1, 1),
                              form.Tree()->mapToGlobal(QPoint(1, 1)));
    QCoreApplication::sendEvent(form.Tree(), &menuKey);
    EXPECT_TRUE(WaitFor([&] { return pmTree->isVisible(); }));
    const QPoint row = form.Tree()->viewport()->mapToGlobal(r.center());
    EXPECT_LE((pmTree->pos() - row).manhattanLength(), 40) << pmTree->pos().x() << "," << pmTree->pos().y();
    EXPECT_EQ(form.Ops().Current(), CommandItem(1));
    pmTree->hide();
    EXPECT_TRUE(Button(form, "aDodajWar")->isEnabled());
    EXPECT_FALSE(form.Zmod()); // selecting is no change
}

TEST_F(MainFormTest, ADropInTheTreeAndItsKeysReachTheOperations) {
    WriteData({tkKey, tkEvent, tkMouse});
    TMainForm form({}, NoZorv());
    Show(form);
    // The tree reports a drop of its selected item; the window moves the command there.
    ClickItem(form, form.Model()->FindCommandNode(0));
    emit form.Tree()->itemDropped(form.Model()->FindCommandNode(2), false);
    ASSERT_EQ(form.Dane().Pol.size(), 3);
    EXPECT_EQ(form.Dane().Pol[1].kl.typ, tkKey);
    EXPECT_EQ(form.Ops().Current(), CommandItem(1));
    EXPECT_TRUE(form.Zmod());
    // Ctrl+Down moves the current command; a plain arrow moves only the selection.
    QTest::keyClick(form.Tree(), Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(form.Dane().Pol[2].kl.typ, tkKey);
    EXPECT_EQ(form.Ops().Current(), CommandItem(2));
    QTest::keyClick(form.Tree(), Qt::Key_Up);
    EXPECT_EQ(form.Dane().Pol[2].kl.typ, tkKey);
    EXPECT_EQ(form.Ops().Current()->iPol, 1);
}

TEST_F(MainFormTest, ExpandAndCollapseInTheTreeAreChanges) {
    WriteData({tkKey});
    TMainForm form({}, NoZorv());
    Show(form);
    const QModelIndex cmd = form.Model()->FindCommandNode(0);
    EXPECT_TRUE(form.Tree()->isExpanded(cmd)); // restored from the file, not a change
    EXPECT_FALSE(form.Zmod());
    form.Tree()->collapse(cmd);
    EXPECT_FALSE(form.Dane().Pol[0].expanded);
    EXPECT_TRUE(form.Zmod());
    EXPECT_TRUE(Button(form, "aZapisz")->isEnabled());
}

// ---------------------------------------------------------------- closing, with the real stub

class CloseTest : public MainFormTest {
protected:
    QTemporaryDir runtime;
    StubProcess stub;
    QByteArray before;

    void SetUp() override {
        qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
        ASSERT_TRUE(stub.Start(runtime.path(), Exe(), dir.path() + "/stub.log"));
        ASSERT_TRUE(zk::daemon::ZorvIsRunning());
        ASSERT_EQ(zk::daemon::ZorvIdRecord().exePath, Exe());
        WriteData({tkKey});
        before = FileBytes();
    }
    void TearDown() override { qunsetenv("XDG_RUNTIME_DIR"); }

    // Changes the data (a new ZorvMsg command), then closes and answers the question with `button`.
    bool ChangeAndClose(TMainForm& form, QMessageBox::StandardButton button) {
        AddCommandWithKeys(form, 1);
        EXPECT_TRUE(form.Zmod());
        bool done = false;
        QString text, title;
        AnswerNextModal<QMessageBox>(
            [&](QMessageBox* box) {
                text = box->text();
                title = box->windowTitle();
                box->button(button)->click();
            },
            &done);
        const bool closed = form.close();
        EXPECT_TRUE(done);
        EXPECT_EQ(text, "Dane zostały zmienione. Czy chcesz zapisać zmiany?");
        EXPECT_EQ(title, "ZorvKonf");
        return closed;
    }
    // The reload messages the stand-in logged so far: a marker posted now through the same socket
    // is logged after all of them.
    int Reloads() {
        constexpr uint32_t kMarker = zk::platform::WM_USER + 100;
        ++markers;
        const QByteArray markerLine =
            "msg " + QByteArray::number(kMarker) + " wparam " + QByteArray::number(markers) + " lparam 0";
        EXPECT_TRUE(
            zk::platform::PostThreadMessage(zk::daemon::ZorvIdRecord().threadId, kMarker, markers, 0));
        EXPECT_TRUE(WaitFor([&] { return stub.Count(markerLine) == 1; }));
        return stub.Count(kReloadLine);
    }
    void ExpectNoReload() { EXPECT_EQ(Reloads(), 0); }
    int markers = 0;
};

TEST_F(CloseTest, YesSavesPostsOneReloadAndCloses) {
    TMainForm form;
    Show(form);
    EXPECT_EQ(form.DataFile(), Dat());
    EXPECT_TRUE(ChangeAndClose(form, QMessageBox::Yes));
    EXPECT_FALSE(form.isVisible());
    const TWszystkieDane saved = ReadBack();
    ASSERT_EQ(saved.Pol.size(), 2);
    EXPECT_EQ(saved.Pol[1].kl.typ, tkZorvMsg);
    EXPECT_EQ(Reloads(), 1);
}

TEST_F(CloseTest, NoClosesAndLeavesTheFile) {
    TMainForm form;
    Show(form);
    EXPECT_TRUE(ChangeAndClose(form, QMessageBox::No));
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(FileBytes(), before);
    ExpectNoReload();
}

TEST_F(CloseTest, CancelKeepsTheWindowAndTheChanges) {
    TMainForm form;
    Show(form);
    EXPECT_FALSE(ChangeAndClose(form, QMessageBox::Cancel));
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(form.Zmod());
    EXPECT_EQ(form.Dane().Pol.size(), 2);
    EXPECT_EQ(FileBytes(), before);
    ExpectNoReload();
    // Without changes closing asks nothing.
    QTest::mouseClick(Button(form, "aZapisz"), Qt::LeftButton);
    EXPECT_TRUE(WaitFor([&] { return stub.Count(kReloadLine) == 1; }));
    EXPECT_TRUE(form.close());
}

// With Zorv running the status line says so, and after a save that Zorv was asked to read the
// file again, at the time the clock gives.
TEST_F(CloseTest, TheStatusLineTellsThatZorvReloadedTheSavedFile) {
    TMainForm form;
    Show(form);
    StatusLine* status = form.Status();
    ASSERT_NE(status, nullptr);
    EXPECT_TRUE(status->isVisible());
    EXPECT_EQ(status->FileText(), "Edytowany plik: " + QDir::toNativeSeparators(Dat()) + "; Zorv działa");
    EXPECT_EQ(status->SavedText(), "");
    status->SetClock([] { return QTime(9, 8, 7); });
    AddCommandWithKeys(form, 1);
    QTest::mouseClick(Button(form, "aZapisz"), Qt::LeftButton);
    EXPECT_FALSE(form.Zmod());
    EXPECT_EQ(status->SavedText(), "Zapisano o 09:08:07; Zorv wczytał plik ponownie");
    EXPECT_EQ(Reloads(), 1);
    ASSERT_TRUE(form.close());
}

// A file given to edit: named in the title and the status line, saved there, and Zorv asked to
// reload only when it is Zorv's own file, by whatever path.
TEST_F(CloseTest, AGivenFileIsSavedAndReloadedOnlyWhenItIsZorvsOwn) {
    const QString other = dir.path() + "/inne/moje.dat";
    const QString link = dir.path() + "/link.dat";
    ASSERT_TRUE(QFile::link(Dat(), link));
    struct Case {
        QString file;
        const char* title;
        const char* saved;
        int reloads;
    } cases[] = {
        {other, "moje.dat[*] — ZorvKonf", "Zapisano o 09:08:07; Zorv nie czyta tego pliku", 0},
        {link, "link.dat[*] — ZorvKonf", "Zapisano o 09:08:07; Zorv wczytał plik ponownie", 1},
    };
    int reloads = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        TMainForm form({}, zk::daemon::ZorvIdRecord(), nullptr, TMainForm::Loading::Later);
        form.SetDataFile(c.file);
        form.LoadData();
        Show(form);
        EXPECT_EQ(form.DataFile(), c.file);
        EXPECT_EQ(form.windowTitle(), c.title);
        EXPECT_EQ(form.Status()->FileText(), "Edytowany plik: " + QDir::toNativeSeparators(c.file) + "; Zorv działa");
        form.Status()->SetClock([] { return QTime(9, 8, 7); });
        AddCommandWithKeys(form, 1);
        QTest::mouseClick(Button(form, "aZapisz"), Qt::LeftButton);
        EXPECT_FALSE(form.Zmod());
        EXPECT_EQ(form.Status()->SavedText(), c.saved);
        EXPECT_EQ(form.Status()->FileText(), "Edytowany plik: " + QDir::toNativeSeparators(c.file) + "; Zorv działa");
        reloads += c.reloads;
        EXPECT_EQ(Reloads(), reloads);
        ASSERT_TRUE(form.close());
    }
    TWszystkieDane saved;
    zk::datafile::ReadDataFile(saved, other);
    EXPECT_EQ(saved.Pol.size(), 1); // the new file holds the one command added
    EXPECT_EQ(ReadBack().Pol.size(), 2); // Zorv's file, through the link, the added one besides its own
}

TEST_F(CloseTest, AFailedSaveKeepsTheChangesAndPostsNoReload) {
    ScriptedQuestions q;
    TMainForm form({&q});
    form.Ops().SetModified();
    // zorv.dat replaced by a folder: the file cannot be replaced.
    ASSERT_TRUE(QFile::remove(Dat()));
    ASSERT_TRUE(QDir().mkdir(Dat()));
    EXPECT_FALSE(form.SaveData());
    ASSERT_EQ(q.errors.size(), 1);
    EXPECT_TRUE(q.errors[0].contains("zorv.dat")) << q.errors[0].toStdString();
    EXPECT_TRUE(form.Zmod());
    EXPECT_TRUE(form.Ops().Actions()[UiAction::aZapisz]);
    ExpectNoReload();
    // Closing still asks; Yes with a failing save keeps the window open.
    q.yesNoCancel = {Questions::Answer::Yes};
    EXPECT_FALSE(form.close());
    EXPECT_EQ(q.errors.size(), 2);
    ExpectNoReload();
    q.yesNoCancel = {Questions::Answer::No};
    EXPECT_TRUE(form.close());
}

// ---------------------------------------------------------------- an unreadable zorv.dat

TEST_F(MainFormTest, AnUnreadableDataFileOpensAnEmptyEditorThatAsksBeforeReplacingIt) {
    // A folder where the file should be: it exists but cannot be read.
    ASSERT_TRUE(QDir().mkdir(Dat()));
    ScriptedQuestions q;
    TMainForm form({&q}, NoZorv());
    ASSERT_EQ(q.errors.size(), 1);
    EXPECT_TRUE(q.errors[0].startsWith("Błąd|")) << q.errors[0].toStdString();
    EXPECT_TRUE(form.Dane().Pol.isEmpty());
    EXPECT_TRUE(form.DataFileProtected());
    EXPECT_FALSE(form.Zmod());

    form.Ops().SetModified();
    q.yesNo = {false};
    EXPECT_FALSE(form.SaveData());
    ASSERT_EQ(q.asked.size(), 1);
    EXPECT_TRUE(q.asked[0].startsWith("Potwierdzenie|")) << q.asked[0].toStdString();
    EXPECT_TRUE(QFileInfo(Dat()).isDir());
    EXPECT_TRUE(form.Zmod());
    EXPECT_EQ(q.errors.size(), 1);
}

// ---------------------------------------------------------------- start sequence and About

TEST_F(MainFormTest, StartSequenceWarnsWithoutOwnerBeforeTheWindowWhenZorvIsAbsent) {
    struct StartQuestions : ScriptedQuestions {
        bool windowExisted = true;
        QWidget* owner = nullptr;
        void Error(const QString& text, const QString& caption) override {
            ScriptedQuestions::Error(text, caption);
            windowExisted = false;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == "TMainForm" && w->isVisible())
                    windowExisted = true;
        }
    } start;
    QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    {
        auto form = StartEditor(start, {&start}); // the real presence check: no Zorv here
        ASSERT_EQ(start.errors.size(), 1);
        EXPECT_EQ(
            start.errors[0],
            "ZorvKonf|Zorv.exe nie jest uruchomiony! Pewne funkcje programu nie będą działać prawidłowo!");
        EXPECT_FALSE(start.windowExisted);
        EXPECT_TRUE(form->isVisible());
        // Zorv unknown: the editor works on the zorv.dat beside its own executable.
        EXPECT_EQ(form->DataFile(),
                  QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget().section('/', 0, -2) +
                      "/zorv.dat");
    }
    ScriptedQuestions quiet;
    auto form = StartEditor(quiet, {&quiet}, [] { return true; });
    EXPECT_TRUE(quiet.errors.isEmpty());
    EXPECT_TRUE(form->isVisible());
    qunsetenv("XDG_RUNTIME_DIR");
}

// At start the window is up before the data file is read: nothing in the file can keep it away.
TEST_F(MainFormTest, TheProgramsStartShowsTheWindowBeforeReadingTheFile) {
    WriteData({tkKey, tkEvent, tkKoment});
    QTemporaryDir runtime;
    ASSERT_TRUE(QDir().mkpath(runtime.path()));
    StubProcess stub;
    ASSERT_TRUE(stub.Start(runtime.path(), Exe(), dir.path() + "/stub.log"));
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    ScriptedQuestions quiet;
    auto form = StartEditor(quiet, {&quiet});
    qunsetenv("XDG_RUNTIME_DIR");
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->DataFile(), Dat());
    EXPECT_TRUE(form->Dane().Pol.isEmpty()); // not read yet
    ASSERT_TRUE(WaitFor([&] { return form->Dane().Pol.size() == 3; }));
    EXPECT_EQ(form->Model()->rowCount(), 3);
    EXPECT_TRUE(quiet.errors.isEmpty());
}

TEST_F(MainFormTest, AboutTabShowsNamesVersionsAndOpensTheLinks) {
    TMainForm form({}, NoZorv());
    QList<QUrl> opened;
    form.SetUrlOpener([&](const QUrl& u) {
        opened << u;
        return true;
    });
    auto text = [&](const char* name) { return form.findChild<QLabel*>(name)->text(); };
    EXPECT_EQ(text("lZorv_Nazwa"), "Zorv");
    EXPECT_EQ(text("lZorvKonf_Nazwa"), "ZorvKonf");
    EXPECT_EQ(text("lZorv_Wersja"), "v"); // no version information in a missing executable
    EXPECT_EQ(text("lZorvKonf_Wersja"), "v" ZK_VERSION_TEXT);
    EXPECT_EQ(text("lLicencja"),
              QStringLiteral("GNU General Public License w wersji 3\nlub (według uznania) dowolnej późniejszej"));
    for (const auto& [name, caption] : {std::pair{"QXLProgramy", "Programy"}, std::pair{"QXLAutor", "Autor"},
                                        std::pair{"QXLLicencja", "Licencja"}}) {
        auto* l = form.findChild<zk::widgets::TQXLabel*>(name);
        ASSERT_NE(l, nullptr) << name;
        EXPECT_EQ(l->Caption(), caption);
        EXPECT_EQ(l->Obrot(), zk::widgets::ob270);
        EXPECT_EQ(l->FontColor(), QColor(Qt::white));
    }
    form.findChild<QPushButton*>("Label21")->click();
    form.findChild<QPushButton*>("Label22")->click();
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[0], QUrl("mailto:zorvkonf@example.org"));
    EXPECT_EQ(opened[1], QUrl("https://zorvkonf.example.org"));
}

// The block sits in the middle of the tab; the two programs have icons of their own, readable.
TEST_F(MainFormTest, AboutTabIsACentredBlockWithTwoDistinctIcons) {
    ScriptedQuestions q;
    TMainForm form({&q}, NoZorv());
    Show(form);
    auto* pcMain = form.findChild<QTabWidget*>("pcMain");
    pcMain->setCurrentIndex(2);
    QWidget* tab = pcMain->widget(2);
    QWidget* block = tab->findChild<QWidget*>("AboutBlock");
    ASSERT_TRUE(WaitFor([&] { return block->isVisible(); }));
    const QRect r = block->geometry();
    EXPECT_LE(std::abs(r.center().x() - tab->rect().center().x()), 1) << r.x() << " in " << tab->width();
    // Above the middle: half as much room above the block as below it.
    const QMargins m = tab->layout()->contentsMargins();
    const int above = r.top() - m.top();
    const int below = tab->height() - 1 - r.bottom() - m.bottom();
    EXPECT_GT(above, 20);
    EXPECT_LE(std::abs(2 * above - below), 2) << above << " above, " << below << " below";
    const QImage zorv = form.findChild<QLabel*>("imgZorv")->pixmap().toImage();
    const QImage konf = form.findChild<QLabel*>("imgZorvKonf")->pixmap().toImage();
    EXPECT_EQ(zorv.size(), QSize(48, 48));
    EXPECT_EQ(konf.size(), QSize(48, 48));
    EXPECT_NE(zorv, konf);
    EXPECT_FALSE(form.windowIcon().isNull());
}

// A link nothing can open: the address is shown, selectable and copied on request.
TEST_F(MainFormTest, AboutTabShowsTheAddressOfALinkNothingOpens) {
    TMainForm form({}, NoZorv());
    form.SetUrlOpener([](const QUrl&) { return false; });
    for (const char* name : {"Label21", "Label22"}) {
        const QString address = form.findChild<QPushButton*>(name)->text();
        QApplication::clipboard()->clear();
        QString shown;
        Qt::TextInteractionFlags flags;
        bool done = false;
        AnswerNextModal<QMessageBox>(
            [&](QMessageBox* box) {
                shown = box->text();
                flags = box->textInteractionFlags();
                box->findChild<QPushButton*>("bbKopiuj")->click();
            },
            &done);
        form.findChild<QPushButton*>(name)->click();
        ASSERT_TRUE(done) << name;
        EXPECT_TRUE(shown.endsWith("\n\n" + address)) << shown.toStdString();
        EXPECT_TRUE(shown.startsWith("Nie można otworzyć odnośnika")) << shown.toStdString();
        EXPECT_TRUE(flags & Qt::TextSelectableByMouse);
        EXPECT_EQ(QApplication::clipboard()->text(), address);
    }
}

TEST_F(MainFormTest, AboutTabShowsTheVersionOfZorvsExecutable) {
    // zorvkonf carries the build's version block, like a real Zorv executable carries its own.
    TMainForm form({}, {zk::daemon::ZorvIdMagic, 0, QStringLiteral(ZORVKONF_EXE)});
    EXPECT_EQ(form.findChild<QLabel*>("lZorv_Wersja")->text(), "v" ZK_VERSION_TEXT);
}

// The window's storage: the chosen tab, the file dialogs' folders and the panel's width come back
// in the next window; a refused close keeps nothing.
TEST_F(MainFormTest, TheWindowKeepsItsTabFoldersAndDividerAcrossRuns) {
    {
        ScriptedQuestions q;
        TMainForm form({&q}, NoZorv());
        Show(form);
        EXPECT_EQ(form.findChild<QTabWidget*>("pcMain")->currentIndex(), 1); // nothing remembered yet
        form.findChild<QTabWidget*>("pcMain")->setCurrentIndex(0);
        form.findChild<QObject*>("od")->setProperty("InitialDir", QStringLiteral("/home/ala/programy"));
        form.findChild<QObject*>("odPict")->setProperty("InitialDir", QStringLiteral("/home/ala/obrazki"));
        form.findChild<QSplitter*>("SplitterPol")->setSizes({300, 350});
        ASSERT_TRUE(form.close());
    }
    ScriptedQuestions q;
    TMainForm form({&q}, NoZorv());
    Show(form);
    EXPECT_EQ(form.findChild<QTabWidget*>("pcMain")->currentIndex(), 0);
    EXPECT_EQ(form.findChild<QObject*>("od")->property("InitialDir"), "/home/ala/programy");
    EXPECT_EQ(form.findChild<QObject*>("odPict")->property("InitialDir"), "/home/ala/obrazki");
    EXPECT_EQ(form.findChild<QWidget*>("PanelRight")->width(), 350);
}

// "Kopie zapasowe" on the configuration tab: the list, the preview and "Przywróć".
TEST_F(MainFormTest, TheBackupsWindowListsPreviewsAndRestores) {
    WriteData({tkKey});
    WriteData({tkKey, tkKoment}); // replaced once: one backup
    zk::datafile::KeepBackup(Dat());
    WriteData({tkEvent});
    ScriptedQuestions q;
    TMainForm form({&q}, NoZorv());
    Show(form);
    ASSERT_EQ(form.Dane().Pol.size(), 1);
    bool done = false;
    AnswerNextModal<TKopieForm>(
        [](TKopieForm* d) {
            EXPECT_EQ(d->windowTitle(), "Kopie zapasowe");
            ASSERT_EQ(d->lvKopie->topLevelItemCount(), 1);
            EXPECT_EQ(d->lvKopie->topLevelItem(0)->text(2), "2");
            // The backup's commands, its configuration below them.
            ASSERT_EQ(d->lvPodglad->topLevelItemCount(), 2);
            EXPECT_TRUE(d->lvPodglad->topLevelItem(0)->text(1).startsWith("Key [")) << d->lvPodglad->topLevelItem(0)->text(1).toStdString();
            EXPECT_TRUE(d->lvPodglad->topLevelItem(1)->text(1).startsWith("Comment [")) << d->lvPodglad->topLevelItem(1)->text(1).toStdString();
            EXPECT_TRUE(d->mPodglad->toPlainText().startsWith("Konfiguracja:\n")) << d->mPodglad->toPlainText().toStdString();
            d->bbPrzywroc->click();
        },
        &done);
    form.findChild<QPushButton*>("bbKonf_Kopie")->click();
    ASSERT_TRUE(done);
    EXPECT_EQ(form.Dane().Pol.size(), 2);
    EXPECT_TRUE(form.Zmod());
    EXPECT_EQ(form.Model()->rowCount(), 2);
}

// A backups' place that is not the program's own folder: nothing of it is listed, and the window
// says why, naming the place, instead of an empty list.
TEST_F(MainFormTest, TheBackupsWindowSaysWhyItListsNothing) {
    WriteData({tkKey});
    const QString place = Dat() + ".kopie";
    const QString native = QDir::toNativeSeparators(place);
    const QString backupName = "/zorv.dat.20200101-000000-001";
    const QByteArray backup =
        zk::datafile::DataFileBytes(TWszystkieDane{{}, {zk::model::NewCommand(tkEvent)}});
    const auto writeFile = [](const QString& path, const QByteArray& bytes) {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    };
    const auto ownFolder = [&](const QString& path) {
        return QDir().mkdir(path) &&
               QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner) &&
               writeFile(path + backupName, backup);
    };
    struct Case {
        const char* name;
        std::function<bool()> plant;
        int listed;
        QString said; // empty: the text of no backups yet
    };
    const Case cases[] = {
        {"our own folder", [&] { return ownFolder(place); }, 1, {}},
        {"nothing yet", [] { return true; }, 0, {}},
        {"a link to a folder of ours",
         [&] { return ownFolder(dir.path() + "/inne") && QFile::link(dir.path() + "/inne", place); }, 0,
         "\"" + native + "\": to dowiązanie symboliczne, a nie folder"},
        {"a file", [&] { return writeFile(place, backup); }, 0, "\"" + native + "\": to nie jest folder"},
        {"a folder others can change",
         [&] { return ownFolder(place) && ::chmod(QFile::encodeName(place).constData(), 0777) == 0; }, 0,
         "\"" + native + "\": folder mogą zmieniać inni użytkownicy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(dir.path() + "/inne").removeRecursively();
        QFile::remove(place);
        QDir(place).removeRecursively();
        ASSERT_TRUE(c.plant());
        TKopieForm kopie(Dat());
        const auto* label = kopie.findChild<QLabel*>("lBrakKopii");
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(kopie.lvKopie->topLevelItemCount(), c.listed);
        EXPECT_EQ(label->isHidden(), c.listed > 0);
        if (c.listed > 0)
            continue;
        const QString expected =
            c.said.isEmpty()
                ? QStringLiteral("Nie ma jeszcze kopii zapasowych: powstają przy każdym zapisie.")
                : "Nie można pokazać kopii zapasowych pliku \"" + QDir::toNativeSeparators(Dat()) +
                      "\": " + c.said + ".";
        EXPECT_EQ(label->text().toStdString(), expected.toStdString());
        EXPECT_FALSE(kopie.bbPrzywroc->isEnabled());
    }
}

// The title carries Qt's modified marker exactly while there are unsaved changes; the status line
// names the file, says Zorv does not run, and after each save tells its time.
TEST_F(MainFormTest, TheTitleMarksUnsavedChangesAndTheStatusLineTellsEverySave) {
    WriteData({tkKoment});
    ScriptedQuestions q;
    TMainForm form({&q}, NoZorv());
    Show(form);
    QTime now(14, 3, 5);
    form.Status()->SetClock([&now] { return now; });
    auto title = [&] { return form.windowHandle()->title(); };
    EXPECT_EQ(form.windowTitle(), "ZorvKonf[*]");
    EXPECT_EQ(title(), "ZorvKonf");
    EXPECT_EQ(form.Status()->FileText(),
              "Edytowany plik: " + QDir::toNativeSeparators(Dat()) + "; Zorv nie działa");
    ClickItem(form, form.Model()->FindCommandNode(0));
    auto* edit = form.findChild<QLineEdit*>("e_koment_Tekst");
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    QTest::keyClicks(edit, "abc");
    EXPECT_TRUE(form.isWindowModified());
    EXPECT_EQ(title(), "ZorvKonf*");
    // Undone to the file's state: no marker; done again: the marker is back.
    form.Ops().Undo();
    EXPECT_EQ(title(), "ZorvKonf");
    form.Ops().Redo();
    EXPECT_EQ(title(), "ZorvKonf*");
    QTest::mouseClick(Button(form, "aZapisz"), Qt::LeftButton);
    EXPECT_EQ(title(), "ZorvKonf");
    EXPECT_EQ(form.Status()->SavedText(), "Zapisano o 14:03:05; Zorv nie działa");
    // The next save tells its own time; a save that fails leaves the last one's line.
    ASSERT_TRUE(form.Ops().EditConfig([](TKonfiguracja& k) { k.ok_Pokazuj = !k.ok_Pokazuj; }));
    EXPECT_EQ(title(), "ZorvKonf*");
    now = QTime(23, 59, 58);
    ASSERT_TRUE(form.SaveData());
    EXPECT_EQ(form.Status()->SavedText(), "Zapisano o 23:59:58; Zorv nie działa");
    ASSERT_TRUE(form.Ops().EditConfig([](TKonfiguracja& k) { k.ok_Pokazuj = !k.ok_Pokazuj; }));
    ASSERT_TRUE(QFile::remove(Dat()));
    ASSERT_TRUE(QDir().mkdir(Dat()));
    now = QTime(0, 0, 1);
    EXPECT_FALSE(form.SaveData());
    EXPECT_EQ(form.Status()->SavedText(), "Zapisano o 23:59:58; Zorv nie działa");
    EXPECT_EQ(title(), "ZorvKonf*");
    q.yesNoCancel = {Questions::Answer::No};
    EXPECT_TRUE(form.close());
}

// At the usual window size every item of the tool bar has its own button, in the bar's order;
// none waits in the "»" menu.
TEST_F(MainFormTest, AtTheUsualSizeEveryToolBarItemHasAVisibleButton) {
    ScriptedQuestions q;
    TMainForm form({&q}, NoZorv());
    Show(form);
    ASSERT_EQ(form.size(), QSize(760, 520));
    auto* bar = form.findChild<QToolBar*>("ToolBarTV");
    ASSERT_NE(bar, nullptr);
    int left = -1;
    int items = 0;
    for (QAction* a : bar->actions()) {
        if (a->isSeparator())
            continue;
        ++items;
        QWidget* button = bar->widgetForAction(a);
        ASSERT_NE(button, nullptr) << a->text().toStdString();
        EXPECT_TRUE(button->isVisible()) << a->text().toStdString();
        // Inside the bar and the window, left to right in the order of the actions.
        const QRect r(button->mapTo(&form, QPoint(0, 0)), button->size());
        EXPECT_TRUE(form.rect().contains(r)) << a->text().toStdString();
        EXPECT_GT(r.left(), left) << a->text().toStdString();
        left = r.left();
    }
    EXPECT_EQ(items, 19);
    auto* more = bar->findChild<QToolButton*>("qt_toolbar_ext_button");
    EXPECT_TRUE(!more || !more->isVisible());
}

// How far the icon stands out from the bar: the largest grey-level difference from `back` of a
// pixel laid over it.
int IconContrast(const QIcon& icon, QIcon::Mode mode, const QColor& back) {
    const QImage img = icon.pixmap(QSize(16, 16), mode).toImage().convertToFormat(QImage::Format_ARGB32);
    const int bg = qGray(back.rgb());
    int most = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb px = img.pixel(x, y);
            const int shown = (qGray(px) * qAlpha(px) + bg * (255 - qAlpha(px))) / 255;
            most = std::max(most, std::abs(shown - bg));
        }
    return most;
}

// Every painted icon of the tool bar stands out from the bar, on the usual palette and on a dark
// one (painted again when the palette changes), and its disabled look is clearly fainter.
TEST_F(MainFormTest, ToolBarIconsStandOutOnLightAndDarkPalettesAndLookDisabled) {
    ScriptedQuestions q;
    TMainForm form({&q}, NoZorv());
    Show(form);
    auto* bar = form.findChild<QToolBar*>("ToolBarTV");
    ASSERT_NE(bar, nullptr);
    QPalette dark;
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        dark.setColor(group, QPalette::Window, QColor(45, 45, 48));
        dark.setColor(group, QPalette::Button, QColor(45, 45, 48));
        dark.setColor(group, QPalette::Base, QColor(30, 30, 30));
        dark.setColor(group, QPalette::WindowText, QColor(230, 230, 230));
        dark.setColor(group, QPalette::ButtonText, QColor(230, 230, 230));
        dark.setColor(group, QPalette::Text, QColor(230, 230, 230));
    }
    QPalette light;
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        light.setColor(group, QPalette::Window, QColor(239, 239, 239));
        light.setColor(group, QPalette::WindowText, QColor(0, 0, 0));
    }
    for (const auto& [name, palette] : {std::pair{"light", light}, std::pair{"dark", dark}}) {
        SCOPED_TRACE(name);
        form.setPalette(palette);
        const QColor back = bar->palette().color(QPalette::Active, QPalette::Window);
        int icons = 0;
        for (QAction* a : bar->actions()) {
            if (a->isSeparator())
                continue;
            ++icons;
            const int normal = IconContrast(a->icon(), QIcon::Normal, back);
            const int disabled = IconContrast(a->icon(), QIcon::Disabled, back);
            EXPECT_GE(normal, 80) << a->text().toStdString();
            EXPECT_LE(disabled * 10, normal * 6) << a->text().toStdString();
        }
        EXPECT_EQ(icons, 19);
    }
}

// Ctrl+S saves, on whichever tab the user is.
TEST_F(MainFormTest, CtrlSSavesFromEveryTab) {
    WriteData({tkKey});
    ScriptedQuestions q;
    TMainForm form({&q}, NoZorv());
    Show(form);
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    for (int tab : {1, 0, 2}) {
        form.findChild<QTabWidget*>("pcMain")->setCurrentIndex(tab);
        ASSERT_TRUE(form.Ops().EditConfig([tab](TKonfiguracja& k) { k.ok_Ust.margines.X = tab + 1; }));
        ASSERT_TRUE(form.Zmod());
        QTest::keyClick(&form, Qt::Key_S, Qt::ControlModifier);
        EXPECT_FALSE(form.Zmod()) << tab;
        EXPECT_EQ(ReadBack().konf.ok_Ust.margines.X, tab + 1) << tab;
    }
}

// At the least window width every tool bar item is a button or in the overflow menu, which then
// holds the last ones, and the tree keeps its least width.
TEST_F(MainFormTest, NarrowWindowKeepsEveryToolBarItemReachable) {
    ScriptedQuestions q;
    TMainForm form({&q}, NoZorv());
    Show(form);
    form.resize(form.minimumSize());
    ASSERT_TRUE(WaitFor([&] { return form.size() == form.minimumSize(); }));
    auto* bar = form.findChild<QToolBar*>("ToolBarTV");
    EXPECT_GE(form.TreePanel()->width(), TMainForm::kTreeMinWidth);
    QStringList shown;
    for (QAction* a : bar->actions())
        if (!a->isSeparator() && bar->widgetForAction(a)->isVisible())
            shown << a->text();
    auto* more = bar->findChild<QToolButton*>("qt_toolbar_ext_button");
    ASSERT_NE(more, nullptr);
    ASSERT_TRUE(more->isVisible());
    QStringList overflow;
    bool done = false;
    AnswerNextPopup<QMenu>(
        [&](QMenu* m) {
            for (QAction* a : m->actions())
                if (!a->isSeparator())
                    overflow << a->text();
            m->close();
        },
        &done);
    QTest::mouseClick(more, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return done; }));
    EXPECT_FALSE(overflow.isEmpty());
    EXPECT_TRUE(overflow.contains("Zapisz")) << overflow.join(", ").toStdString();
    QStringList all;
    for (QAction* a : bar->actions())
        if (!a->isSeparator())
            all << a->text();
    EXPECT_EQ(all.size(), 19);
    EXPECT_EQ(shown + overflow, all);
    // The status line's file part fits, shortened, and still says whether Zorv runs.
    auto* file = form.findChild<QLabel*>("l_StatusPlik");
    ASSERT_NE(file, nullptr);
    ASSERT_TRUE(file->isVisible());
    EXPECT_TRUE(file->text().endsWith("Zorv nie działa")) << file->text().toStdString();
    EXPECT_LE(file->fontMetrics().horizontalAdvance(file->text()), file->contentsRect().width())
        << file->text().toStdString();
}

// The divider between tree and panel moves; a wider window widens the tree, not the panel.
TEST_F(MainFormTest, TheDividerBetweenTreeAndPanelMoves) {
    ScriptedQuestions q;
    TMainForm form({&q}, NoZorv());
    Show(form);
    auto* splitter = form.findChild<QSplitter*>("SplitterPol");
    ASSERT_NE(splitter, nullptr);
    QWidget* panel = form.findChild<QWidget*>("PanelRight");
    EXPECT_EQ(panel->width(), PropertyPanel::kWidth);
    QSplitterHandle* handle = splitter->handle(1);
    const QPoint from = handle->rect().center();
    QTest::mousePress(handle, Qt::LeftButton, {}, from);
    QTest::mouseMove(handle, from + QPoint(-60, 0));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, from + QPoint(-60, 0));
    ASSERT_TRUE(WaitFor([&] { return panel->width() == PropertyPanel::kWidth + 60; })) << panel->width();
    const int tree = form.Tree()->width();
    form.resize(form.width() + 100, form.height());
    ASSERT_TRUE(WaitFor([&] { return form.Tree()->width() == tree + 100; })) << form.Tree()->width();
    EXPECT_EQ(panel->width(), PropertyPanel::kWidth + 60);
    // Never narrower than the least widths, however far the divider is dragged.
    splitter->setSizes({0, 10000});
    EXPECT_GE(splitter->sizes()[0], TMainForm::kTreeMinWidth);
    splitter->setSizes({10000, 0});
    EXPECT_GE(splitter->sizes()[1], PropertyPanel::kMinWidth);
}

} // namespace

namespace {

TEST(MainFormScroll, ANewCommandIsShownWithItsChildren) {
    EnsureApp();
    QTemporaryDir dir;
    TWszystkieDane d;
    for (int i = 0; i < 60; ++i)
        d.Pol.append(zk::model::NewCommand(tkEvent));
    zk::datafile::WriteDataFile(d, dir.path() + "/zorv.dat");
    ScriptedQuestions q;
    zk::editor::test::ScriptedTypes t;
    TMainForm form({&q, &t}, {zk::daemon::ZorvIdMagic, 0, dir.path() + "/zorv.exe"});
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    t.types = {int(tkKey)};
    StructureEdits(form.Ops(), q, t).AddCommand();
    const QModelIndex cmd = form.Model()->FindCommandNode(60);
    ASSERT_GT(form.Model()->rowCount(cmd), 0);
    const QRect view = form.Tree()->viewport()->rect();
    EXPECT_TRUE(view.contains(form.Tree()->visualRect(cmd)));
    EXPECT_TRUE(
        view.contains(form.Tree()->visualRect(form.Model()->index(form.Model()->rowCount(cmd) - 1, 0, cmd))));
}

// ---------------------------------------------------------------- undo, clipboard, search

TEST_F(MainFormTest, UndoAndRedoFromTheKeyboardAndTheToolBarRestoreTheDataAndThePage) {
    WriteData({tkKey, tkKoment});
    const QByteArray loaded = zk::datafile::DataFileBytes(ReadBack());
    ScriptedQuestions q;
    TMainForm form({&q}, NoZorv());
    Show(form);
    auto bytes = [&] { return zk::datafile::DataFileBytes(form.Dane()); };
    // Typing into the comment's edit: one step for all the letters.
    ClickItem(form, form.Model()->FindCommandNode(1));
    auto* edit = form.findChild<QLineEdit*>("e_koment_Tekst");
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    QTest::keyClicks(edit, "Notatka");
    EXPECT_EQ(form.Dane().Pol[1].kl.kom_Tekst, "Notatka");
    const QByteArray typed = bytes();
    // Duplicate with Ctrl+D in the tree; undo it with Ctrl+Z.
    form.Tree()->setFocus();
    QTest::keyClick(form.Tree(), Qt::Key_D, Qt::ControlModifier);
    ASSERT_EQ(form.Dane().Pol.size(), 3);
    EXPECT_EQ(form.Ops().Current(), CommandItem(2));
    QTest::keyClick(form.Tree(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(bytes(), typed);
    QTest::keyClick(form.Tree(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(bytes(), loaded);
    // Back at the file's state: nothing to save; the comment is current and its page shows it.
    EXPECT_FALSE(form.Zmod());
    EXPECT_FALSE(form.Action(UiAction::aZapisz)->isEnabled());
    EXPECT_EQ(form.Ops().Current(), CommandItem(1));
    EXPECT_EQ(edit->text(), "");
    EXPECT_FALSE(form.Action(UiAction::aCofnij)->isEnabled());
    // Redo with Ctrl+Y, then Ctrl+Shift+Z; undo from the tool bar.
    QTest::keyClick(form.Tree(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(edit->text(), "Notatka");
    QTest::keyClick(form.Tree(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(form.Dane().Pol.size(), 3);
    EXPECT_TRUE(form.Zmod());
    QTest::mouseClick(Button(form, "aCofnij"), Qt::LeftButton);
    EXPECT_EQ(bytes(), typed);
    EXPECT_TRUE(q.errors.isEmpty());
}

// A change of the configuration is a step too: undone from another tab, the configuration tab
// shows the value again and comes to the front.
TEST_F(MainFormTest, UndoOfAConfigurationChangeShowsTheConfigurationTab) {
    WriteData({tkKey});
    ScriptedQuestions q;
    TMainForm form({&q}, NoZorv());
    Show(form);
    auto* tabs = form.findChild<QTabWidget*>("pcMain");
    tabs->setCurrentIndex(0);
    auto* show = form.findChild<QCheckBox*>("cb_konfOk_Pok");
    ASSERT_NE(show, nullptr);
    const bool before = show->isChecked();
    QTest::mouseClick(show, Qt::LeftButton, {}, QPoint(8, show->height() / 2)); // on the box
    EXPECT_EQ(form.Dane().konf.ok_Pokazuj, !before);
    EXPECT_TRUE(form.Zmod());
    tabs->setCurrentIndex(1);
    QTest::keyClick(form.Tree(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(form.Dane().konf.ok_Pokazuj, before);
    EXPECT_EQ(show->isChecked(), before);
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_FALSE(form.Zmod());
}

TEST_F(MainFormTest, CopyAndPasteInTheTreeGoThroughTheClipboard) {
    WriteData({tkKey, tkProc});
    ScriptedQuestions q;
    TMainForm form({&q}, NoZorv());
    Show(form);
    ClickItem(form, form.Model()->FindCommandNode(0));
    form.Tree()->setFocus();
    QTest::keyClick(form.Tree(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(QGuiApplication::clipboard()->text().startsWith("<Polecenia>"))
        << QGuiApplication::clipboard()->text().toStdString();
    ClickItem(form, form.Model()->FindCommandNode(1));
    QTest::keyClick(form.Tree(), Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(form.Dane().Pol.size(), 3);
    EXPECT_EQ(form.Dane().Pol[2], form.Dane().Pol[0]);
    EXPECT_EQ(form.Ops().Current(), CommandItem(2));
    // Text that is no fragment: a message, nothing changed.
    QGuiApplication::clipboard()->setText("zakupy: chleb, mleko");
    q.errors.clear();
    QTest::keyClick(form.Tree(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(form.Dane().Pol.size(), 3);
    ASSERT_EQ(q.errors.size(), 1);
    EXPECT_TRUE(q.errors[0].startsWith("Nie można wkleić|Schowek nie zawiera")) << q.errors[0].toStdString();
    // Ctrl+X cuts the current command.
    QTest::keyClick(form.Tree(), Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(form.Dane().Pol.size(), 2);
}

TEST_F(MainFormTest, TheSearchFieldFiltersTheTreeAndEscapeKeepsTheCurrentItem) {
    TWszystkieDane d;
    for (int i = 0; i < 6; ++i) {
        TPolecenie p = zk::model::NewCommand(tkKoment);
        p.kl.kom_Tekst = i % 2 ? QStringLiteral("Łódź %1").arg(i) : QStringLiteral("Kraków %1").arg(i);
        d.Pol.append(p);
    }
    zk::datafile::WriteDataFile(d, Dat());
    ScriptedQuestions q;
    TMainForm form({&q}, NoZorv());
    Show(form);
    ClickItem(form, form.Model()->FindCommandNode(2));
    // Ctrl+F from anywhere in the window goes to the field.
    form.findChild<QTabWidget*>("pcMain")->setCurrentIndex(0);
    QTest::keyClick(&form, Qt::Key_F, Qt::ControlModifier);
    QLineEdit* search = form.SearchField();
    EXPECT_TRUE(search->hasFocus());
    EXPECT_EQ(form.findChild<QTabWidget*>("pcMain")->currentIndex(), 1);
    QTest::keyClicks(search, "lodz");
    // The three matching commands, and the current one, which stays current.
    EXPECT_EQ(form.Model()->rowCount(), 4);
    EXPECT_EQ(form.Ops().Current(), CommandItem(2));
    EXPECT_EQ(form.Tree()->currentIndex(), form.Model()->FindCommandNode(2));
    EXPECT_TRUE(form.Model()->FindCommandNode(3).data(TreeModel::MatchRole).toBool());
    // An operation still acts on the whole list: deleting the current command.
    q.yesNo = {true};
    form.Tree()->setFocus();
    QTest::keyClick(form.Tree(), Qt::Key_Delete);
    EXPECT_EQ(form.Dane().Pol.size(), 5);
    EXPECT_EQ(form.Ops().Current(), CommandItem(2)); // the next command, shown though it is "Łódź 3"
    // Escape in the field clears it; everything is shown again, the current item kept.
    search->setFocus();
    QTest::keyClick(search, Qt::Key_Escape);
    EXPECT_TRUE(search->text().isEmpty());
    EXPECT_EQ(form.Model()->rowCount(), 5);
    EXPECT_EQ(form.Ops().Current(), CommandItem(2));
    // Down goes on to the tree.
    search->setFocus();
    QTest::keyClick(search, Qt::Key_Down);
    EXPECT_TRUE(form.Tree()->hasFocus());
}

// ---------------------------------------------------------------- reading at start

// The start reads the file beside the window: the window answers, the editing tabs wait, and a
// damaged file is reported once it has been read.
TEST_F(MainFormTest, TheFileIsReadBesideTheWindowWhichAnswersMeanwhile) {
    TWszystkieDane d;
    for (int i = 0; i < 3000; ++i)
        d.Pol.append(zk::model::NewCommand(i % 2 ? tkKey : tkEvent));
    zk::datafile::WriteDataFile(d, Dat());
    ScriptedQuestions q;
    {
        TMainForm form({&q}, NoZorv(), nullptr, TMainForm::Loading::Later);
        Show(form);
        form.LoadDataInBackground();
        EXPECT_TRUE(form.Session().Reading());
        EXPECT_FALSE(form.findChild<QSplitter*>("SplitterPol")->isEnabled());
        form.resize(700, 480); // the window takes events while the file is read
        QApplication::processEvents();
        ASSERT_TRUE(WaitFor([&] { return !form.Session().Reading(); }));
        EXPECT_EQ(form.Dane().Pol.size(), 3000);
        EXPECT_EQ(form.Model()->rowCount(), 3000);
        EXPECT_FALSE(form.Zmod());
        EXPECT_TRUE(form.findChild<QSplitter*>("SplitterPol")->isEnabled());
        EXPECT_FALSE(form.findChild<QWidget*>("PanelLoading")->isVisible());
    }
    // Closed while reading: the read ends, nothing is taken.
    {
        TMainForm form({&q}, NoZorv(), nullptr, TMainForm::Loading::Later);
        form.LoadDataInBackground();
    }
    QApplication::processEvents();
    EXPECT_TRUE(q.errors.isEmpty());
    // A damaged file: the same message as ever, after the read, with the file protected.
    QFile f(Dat());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("<ver>0</ver>\r\n<Polecenia>\r\n<0></zly>\r\n");
    f.close();
    TMainForm form({&q}, NoZorv(), nullptr, TMainForm::Loading::Later);
    form.LoadDataInBackground();
    ASSERT_TRUE(WaitFor([&] { return !form.Session().Reading(); }));
    ASSERT_EQ(q.errors.size(), 1);
    EXPECT_TRUE(q.errors[0].contains("jest uszkodzony")) << q.errors[0].toStdString();
    EXPECT_TRUE(form.DataFileProtected());
}

} // namespace
