// Working from the keyboard and the mouse around the property pages: after an add or a type change
// the typing lands in the new item's page; the history keys and the context menu of a page's field
// act on the editor's history; only the left and right buttons act on the tree; the panel's title
// is navy whatever the kind; the browse dialogs take any name.

#include "gui_support.h"

#include "../editor/scripted_questions.h"
#include "editor/main_form.h"
#include "editor/open_dialog.h"
#include "editor/pages/page_table.h"
#include "editor/pages/property_panel.h"
#include "editor/tree_icons.h"
#include "editor/tree_model.h"
#include "editor/tree_view.h"
#include "model/rules.h"
#include "widgets/qx_label.h"

#include <QAction>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QSpinBox>
#include <QStackedWidget>

using namespace zk::editor;
using namespace zk::guitest;
using zk::editor::test::ScriptedClipboard;
using zk::editor::test::ScriptedQuestions;
using zk::editor::test::ScriptedTypes;

namespace {

class PageFocusTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsureApp(); }

    QTemporaryDir dir;
    ScriptedQuestions q;
    ScriptedTypes types;
    ScriptedClipboard clipboard;
    std::unique_ptr<TMainForm> form;

    // The window over `data`, shown and active (so that typing reaches its focus widget).
    void Open(const TWszystkieDane& data) {
        Prompts p;
        p.questions = &q;
        p.types = &types;
        p.clipboard = &clipboard;
        form = std::make_unique<TMainForm>(p,
                                           zk::daemon::TZorvID{zk::daemon::ZorvIdMagic, 0, dir.path() + "/zorv.exe"});
        form->Ops().Load(data);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    const TWszystkieDane& Dane() const { return form->Dane(); }
    static QWidget* Focus() { return QApplication::focusWidget(); }
    template <class W = QWidget> W* Named(const char* name) {
        auto* w = form->findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // Typed on the keyboard: the keys go to whatever has the focus in the active window.
    static void Type(const QString& text) { QTest::keyClicks(static_cast<QWidget*>(nullptr), text); }
    static void Key(Qt::Key key, Qt::KeyboardModifiers mods = {}) {
        QTest::keyClick(static_cast<QWidget*>(nullptr), key, mods);
    }
    bool CanUndo() const { return form->Action(UiAction::aCofnij)->isEnabled(); }
    bool CanRedo() const { return form->Action(UiAction::aPonow)->isEnabled(); }
};

TWszystkieDane KeyCommandWithSetVar() {
    TWszystkieDane data;
    data.Pol.append(zk::model::NewCommand(tkKey));
    data.Pol[0].rozk.clear();
    TRozkaz sv = zk::model::NewAction(trSetVar);
    sv.sv_Nazwa = QStringLiteral("stara");
    sv.sv_Wart = 3;
    data.Pol[0].rozk.append(sv);
    return data;
}

// ---------------------------------------------------------------- focus after an add

// Each add and type change, from the tool bar or the tree's keys, with the focus first somewhere
// else (the search field, the value field of the page shown before): the text typed at once goes
// into the new item's record.
TEST_F(PageFocusTest, TypingRightAfterAnAddOrATypeChangeLandsInTheNewItem) {
    Open(KeyCommandWithSetVar());
    using Reader = QString (*)(const TWszystkieDane&);
    struct Case {
        const char* what;
        TNodeData select;
        const char* focusFirst; // the control that has the focus before, null: the search field
        UiAction action;        // aCofnij stands for the tree's key `key`
        Qt::Key key;
        int type;
        const char* typed;
        Reader read;
    };
    const Case cases[] = {
        {"Procedure command", CommandItem(0), nullptr, UiAction::aDodajPol, Qt::Key_unknown, tkProc, "mojaproc",
         [](const TWszystkieDane& d) { return d.Pol.last().kl.p_Nazwa; }},
        {"Comment command", CommandItem(0), nullptr, UiAction::aDodajPol, Qt::Key_unknown, tkKoment, "uwaga",
         [](const TWszystkieDane& d) { return d.Pol.last().kl.kom_Tekst; }},
        {"IfVar condition", CommandItem(0), nullptr, UiAction::aDodajWar, Qt::Key_unknown, twIfVar, "licznik",
         [](const TWszystkieDane& d) { return d.Pol[0].war.last().iv_Nazwa; }},
        {"IfProgram condition", CommandItem(0), nullptr, UiAction::aDodajWar, Qt::Key_unknown, twIfProgram,
         "/usr/bin/xterm", [](const TWszystkieDane& d) { return d.Pol[0].war.last().ip_Path; }},
        {"SetVar action from the value field", ActionItem(0, 0), "e_sv_Wart", UiAction::aDodajRozk,
         Qt::Key_unknown, trSetVar, "licznik2", [](const TWszystkieDane& d) { return d.Pol[0].rozk.last().sv_Nazwa; }},
        {"Run action", CommandItem(0), nullptr, UiAction::aDodajRozk, Qt::Key_unknown, trRun, "xterm",
         [](const TWszystkieDane& d) { return d.Pol[0].rozk.last().r_Path; }},
        {"action retyped", ActionItem(0, 0), "e_sv_Wart", UiAction::aRozkZmTyp, Qt::Key_unknown, trWriteOnScreen,
         "Ahoj", [](const TWszystkieDane& d) { return d.Pol[0].rozk[0].wos_Tekst; }},
        {"condition retyped", ConditionItem(0, 0), nullptr, UiAction::aWarZmTyp, Qt::Key_unknown, twIPMask,
         "255.0.0.0", [](const TWszystkieDane& d) { return d.Pol[0].war[0].ipm_Maska; }},
        {"command retyped", CommandItem(0), nullptr, UiAction::aPolZmTyp, Qt::Key_unknown, tkProc, "zadanie",
         [](const TWszystkieDane& d) { return d.Pol[0].kl.p_Nazwa; }},
        {"Enter in the tree", CommandItem(1), "tv", UiAction::aCofnij, Qt::Key_Return, tkKoment, "z drzewa",
         [](const TWszystkieDane& d) { return d.Pol[1].kl.kom_Tekst; }},
        {"Insert in the tree", ActionItem(0, 1), "tv", UiAction::aCofnij, Qt::Key_Insert, trSetClprText, "schowek",
         [](const TWszystkieDane& d) { return d.Pol[0].rozk.last().sct_Tekst; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        form->Ops().SelectNode(c.select);
        ASSERT_EQ(form->Ops().Current(), c.select);
        QWidget* before = c.focusFirst ? Named(c.focusFirst) : form->SearchField();
        ASSERT_TRUE(before->isVisible());
        before->setFocus();
        ASSERT_EQ(Focus(), before);
        const TWszystkieDane old = Dane();
        types.types.push_back(c.type);
        if (c.action == UiAction::aCofnij)
            Key(c.key);
        else
            form->Action(c.action)->trigger();
        ASSERT_TRUE(types.AllUsed());
        Type(QString::fromUtf8(c.typed));
        EXPECT_EQ(c.read(Dane()), QString::fromUtf8(c.typed));
        if (c.focusFirst && QByteArray(c.focusFirst) == "e_sv_Wart") {
            EXPECT_EQ(Dane().Pol[0].rozk[0].sv_Wart, old.Pol[0].rozk[0].sv_Wart); // the old value field got nothing
        }
    }
    EXPECT_TRUE(q.errors.isEmpty());
}

// Every type of every kind: the new item's page has the focus on its first control, or, for a page
// with nothing to set, the tree has it.
TEST_F(PageFocusTest, EveryNewItemsPageTakesTheFocus) {
    TWszystkieDane data;
    data.Pol.append(zk::model::NewCommand(tkKey));
    Open(data);
    struct Kind {
        UiAction add;
        TTypNode node;
        int count;
    };
    for (const Kind k : {Kind{UiAction::aDodajPol, tnPol, TTypKlawiszaCount},
                         Kind{UiAction::aDodajWar, tnWar, TTypWarunkuCount},
                         Kind{UiAction::aDodajRozk, tnRozk, TTypRozkazuCount}}) {
        for (int t = 0; t < k.count; ++t) {
            SCOPED_TRACE(QStringLiteral("kind %1 type %2").arg(int(k.node)).arg(t).toStdString());
            form->Ops().SelectNode(CommandItem(0));
            form->SearchField()->setFocus();
            types.types.push_back(t);
            form->Action(k.add)->trigger();
            ASSERT_TRUE(types.AllUsed());
            const pages::PageDef& page = pages::PageFor(k.node, t);
            QWidget* shown = form->findChild<QStackedWidget*>("pc")->currentWidget();
            ASSERT_EQ(form->Ops().CurrentPageIndex(), page.index);
            bool input = false;
            for (const pages::CtlDef& def : page.controls)
                input = input || def.kind != pages::Ctl::Note;
            ASSERT_NE(Focus(), nullptr);
            if (input) {
                EXPECT_TRUE(shown->isAncestorOf(Focus())) << Focus()->objectName().toStdString();
                EXPECT_EQ(Focus(), form->Panel()->FirstControl());
            } else {
                EXPECT_EQ(Focus(), form->Tree());
            }
        }
    }
}

// ---------------------------------------------------------------- the history in the fields

// Ctrl+Z, Ctrl+Y and Ctrl+Shift+Z in a text field, a combo box's field and a spin field act on the
// editor's history exactly as from the tree: the page, "Cofnij" and "Ponów" follow; typing stays one
// step per field; after the page was filled again the keys still work.
TEST_F(PageFocusTest, HistoryKeysInAFieldActOnTheEditorsHistory) {
    TWszystkieDane data;
    data.Pol.append(zk::model::NewCommand(tkKoment));
    data.Pol.append(zk::model::NewCommand(tkEvent));
    data.Pol[1].rozk.append(zk::model::NewAction(trProc));
    data.Pol[1].rozk.append(zk::model::NewAction(trCzekaj));
    Open(data);

    form->Ops().SelectNode(CommandItem(0));
    auto* edit = Named<QLineEdit>("e_koment_Tekst");
    edit->setFocus();
    Type("Notatka");
    ASSERT_EQ(Dane().Pol[0].kl.kom_Tekst, "Notatka");
    EXPECT_TRUE(CanUndo());
    EXPECT_FALSE(CanRedo());
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Dane().Pol[0].kl.kom_Tekst, ""); // the whole typing is one step
    EXPECT_EQ(edit->text(), "");
    EXPECT_FALSE(CanUndo());
    EXPECT_TRUE(CanRedo()); // as after the same undo from the tree
    EXPECT_FALSE(form->Zmod());
    Key(Qt::Key_Z, Qt::ControlModifier); // nothing left: neither history nor the edit changes
    EXPECT_EQ(edit->text(), "");
    EXPECT_TRUE(CanRedo());
    Key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(Dane().Pol[0].kl.kom_Tekst, "Notatka");
    EXPECT_EQ(edit->text(), "Notatka");
    EXPECT_EQ(Focus(), edit);

    // The page filled again (another item and back): its edit's own history is gone, the editor's
    // is not.
    form->Ops().SelectNode(CommandItem(1));
    form->Ops().SelectNode(CommandItem(0));
    edit->setFocus();
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Dane().Pol[0].kl.kom_Tekst, "");
    Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Dane().Pol[0].kl.kom_Tekst, "Notatka");
    // Typing after an undo is a new step of its own.
    Key(Qt::Key_Z, Qt::ControlModifier);
    Type("Inna");
    EXPECT_EQ(Dane().Pol[0].kl.kom_Tekst, "Inna");
    EXPECT_FALSE(CanRedo());
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Dane().Pol[0].kl.kom_Tekst, "");

    // The procedure's name combo and the wait's spin field.
    form->Ops().SelectNode(ActionItem(1, 0));
    auto* combo = Named<QComboBox>("cb_p_Nazwa");
    combo->setFocus();
    ASSERT_TRUE(combo->isVisible());
    Type("proc");
    ASSERT_EQ(Dane().Pol[1].rozk[0].p_Nazwa, "proc");
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Dane().Pol[1].rozk[0].p_Nazwa, "");
    EXPECT_EQ(combo->currentText(), "");
    Key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(combo->currentText(), "proc");

    form->Ops().SelectNode(ActionItem(1, 1));
    auto* spin = Named<QSpinBox>("se_cz_CzasMS");
    ASSERT_TRUE(spin->isVisible());
    const int before = Dane().Pol[1].rozk[1].cz_CzasMS;
    spin->setFocus();
    spin->selectAll();
    Type("250");
    ASSERT_EQ(Dane().Pol[1].rozk[1].cz_CzasMS, 250);
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Dane().Pol[1].rozk[1].cz_CzasMS, before);
    EXPECT_EQ(spin->value(), before);
    Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(spin->value(), 250);
    EXPECT_TRUE(q.errors.isEmpty());
}

// The undo and redo items of a field's context menu are the editor's: enabled as "Cofnij" and
// "Ponów" are, and acting on the history.
TEST_F(PageFocusTest, AFieldsContextMenuUndoesInTheEditorsHistory) {
    TWszystkieDane data;
    data.Pol.append(zk::model::NewCommand(tkKoment));
    Open(data);
    form->Ops().SelectNode(CommandItem(0));
    auto* edit = Named<QLineEdit>("e_koment_Tekst");
    edit->setFocus();
    Type("abc");
    // Opens the menu, records the two items' states and triggers `pick`.
    auto menu = [&](const char* pick, bool* undoOn, bool* redoOn) {
        bool done = false;
        AnswerNextPopup<QMenu>(
            [&](QMenu* m) {
                QAction* chosen = nullptr;
                for (QAction* a : m->actions()) {
                    if (a->objectName() == "edit-undo")
                        *undoOn = a->isEnabled();
                    if (a->objectName() == "edit-redo")
                        *redoOn = a->isEnabled();
                    if (a->objectName() == pick)
                        chosen = a;
                }
                m->close();
                ASSERT_NE(chosen, nullptr) << m->actions().first()->text().toStdString();
                chosen->trigger();
            },
            &done);
        const QPoint at = edit->rect().center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, edit->mapToGlobal(at));
        QApplication::sendEvent(edit, &event);
        EXPECT_TRUE(done);
    };
    bool undoOn = false, redoOn = true;
    menu("edit-undo", &undoOn, &redoOn);
    EXPECT_TRUE(undoOn);
    EXPECT_FALSE(redoOn);
    EXPECT_EQ(Dane().Pol[0].kl.kom_Tekst, "");
    EXPECT_EQ(edit->text(), "");
    EXPECT_TRUE(CanRedo());
    menu("edit-redo", &undoOn, &redoOn);
    EXPECT_FALSE(undoOn);
    EXPECT_TRUE(redoOn);
    EXPECT_EQ(Dane().Pol[0].kl.kom_Tekst, "abc");
    EXPECT_EQ(edit->text(), "abc");
}

// ---------------------------------------------------------------- tree buttons, title

// Only the left and the right button select in the tree; the middle and the extra buttons, pressed
// or double-clicked, do nothing.
TEST_F(PageFocusTest, OnlyTheLeftAndRightButtonsSelectInTheTree) {
    TWszystkieDane data;
    for (TTypKlawisza t : {tkKey, tkEvent, tkProc})
        data.Pol.append(zk::model::NewCommand(t));
    Open(data);
    CommandTreeView* tree = form->Tree();
    auto at = [&](int i) { return tree->visualRect(form->Model()->FindCommandNode(i)).center(); };
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at(0));
    ASSERT_EQ(form->Ops().Current(), CommandItem(0));
    for (Qt::MouseButton b : {Qt::MiddleButton, Qt::BackButton, Qt::ForwardButton}) {
        SCOPED_TRACE(int(b));
        QTest::mouseClick(tree->viewport(), b, {}, at(1));
        QTest::mouseDClick(tree->viewport(), b, {}, at(2));
        EXPECT_EQ(form->Ops().Current(), CommandItem(0));
        EXPECT_EQ(tree->selectedIndex(), form->Model()->FindCommandNode(0));
    }
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at(2));
    EXPECT_EQ(form->Ops().Current(), CommandItem(2));
}

// The title's letters are navy whatever the kind; the kind's colour is its first letter colour.
TEST_F(PageFocusTest, ThePanelsTitleIsNavyForEveryKind) {
    TWszystkieDane data;
    data.Pol.append(zk::model::NewCommand(tkKey));
    data.Pol[0].war.append(zk::model::NewCondition(twIfVar));
    data.Pol[0].rozk.append(zk::model::NewAction(trRun));
    Open(data);
    auto* title = Named<zk::widgets::TQXLabel>("QXLNtbTit");
    const QColor navy(0, 0, 128);
    for (const TNodeData item : {CommandItem(0), ConditionItem(0, 0), ActionItem(0, 0)}) {
        SCOPED_TRACE(int(item.typ));
        form->Ops().SelectNode(item);
        EXPECT_EQ(title->FontColor(), navy);
        EXPECT_EQ(title->KolorLiter1(), KindColor(item.typ));
        // Drawn: navy letters, none in the action's maroon.
        const QImage img = title->grab().toImage().convertToFormat(QImage::Format_RGB32);
        int navyish = 0, maroonish = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QColor c = img.pixelColor(x, y);
                navyish += c.blue() > 90 && c.red() < 50 && c.green() < 50;
                maroonish += c.red() > 90 && c.green() < 50 && c.blue() < 50;
            }
        EXPECT_GT(navyish, 0);
        EXPECT_EQ(maroonish, 0);
    }
}

// ---------------------------------------------------------------- browse dialogs

// The program dialog offers all files first and keeps the executables' filter; the picture
// dialog its bitmaps; both take a name that does not exist.
TEST_F(PageFocusTest, BrowseDialogsListAllFilesFirstAndTakeANameThatDoesNotExist) {
    Open({});
    auto* od = Named<TOpenDialog>("od");
    auto* odPict = Named<TOpenDialog>("odPict");
    QFileDialog programs, pictures;
    od->Prepare(programs, QString());
    odPict->Prepare(pictures, QString());
    EXPECT_EQ(programs.nameFilters(), QStringList({"Wszystkie pliki (*)", "Pliki wykonywalne (*.exe)"}));
    EXPECT_EQ(pictures.nameFilters(), QStringList({"Bitmaps (*.bmp)"}));
    for (QFileDialog* d : {&programs, &pictures}) {
        EXPECT_EQ(d->fileMode(), QFileDialog::AnyFile);
        EXPECT_EQ(d->acceptMode(), QFileDialog::AcceptOpen);
    }

    // Through the real dialog: a name typed into a folder where it does not exist.
    const QString missing = dir.filePath("nie-ma-takiego");
    ASSERT_FALSE(QFile::exists(missing));
    for (TOpenDialog* which : {od, odPict}) {
        SCOPED_TRACE(which->objectName().toStdString());
        bool done = false;
        QString selectedFilter;
        AnswerNextModal<QFileDialog>(
            [&](QFileDialog* d) {
                selectedFilter = d->selectedNameFilter();
                auto* name = d->findChild<QLineEdit*>("fileNameEdit");
                ASSERT_NE(name, nullptr);
                name->setText(missing);
                QTest::keyClick(name, Qt::Key_Return);
                if (d->isVisible())
                    d->reject();
            },
            &done);
        const std::optional<QString> chosen = which->Execute(form.get(), QString());
        ASSERT_TRUE(done);
        EXPECT_EQ(chosen.value_or(QStringLiteral("<nic>")), missing);
        EXPECT_EQ(selectedFilter, which == od ? "Wszystkie pliki (*)" : "Bitmaps (*.bmp)");
    }
}

} // namespace
