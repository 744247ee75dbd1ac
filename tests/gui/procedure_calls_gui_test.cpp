// Procedures kept whole in the real window: a new name typed into the procedure's name field asks
// about its callers when the field is left, "Pokaż wywołania" opens the real callers' list, and
// "Przejdź do procedury" on a CallProc's page goes to the procedure it names.

#include "gui_support.h"

#include "../editor/sample_commands.h"
#include "../editor/scripted_questions.h"
#include "dialogs/wywolania_form.h"
#include "editor/main_form.h"
#include "editor/operations.h"
#include "editor/tree_model.h"
#include "editor/tree_view.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>

using namespace zk::editor;
using namespace zk::guitest;
using zk::editor::test::ScriptedQuestions;
using zk::editor::test::CallOf;

namespace {

// Builds a QString from UTF-8 text, so expected texts that hold Polish letters and typographic
// quotes compare against strings made the same way as the data's names.
QString Utf(const char* s) {
    return QString::fromUtf8(s);
}

// A Procedure command (tkProc) with the given name and actions, marked expanded like the other
// commands of CallingData.
TPolecenie ProcCommand(const char* name, std::initializer_list<TRozkaz> rozk = {}) {
    TPolecenie p;
    p.kl.typ = tkProc;
    p.kl.p_Nazwa = Utf(name);
    p.rozk = rozk;
    p.expanded = true;
    return p;
}

// "Stara" is called from commands 2 and 4; "inna" from command 2; "pusta" by nothing; command 4
// also calls a procedure that does not exist.
TWszystkieDane CallingData() {
    // Its first call names "stara" in lower case. The rename test expects it to follow "Stara", so
    // callers are matched to a procedure without regard to letter case.
    TPolecenie key;
    key.kl.typ = tkKey;
    key.rozk = {CallOf("stara"), CallOf("inna")};
    key.expanded = true;
    TPolecenie mouse;
    mouse.kl.typ = tkMouse;
    // The call of "brak" comes first, so the call of "STARA" is this command's second action. That
    // is why the callers' list shows "Polecenie 4, rozkaz 2".
    mouse.rozk = {CallOf("brak"), CallOf("STARA")};
    mouse.expanded = true;
    TWszystkieDane d;
    // Indices 0 to 4. The texts the window shows count from 1, so Pol[1] is "Polecenie 2" and
    // Pol[3] is "Polecenie 4".
    d.Pol = {ProcCommand("Stara"), key, ProcCommand("inna"), mouse, ProcCommand("pusta")};
    return d;
}

class ProcedureCallsGuiTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsureApp(); }

    QTemporaryDir dir;
    ScriptedQuestions q;
    std::unique_ptr<TMainForm> form;

    // The window must be active, not just exposed, because the cases leave the name field by Tab
    // and Enter and read the focus.
    void SetUp() override {
        Prompts p;
        p.questions = &q;
        form = std::make_unique<TMainForm>(
            p, zk::daemon::TZorvID{zk::daemon::ZorvIdMagic, 0, dir.path() + "/zorv.exe"});
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        // The data is loaded only once the window is shown and active.
        form->Ops().Load(CallingData());
    }

    EditorOperations& Ops() { return form->Ops(); }
    // The name of action j of command i, both counted from 0.
    QString CallName(int i, int j) { return Ops().Dane().Pol[i].rozk[j].p_Nazwa; }
    // Looks a widget up by its object name. A value-returning function cannot use ASSERT, so a
    // missing widget is an EXPECT failure and a null return.
    template <class W> W* Named(const char* name) {
        auto* w = form->findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
public:
    // A click on the item in the tree, as the user makes it.
    void ClickItem(const TNodeData& item) {
        const QModelIndex idx = form->Model()->FindNode(item);
        ASSERT_TRUE(idx.isValid());
        // The item is scrolled into view first, so that its visual rectangle lies inside the
        // viewport and the click lands on it.
        form->Tree()->scrollTo(idx);
        QTest::mouseClick(form->Tree()->viewport(), Qt::LeftButton, {}, form->Tree()->visualRect(idx).center());
    }
};

TEST_F(ProcedureCallsGuiTest, ANameTypedIntoTheFieldAsksAboutTheCallersWhenTheFieldIsLeft) {
    // Each case is a way of leaving the name field. Enter and Tab keep the procedure current,
    // while a click on command 2 ("inna") makes that command current.
    const struct {
        const char* how;
        std::function<void(ProcedureCallsGuiTest&, QLineEdit*)> leave;
        TNodeData currentAfter;
    } cases[] = {
        {"Enter", [](auto&, QLineEdit* e) { QTest::keyClick(e, Qt::Key_Return); }, CommandItem(0)},
        {"Tab", [](auto&, QLineEdit* e) { QTest::keyClick(e, Qt::Key_Tab); }, CommandItem(0)},
        {"a click in the tree", [](auto& t, QLineEdit*) { t.ClickItem(CommandItem(2)); }, CommandItem(2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        // Reloading restores "Stara" and the original callers after the previous case's redo.
        Ops().Load(CallingData());
        q.asked.clear();
        ClickItem(CommandItem(0));
        auto* name = Named<QLineEdit>("e_p_Nazwa");
        ASSERT_EQ(name->text(), "Stara");
        name->setFocus();
        // The whole name is selected so that the typed "Nowa" replaces it instead of being
        // appended.
        name->selectAll();
        QTest::keyClicks(name, "Nowa");
        EXPECT_TRUE(q.asked.isEmpty()) << "asked while typing";
        EXPECT_EQ(Ops().Dane().Pol[0].kl.p_Nazwa, "Nowa"); // every key is stored at once
        q.yesNo = {true};
        c.leave(*this, name);
        // Two callers are counted: "stara" in Pol[1] and "STARA" in Pol[3]. The calls of "inna"
        // and "brak" do not count.
        EXPECT_EQ(q.asked, QStringList({Utf("Potwierdzenie|Procedurę „Stara” wywołują 2 rozkazy CallProc. "
                                           "Zmienić je na „Nowa”?")}));
        EXPECT_EQ(CallName(1, 0), "Nowa");
        EXPECT_EQ(CallName(3, 1), "Nowa");
        // A call of another procedure in the same command is left as it was.
        EXPECT_EQ(CallName(1, 1), "inna");
        EXPECT_EQ(Ops().Current(), c.currentAfter);
        // The window's undo takes back the name and both callers at once.
        form->Action(UiAction::aCofnij)->trigger();
        EXPECT_EQ(Ops().Dane().Pol[0].kl.p_Nazwa, "Stara");
        EXPECT_EQ(CallName(1, 0), "stara");
        EXPECT_EQ(CallName(3, 1), "STARA");
        // A single undo emptied the history, so the rename and both caller updates form one step.
        // Zmod then reports false again, as after the load.
        EXPECT_FALSE(Ops().History().CanUndo());
        EXPECT_FALSE(form->Zmod());
        // Redo applies the rename to the callers again.
        form->Action(UiAction::aPonow)->trigger();
        EXPECT_EQ(CallName(3, 1), "Nowa");
        EXPECT_TRUE(q.AllUsed());
    }
}

// Each case opens the callers' dialog on a procedure and answers it. The heading's grammar follows
// the count: "wywołują 2 rozkazy", "wywołuje 1 rozkaz", and "nic nie wywołuje" when there are
// none.
TEST_F(ProcedureCallsGuiTest, ShowCallersOpensTheListWhoseChoiceBecomesCurrent) {
    const struct {
        const char* what;
        TNodeData procedure;
        std::function<void(TWywolaniaForm*)> answer;
        const char* heading;
        QStringList listed;
        TNodeData currentAfter;
    } cases[] = {
        {"Enter on the second",
         CommandItem(0),
         [](TWywolaniaForm* d) {
             // Down moves the choice from the first entry to the second before Enter, so the
             // second caller (command 4, action 2) becomes current.
             QTest::keyClick(d->lbWywolania, Qt::Key_Down);
             QTest::keyClick(d->lbWywolania, Qt::Key_Return);
         },
         "Procedurę „Stara” wywołują 2 rozkazy CallProc:",
         {Utf("Polecenie 2, rozkaz 1 (CallProc)"), Utf("Polecenie 4, rozkaz 2 (CallProc)")},
         ActionItem(3, 1)},
        {"a double click on the first",
         CommandItem(0),
         [](TWywolaniaForm* d) {
             // The entry's rectangle is in viewport coordinates, which is why both clicks go to
             // the viewport.
             const QRect r = d->lbWywolania->visualItemRect(d->lbWywolania->item(0));
             // A double click: the first click, then the second as the double click.
             QTest::mouseClick(d->lbWywolania->viewport(), Qt::LeftButton, {}, r.center());
             QTest::mouseDClick(d->lbWywolania->viewport(), Qt::LeftButton, {}, r.center());
         },
         "Procedurę „Stara” wywołują 2 rozkazy CallProc:",
         {Utf("Polecenie 2, rozkaz 1 (CallProc)"), Utf("Polecenie 4, rozkaz 2 (CallProc)")},
         ActionItem(1, 0)},
        {"closed", CommandItem(2), [](TWywolaniaForm* d) { d->bbZamknij->click(); },
         "Procedurę „inna” wywołuje 1 rozkaz CallProc:", {Utf("Polecenie 2, rozkaz 2 (CallProc)")}, CommandItem(2)},
        {"nothing calls it, Enter closes",
         CommandItem(4),
         [](TWywolaniaForm* d) {
             // With no callers the list and the go button are hidden, and Enter on the dialog
             // itself closes it.
             EXPECT_FALSE(d->lbWywolania->isVisible());
             EXPECT_FALSE(d->bbPrzejdz->isVisible());
             QTest::keyClick(d, Qt::Key_Return);
         },
         "Procedury „pusta” nic nie wywołuje.",
         {},
         CommandItem(4)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ClickItem(c.procedure);
        QAction* show = form->Action(UiAction::aPokazWywolania);
        ASSERT_TRUE(show->isEnabled());
        QString heading;
        QStringList listed;
        bool done = false;
        // The handler is registered before the trigger that opens the dialog. done must be true
        // afterwards, so a dialog that never opened fails the case.
        AnswerNextModal<TWywolaniaForm>(
            [&](TWywolaniaForm* d) {
                // The heading and entries are read before the answer acts, since the answer may
                // close the dialog.
                heading = d->l_Wywolania->text();
                for (int k = 0; k < d->lbWywolania->count(); ++k)
                    listed << d->lbWywolania->item(k)->text();
                c.answer(d);
            },
            &done);
        show->trigger();
        ASSERT_TRUE(done);
        EXPECT_EQ(heading, Utf(c.heading));
        EXPECT_EQ(listed, c.listed);
        EXPECT_EQ(Ops().Current(), c.currentAfter);
    }
    // Offered in the tree's menu for procedures only.
    auto* menu = Named<QMenu>("pmTree");
    ASSERT_TRUE(menu->actions().contains(form->Action(UiAction::aPokazWywolania)));
    // A key command and an action are both not procedures, so the action is disabled on them.
    for (const TNodeData& item : {CommandItem(1), ActionItem(1, 0)}) {
        ClickItem(item);
        EXPECT_FALSE(form->Action(UiAction::aPokazWywolania)->isEnabled());
    }
}

TEST_F(ProcedureCallsGuiTest, GoToProcedureSelectsTheProcedureTheCallProcNames) {
    auto* go = Named<QPushButton>("bb_p_Przejdz");
    auto* combo = Named<QComboBox>("cb_p_Nazwa");
    // A name of no procedure: the button is there but cannot be used.
    ClickItem(ActionItem(3, 0));
    EXPECT_TRUE(go->isVisible());
    EXPECT_FALSE(go->isEnabled());
    // The name typed decides, compared as names are.
    const struct {
        const char* typed;
        bool enabled;
    } typing[] = {{"in", false}, {"INNA ", true}, {"innaa", false}, {"pusta", true}};
    for (const auto& t : typing) {
        SCOPED_TRACE(t.typed);
        // Selecting first makes each typed name replace the previous one.
        combo->lineEdit()->selectAll();
        QTest::keyClicks(combo->lineEdit(), t.typed);
        EXPECT_EQ(go->isEnabled(), t.enabled);
    }
    QTest::mouseClick(go, Qt::LeftButton);
    // The last name typed was "pusta", which is Pol[4].
    EXPECT_EQ(Ops().Current(), CommandItem(4));
    // From a caller of the first procedure, with its name in another letter case.
    ClickItem(ActionItem(1, 0));
    ASSERT_TRUE(go->isEnabled());
    QTest::mouseClick(go, Qt::LeftButton);
    EXPECT_EQ(Ops().Current(), CommandItem(0));
    EXPECT_TRUE(q.errors.isEmpty());
    EXPECT_TRUE(q.asked.isEmpty());
}

} // namespace
