// Procedures kept whole: a renamed procedure's callers follow it in the same step when the user
// agrees, the question comes when the typing of the name ends, and the callers' list selects the
// chosen one.

#include "datafile/datafile.h"
#include "editor/operations.h"
#include "editor/procedure_calls.h"
#include "editor/structure_edits.h"
#include "editor/tree_actions.h"
#include "editor_test_app.h"
#include "sample_commands.h"
#include "scripted_questions.h"

#include <gtest/gtest.h>

using namespace zk::editor;
using zk::datafile::DataFileBytes;
using zk::editor::test::ScriptedClipboard;
using zk::editor::test::ScriptedQuestions;
using zk::editor::test::ScriptedTypes;
using zk::editor::test::CallOf;

namespace {

QString U8(const char* s) {
    return QString::fromUtf8(s);
}

TPolecenie Procedure(const char* name) {
    TPolecenie p;
    p.kl.typ = tkProc;
    p.kl.p_Nazwa = U8(name);
    TRozkaz wait;
    wait.typ = trCzekaj;
    wait.cz_CzasMS = 10;
    p.rozk = {wait};
    return p;
}

TPolecenie Calling(TTypKlawisza typ, std::initializer_list<TRozkaz> rozk) {
    TPolecenie p;
    p.kl.typ = typ;
    p.rozk = rozk;
    return p;
}

// "Stara" is called three times from two commands, in other letter cases and with blanks at the
// ends; "inna" once, next to one of them; "pusta" never. A Run action holds the old name in its
// hidden name field.
TWszystkieDane Procedures() {
    TRozkaz run;
    run.typ = trRun;
    run.r_Path = U8("notatnik.exe");
    run.p_Nazwa = U8("Stara");
    TWszystkieDane d;
    d.Pol = {Procedure("Stara"),
             Calling(tkKey, {CallOf("stara"), run, CallOf("inna")}),
             Procedure("inna"),
             Calling(tkMouse, {CallOf(" STARA "), CallOf("Stara")}),
             Procedure("pusta")};
    return d;
}

// The callers' list answered from a script, recording what it showed.
class ScriptedCallers : public CallerChoice {
public:
    std::optional<int> answer;
    QStringList headings;
    QStringList shown;
    std::optional<int> ChooseCaller(const QString& heading, const QStringList& callers) override {
        headings << heading;
        shown = callers;
        return answer;
    }
};

class ProcedureCallsTest : public ::testing::Test {
protected:
    ScriptedQuestions q;
    ScriptedTypes types;
    ScriptedClipboard clipboard;
    ScriptedCallers callers;
    EditorOperations ops;
    CallerRenames renames{ops, q};
    StructureEdits edits{ops, q, types};
    TreeActions actions{ops, q, types, clipboard, nullptr, &callers};

    ProcedureCallsTest() { zk::test::EnsureApp(); }

    QByteArray Bytes() const { return DataFileBytes(ops.Dane()); }
    QString CallName(int i, int j) const { return ops.Dane().Pol[i].rozk[j].p_Nazwa; }
    // Typing `texts` one after another into the name field of procedure `i`, as its page does.
    void TypeName(int i, std::initializer_list<const char*> texts) {
        ops.SelectNode(CommandItem(i));
        for (const char* text : texts)
            ASSERT_TRUE(ops.EditCurrentTrigger([&](TKlawisz& k) { k.p_Nazwa = U8(text); }, 0));
    }
};

TEST_F(ProcedureCallsTest, CountsAreNamedInTheirPolishForm) {
    const struct {
        int count;
        const char* sentence;
        const char* pronoun;
    } cases[] = {
        {1, "Procedurę „x” wywołuje 1 rozkaz CallProc", "go"},
        {2, "Procedurę „x” wywołują 2 rozkazy CallProc", "je"},
        {4, "Procedurę „x” wywołują 4 rozkazy CallProc", "je"},
        {5, "Procedurę „x” wywołuje 5 rozkazów CallProc", "je"},
        {12, "Procedurę „x” wywołuje 12 rozkazów CallProc", "je"},
        {14, "Procedurę „x” wywołuje 14 rozkazów CallProc", "je"},
        {21, "Procedurę „x” wywołuje 21 rozkazów CallProc", "je"},
        {22, "Procedurę „x” wywołują 22 rozkazy CallProc", "je"},
        {112, "Procedurę „x” wywołuje 112 rozkazów CallProc", "je"},
        {124, "Procedurę „x” wywołują 124 rozkazy CallProc", "je"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        EXPECT_EQ(CallersSentence(U8(" x "), c.count), U8(c.sentence));
        EXPECT_EQ(RenameCallersQuestion(U8("x"), U8("nowa "), c.count),
                  U8(c.sentence) + U8(". Zmienić %1 na „nowa”?").arg(U8(c.pronoun)));
    }
    EXPECT_EQ(NoCallersText(U8("x")), U8("Procedury „x” nic nie wywołuje."));
}

// Typing a new name asks nothing until the typing ends; then Yes renames the callers (and only
// them) with the procedure as one step, No renames the procedure alone.
TEST_F(ProcedureCallsTest, RenameAsksOnceWhenTheTypingEndsAndYesIsOneStepWithTheCallers) {
    for (const bool yes : {true, false}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        q.asked.clear();
        ops.Load(Procedures());
        const QByteArray start = Bytes();
        TypeName(0, {"N", "No", "Nowa"});
        EXPECT_TRUE(q.asked.isEmpty()) << "asked while typing";
        q.yesNo = {yes};
        ops.EndTyping();
        EXPECT_EQ(q.asked, QStringList({U8("Potwierdzenie|Procedurę „Stara” wywołują 3 rozkazy CallProc. "
                                           "Zmienić je na „Nowa”?")}));
        const QString renamed = yes ? U8("Nowa") : U8("stara");
        EXPECT_EQ(ops.Dane().Pol[0].kl.p_Nazwa, "Nowa");
        EXPECT_EQ(CallName(1, 0), renamed);
        EXPECT_EQ(CallName(3, 0), yes ? U8("Nowa") : U8(" STARA "));
        EXPECT_EQ(CallName(3, 1), yes ? U8("Nowa") : U8("Stara"));
        // Left alone: the call of another procedure, and the name a Run action keeps hidden.
        EXPECT_EQ(CallName(1, 2), "inna");
        EXPECT_EQ(CallName(1, 1), "Stara");
        EXPECT_EQ(ops.Current(), CommandItem(0));
        const QByteArray renamedBytes = Bytes();
        // One step: one undo brings back the old name and every caller, one redo all of it again.
        EXPECT_EQ(ops.History().Size(), 1u);
        ops.Undo();
        EXPECT_EQ(Bytes(), start);
        EXPECT_FALSE(ops.Zmod());
        EXPECT_EQ(ops.Current(), CommandItem(0));
        ops.Redo();
        EXPECT_EQ(Bytes(), renamedBytes);
        EXPECT_TRUE(ops.Zmod());
        // The typing is over: ending it again asks nothing, and new typing is a step of its own.
        ops.EndTyping();
        TypeName(0, {"Nowa2"});
        EXPECT_EQ(ops.History().Size(), 2u);
        EXPECT_TRUE(q.AllUsed());
    }
}

TEST_F(ProcedureCallsTest, NothingIsAskedWhenNothingCallsTheOldNameOrTheNameStaysTheSame) {
    const struct {
        const char* what;
        int command;
        const char* typed;
    } cases[] = {
        {"another letter case", 0, "STARA"},
        {"blanks at the ends", 0, " Stara  "},
        {"a procedure nothing calls", 4, "pełna"},
        {"a name made blank", 0, " "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ops.Load(Procedures());
        const QString before = ops.Dane().Pol[c.command].kl.p_Nazwa;
        TypeName(c.command, {c.typed});
        ops.EndTyping();
        EXPECT_TRUE(q.asked.isEmpty());
        EXPECT_EQ(ops.Dane().Pol[c.command].kl.p_Nazwa, U8(c.typed));
        EXPECT_EQ(ops.Dane().Pol[1].rozk[0].p_Nazwa, "stara"); // no caller renamed
        EXPECT_EQ(ops.History().Size(), 1u);
        ops.Undo();
        EXPECT_EQ(ops.Dane().Pol[c.command].kl.p_Nazwa, before);
    }
    // Typing into another kind of command's text never asks either.
    ops.Load(Procedures());
    ops.SelectNode(ActionItem(1, 0));
    ops.EditCurrentAction([](TRozkaz& r) { r.p_Nazwa = U8("inna"); }, 0);
    ops.EndTyping();
    EXPECT_TRUE(q.asked.isEmpty());
}

// The question comes before any other change that follows the typing, so that the rename and its
// callers stay one step; a save in between keeps the modified flag true to the data.
TEST_F(ProcedureCallsTest, AnotherChangeEndsTheTypingFirst) {
    ops.Load(Procedures());
    const QByteArray start = Bytes();
    TypeName(0, {"Nowa"});
    ops.ClearModified(); // saved while typing
    q.yesNo = {true};
    types.types = {twIfVar};
    edits.AddCondition(0);
    ASSERT_EQ(q.asked.size(), 1);
    EXPECT_EQ(ops.Dane().Pol[0].war.size(), 1);
    EXPECT_EQ(CallName(1, 0), "Nowa");
    EXPECT_EQ(ops.History().Size(), 2u);
    ops.Undo(); // the condition
    EXPECT_EQ(ops.Dane().Pol[0].war.size(), 0);
    EXPECT_EQ(CallName(1, 0), "Nowa");
    EXPECT_TRUE(ops.Zmod()) << "the saved state did not have the callers renamed";
    ops.Undo(); // the rename with its callers
    EXPECT_EQ(Bytes(), start);
    EXPECT_TRUE(ops.Zmod()) << "the saved state had the new name";
}

TEST_F(ProcedureCallsTest, ShowCallersListsThemAndSelectsTheChosenOne) {
    ops.Load(Procedures());
    const struct {
        const char* what;
        TNodeData item;
        std::optional<int> answer;
        const char* heading; // nullptr: the list is not shown
        QStringList shown;
        TNodeData currentAfter;
    } cases[] = {
        {"three callers, the last chosen", CommandItem(0), 2, "Procedurę „Stara” wywołują 3 rozkazy CallProc:",
         {U8("Polecenie 2, rozkaz 1 (CallProc)"), U8("Polecenie 4, rozkaz 1 (CallProc)"),
          U8("Polecenie 4, rozkaz 2 (CallProc)")},
         ActionItem(3, 1)},
        {"one caller", CommandItem(2), 0, "Procedurę „inna” wywołuje 1 rozkaz CallProc:",
         {U8("Polecenie 2, rozkaz 3 (CallProc)")}, ActionItem(1, 2)},
        {"closed without a choice", CommandItem(0), std::nullopt, "Procedurę „Stara” wywołują 3 rozkazy CallProc:",
         {U8("Polecenie 2, rozkaz 1 (CallProc)"), U8("Polecenie 4, rozkaz 1 (CallProc)"),
          U8("Polecenie 4, rozkaz 2 (CallProc)")},
         CommandItem(0)},
        {"nothing calls it", CommandItem(4), std::nullopt, "Procedury „pusta” nic nie wywołuje.", {}, CommandItem(4)},
        {"not a procedure", CommandItem(1), 0, nullptr, {}, CommandItem(1)},
        {"an action of a procedure", ActionItem(0, 0), 0, nullptr, {}, ActionItem(0, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ops.SelectNode(c.item);
        EXPECT_EQ(ops.Actions()[UiAction::aPokazWywolania], c.heading != nullptr);
        callers.headings.clear();
        callers.shown.clear();
        callers.answer = c.answer;
        actions.aPokazWywolaniaExecute();
        EXPECT_EQ(callers.headings, c.heading ? QStringList{U8(c.heading)} : QStringList());
        EXPECT_EQ(callers.shown, c.shown);
        EXPECT_EQ(ops.Current(), c.currentAfter);
    }
    EXPECT_FALSE(ops.Zmod());
}

} // namespace
