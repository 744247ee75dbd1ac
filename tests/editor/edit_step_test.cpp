// The undo step as a scope: an operation that leaves early keeps its changes in a step of their
// own, steps do not nest, and a closed step changes nothing more.

#include "editor/edit_step.h"
#include "editor/operations.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

using namespace zk::editor;

namespace {

// A tree stand-in that counts rebuilds and selects by data.
class CountingTree : public TreeHost {
public:
    EditorOperations* ops = nullptr;
    int rebuilds = 0;
    std::optional<TNodeData> selected;
    void RebuildTree() override { ++rebuilds; }
    void RepaintTree() override {}
    void SelectNode(std::optional<TNodeData> item) override {
        selected = item;
        ops->ShowNode(item);
    }
    std::optional<TNodeData> SelectedData() const override { return selected; }
};

TPolecenie Named(const QString& text) {
    TPolecenie p;
    p.kl.typ = tkKoment;
    p.kl.kom_Tekst = text;
    TRozkaz r;
    r.typ = trRun;
    r.r_Path = text + QStringLiteral(".exe");
    p.rozk = {r};
    return p;
}

TWszystkieDane Three() {
    TWszystkieDane d;
    d.Pol = {Named("a"), Named("b"), Named("c")};
    return d;
}

// How a test operation ends after its change.
enum class End { Commit, Return, Throw };

// An operation of the test's own: one change through a step, then the given end.
void Operation(EditorOperations& ops, const std::function<void(EditStep&)>& change, End end) {
    EditStep step(ops);
    change(step);
    if (end == End::Throw)
        throw std::runtime_error("stopped");
    if (end == End::Return)
        return;
    step.Finish(CommandItem(0));
}

class EditStepTest : public ::testing::Test {
protected:
    CountingTree tree;
    EditorOperations ops{&tree};

    EditStepTest() { tree.ops = &ops; }
    void Load(const TWszystkieDane& d) {
        ops.Load(d);
        tree.rebuilds = 0;
    }
};

TEST_F(EditStepTest, AnOperationLeavingEarlyKeepsItsChangeInAStepOfItsOwn) {
    const struct {
        const char* what;
        std::function<void(EditStep&)> change;
    } changes[] = {
        {"set", [](EditStep& s) { s.SetCommand(1, Named("B")); }},
        {"change", [](EditStep& s) { s.ChangeCommand(1, [](TPolecenie& p) { p.rozk.clear(); }); }},
        {"insert", [](EditStep& s) { s.InsertCommand(0, Named("new")); }},
        {"remove", [](EditStep& s) { s.RemoveCommand(1); }},
        {"move", [](EditStep& s) { s.MoveCommand(2, 0); }},
        {"replace all", [](EditStep& s) { s.ReplaceCommands({Named("x")}); }},
        {"configuration",
         [](EditStep& s) {
             TKonfiguracja k = s.Dane().konf;
             k.ok_Ust.CzasWysw = 1234;
             s.SetConfig(k);
         }},
        {"two changes",
         [](EditStep& s) {
             s.RemoveCommand(0);
             s.SetCommand(0, Named("B"));
         }},
    };
    for (const End end : {End::Return, End::Throw}) {
        for (const auto& c : changes) {
            SCOPED_TRACE(testing::Message() << c.what << (end == End::Return ? " / return" : " / throw"));
            Load(Three());
            ops.SelectNode(CommandItem(1));
            const TWszystkieDane loaded = ops.Dane();
            if (end == End::Throw)
                EXPECT_THROW(Operation(ops, c.change, end), std::runtime_error);
            else
                Operation(ops, c.change, end);
            const TWszystkieDane early = ops.Dane();
            ASSERT_NE(early, loaded);
            EXPECT_FALSE(ops.StepOpen());
            EXPECT_EQ(ops.History().Size(), 1u);
            EXPECT_TRUE(ops.Zmod());
            // A return lets the tree follow the data; an exception runs nothing more.
            EXPECT_EQ(tree.rebuilds, end == End::Return ? 1 : 0);

            // The next operation is a step of its own.
            Operation(
                ops, [](EditStep& s) { s.SetCommand(0, Named("next")); }, End::Commit);
            EXPECT_EQ(ops.History().Size(), 2u);
            const TWszystkieDane last = ops.Dane();
            ops.Undo();
            EXPECT_EQ(ops.Dane(), early);
            ops.Undo();
            EXPECT_EQ(ops.Dane(), loaded);
            EXPECT_EQ(ops.Current(), CommandItem(1)); // the item current when the step opened
            EXPECT_FALSE(ops.Zmod());
            ops.Redo();
            ops.Redo();
            EXPECT_EQ(ops.Dane(), last);
        }
    }
}

TEST_F(EditStepTest, AStepThatChangedNothingLeavesNoTrace) {
    Load(Three());
    for (const End end : {End::Return, End::Throw}) {
        auto same = [](EditStep& s) {
            s.SetCommand(0, s.Dane().Pol[0]);
            s.MoveCommand(1, 1);
            s.SetConfig(s.Dane().konf);
        };
        if (end == End::Throw)
            EXPECT_THROW(Operation(ops, same, end), std::runtime_error);
        else
            Operation(ops, same, end);
        EXPECT_FALSE(ops.StepOpen());
        EXPECT_EQ(ops.History().Size(), 0u);
        EXPECT_FALSE(ops.Zmod());
        EXPECT_EQ(tree.rebuilds, 0);
    }
    // Committed, the same is no step either, but a completed operation counts as a change.
    Operation(
        ops, [](EditStep& s) { s.SetCommand(0, s.Dane().Pol[0]); }, End::Commit);
    EXPECT_EQ(ops.History().Size(), 0u);
    EXPECT_TRUE(ops.Zmod());
}

TEST_F(EditStepTest, ASecondStepIsRefusedWhileOneIsOpen) {
    Load(Three());
    const TWszystkieDane loaded = ops.Dane();
    {
        EditStep outer(ops);
        outer.SetCommand(0, Named("A"));
        EXPECT_TRUE(ops.StepOpen());
        const TWszystkieDane during = ops.Dane();
        // Another step, and every operation that would open one, is refused before it changes
        // anything; undo and redo wait for the step to close.
        EXPECT_THROW(EditStep inner(ops), std::logic_error);
        EXPECT_THROW(ops.ReplaceData(Three()), std::logic_error);
        EXPECT_THROW(ops.EditConfig([](TKonfiguracja& k) { k.ok_Pokazuj = !k.ok_Pokazuj; }),
                     std::logic_error);
        ops.SelectNode(CommandItem(2));
        EXPECT_THROW(ops.EditCurrentTrigger([](TKlawisz& k) { k.kom_Tekst = "x"; }), std::logic_error);
        ops.Undo();
        EXPECT_EQ(ops.Dane(), during);
        EXPECT_TRUE(ops.StepOpen());

        // The open step goes on and ends as one step.
        outer.RemoveCommand(1);
        outer.Commit(CommandItem(0));
        EXPECT_FALSE(ops.StepOpen());
        // Once committed, it changes nothing more.
        const TWszystkieDane committed = ops.Dane();
        EXPECT_THROW(outer.SetCommand(0, Named("late")), std::logic_error);
        EXPECT_THROW(outer.InsertCommand(0, Named("late")), std::logic_error);
        EXPECT_THROW(outer.Commit(std::nullopt), std::logic_error);
        EXPECT_EQ(ops.Dane(), committed);
    }
    EXPECT_EQ(ops.History().Size(), 1u);
    ops.Undo();
    EXPECT_EQ(ops.Dane(), loaded);
    // A new step opens once the other is closed.
    ASSERT_TRUE(ops.EditConfig([](TKonfiguracja& k) { k.ok_Pokazuj = !k.ok_Pokazuj; }));
    EXPECT_EQ(ops.History().Size(), 1u);
    EXPECT_TRUE(ops.History().CanUndo());
}

} // namespace
