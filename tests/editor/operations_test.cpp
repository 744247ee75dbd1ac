// The editing operations over FDane with scripted answers: what each does, what it selects
// afterwards, what a No or a cancel leaves (nothing), and the enabled states of the UI actions.

#include "editor/operations.h"
#include "scripted_questions.h"

#include "model/rules.h"

#include <gtest/gtest.h>

using namespace zk::editor;
using zk::editor::test::ScriptedQuestions;
using Answer = Questions::Answer;

namespace {

// A tree stand-in that records rebuilds and selects by data, reporting back like the real tree.
class RecordingTree : public TreeHost {
public:
    EditorOperations* ops = nullptr;
    int rebuilds = 0;
    bool guardSeenDuringRebuild = false;
    std::optional<TNodeData> selected;

    void RebuildTree() override {
        ++rebuilds;
        guardSeenDuringRebuild = ops->OdswiezamTV();
        selected.reset(); // a rebuild discards the items and with them the selection
        // The tree raises expand events while rebuilding; they must not count as changes.
        ops->SetExpanded(CommandItem(0), false);
    }
    void SelectNode(std::optional<TNodeData> item) override {
        selected = item;
        ops->ShowNode(item);
    }
    std::optional<TNodeData> SelectedData() const override { return selected; }
};

TPolecenie Cmd(TTypKlawisza typ, int nWar, int nRozk) {
    TPolecenie p;
    p.kl.typ = typ;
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

class OperationsTest : public ::testing::Test {
protected:
    TWszystkieDane dane;
    ScriptedQuestions q;
    RecordingTree tree;
    EditorOperations ops{dane, q, &tree};

    OperationsTest() { tree.ops = &ops; }

    void Load(std::initializer_list<TPolecenie> cmds) {
        dane.Pol = TPolecenia(cmds);
        ops.RebuildTree();
        ops.SelectNode(std::nullopt);
        tree.rebuilds = 0;
    }
    void Select(TNodeData d) {
        ops.SelectNode(d);
        ASSERT_EQ(ops.Current(), d);
    }
    // Runs `op`, expecting it to change nothing: data, flag, current item, no rebuild.
    template <class F> void ExpectNoChange(F op) {
        const TWszystkieDane before = dane;
        const auto current = ops.Current();
        const bool zmod = ops.Zmod();
        op();
        EXPECT_EQ(dane, before);
        EXPECT_EQ(ops.Current(), current);
        EXPECT_EQ(ops.Zmod(), zmod);
        EXPECT_EQ(tree.rebuilds, 0);
    }
    void ExpectFinished(std::optional<TNodeData> selected) {
        EXPECT_EQ(tree.rebuilds, 1);
        EXPECT_TRUE(tree.guardSeenDuringRebuild);
        EXPECT_FALSE(ops.OdswiezamTV());
        EXPECT_EQ(ops.Current(), selected);
        EXPECT_EQ(tree.selected, selected);
        EXPECT_TRUE(ops.Zmod());
        EXPECT_TRUE(ops.Actions().aZapisz);
        EXPECT_TRUE(q.AllUsed());
    }
};

// ---------------------------------------------------------------- commands

TEST_F(OperationsTest, AddCommandAppendsTheChosenTypeExpandedAndSelectsIt) {
    struct Case {
        int chosen;
        int unblockActions;
    };
    for (const Case c : {Case{tkKey, 1}, Case{tkMouse, 1}, Case{tkEvent, 0}, Case{tkKoment, 0}}) {
        SCOPED_TRACE(c.chosen);
        Load({Cmd(tkProc, 1, 1)});
        ops.ClearModified();
        q.types = {c.chosen};
        ops.aDodajPolExecute();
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
        EXPECT_EQ(q.typeRequests.back(), std::make_pair(TypeKind::Command, int(tkKey)));
    }
}

TEST_F(OperationsTest, CancelledOrImpossibleTypeChoiceChangesNothing) {
    Load({Cmd(tkKey, 1, 1)});
    Select(CommandItem(0));
    // Cancel, and answers that are no type of the kind (a dialog with nothing selected).
    for (std::optional<int> answer : {std::optional<int>{}, std::optional<int>{-1}, std::optional<int>{8}}) {
        q.types = {answer};
        ExpectNoChange([&] { ops.aDodajPolExecute(); });
        q.types = {answer};
        ExpectNoChange([&] { ops.aPolZmTypExecute(); });
    }
    q.types = {std::optional<int>{7}}; // the last valid trigger type is accepted
    ops.aPolZmTypExecute();
    EXPECT_EQ(dane.Pol[0].kl.typ, tkInterval);
}

TEST_F(OperationsTest, DeleteCommandAsksAndSelectsTheNeighbour) {
    Load({Cmd(tkKey, 0, 0), Cmd(tkEvent, 0, 0), Cmd(tkProc, 0, 0)});
    Select(CommandItem(2));
    q.yesNo = {false};
    ExpectNoChange([&] { ops.aUsunPolExecute(); });
    EXPECT_EQ(q.asked.back(), "Potwierdzenie|Czy chcesz usunąć zaznaczone polecenie?");

    q.yesNo = {true};
    ops.aUsunPolExecute(); // the last of several: the new last one
    ASSERT_EQ(dane.Pol.size(), 2);
    EXPECT_EQ(dane.Pol[1].kl.typ, tkEvent);
    ExpectFinished(CommandItem(1));

    tree.rebuilds = 0;
    Select(CommandItem(0));
    q.yesNo = {true};
    ops.aUsunPolExecute(); // the first: the one that took its index
    ASSERT_EQ(dane.Pol.size(), 1);
    EXPECT_EQ(dane.Pol[0].kl.typ, tkEvent);
    ExpectFinished(CommandItem(0));

    tree.rebuilds = 0;
    q.yesNo = {true};
    ops.aUsunPolExecute(); // the only one: nothing is left current
    EXPECT_TRUE(dane.Pol.isEmpty());
    ExpectFinished(std::nullopt);
    EXPECT_EQ(ops.CurrentPageIndex(), 0);
}

TEST_F(OperationsTest, MoveCommandSwapsWithItsNeighbourAndFollowsIt) {
    Load({Cmd(tkKey, 0, 0), Cmd(tkEvent, 0, 0), Cmd(tkProc, 0, 0)});
    Select(CommandItem(1));
    ops.aPolWGoreExecute();
    EXPECT_EQ(dane.Pol[0].kl.typ, tkEvent);
    EXPECT_EQ(dane.Pol[1].kl.typ, tkKey);
    ExpectFinished(CommandItem(0));
    EXPECT_TRUE(ops.BiezNode().polFirst);
    EXPECT_FALSE(ops.Actions().aPolWGore);
    EXPECT_TRUE(ops.Actions().aPolWDol);

    // The first up and the last down are refused when invoked anyway.
    tree.rebuilds = 0;
    ExpectNoChange([&] { ops.aPolWGoreExecute(); });
    Select(CommandItem(2));
    EXPECT_FALSE(ops.Actions().aPolWDol);
    ExpectNoChange([&] { ops.aPolWDolExecute(); });
    EXPECT_TRUE(q.asked.isEmpty());

    ops.MoveCommand(0, false);
    EXPECT_EQ(dane.Pol[1].kl.typ, tkEvent);
    EXPECT_EQ(ops.Current(), CommandItem(1));
}

TEST_F(OperationsTest, RetypeCommandResetsTheTriggerEvenToTheSameTypeAndKeepsItsItems) {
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
    q.types = {int(tkKey)};
    ops.aPolZmTypExecute();
    EXPECT_EQ(q.typeRequests.back(), std::make_pair(TypeKind::Command, int(tkKey)));
    TKlawisz expected;
    expected.typ = tkKey;
    EXPECT_EQ(dane.Pol[0].kl, expected);
    EXPECT_EQ(dane.Pol[0].war, p.war);
    EXPECT_EQ(dane.Pol[0].rozk, p.rozk);
    ExpectFinished(CommandItem(0));
}

// ---------------------------------------------------------------- conditions

TEST_F(OperationsTest, AddConditionWorksFromAnyItemOfTheCommand) {
    Load({Cmd(tkKey, 0, 0), Cmd(tkKey, 1, 2)});
    Select(ActionItem(1, 1));
    q.types = {int(twIPMask)};
    ops.aDodajWarExecute();
    EXPECT_EQ(q.typeRequests.back(), std::make_pair(TypeKind::Condition, int(twSysKeyDown)));
    ASSERT_EQ(dane.Pol[1].war.size(), 2);
    EXPECT_EQ(dane.Pol[1].war[1], zk::model::NewCondition(twIPMask));
    ExpectFinished(ConditionItem(1, 1));
    EXPECT_EQ(ops.BiezNode().pWar, &dane.Pol[1].war[1]);
    EXPECT_EQ(ops.CurrentPageIndex(), 29);
}

TEST_F(OperationsTest, DeleteConditionSelectsTheElementThatTookItsPlace) {
    Load({Cmd(tkKey, 3, 0)});
    Select(ConditionItem(0, 1));
    q.yesNo = {false};
    ExpectNoChange([&] { ops.aUsunWarExecute(); });
    EXPECT_EQ(q.asked.back(), "Potwierdzenie|Czy chcesz usunąć zaznaczony warunek?");
    q.yesNo = {true};
    ops.aUsunWarExecute();
    ASSERT_EQ(dane.Pol[0].war.size(), 2);
    EXPECT_EQ(dane.Pol[0].war[1].iv_Wart, 2);
    ExpectFinished(ConditionItem(0, 1));
    tree.rebuilds = 0;
    q.yesNo = {true};
    ops.aUsunWarExecute(); // now the last: the new last
    ExpectFinished(ConditionItem(0, 0));
    tree.rebuilds = 0;
    q.yesNo = {true};
    ops.aUsunWarExecute(); // the only one: none
    EXPECT_TRUE(dane.Pol[0].war.isEmpty());
    ExpectFinished(std::nullopt);
}

TEST_F(OperationsTest, RetypeConditionChangesOnlyTheType) {
    TPolecenie p = Cmd(tkKey, 1, 0);
    p.war[0].iv_Nazwa = "x";
    p.war[0].ip_Path = "notepad";
    p.war[0].ikd_Key = {65, 30};
    Load({p});
    Select(ConditionItem(0, 0));
    q.types = {int(twIfProgram)};
    ops.aWarZmTypExecute();
    EXPECT_EQ(q.typeRequests.back(), std::make_pair(TypeKind::Condition, int(twIfVar)));
    TWarunek expected = p.war[0];
    expected.typ = twIfProgram;
    EXPECT_EQ(dane.Pol[0].war[0], expected);
    ExpectFinished(ConditionItem(0, 0));
}

TEST_F(OperationsTest, ClearQuestionsAreAskedEvenForEmptyLists) {
    Load({Cmd(tkKey, 0, 0), Cmd(tkEvent, 2, 2)});
    Select(ActionItem(1, 0));
    q.yesNo = {false};
    ExpectNoChange([&] { ops.aUsunAllWarExecute(); });
    EXPECT_EQ(q.asked.back(), "Potwierdzenie|Czy chcesz usunąć wszystkie warunki z tego polecenia?");
    q.yesNo = {false};
    ExpectNoChange([&] { ops.aUsunAllRozkExecute(); });
    EXPECT_EQ(q.asked.back(), "Potwierdzenie|Czy chcesz usunąć wszystkie rozkazy z tego polecenia?");

    q.yesNo = {true};
    ops.aUsunAllWarExecute();
    EXPECT_TRUE(dane.Pol[1].war.isEmpty());
    EXPECT_EQ(dane.Pol[1].rozk.size(), 2);
    ExpectFinished(CommandItem(1));

    // An empty command: Yes still rebuilds, selects the command and sets the flag.
    Select(CommandItem(0));
    ops.ClearModified();
    tree.rebuilds = 0;
    q.yesNo = {true};
    ops.aUsunAllRozkExecute();
    EXPECT_TRUE(dane.Pol[0].rozk.isEmpty());
    ExpectFinished(CommandItem(0));
}

// ---------------------------------------------------------------- actions

TEST_F(OperationsTest, AddActionAppendsAndTheProcedureRuleRefusesProcInProc) {
    Load({Cmd(tkProc, 0, 1), Cmd(tkKey, 0, 1)});
    Select(CommandItem(0));
    q.types = {int(trProc)};
    ExpectNoChange([&] { ops.aDodajRozkExecute(); });
    EXPECT_EQ(q.typeRequests.back(), std::make_pair(TypeKind::Action, int(trMapKey)));
    ASSERT_EQ(q.errors.size(), 1);
    EXPECT_EQ(q.errors[0], "Błąd|Nie można wywoływać procedur w procedurach!");

    q.types = {int(trRun)}; // other types are fine in a procedure
    ops.aDodajRozkExecute();
    ASSERT_EQ(dane.Pol[0].rozk.size(), 2);
    EXPECT_EQ(dane.Pol[0].rozk[1], zk::model::NewAction(trRun));
    ExpectFinished(ActionItem(0, 1));

    Select(CommandItem(1));
    tree.rebuilds = 0;
    q.types = {int(trProc)}; // CallProc is fine in an ordinary command
    ops.aDodajRozkExecute();
    ASSERT_EQ(dane.Pol[1].rozk.size(), 2);
    EXPECT_EQ(dane.Pol[1].rozk[1].typ, trProc);
    ExpectFinished(ActionItem(1, 1));
    EXPECT_EQ(q.errors.size(), 1);
}

TEST_F(OperationsTest, RetypeActionKeepsFieldsAndObeysTheProcedureRule) {
    TPolecenie p = Cmd(tkProc, 0, 1);
    p.rozk[0].typ = trRun;
    p.rozk[0].r_Path = "C:/prog.exe";
    Load({p});
    Select(ActionItem(0, 0));
    q.types = {int(trProc)};
    ExpectNoChange([&] { ops.aRozkZmTypExecute(); });
    EXPECT_EQ(q.errors.size(), 1);

    q.types = {int(trShowWindow)};
    ops.aRozkZmTypExecute();
    EXPECT_EQ(q.typeRequests.back(), std::make_pair(TypeKind::Action, int(trRun)));
    EXPECT_EQ(dane.Pol[0].rozk[0].typ, trShowWindow);
    ExpectFinished(ActionItem(0, 0));
    q.types = {int(trRun)};
    ops.aRozkZmTypExecute();
    EXPECT_EQ(dane.Pol[0].rozk[0].typ, trRun);
    EXPECT_EQ(dane.Pol[0].rozk[0].r_Path, "C:/prog.exe");
    EXPECT_EQ(ops.CurrentPageIndex(), 5);
}

TEST_F(OperationsTest, DeleteActionSelectsTheNeighbourOrNothing) {
    Load({Cmd(tkKey, 1, 3)});
    Select(ActionItem(0, 0));
    q.yesNo = {false};
    ExpectNoChange([&] { ops.aUsunRozkExecute(); });
    EXPECT_EQ(q.asked.back(), "Potwierdzenie|Czy chcesz usunąć zaznaczony rozkaz?");
    q.yesNo = {true};
    ops.aUsunRozkExecute();
    EXPECT_EQ(dane.Pol[0].rozk[0].sv_Wart, 1);
    ExpectFinished(ActionItem(0, 0));
    Select(ActionItem(0, 1));
    q.yesNo = {true};
    ops.aUsunRozkExecute();
    EXPECT_EQ(ops.Current(), ActionItem(0, 0));
    q.yesNo = {true};
    ops.aUsunRozkExecute();
    EXPECT_TRUE(dane.Pol[0].rozk.isEmpty());
    EXPECT_EQ(ops.Current(), std::nullopt);
    EXPECT_EQ(dane.Pol[0].war.size(), 1);
}

TEST_F(OperationsTest, MoveActionFollowsTheActionAndUpdatesUpDown) {
    Load({Cmd(tkKey, 1, 3)});
    Select(ActionItem(0, 1));
    ops.aRozkWDolExecute();
    EXPECT_EQ(dane.Pol[0].rozk[2].sv_Wart, 1);
    EXPECT_EQ(dane.Pol[0].rozk[1].sv_Wart, 2);
    ExpectFinished(ActionItem(0, 2));
    EXPECT_TRUE(ops.BiezNode().rozkLast);
    EXPECT_FALSE(ops.Actions().aRozkWDol);
    EXPECT_TRUE(ops.Actions().aRozkWGore);
    tree.rebuilds = 0;
    ExpectNoChange([&] { ops.aRozkWDolExecute(); });
    ops.aRozkWGoreExecute();
    ops.aRozkWGoreExecute();
    EXPECT_EQ(dane.Pol[0].rozk[0].sv_Wart, 1);
    EXPECT_EQ(ops.Current(), ActionItem(0, 0));
    EXPECT_FALSE(ops.Actions().aRozkWGore);
    EXPECT_TRUE(ops.Actions().aRozkWDol);
    tree.rebuilds = 0;
    ExpectNoChange([&] { ops.aRozkWGoreExecute(); });
}

TEST_F(OperationsTest, HandlersIgnoreItemsOfTheWrongKindAndStaleIndexes) {
    Load({Cmd(tkKey, 1, 1)});
    Select(ConditionItem(0, 0));
    ExpectNoChange([&] {
        ops.aUsunPolExecute();
        ops.aPolZmTypExecute();
        ops.aUsunRozkExecute();
        ops.aRozkZmTypExecute();
        ops.aRozkWGoreExecute();
        ops.DeleteCommand(1);
        ops.DeleteCondition(0, 1);
        ops.DeleteAction(-1, 0);
        ops.MoveAction(0, 5, true);
        ops.ClearActions(3);
        ops.AddCondition(2);
        ops.RetypeAction(0, 1);
    });
    EXPECT_TRUE(q.asked.isEmpty());
    EXPECT_TRUE(q.typeRequests.empty());
    // With nothing selected, the add handlers that need a command do nothing.
    ops.SelectNode(std::nullopt);
    ExpectNoChange([&] {
        ops.aDodajWarExecute();
        ops.aDodajRozkExecute();
        ops.aUsunAllWarExecute();
    });
    EXPECT_EQ(ops.SelectedCommandIndex(), -1);
}

// ---------------------------------------------------------------- UpdateActions and the flag

TEST_F(OperationsTest, UpdateActionsFollowsItsTable) {
    Load({Cmd(tkKoment, 1, 1), Cmd(tkKey, 1, 2), Cmd(tkEvent, 0, 0)});
    ActionStates none;
    none.aDodajPol = true;
    EXPECT_EQ(ops.Actions(), none);
    ops.SetModified();
    none.aZapisz = none.bbKonf_Zapisz = true;
    EXPECT_EQ(ops.Actions(), none);
    ops.ClearModified();

    struct Case {
        TNodeData item;
        ActionStates expected;
    };
    auto states = [](std::initializer_list<const char*> on) {
        ActionStates s;
        s.aDodajPol = true;
        static const std::vector<std::pair<const char*, bool ActionStates::*>> members{
            {"aUsunPol", &ActionStates::aUsunPol},         {"aPolWGore", &ActionStates::aPolWGore},
            {"aPolWDol", &ActionStates::aPolWDol},         {"aPolZmTyp", &ActionStates::aPolZmTyp},
            {"aDodajWar", &ActionStates::aDodajWar},       {"aUsunWar", &ActionStates::aUsunWar},
            {"aUsunAllWar", &ActionStates::aUsunAllWar},   {"aWarZmTyp", &ActionStates::aWarZmTyp},
            {"aDodajRozk", &ActionStates::aDodajRozk},     {"aUsunRozk", &ActionStates::aUsunRozk},
            {"aUsunAllRozk", &ActionStates::aUsunAllRozk}, {"aRozkWGore", &ActionStates::aRozkWGore},
            {"aRozkWDol", &ActionStates::aRozkWDol},       {"aRozkZmTyp", &ActionStates::aRozkZmTyp},
            {"aMakroKey", &ActionStates::aMakroKey}};
        for (const char* n : on)
            for (auto& [name, member] : members)
                if (std::string_view(name) == n)
                    s.*member = true;
        return s;
    };
    const Case cases[] = {
        // A Comment command: nothing to add, but clearing all is offered.
        {CommandItem(0), states({"aUsunPol", "aPolZmTyp", "aPolWDol", "aUsunAllWar", "aUsunAllRozk"})},
        // Children of a Comment command are not Comment items themselves.
        {ConditionItem(0, 0), states({"aDodajWar", "aDodajRozk", "aMakroKey", "aUsunWar", "aWarZmTyp",
                                      "aUsunAllWar", "aUsunAllRozk"})},
        {CommandItem(1), states({"aUsunPol", "aPolZmTyp", "aPolWGore", "aPolWDol", "aDodajWar", "aDodajRozk",
                                 "aMakroKey", "aUsunAllWar", "aUsunAllRozk"})},
        {CommandItem(2), states({"aUsunPol", "aPolZmTyp", "aPolWGore", "aDodajWar", "aDodajRozk", "aMakroKey",
                                 "aUsunAllWar", "aUsunAllRozk"})},
        {ActionItem(1, 0), states({"aDodajWar", "aDodajRozk", "aMakroKey", "aUsunAllWar", "aUsunAllRozk",
                                   "aUsunRozk", "aRozkZmTyp", "aRozkWDol"})},
        {ActionItem(1, 1), states({"aDodajWar", "aDodajRozk", "aMakroKey", "aUsunAllWar", "aUsunAllRozk",
                                   "aUsunRozk", "aRozkZmTyp", "aRozkWGore"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.item.typ << " " << c.item.iPol << " " << c.item.iRozk << " " << c.item.iWar);
        ops.SelectNode(c.item);
        EXPECT_EQ(ops.Actions(), c.expected);
    }
    // Selecting changed nothing.
    EXPECT_FALSE(ops.Zmod());
    EXPECT_EQ(tree.rebuilds, 0);
}

TEST_F(OperationsTest, ExpandAndCollapseSetTheFlagButARebuildDoesNot) {
    Load({Cmd(tkKey, 1, 1), Cmd(tkEvent, 0, 0)});
    ops.RebuildTree(); // the stand-in tree raises a collapse of command 0 while rebuilding
    EXPECT_TRUE(dane.Pol[0].expanded);
    EXPECT_FALSE(ops.Zmod());
    EXPECT_FALSE(ops.Actions().aZapisz);

    ops.SetExpanded(ConditionItem(0, 0), false); // not a command item
    ops.SetExpanded(CommandItem(5), false);      // stale index
    EXPECT_FALSE(ops.Zmod());

    ops.SetExpanded(CommandItem(1), false);
    EXPECT_FALSE(dane.Pol[1].expanded);
    EXPECT_TRUE(ops.Zmod());
    EXPECT_TRUE(ops.Actions().aZapisz);
    ops.ClearModified();
    ops.SetExpanded(CommandItem(1), true);
    EXPECT_TRUE(dane.Pol[1].expanded);
    EXPECT_TRUE(ops.Zmod());
}

TEST_F(OperationsTest, CurrentItemPointsIntoTheDataAndPagesFollowTheType) {
    TPolecenie p = Cmd(tkInterval, 1, 2);
    p.rozk[1].typ = trCompBlock;
    Load({Cmd(tkKey, 0, 0), p});
    Select(ActionItem(1, 1));
    const TBiezNode& b = ops.BiezNode();
    EXPECT_EQ(b.typ, tnRozk);
    EXPECT_EQ(b.pKl, &dane.Pol[1]);
    EXPECT_EQ(b.pRozk, &dane.Pol[1].rozk[1]);
    EXPECT_EQ(b.pWar, nullptr);
    EXPECT_FALSE(b.polFirst);
    EXPECT_TRUE(b.polLast);
    EXPECT_FALSE(b.rozkFirst);
    EXPECT_TRUE(b.rozkLast);
    EXPECT_EQ(ops.CurrentPageIndex(), 16);
    Select(CommandItem(1));
    EXPECT_EQ(ops.CurrentPageIndex(), 31);
    EXPECT_EQ(ops.BiezNode().pRozk, nullptr);

    // A type outside its enumeration (a newer file) shows the empty page, never a wrong one.
    dane.Pol[1].kl.typ = static_cast<TTypKlawisza>(200);
    EXPECT_EQ(PageIndexFor(dane, CommandItem(1)), 0);
    EXPECT_EQ(PageIndexFor(dane, ActionItem(1, 9)), 0);
    EXPECT_EQ(PageIndexFor(dane, std::nullopt), 0);
}

TEST_F(OperationsTest, WithoutATreeTheOperationsSelectByData) {
    TWszystkieDane d;
    ScriptedQuestions sq;
    EditorOperations plain(d, sq);
    sq.types = {int(tkMouse)};
    plain.aDodajPolExecute();
    EXPECT_EQ(plain.Current(), CommandItem(0));
    sq.types = {int(trCzekaj)};
    plain.aDodajRozkExecute();
    EXPECT_EQ(plain.Current(), ActionItem(0, 1));
    EXPECT_EQ(d.Pol[0].rozk[1].typ, trCzekaj);
    EXPECT_TRUE(plain.Zmod());
}

} // namespace
