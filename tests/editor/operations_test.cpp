// The editing operations over FDane with scripted answers: what each does, what it selects
// afterwards, what a No or a cancel leaves (nothing), and the enabled states of the UI actions.

#include "datafile/fragment.h"
#include "editor/copy_paste.h"
#include "editor/drag_drop.h"
#include "editor/macros.h"
#include "editor/operations.h"
#include "editor/structure_edits.h"
#include "editor/tree_actions.h"
#include "editor/pages/page_table.h"
#include "scripted_questions.h"

#include "editor/tree_model.h"
#include "model/rules.h"

#include <gtest/gtest.h>

using namespace zk::editor;
using zk::editor::test::ScriptedClipboard;
using zk::editor::test::ScriptedQuestions;
using zk::editor::test::ScriptedTypes;
using Answer = Questions::Answer;

namespace {

// A tree stand-in that records rebuilds and selects by data, reporting back like the real tree.
class RecordingTree : public TreeHost {
public:
    // Must point at the fixture's operations before any rebuild or selection, because RebuildTree
    // and SelectNode call back into it; the fixture constructor sets it.
    EditorOperations* ops = nullptr;
    // Counts rebuilds since the last reset. ExpectFinished demands exactly one, so tests zero it
    // before each further operation they check that way.
    int rebuilds = 0;
    int repaints = 0;
    // Holds OdswiezamTV() as read inside the latest rebuild. ExpectFinished requires it true there
    // and false afterwards, so the guard must be raised around the rebuild and lowered once it
    // ends.
    bool guardSeenDuringRebuild = false;
    // The tree's own idea of the selection. ExpectFinished compares it with ops.Current() so that
    // tree and operations are shown to agree.
    std::optional<TNodeData> selected;

    void RebuildTree() override {
        ++rebuilds;
        // Read before the collapse below, so it reflects the guard state the operations set up for
        // the whole rebuild.
        guardSeenDuringRebuild = ops->OdswiezamTV();
        selected.reset(); // a rebuild discards the items and with them the selection
        // The tree raises expand events while rebuilding; they must not count as changes.
        ops->SetExpanded(CommandItem(0), false);
    }
    void RepaintTree() override { ++repaints; }
    // Stores the item, then reports it back through ShowNode, so selecting in the tree also moves
    // the operations' current item.
    void SelectNode(std::optional<TNodeData> item) override {
        selected = item;
        ops->ShowNode(item);
    }
    std::optional<TNodeData> SelectedData() const override { return selected; }
};

// Builds a command whose conditions are IfVar with iv_Wart 0..nWar-1 and whose actions are SetVar
// with sv_Wart 0..nRozk-1. These values identify each element after moves and deletes. For
// example, Cmd(tkKey, 3, 0) has conditions 0, 1, 2; deleting index 1 leaves 0, 2, so
// war[1].iv_Wart becomes 2.
TPolecenie Cmd(TTypKlawisza typ, int nWar, int nRozk) {
    TPolecenie p;
    p.kl.typ = typ;
    // Loaded commands start expanded, which the expand and collapse checks rely on when they see a
    // rebuild leave command 0 expanded.
    p.expanded = true;
    for (int j = 0; j < nWar; ++j) {
        TWarunek w;
        w.typ = twIfVar;
        w.iv_Wart = j;
        p.war.append(w);
    }
    for (int j = 0; j < nRozk; ++j) {
        TRozkaz r;
        r.typ = trSetVar;
        r.sv_Wart = j;
        p.rozk.append(r);
    }
    return p;
}

// Fixture wiring scripted questions, type choices and clipboard, plus the recording tree, to one
// EditorOperations. Handlers run through both StructureEdits (by index) and TreeActions (by
// current item).
class OperationsTest : public ::testing::Test {
protected:
    ScriptedQuestions q;
    ScriptedTypes t;
    ScriptedClipboard clipboard;
    RecordingTree tree;
    // Members are built in declaration order, so ops must come after tree and before edits and
    // actions, which take it by reference at construction.
    EditorOperations ops{&tree};
    StructureEdits edits{ops, q, t};
    TreeActions actions{ops, q, t, clipboard, &tree};
    // A reference to the operations' own data, so every read after a Load or an edit sees the live
    // records and not a copy.
    const TWszystkieDane& dane = ops.Dane();

    // Closes the loop that RecordingTree needs: without it the first rebuild or selection would
    // dereference a null pointer.
    OperationsTest() { tree.ops = &ops; }

    // Loading rebuilds the tree itself, so the counters are zeroed afterwards; otherwise every
    // later ExpectFinished would see two rebuilds.
    void Load(std::initializer_list<TPolecenie> cmds) {
        TWszystkieDane d;
        d.Pol = TPolecenia(cmds);
        ops.Load(d);
        tree.rebuilds = 0;
        tree.repaints = 0;
    }
    // Selects through the operations rather than the tree and checks the current item took the
    // value; a failed check stops only this helper.
    void Select(TNodeData d) {
        ops.SelectNode(d);
        ASSERT_EQ(ops.Current(), d);
    }
    // Runs `op`, expecting it to change nothing: data, flag, current item, no rebuild.
    template <class F> void ExpectNoChange(F op) {
        // Copied by value so the comparison after op() is against the state before it, not against
        // the live data.
        const TWszystkieDane before = dane;
        const auto current = ops.Current();
        const bool zmod = ops.Zmod();
        const int rebuilds = tree.rebuilds;
        op();
        EXPECT_EQ(dane, before);
        EXPECT_EQ(ops.Current(), current);
        EXPECT_EQ(ops.Zmod(), zmod);
        EXPECT_EQ(tree.rebuilds, rebuilds);
    }
    // The common end state of a completed edit: one rebuild with the guard up during it and down
    // after it, the same item current in operations and tree, the modified flag and Save enabled,
    // and every scripted answer consumed.
    void ExpectFinished(std::optional<TNodeData> selected) {
        EXPECT_EQ(tree.rebuilds, 1);
        EXPECT_TRUE(tree.guardSeenDuringRebuild);
        EXPECT_FALSE(ops.OdswiezamTV());
        EXPECT_EQ(ops.Current(), selected);
        EXPECT_EQ(tree.selected, selected);
        EXPECT_TRUE(ops.Zmod());
        EXPECT_TRUE(ops.Actions()[UiAction::aZapisz]);
        EXPECT_TRUE(q.AllUsed());
        EXPECT_TRUE(t.AllUsed());
    }
};

// ---------------------------------------------------------------- commands

TEST_F(OperationsTest, AddCommandAppendsTheChosenTypeExpandedAndSelectsIt) {
    // Key and Mouse commands are created with one unblock action; Event and Comment commands get
    // none.
    struct Case {
        int chosen;
        int unblockActions;
    };
    for (const Case c : {Case{tkKey, 1}, Case{tkMouse, 1}, Case{tkEvent, 0}, Case{tkKoment, 0}}) {
        SCOPED_TRACE(c.chosen);
        Load({Cmd(tkProc, 1, 1)});
        // Clears the flag set by nothing in particular so that ExpectFinished's Zmod check proves
        // this add set it.
        ops.ClearModified();
        t.types = {c.chosen};
        actions.aDodajPolExecute();
        ASSERT_EQ(dane.Pol.size(), 2);
        const TPolecenie& p = dane.Pol[1];
        EXPECT_EQ(p.kl.typ, c.chosen);
        EXPECT_TRUE(p.expanded);
        EXPECT_TRUE(p.war.isEmpty());
        ASSERT_EQ(p.rozk.size(), c.unblockActions);
        if (c.unblockActions) {
            EXPECT_EQ(p.rozk[0], zk::model::NewAction(trUnblockKey));
        }
        ExpectFinished(CommandItem(1));
        // The type request offers tkKey whatever the answer and even though the selected command
        // is a procedure.
        EXPECT_EQ(t.typeRequests.back(), std::make_pair(TypeKind::Command, int(tkKey)));
    }
}

TEST_F(OperationsTest, CancelledOrImpossibleTypeChoiceChangesNothing) {
    Load({Cmd(tkKey, 1, 1)});
    Select(CommandItem(0));
    // Cancel, and answers that are no type of the kind (a dialog with nothing selected).
    for (std::optional<int> answer : {std::optional<int>{}, std::optional<int>{-1}, std::optional<int>{8}}) {
        t.types = {answer};
        ExpectNoChange([&] { actions.aDodajPolExecute(); });
        t.types = {answer};
        ExpectNoChange([&] { actions.aPolZmTypExecute(); });
    }
    // 7 is accepted and lands on tkInterval, as the following check shows, so the bound is
    // inclusive at 7.
    t.types = {std::optional<int>{7}}; // the last valid trigger type is accepted
    actions.aPolZmTypExecute();
    EXPECT_EQ(dane.Pol[0].kl.typ, tkInterval);
}

TEST_F(OperationsTest, DeleteCommandAsksAndSelectsTheNeighbour) {
    Load({Cmd(tkKey, 0, 0), Cmd(tkEvent, 0, 0), Cmd(tkProc, 0, 0)});
    Select(CommandItem(2));
    // A No answer is scripted first; the question text is checked after it to show the handler
    // asked before refusing.
    q.yesNo = {false};
    ExpectNoChange([&] { actions.aUsunPolExecute(); });
    EXPECT_EQ(q.asked.back(), "Potwierdzenie|Czy chcesz usunąć zaznaczone polecenie?");

    q.yesNo = {true};
    actions.aUsunPolExecute(); // the last of several: the new last one
    ASSERT_EQ(dane.Pol.size(), 2);
    EXPECT_EQ(dane.Pol[1].kl.typ, tkEvent);
    ExpectFinished(CommandItem(1));

    // Reset so the next ExpectFinished counts only the delete that follows.
    tree.rebuilds = 0;
    Select(CommandItem(0));
    q.yesNo = {true};
    actions.aUsunPolExecute(); // the first: the one that took its index
    ASSERT_EQ(dane.Pol.size(), 1);
    EXPECT_EQ(dane.Pol[0].kl.typ, tkEvent);
    ExpectFinished(CommandItem(0));

    tree.rebuilds = 0;
    q.yesNo = {true};
    actions.aUsunPolExecute(); // the only one: nothing is left current
    EXPECT_TRUE(dane.Pol.isEmpty());
    ExpectFinished(std::nullopt);
    // With no current item the page index falls back to 0.
    EXPECT_EQ(ops.CurrentPageIndex(), 0);
}

TEST_F(OperationsTest, MoveCommandSwapsWithItsNeighbourAndFollowsIt) {
    Load({Cmd(tkKey, 0, 0), Cmd(tkEvent, 0, 0), Cmd(tkProc, 0, 0)});
    Select(CommandItem(1));
    actions.aPolWGoreExecute();
    EXPECT_EQ(dane.Pol[0].kl.typ, tkEvent);
    EXPECT_EQ(dane.Pol[1].kl.typ, tkKey);
    ExpectFinished(CommandItem(0));
    // After moving to index 0 the current-node record reports it as first, which disables Up and
    // keeps Down enabled.
    EXPECT_TRUE(ops.BiezNode().polFirst);
    EXPECT_FALSE(ops.Actions()[UiAction::aPolWGore]);
    EXPECT_TRUE(ops.Actions()[UiAction::aPolWDol]);

    // The first up and the last down are refused when invoked anyway.
    tree.rebuilds = 0;
    ExpectNoChange([&] { actions.aPolWGoreExecute(); });
    Select(CommandItem(2));
    EXPECT_FALSE(ops.Actions()[UiAction::aPolWDol]);
    ExpectNoChange([&] { actions.aPolWDolExecute(); });
    // Neither move asked a question: moves need no confirmation, unlike deletes.
    EXPECT_TRUE(q.asked.isEmpty());

    // Moving by index through StructureEdits also moves the current item with the command, from 0
    // to 1 here.
    edits.MoveCommand(0, false);
    EXPECT_EQ(dane.Pol[1].kl.typ, tkEvent);
    EXPECT_EQ(ops.Current(), CommandItem(1));
}

TEST_F(OperationsTest, RetypeCommandResetsTheTriggerEvenToTheSameTypeAndKeepsItsItems) {
    // Every trigger field gets a non-default value so that a reset of any of them shows up in the
    // comparison below.
    TPolecenie p = Cmd(tkKey, 2, 3);
    p.kl.DzialajGdyKompBl = true;
    p.kl.k_Key = {112, 59};
    p.kl.dm_Msg = 7;
    p.kl.p_Nazwa = "proc";
    p.kl.kom_Tekst = "text";
    p.kl.i_CzasS = 5;
    p.kl.int_CzasS = 6;
    Load({p});
    Select(CommandItem(0));
    t.types = {int(tkKey)};
    actions.aPolZmTypExecute();
    EXPECT_EQ(t.typeRequests.back(), std::make_pair(TypeKind::Command, int(tkKey)));
    TKlawisz expected;
    expected.typ = tkKey;
    // The whole trigger equals a default one with only typ set, so retyping to the same type still
    // clears every other field while war and rozk stay.
    EXPECT_EQ(dane.Pol[0].kl, expected);
    EXPECT_EQ(dane.Pol[0].war, p.war);
    EXPECT_EQ(dane.Pol[0].rozk, p.rozk);
    ExpectFinished(CommandItem(0));
}

// ---------------------------------------------------------------- conditions

TEST_F(OperationsTest, AddConditionWorksFromAnyItemOfTheCommand) {
    Load({Cmd(tkKey, 0, 0), Cmd(tkKey, 1, 2)});
    // An action of command 1 is current; the new condition still goes to command 1.
    Select(ActionItem(1, 1));
    t.types = {int(twIPMask)};
    actions.aDodajWarExecute();
    // Adding a condition offers twSysKeyDown first, regardless of the selected item.
    EXPECT_EQ(t.typeRequests.back(), std::make_pair(TypeKind::Condition, int(twSysKeyDown)));
    ASSERT_EQ(dane.Pol[1].war.size(), 2);
    EXPECT_EQ(dane.Pol[1].war[1], zk::model::NewCondition(twIPMask));
    ExpectFinished(ConditionItem(1, 1));
    // The current-condition pointer points into the live data, at the appended element.
    EXPECT_EQ(ops.CurrentCondition(), &dane.Pol[1].war[1]);
    EXPECT_EQ(ops.CurrentPageIndex(), 29);
}

TEST_F(OperationsTest, DeleteConditionSelectsTheElementThatTookItsPlace) {
    Load({Cmd(tkKey, 3, 0)});
    Select(ConditionItem(0, 1));
    q.yesNo = {false};
    // The No leaves everything as it was; the asked text shows the handler still put the question.
    ExpectNoChange([&] { actions.aUsunWarExecute(); });
    EXPECT_EQ(q.asked.back(), "Potwierdzenie|Czy chcesz usunąć zaznaczony warunek?");
    q.yesNo = {true};
    actions.aUsunWarExecute();
    ASSERT_EQ(dane.Pol[0].war.size(), 2);
    // The surviving war[1] carries 2, so the old index-2 condition shifted into slot 1, and that
    // slot stays selected.
    EXPECT_EQ(dane.Pol[0].war[1].iv_Wart, 2);
    ExpectFinished(ConditionItem(0, 1));
    tree.rebuilds = 0;
    q.yesNo = {true};
    actions.aUsunWarExecute(); // now the last: the new last
    // With the last of two deleted the selection moves to the new last, index 0.
    ExpectFinished(ConditionItem(0, 0));
    tree.rebuilds = 0;
    q.yesNo = {true};
    actions.aUsunWarExecute(); // the only one: none
    EXPECT_TRUE(dane.Pol[0].war.isEmpty());
    // With no conditions left nothing is current.
    ExpectFinished(std::nullopt);
}

TEST_F(OperationsTest, RetypeConditionChangesOnlyTheType) {
    TPolecenie p = Cmd(tkKey, 1, 0);
    p.war[0].iv_Nazwa = "x";
    p.war[0].ip_Path = "notepad";
    p.war[0].ikd_Key = {65, 30};
    Load({p});
    Select(ConditionItem(0, 0));
    t.types = {int(twIfProgram)};
    actions.aWarZmTypExecute();
    // Retyping offers the condition's current type, twIfVar, as the first choice.
    EXPECT_EQ(t.typeRequests.back(), std::make_pair(TypeKind::Condition, int(twIfVar)));
    TWarunek expected = p.war[0];
    expected.typ = twIfProgram;
    // Only typ differs from the original; iv_Nazwa, ip_Path and ikd_Key survive the retype.
    EXPECT_EQ(dane.Pol[0].war[0], expected);
    ExpectFinished(ConditionItem(0, 0));
}

TEST_F(OperationsTest, ClearQuestionsAreAskedEvenForEmptyLists) {
    Load({Cmd(tkKey, 0, 0), Cmd(tkEvent, 2, 2)});
    // An action of command 1 is current, so the clear operations target command 1.
    Select(ActionItem(1, 0));
    q.yesNo = {false};
    ExpectNoChange([&] { actions.aUsunAllWarExecute(); });
    EXPECT_EQ(q.asked.back(), "Potwierdzenie|Czy chcesz usunąć wszystkie warunki z tego polecenia?");
    q.yesNo = {false};
    ExpectNoChange([&] { actions.aUsunAllRozkExecute(); });
    EXPECT_EQ(q.asked.back(), "Potwierdzenie|Czy chcesz usunąć wszystkie rozkazy z tego polecenia?");

    q.yesNo = {true};
    actions.aUsunAllWarExecute();
    EXPECT_TRUE(dane.Pol[1].war.isEmpty());
    // Clearing conditions leaves actions alone.
    EXPECT_EQ(dane.Pol[1].rozk.size(), 2);
    ExpectFinished(CommandItem(1));

    // An empty command: Yes still rebuilds, selects the command and sets the flag.
    Select(CommandItem(0));
    // The flag and the rebuild count are reset so the next checks show that clearing an already
    // empty list still counts as an edit.
    ops.ClearModified();
    tree.rebuilds = 0;
    q.yesNo = {true};
    actions.aUsunAllRozkExecute();
    EXPECT_TRUE(dane.Pol[0].rozk.isEmpty());
    ExpectFinished(CommandItem(0));
}

// ---------------------------------------------------------------- actions

TEST_F(OperationsTest, AddActionAppendsAndTheProcedureRuleRefusesProcInProc) {
    // Command 0 is a procedure and command 1 an ordinary key command; only the procedure refuses a
    // procedure call.
    Load({Cmd(tkProc, 0, 1), Cmd(tkKey, 0, 1)});
    Select(CommandItem(0));
    t.types = {int(trProc)};
    ExpectNoChange([&] { actions.aDodajRozkExecute(); });
    // Adding an action offers trMapKey first.
    EXPECT_EQ(t.typeRequests.back(), std::make_pair(TypeKind::Action, int(trMapKey)));
    // The refusal shows one error box and, per ExpectNoChange, changes nothing else.
    ASSERT_EQ(q.errors.size(), 1);
    EXPECT_EQ(q.errors[0], "Błąd|Nie można wywoływać procedur w procedurach!");

    t.types = {int(trRun)}; // other types are fine in a procedure
    actions.aDodajRozkExecute();
    ASSERT_EQ(dane.Pol[0].rozk.size(), 2);
    EXPECT_EQ(dane.Pol[0].rozk[1], zk::model::NewAction(trRun));
    ExpectFinished(ActionItem(0, 1));

    Select(CommandItem(1));
    tree.rebuilds = 0;
    t.types = {int(trProc)}; // CallProc is fine in an ordinary command
    actions.aDodajRozkExecute();
    ASSERT_EQ(dane.Pol[1].rozk.size(), 2);
    EXPECT_EQ(dane.Pol[1].rozk[1].typ, trProc);
    ExpectFinished(ActionItem(1, 1));
    // The accepted call in the ordinary command added no error, so the count is still the single
    // earlier one.
    EXPECT_EQ(q.errors.size(), 1);
}

TEST_F(OperationsTest, RetypeActionKeepsFieldsAndObeysTheProcedureRule) {
    TPolecenie p = Cmd(tkProc, 0, 1);
    p.rozk[0].typ = trRun;
    p.rozk[0].r_Path = "C:/prog.exe";
    Load({p});
    Select(ActionItem(0, 0));
    t.types = {int(trProc)};
    // Retyping into a procedure call inside a procedure is refused the same way as adding one.
    ExpectNoChange([&] { actions.aRozkZmTypExecute(); });
    EXPECT_EQ(q.errors.size(), 1);

    t.types = {int(trShowWindow)};
    actions.aRozkZmTypExecute();
    // The request offers the action's current type, trRun, as the first choice.
    EXPECT_EQ(t.typeRequests.back(), std::make_pair(TypeKind::Action, int(trRun)));
    EXPECT_EQ(dane.Pol[0].rozk[0].typ, trShowWindow);
    ExpectFinished(ActionItem(0, 0));
    t.types = {int(trRun)};
    actions.aRozkZmTypExecute();
    EXPECT_EQ(dane.Pol[0].rozk[0].typ, trRun);
    // Retyping trRun to trShowWindow and back keeps r_Path, so a retype only changes typ.
    EXPECT_EQ(dane.Pol[0].rozk[0].r_Path, "C:/prog.exe");
    // The page follows the action type after the retype.
    EXPECT_EQ(ops.CurrentPageIndex(), 5);
}

TEST_F(OperationsTest, DeleteActionSelectsTheNeighbourOrNothing) {
    Load({Cmd(tkKey, 1, 3)});
    Select(ActionItem(0, 0));
    q.yesNo = {false};
    ExpectNoChange([&] { actions.aUsunRozkExecute(); });
    EXPECT_EQ(q.asked.back(), "Potwierdzenie|Czy chcesz usunąć zaznaczony rozkaz?");
    q.yesNo = {true};
    actions.aUsunRozkExecute();
    // The first action was deleted and the one that took index 0 carries sv_Wart 1; it becomes
    // current.
    EXPECT_EQ(dane.Pol[0].rozk[0].sv_Wart, 1);
    ExpectFinished(ActionItem(0, 0));
    Select(ActionItem(0, 1));
    q.yesNo = {true};
    actions.aUsunRozkExecute();
    // Deleting the last of two selects the new last, index 0.
    EXPECT_EQ(ops.Current(), ActionItem(0, 0));
    q.yesNo = {true};
    actions.aUsunRozkExecute();
    EXPECT_TRUE(dane.Pol[0].rozk.isEmpty());
    EXPECT_EQ(ops.Current(), std::nullopt);
    // Deleting actions never touches the command's condition.
    EXPECT_EQ(dane.Pol[0].war.size(), 1);
}

TEST_F(OperationsTest, MoveActionFollowsTheActionAndUpdatesUpDown) {
    Load({Cmd(tkKey, 1, 3)});
    Select(ActionItem(0, 1));
    actions.aRozkWDolExecute();
    // Moving index 1 down swaps it with index 2: values 0, 2, 1, and the selection follows to
    // index 2.
    EXPECT_EQ(dane.Pol[0].rozk[2].sv_Wart, 1);
    EXPECT_EQ(dane.Pol[0].rozk[1].sv_Wart, 2);
    ExpectFinished(ActionItem(0, 2));
    EXPECT_TRUE(ops.BiezNode().rozkLast);
    EXPECT_FALSE(ops.Actions()[UiAction::aRozkWDol]);
    EXPECT_TRUE(ops.Actions()[UiAction::aRozkWGore]);
    tree.rebuilds = 0;
    ExpectNoChange([&] { actions.aRozkWDolExecute(); });
    // Two moves up carry the action with value 1 from index 2 back to index 0.
    actions.aRozkWGoreExecute();
    actions.aRozkWGoreExecute();
    EXPECT_EQ(dane.Pol[0].rozk[0].sv_Wart, 1);
    EXPECT_EQ(ops.Current(), ActionItem(0, 0));
    EXPECT_FALSE(ops.Actions()[UiAction::aRozkWGore]);
    EXPECT_TRUE(ops.Actions()[UiAction::aRozkWDol]);
    tree.rebuilds = 0;
    ExpectNoChange([&] { actions.aRozkWGoreExecute(); });
}

// A condition is current, so handlers for commands and actions must do nothing. The direct index
// calls use out-of-range, negative or wrong-kind indexes.
TEST_F(OperationsTest, HandlersIgnoreItemsOfTheWrongKindAndStaleIndexes) {
    Load({Cmd(tkKey, 1, 1)});
    Select(ConditionItem(0, 0));
    ExpectNoChange([&] {
        actions.aUsunPolExecute();
        actions.aPolZmTypExecute();
        actions.aUsunRozkExecute();
        actions.aRozkZmTypExecute();
        actions.aRozkWGoreExecute();
        edits.DeleteCommand(1);
        edits.DeleteCondition(0, 1);
        edits.DeleteAction(-1, 0);
        edits.MoveAction(0, 5, true);
        edits.ClearActions(3);
        edits.AddCondition(2);
        edits.RetypeAction(0, 1);
    });
    // No question and no type request was made, so the handlers check the item before asking
    // anything.
    EXPECT_TRUE(q.asked.isEmpty());
    EXPECT_TRUE(t.typeRequests.empty());
    // With nothing selected, the add handlers that need a command do nothing.
    ops.SelectNode(std::nullopt);
    ExpectNoChange([&] {
        actions.aDodajWarExecute();
        actions.aDodajRozkExecute();
        actions.aUsunAllWarExecute();
    });
    // With nothing selected the selected command index is -1.
    EXPECT_EQ(actions.SelectedCommandIndex(), -1);
}

// ---------------------------------------------------------------- UpdateActions and the flag

TEST_F(OperationsTest, UpdateActionsFollowsItsTable) {
    Load({Cmd(tkKoment, 1, 1), Cmd(tkKey, 1, 2), Cmd(tkEvent, 0, 0)});
    // Adding a command, pasting and importing are always offered; exporting while there are commands.
    ActionStates none;
    // The base set with no item current and the flag clear.
    none[UiAction::aDodajPol] = none[UiAction::aWklej] = none[UiAction::aImport] = none[UiAction::aEksport] = true;
    EXPECT_EQ(ops.Actions(), none);
    ops.SetModified();
    // A modified flag additionally enables both save actions.
    none[UiAction::aZapisz] = none[UiAction::bbKonf_Zapisz] = true;
    EXPECT_EQ(ops.Actions(), none);
    ops.ClearModified();

    struct Case {
        TNodeData item;
        ActionStates expected;
    };
    // Builds the expected states for an item: the base set plus copy, cut and duplicate, plus the
    // actions listed for that item.
    auto states = [](std::initializer_list<UiAction> on) {
        // With an item current: add and paste, and copy, cut and duplicate of the item.
        ActionStates s;
        for (UiAction id : {UiAction::aDodajPol, UiAction::aWklej, UiAction::aKopiuj, UiAction::aWytnij,
                            UiAction::aPowiel, UiAction::aImport, UiAction::aEksport})
            s[id] = true;
        for (UiAction id : on)
            s[id] = true;
        return s;
    };
    using enum UiAction;
    const Case cases[] = {
        // A Comment command: nothing to add, but clearing all is offered.
        {CommandItem(0), states({aUsunPol, aPolZmTyp, aPolWDol, aUsunAllWar, aUsunAllRozk})},
        // Children of a Comment command are not Comment items themselves.
        {ConditionItem(0, 0),
         states({aDodajWar, aDodajRozk, aMakroKey, aUsunWar, aWarZmTyp, aUsunAllWar, aUsunAllRozk})},
        {CommandItem(1), states({aUsunPol, aPolZmTyp, aPolWGore, aPolWDol, aDodajWar, aDodajRozk, aMakroKey,
                                 aUsunAllWar, aUsunAllRozk})},
        {CommandItem(2), states({aUsunPol, aPolZmTyp, aPolWGore, aDodajWar, aDodajRozk, aMakroKey,
                                 aUsunAllWar, aUsunAllRozk})},
        {ActionItem(1, 0), states({aDodajWar, aDodajRozk, aMakroKey, aUsunAllWar, aUsunAllRozk, aUsunRozk,
                                   aRozkZmTyp, aRozkWDol})},
        {ActionItem(1, 1), states({aDodajWar, aDodajRozk, aMakroKey, aUsunAllWar, aUsunAllRozk, aUsunRozk,
                                   aRozkZmTyp, aRozkWGore})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.item.typ << " " << c.item.iPol << " " << c.item.iRozk << " " << c.item.iWar);
        // Selecting each item recomputes the states; the flag and rebuild checks after the loop
        // show selection alone is no edit.
        ops.SelectNode(c.item);
        EXPECT_EQ(ops.Actions(), c.expected);
    }
    // Selecting changed nothing.
    EXPECT_FALSE(ops.Zmod());
    EXPECT_EQ(tree.rebuilds, 0);
}

TEST_F(OperationsTest, ExpandAndCollapseSetTheFlagButARebuildDoesNot) {
    Load({Cmd(tkKey, 1, 1), Cmd(tkEvent, 0, 0)});
    // The operations raise the guard around this rebuild, so the collapse raised inside
    // RecordingTree::RebuildTree is ignored: command 0 stays expanded and the flag stays clear.
    ops.RebuildTree(); // the stand-in tree raises a collapse of command 0 while rebuilding
    EXPECT_TRUE(dane.Pol[0].expanded);
    EXPECT_FALSE(ops.Zmod());
    EXPECT_FALSE(ops.Actions()[UiAction::aZapisz]);

    // Only command items carry the expanded state; a condition item and a command index past the
    // end are ignored.
    ops.SetExpanded(ConditionItem(0, 0), false); // not a command item
    ops.SetExpanded(CommandItem(5), false);      // stale index
    EXPECT_FALSE(ops.Zmod());

    ops.SetExpanded(CommandItem(1), false);
    EXPECT_FALSE(dane.Pol[1].expanded);
    EXPECT_TRUE(ops.Zmod());
    EXPECT_TRUE(ops.Actions()[UiAction::aZapisz]);
    ops.ClearModified();
    // Expanding counts as a change just as collapsing does.
    ops.SetExpanded(CommandItem(1), true);
    EXPECT_TRUE(dane.Pol[1].expanded);
    EXPECT_TRUE(ops.Zmod());
}

TEST_F(OperationsTest, CurrentItemFindsItsRecordsAndPagesFollowTheType) {
    // Command 1 is an Interval command whose second action is a CompBlock, so the page for the
    // action is chosen by the action type.
    TPolecenie p = Cmd(tkInterval, 1, 2);
    p.rozk[1].typ = trCompBlock;
    Load({Cmd(tkKey, 0, 0), p});
    Select(ActionItem(1, 1));
    const TBiezNode& b = ops.BiezNode();
    EXPECT_EQ(b.typ, tnRozk);
    EXPECT_EQ(ops.CurrentCommand(), &dane.Pol[1]);
    EXPECT_EQ(ops.CurrentAction(), &dane.Pol[1].rozk[1]);
    EXPECT_EQ(ops.CurrentCondition(), nullptr);
    // Command 1 is the last of two commands, and action 1 the last of two actions, so only the
    // last flags are set.
    EXPECT_FALSE(b.polFirst);
    EXPECT_TRUE(b.polLast);
    EXPECT_FALSE(b.rozkFirst);
    EXPECT_TRUE(b.rozkLast);
    EXPECT_EQ(ops.CurrentPageIndex(), 16);
    Select(CommandItem(1));
    // Selecting the command switches to the trigger's page and clears the current action.
    EXPECT_EQ(ops.CurrentPageIndex(), 31);
    EXPECT_EQ(ops.CurrentAction(), nullptr);

    // A type outside its enumeration (a newer file) shows the empty page, never a wrong one.
    TWszystkieDane newer = dane;
    // 200 is outside the trigger enumeration; PageIndexFor must map it to page 0 rather than index
    // into a table.
    newer.Pol[1].kl.typ = static_cast<TTypKlawisza>(200);
    EXPECT_EQ(PageIndexFor(newer, CommandItem(1)), 0);
    // An action index past the end also yields page 0.
    EXPECT_EQ(PageIndexFor(newer, ActionItem(1, 9)), 0);
    EXPECT_EQ(PageIndexFor(dane, std::nullopt), 0);
}

// ---------------------------------------------------------------- the edit path

TEST_F(OperationsTest, AnEditReachesTheLiveDataAndNeverASnapshot) {
    // A copy of the data shares its arrays with the live data until one side is written. A write
    // through a pointer taken before the copy and a read of the model would land in the copy.
    Load({Cmd(tkKey, 1, 2), Cmd(tkProc, 0, 1)});
    Select(ActionItem(0, 1));
    const TWszystkieDane snapshot = dane;
    // The model reads through a pointer to the live data, so its summary text shows whether an
    // edit reached those records.
    TreeModel model(&dane);
    const QModelIndex item = model.FindActionNode(0, 1);
    EXPECT_EQ(model.data(item, TreeModel::SummaryRole).toString(), "'' = 1");

    // EditCurrentAction applies the callback to the current action in place and returns true when
    // an action is current.
    ASSERT_TRUE(ops.EditCurrentAction([](TRozkaz& r) { r.sv_Nazwa = QStringLiteral("licznik"); }));
    EXPECT_EQ(dane.Pol[0].rozk[1].sv_Nazwa, "licznik");
    EXPECT_EQ(model.data(item, TreeModel::SummaryRole).toString(), "'licznik' = 1");
    // The snapshot still holds the empty name, so the write detached the live data from it instead
    // of changing both.
    EXPECT_EQ(snapshot.Pol[0].rozk[1].sv_Nazwa, "");
    EXPECT_NE(snapshot, dane);
    // A field edit repaints once and never rebuilds, since the tree's structure is unchanged.
    EXPECT_EQ(tree.repaints, 1);
    EXPECT_EQ(tree.rebuilds, 0);
    EXPECT_TRUE(ops.Zmod());
    EXPECT_TRUE(ops.Actions()[UiAction::aZapisz]);
}

TEST_F(OperationsTest, AnEditOfTheWrongKindOrDuringShowChangesNothing) {
    Load({Cmd(tkKey, 1, 1)});
    // One callback per record kind; each Edit call accepts only the one matching the current item.
    auto setVar = [](TWarunek& w) { w.iv_Nazwa = QStringLiteral("x"); };
    auto setPath = [](TRozkaz& r) { r.r_Path = QStringLiteral("x"); };
    auto setMsg = [](TKlawisz& k) { k.dm_Msg = 7; };
    // Nothing current: nothing to edit.
    ExpectNoChange([&] {
        EXPECT_FALSE(ops.EditCurrentTrigger(setMsg));
        EXPECT_FALSE(ops.EditCurrentCondition(setVar));
        EXPECT_FALSE(ops.EditCurrentAction(setPath));
    });
    struct Case {
        TNodeData item;
        int accepted; // 0 trigger, 1 condition, 2 action
    };
    for (const Case c : {Case{CommandItem(0), 0}, Case{ConditionItem(0, 0), 1}, Case{ActionItem(0, 0), 2}}) {
        SCOPED_TRACE(c.accepted);
        Load({Cmd(tkKey, 1, 1)});
        Select(c.item);
        // Filling the page must not count as an edit.
        bool editedWhileShown = true;
        // showSettings fires while ShowNode fills the page. Every edit attempted from there must
        // be refused, so filling controls never sets the flag.
        const auto connection = QObject::connect(&ops, &EditorOperations::showSettings, [&] {
            editedWhileShown = ops.EditCurrentTrigger(setMsg) || ops.EditCurrentCondition(setVar) ||
                               ops.EditCurrentAction(setPath) ||
                               ops.EditConfig([](TKonfiguracja& k) { k.ok_Pokazuj = true; });
        });
        // ShowNode on the already selected item leaves data, flag and rebuild count unchanged.
        ExpectNoChange([&] { ops.ShowNode(c.item); });
        QObject::disconnect(connection);
        EXPECT_FALSE(editedWhileShown);
        EXPECT_EQ(tree.repaints, 0);

        // Exactly one of the three edits succeeds, the one matching the item kind; the field
        // checks show the others wrote nothing.
        EXPECT_EQ(ops.EditCurrentTrigger(setMsg), c.accepted == 0);
        EXPECT_EQ(ops.EditCurrentCondition(setVar), c.accepted == 1);
        EXPECT_EQ(ops.EditCurrentAction(setPath), c.accepted == 2);
        EXPECT_EQ(dane.Pol[0].kl.dm_Msg, c.accepted == 0 ? 7 : 0);
        EXPECT_EQ(dane.Pol[0].war[0].iv_Nazwa, c.accepted == 1 ? "x" : "");
        EXPECT_EQ(dane.Pol[0].rozk[0].r_Path, c.accepted == 2 ? "x" : "");
        // The single accepted edit repainted once.
        EXPECT_EQ(tree.repaints, 1);
        EXPECT_TRUE(ops.Zmod());
    }
}

TEST_F(OperationsTest, TheConfigurationIsEditedWithoutTouchingTheTree) {
    Load({Cmd(tkKey, 0, 0)});
    // The configuration belongs to no tree item, so editing it sets the flag without repaint or
    // rebuild.
    ASSERT_TRUE(ops.EditConfig([](TKonfiguracja& k) { k.ok_Ust.CzasWysw = 1500; }));
    EXPECT_EQ(dane.konf.ok_Ust.CzasWysw, 1500);
    EXPECT_TRUE(ops.Zmod());
    EXPECT_EQ(tree.repaints, 0);
    EXPECT_EQ(tree.rebuilds, 0);
}

TEST_F(OperationsTest, LoadReplacesTheDataAndStartsClean) {
    Load({Cmd(tkKey, 1, 1)});
    Select(ActionItem(0, 0));
    ops.SetModified();
    TWszystkieDane other;
    other.Pol = {Cmd(tkEvent, 0, 0), Cmd(tkMouse, 2, 0)};
    // Load replaces the data, rebuilds once, clears the current item and the flag, even though the
    // earlier state was modified.
    ops.Load(other);
    EXPECT_EQ(dane, other);
    EXPECT_EQ(tree.rebuilds, 1);
    EXPECT_FALSE(ops.Current().has_value());
    EXPECT_FALSE(ops.Zmod());
    EXPECT_FALSE(ops.Actions()[UiAction::aZapisz]);
}

TEST_F(OperationsTest, WithoutATreeTheOperationsSelectByData) {
    ScriptedQuestions sq;
    ScriptedTypes st;
    // Built without a tree host; the TreeActions likewise gets no tree, so selection is decided
    // from the data alone.
    EditorOperations plain;
    TreeActions plainActions(plain, sq, st, clipboard);
    const TWszystkieDane& d = plain.Dane();
    st.types = {int(tkMouse)};
    plainActions.aDodajPolExecute();
    // The new Mouse command is created with one unblock action, so the next added action lands at
    // index 1, not 0.
    EXPECT_EQ(plain.Current(), CommandItem(0));
    st.types = {int(trCzekaj)};
    plainActions.aDodajRozkExecute();
    EXPECT_EQ(plain.Current(), ActionItem(0, 1));
    EXPECT_EQ(d.Pol[0].rozk[1].typ, trCzekaj);
    EXPECT_TRUE(plain.Zmod());
}

} // namespace

// ---------------------------------------------------------------- drag and drop, keys

namespace {

// Conditions or actions named by their iv_Wart / sv_Wart.
std::vector<int> Values(const TWarunki& war) {
    // Each condition is identified by its iv_Wart, the value Cmd gave it.
    std::vector<int> v;
    for (const TWarunek& w : war)
        v.push_back(w.iv_Wart);
    return v;
}
// Each action is identified by its sv_Wart.
std::vector<int> Values(const TRozkazy& rozk) {
    std::vector<int> v;
    for (const TRozkaz& r : rozk)
        v.push_back(r.sv_Wart);
    return v;
}
// Each command is identified by its dm_Msg, the name given by Named.
std::vector<int> Values(const TPolecenia& pol) {
    std::vector<int> v;
    for (const TPolecenie& p : pol)
        v.push_back(p.kl.dm_Msg);
    return v;
}
// A ZorvMsg command whose dm_Msg carries a name, so command order can be read after moves.
TPolecenie Named(int name, int nWar, int nRozk) {
    TPolecenie p = Cmd(tkZorvMsg, nWar, nRozk);
    p.kl.dm_Msg = name;
    return p;
}

} // namespace

// A dropped item is inserted before its target. When the source sat above the target in the same
// list, the target index shifts down by one after removal. A drop onto a command, or onto an item
// of the other kind, appends to that command's list. Copy keeps the source in place.
TEST_F(OperationsTest, DroppingConditionsAndActions) {
    struct Case {
        const char* what;
        TNodeData source, target;
        bool copy;
        std::vector<int> war0, war1, rozk0, rozk1;
        TNodeData selected;
    };
    // Command 0: conditions [0, 1, 2], actions [0, 1]; command 1: conditions [0], actions [0, 1].
    const Case cases[] = {
        {"A onto C",
         ConditionItem(0, 0),
         ConditionItem(0, 2),
         false,
         {1, 0, 2},
         {0},
         {0, 1},
         {0, 1},
         ConditionItem(0, 1)},
        {"C onto A",
         ConditionItem(0, 2),
         ConditionItem(0, 0),
         false,
         {2, 0, 1},
         {0},
         {0, 1},
         {0, 1},
         ConditionItem(0, 0)},
        {"Ctrl A onto C",
         ConditionItem(0, 0),
         ConditionItem(0, 2),
         true,
         {0, 1, 0, 2},
         {0},
         {0, 1},
         {0, 1},
         ConditionItem(0, 2)},
        {"action onto its own command",
         ActionItem(0, 0),
         CommandItem(0),
         false,
         {0, 1, 2},
         {0},
         {1, 0},
         {0, 1},
         ActionItem(0, 1)},
        {"condition onto an action of another command",
         ConditionItem(0, 1),
         ActionItem(1, 0),
         false,
         {0, 2},
         {0, 1},
         {0, 1},
         {0, 1},
         ConditionItem(1, 1)},
        {"action onto an action of another command",
         ActionItem(0, 1),
         ActionItem(1, 0),
         false,
         {0, 1, 2},
         {0},
         {0},
         {1, 0, 1},
         ActionItem(1, 0)},
        {"Ctrl action onto a condition",
         ActionItem(1, 1),
         ConditionItem(0, 0),
         true,
         {0, 1, 2},
         {0},
         {0, 1, 1},
         {0, 1},
         ActionItem(0, 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Reloaded for every case. Command 1 is a Comment command and still accepts dropped
        // conditions and actions.
        Load({Cmd(tkKey, 3, 2), Cmd(tkKoment, 1, 2)});
        // Moving condition 0 onto condition 2: removing it leaves 1, 2; inserting before 2 gives
        // 1, 0, 2, and index 1 becomes current.
        DropItem(ops, c.source, c.target, c.copy);
        EXPECT_EQ(Values(dane.Pol[0].war), c.war0);
        EXPECT_EQ(Values(dane.Pol[1].war), c.war1);
        EXPECT_EQ(Values(dane.Pol[0].rozk), c.rozk0);
        EXPECT_EQ(Values(dane.Pol[1].rozk), c.rozk1);
        EXPECT_EQ(ops.Current(), c.selected);
        EXPECT_EQ(tree.rebuilds, 1);
        EXPECT_TRUE(tree.guardSeenDuringRebuild);
        EXPECT_FALSE(ops.OdswiezamTV());
        EXPECT_TRUE(ops.Zmod());
    }
}

// Commands follow the same rule: moving 0 onto 2 gives 1, 0, 2; a copy of 0 onto 2 gives 0, 1, 0,
// 2 with the copy at index 2 current.
TEST_F(OperationsTest, DroppingCommands) {
    struct Case {
        const char* what;
        int source, target;
        bool copy;
        std::vector<int> order;
        int selected;
    };
    const Case cases[] = {
        {"P onto R", 0, 2, false, {1, 0, 2}, 1},
        {"R onto P", 2, 0, false, {2, 0, 1}, 0},
        {"Ctrl P onto R", 0, 2, true, {0, 1, 0, 2}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Load({Named(0, 1, 1), Named(1, 0, 0), Named(2, 0, 0)});
        DropItem(ops, CommandItem(c.source), CommandItem(c.target), c.copy);
        EXPECT_EQ(Values(dane.Pol), c.order);
        EXPECT_EQ(ops.Current(), CommandItem(c.selected));
        EXPECT_FALSE(ops.OdswiezamTV());
    }
    // The copy shares nothing with its source: editing one leaves the other.
    ASSERT_TRUE(ops.EditCurrentTrigger([](TKlawisz& k) { k.dm_Msg = 99; }));
    ops.SelectNode(ActionItem(0, 0));
    ASSERT_TRUE(ops.EditCurrentAction([](TRozkaz& r) { r.sv_Nazwa = QStringLiteral("tylko tu"); }));
    EXPECT_EQ(Values(dane.Pol), std::vector<int>({0, 1, 99, 2}));
    // The copy's action keeps an empty name after the original's action was renamed, so their
    // actions are separate.
    EXPECT_EQ(dane.Pol[2].rozk[0].sv_Nazwa, "");
    const TPolecenie copy = CopyCommand(dane.Pol[0]);
    EXPECT_EQ(copy, dane.Pol[0]);
    // Distinct data pointers for the action array and its strings show CopyCommand shares no
    // storage with its source.
    EXPECT_NE(copy.rozk.constData(), dane.Pol[0].rozk.constData());
    EXPECT_NE(copy.rozk[0].sv_Nazwa.constData(), dane.Pol[0].rozk[0].sv_Nazwa.constData());

    // What changes nothing: a command onto another kind, an item onto itself, no source.
    Load({Named(0, 1, 1), Named(1, 0, 0)});
    ExpectNoChange([&] {
        DropItem(ops, CommandItem(0), ConditionItem(0, 0), false);
        DropItem(ops, CommandItem(1), ActionItem(0, 0), true);
        DropItem(ops, ActionItem(0, 0), ActionItem(0, 0), false);
        DropItem(ops, std::nullopt, CommandItem(0), false);
        // Command index 7 does not exist, so the drop has no target and changes nothing.
        DropItem(ops, CommandItem(0), CommandItem(7), false);
    });
    EXPECT_FALSE(ops.OdswiezamTV());
}

TEST_F(OperationsTest, TheTreesKeyTable) {
    const Qt::KeyboardModifiers none = Qt::NoModifier, ctrl = Qt::ControlModifier;
    // Moves by Ctrl+arrows: commands and actions, not conditions; exactly Ctrl.
    Load({Named(0, 2, 2), Named(1, 0, 0)});
    Select(CommandItem(0));
    // Returns true when the key was handled; Ctrl+Down moves command 0 to index 1 and the
    // selection follows.
    EXPECT_TRUE(actions.TreeKeyDown(Qt::Key_Down, ctrl));
    EXPECT_EQ(Values(dane.Pol), std::vector<int>({1, 0}));
    EXPECT_EQ(ops.Current(), CommandItem(1));
    ExpectNoChange([&] {
        actions.TreeKeyDown(Qt::Key_Down, ctrl);                   // already the last
        actions.TreeKeyDown(Qt::Key_Up, ctrl | Qt::ShiftModifier); // not exactly Ctrl
        actions.TreeKeyDown(Qt::Key_Up, none);                     // the tree's own arrow
        actions.TreeKeyDown(Qt::Key_Up, ctrl | Qt::AltModifier);
    });
    Select(ActionItem(1, 1));
    ExpectNoChange([&] { actions.TreeKeyDown(Qt::Key_Down, ctrl); });
    // Ctrl with the keypad modifier still counts as Ctrl alone and moves the last action up.
    actions.TreeKeyDown(Qt::Key_Up, ctrl | Qt::KeypadModifier);
    EXPECT_EQ(Values(dane.Pol[1].rozk), std::vector<int>({1, 0}));
    Select(ConditionItem(1, 0));
    // Conditions have no key moves; the key is reported as not handled.
    ExpectNoChange([&] { EXPECT_FALSE(actions.TreeKeyDown(Qt::Key_Down, ctrl)); });

    // Insert and keypad +: by the current item, whatever the actions' enabled states.
    Load({Cmd(tkKoment, 0, 0)});
    t.types = {int(tkMouse)};
    // The scripted Mouse answer adds a second command even though none is current.
    EXPECT_TRUE(actions.TreeKeyDown(Qt::Key_Insert, none)); // nothing current: a command
    EXPECT_EQ(dane.Pol.size(), 2);
    Select(CommandItem(0));
    // A Comment command has Add Action disabled, yet keypad + still adds one.
    EXPECT_FALSE(ops.Actions()[UiAction::aDodajRozk]);
    t.types = {int(trRun)};
    actions.TreeKeyDown(Qt::Key_Plus, Qt::KeypadModifier); // a Comment command still gets an action
    EXPECT_EQ(dane.Pol[0].rozk.size(), 1);
    Select(CommandItem(1));
    t.types = {int(twIfVar)};
    // Clearing the selection before the direct add leaves the new condition, at index 0 of command
    // 1, to become current.
    ops.SelectNode(std::nullopt);
    edits.AddCondition(1);
    t.types = {int(twIPMask)};
    // Insert on a condition adds a condition even with Ctrl held.
    actions.TreeKeyDown(Qt::Key_Insert, ctrl); // on a condition: a condition
    EXPECT_EQ(dane.Pol[1].war.size(), 2);
    ExpectNoChange([&] { actions.TreeKeyDown(Qt::Key_Plus, none); }); // the main keyboard's + is no key here

    // Enter retypes; Delete asks first.
    Select(ConditionItem(1, 0));
    t.types = {int(twScreenSaverRunning)};
    // Enter retypes the current condition even with Shift held.
    actions.TreeKeyDown(Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(dane.Pol[1].war[0].typ, twScreenSaverRunning);
    q.yesNo = {false};
    ExpectNoChange([&] { actions.TreeKeyDown(Qt::Key_Delete, none); });
    EXPECT_EQ(q.asked.last(), "Potwierdzenie|Czy chcesz usunąć zaznaczony warunek?");
    q.yesNo = {true};
    // Keypad minus deletes like Delete, after the same question.
    actions.TreeKeyDown(Qt::Key_Minus, Qt::KeypadModifier);
    EXPECT_EQ(dane.Pol[1].war.size(), 1);
    // With nothing current only Insert acts.
    ops.SelectNode(std::nullopt);
    ExpectNoChange([&] {
        actions.TreeKeyDown(Qt::Key_Delete, none);
        actions.TreeKeyDown(Qt::Key_Return, none);
        actions.TreeKeyDown(Qt::Key_Down, ctrl);
    });
    // Every scripted question and type answer was consumed by the key handlers above.
    EXPECT_TRUE(q.AllUsed());
    EXPECT_TRUE(t.AllUsed());
}

TEST_F(OperationsTest, CopyCutAndPasteGoThroughTheClipboard) {
    // The clipboard type used by fragments, checked on copy and requested on paste.
    const QString type = QString::fromLatin1(zk::datafile::kFragmentMimeType);
    Load({Cmd(tkKey, 1, 2), Cmd(tkEvent, 0, 1)});
    const TWszystkieDane loaded = dane;

    // Copy: the selected item's fragment, under the fragment's own type; the data stay.
    Select(ActionItem(0, 1));
    actions.aKopiujExecute();
    EXPECT_EQ(clipboard.sets, 1);
    EXPECT_EQ(clipboard.setType, type);
    ASSERT_TRUE(clipboard.content.has_value());
    // The clipboard holds the fragment text of the selected item, built by CopyItem and
    // FragmentText.
    EXPECT_EQ(*clipboard.content, zk::datafile::FragmentText(*CopyItem(dane, ActionItem(0, 1))));
    EXPECT_EQ(dane, loaded);
    EXPECT_FALSE(ops.Zmod());

    // Paste: after the selected action of its kind, asking the clipboard for the fragment's type.
    Select(ActionItem(1, 0));
    actions.aWklejExecute();
    // Paste asks the clipboard only for the fragment type.
    EXPECT_EQ(clipboard.askedTypes, QStringList{type});
    ASSERT_EQ(dane.Pol[1].rozk.size(), 2);
    // The pasted action equals the copied one and lands after the selected action, at index 1.
    EXPECT_EQ(dane.Pol[1].rozk[1], loaded.Pol[0].rozk[1]);
    ExpectFinished(ActionItem(1, 1));

    // Nothing selected: copy leaves the clipboard alone.
    ops.SelectNode(std::nullopt);
    actions.aKopiujExecute();
    // The set count stays at one: copying with nothing current never writes.
    EXPECT_EQ(clipboard.sets, 1);

    // A clipboard that offers nothing pastes nothing, silently; an empty text is refused with a box.
    Select(CommandItem(0));
    // No content at all is ignored without an error box.
    clipboard.content.reset();
    ExpectNoChange([&] { actions.aWklejExecute(); });
    EXPECT_TRUE(q.errors.isEmpty());
    // An empty string is content, but unreadable, so it is refused with one error box.
    clipboard.content = QString();
    ExpectNoChange([&] { actions.aWklejExecute(); });
    ASSERT_EQ(q.errors.size(), 1);
    EXPECT_EQ(q.errors[0], "Nie można wkleić|Schowek jest pusty albo jego zawartości nie udało się odczytać.");

    // Cut: copied, then deleted without a question, as one step.
    const QString command1 = zk::datafile::FragmentText(*CopyItem(dane, CommandItem(1)));
    const TPolecenie cut = dane.Pol[1];
    // The history size before the cut, to show copy and delete count as a single step.
    const std::size_t steps = ops.History().Size();
    Select(CommandItem(1));
    actions.aWytnijExecute();
    // The clipboard holds command 1's fragment, taken before the delete.
    EXPECT_EQ(clipboard.content, command1);
    EXPECT_EQ(clipboard.sets, 2);
    ASSERT_EQ(dane.Pol.size(), 1);
    EXPECT_EQ(ops.History().Size(), steps + 1);
    EXPECT_TRUE(q.asked.isEmpty());
    // And pasted back after the selected command.
    actions.aWklejExecute();
    ASSERT_EQ(dane.Pol.size(), 2);
    EXPECT_EQ(dane.Pol[1].kl, cut.kl);
    EXPECT_EQ(dane.Pol[1].rozk, cut.rozk);
    EXPECT_EQ(ops.Current(), CommandItem(1));
}

TEST_F(OperationsTest, ARecordedMacroBecomesKeyActionsAfterTheExistingOnes) {
    Load({Cmd(tkKey, 0, 1), Cmd(tkKoment, 0, 0)});
    // Builds one recorded key event with the given code and direction; the other fields are fixed
    // for all events.
    auto key = [](uint32_t vk, bool down) { return TKeyCopyData{TKey{vk, 30}, 0x80, down}; };
    // Left Shift, A, A up, left Shift up; right Alt; a Windows key; a code whose low byte is Shift.
    AppendMacro(ops, 0, {key(0xA0, true), key(0x41, true), key(0x41, false), key(0xA0, false), key(0xA5, true),
                        key(0x5B, true), key(0x1A0, false)});
    const TRozkazy& r = dane.Pol[0].rozk;
    // One existing action plus seven recorded events gives eight actions.
    ASSERT_EQ(r.size(), 8);
    EXPECT_EQ(r[0].typ, trSetVar); // what was there stays in front
    // Expected shape of a special key: a MapSysKey action with the key kind and direction.
    auto sys = [](TTypKeySpec k, TOperMapKey o) {
        TRozkaz a;
        a.typ = trMapSysKey;
        a.sk_TypKeySpec = k;
        a.sk_OperMapKey = o;
        return a;
    };
    // Expected shape of an ordinary key: a MapKey action with the code and direction.
    auto map = [](uint32_t vk, TOperMapKey o) {
        TRozkaz a;
        a.typ = trMapKey;
        a.k_vkCode = vk;
        a.k_OperMapKey = o;
        return a;
    };
    EXPECT_EQ(r[1], sys(ksLShift, tmkDown));
    EXPECT_EQ(r[2], map(0x41, tmkDown));
    EXPECT_EQ(r[3], map(0x41, tmkUp));
    EXPECT_EQ(r[4], sys(ksLShift, tmkUp));
    EXPECT_EQ(r[5], sys(ksRAlt, tmkDown));
    EXPECT_EQ(r[6], map(0x5B, tmkDown));
    // The last event maps to the left Shift release, so special keys are matched on the low byte
    // of the code.
    EXPECT_EQ(r[7], sys(ksLShift, tmkUp));
    // The command stays current after the macro is appended.
    EXPECT_EQ(ops.Current(), CommandItem(0));
    EXPECT_TRUE(ops.Zmod());

    // An empty recording still ends like one; a bad index does nothing.
    Load({Cmd(tkKey, 0, 1)});
    // An empty recording still rebuilds and sets the flag.
    AppendMacro(ops, 0, {});
    EXPECT_EQ(tree.rebuilds, 1);
    EXPECT_TRUE(ops.Zmod());
    ops.ClearModified();
    // Command index 3 does not exist, so nothing changes.
    ExpectNoChange([&] { AppendMacro(ops, 3, {key(0x41, true)}); });
    for (uint8_t vk : {0xA2, 0xA3, 0xA4, 0xA5, 0xA0, 0xA1})
        EXPECT_TRUE(SpecialKeyIndex(vk).has_value()) << int(vk);
    EXPECT_EQ(SpecialKeyIndex(0xA1), int(ksRShift));
    // Only the side-specific codes map to special keys.
    EXPECT_FALSE(SpecialKeyIndex(0x10).has_value()); // plain Shift is no special key
}
