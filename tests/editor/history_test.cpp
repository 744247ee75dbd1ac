// Undo and redo over the editing operations, compared as the bytes the data file writer makes;
// typing merged into one step; the modified flag following the saved state; copy, cut, paste and
// duplicate through clipboard fragments; a long random run of operations, undos and redos.

#include "datafile/datafile.h"
#include "datafile/fragment.h"
#include "editor/copy_paste.h"
#include "editor/dialog_questions.h"
#include "editor/drag_drop.h"
#include "editor/macros.h"
#include "editor/operations.h"
#include "editor/structure_edits.h"
#include "editor/tree_actions.h"
#include "editor/pages/page_table.h"
#include "editor_test_app.h"
#include "scripted_questions.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <gtest/gtest.h>
#include <malloc.h>
#include <algorithm>
#include <functional>
#include <random>

using namespace zk::editor;
using zk::datafile::DataFileBytes;
using zk::datafile::Fragment;
using zk::editor::test::ScriptedQuestions;
using zk::editor::test::ScriptedTypes;

namespace {

// Answers every question with Yes and every type question with the next of a list (or a random
// type), counting the error boxes.
class Answers : public Questions, public TypeChoice {
public:
    std::mt19937* rng = nullptr;
    std::deque<int> types;
    QStringList errors;
    bool Ask(const QString&, const QString&) override { return true; }
    Answer AskYesNoCancel(const QString&, const QString&) override { return Answer::Yes; }
    void Error(const QString& text, const QString&) override { errors << text; }
    std::optional<int> ChooseType(TypeKind kind, int) override {
        if (!types.empty()) {
            const int t = types.front();
            types.pop_front();
            return t;
        }
        return rng ? int((*rng)() % unsigned(TypeCount(kind))) : 0;
    }
};

TPolecenie Command(int n) {
    TPolecenie p;
    // Only the fields of each type: what the data file keeps.
    p.kl.typ = n % 7 == 3 ? tkProc : tkKey;
    if (p.kl.typ == tkProc)
        p.kl.p_Nazwa = QStringLiteral("procedura%1").arg(n);
    else
        p.kl.k_Key = TKey{uint32_t(65 + n % 26), 30};
    TWarunek w;
    w.typ = twIfVar;
    w.iv_Nazwa = QStringLiteral("licznik%1").arg(n);
    w.iv_Wart = n;
    p.war = {w};
    TRozkaz run;
    run.typ = trRun;
    run.r_Path = QStringLiteral("C:\\prog%1.exe").arg(n);
    TRozkaz wait;
    wait.typ = trCzekaj;
    wait.cz_CzasMS = uint16_t(n);
    p.rozk = {run, wait};
    return p;
}

TWszystkieDane Data(int n) {
    TWszystkieDane d;
    d.konf.ok_Pokazuj = true;
    for (int i = 0; i < n; ++i)
        d.Pol.append(Command(i));
    return d;
}

class HistoryTest : public ::testing::Test {
protected:
    Answers answers;
    DialogQuestions system; // the application's clipboard
    EditorOperations ops;
    StructureEdits edits{ops, answers, answers};
    PasteEdits paste{ops, answers};
    TreeActions actions{ops, answers, answers, system};

    HistoryTest() { zk::test::EnsureApp(); }

    QByteArray Bytes() const { return DataFileBytes(ops.Dane()); }
    void Load(const TWszystkieDane& d) { ops.Load(d); }

    // Runs `op` and checks that it is one step: undo gives the bytes before it (and the item
    // current before it), redo the bytes after it (and the item current after it).
    template <class F> void ExpectOneStep(const char* what, F op) {
        SCOPED_TRACE(what);
        const QByteArray before = Bytes();
        const auto currentBefore = ops.Current();
        const std::size_t steps = ops.History().Size();
        op();
        const QByteArray after = Bytes();
        const auto currentAfter = ops.Current();
        ASSERT_NE(after, before) << "the operation changed nothing";
        EXPECT_EQ(ops.History().Size(), steps + 1);
        ops.Undo();
        EXPECT_EQ(Bytes(), before);
        EXPECT_EQ(ops.Current(), currentBefore);
        ops.Redo();
        EXPECT_EQ(Bytes(), after);
        EXPECT_EQ(ops.Current(), currentAfter);
    }
};

TEST_F(HistoryTest, EveryKindOfChangeIsOneStepThatUndoAndRedoRestoreExactly) {
    // Each on the same four commands (command 3 is a procedure), with command 1 current before.
    const struct {
        const char* what;
        std::optional<int> type; // the answer to the type question
        std::function<void()> op;
        TNodeData current = CommandItem(1);
    } cases[] = {
        {"add command", tkInterval, [&] { edits.AddCommand(); }},
        {"retype command", tkMouse, [&] { edits.RetypeCommand(1); }},
        {"add condition", twIfProgram, [&] { edits.AddCondition(2); }},
        {"retype condition", twIPMask, [&] { edits.RetypeCondition(2, 0); }},
        {"add action", trSetVar, [&] { edits.AddAction(0); }},
        {"retype action", trCD, [&] { edits.RetypeAction(0, 1); }},
        {"delete command", {}, [&] { edits.DeleteCommand(2); }},
        {"delete condition", {}, [&] { edits.DeleteCondition(0, 0); }},
        {"delete action", {}, [&] { edits.DeleteAction(1, 1); }},
        {"move command", {}, [&] { edits.MoveCommand(0, false); }},
        {"move action", {}, [&] { edits.MoveAction(1, 0, false); }},
        {"clear conditions", {}, [&] { edits.ClearConditions(1); }},
        {"clear actions", {}, [&] { edits.ClearActions(2); }},
        {"macro", {}, [&] { AppendMacro(ops, 0, {{{0xA2, 29}, 0, true}, {{0x41, 30}, 0, true}}); }},
        {"drop command (move)", {}, [&] { DropItem(ops, CommandItem(0), CommandItem(3), false); }},
        {"drop command (copy)", {}, [&] { DropItem(ops, CommandItem(3), CommandItem(0), true); }},
        {"drop action (move)", {}, [&] { DropItem(ops, ActionItem(1, 0), ActionItem(0, 0), false); }},
        {"drop condition (copy)", {}, [&] { DropItem(ops, ConditionItem(3, 0), CommandItem(0), true); }},
        {"property page", {},
         [&] { ops.EditCurrentAction([](TRozkaz& r) { r.r_Path = QStringLiteral("inny.exe"); }); },
         ActionItem(1, 0)},
        {"key capture", {}, [&] { ops.EditCurrentTrigger([](TKlawisz& k) { k.k_Key = {0x70, 59}; }); }},
        {"configuration", {}, [&] { ops.EditConfig([](TKonfiguracja& k) { k.ok_Ust.CzasWysw = 1500; }); }},
        {"paste", {}, [&] { paste.Paste(*CopyItem(ops.Dane(), CommandItem(3)), ops.Current()); }},
        {"cut", {}, [&] { actions.aWytnijExecute(); }},
        {"duplicate", {}, [&] { paste.Duplicate(ActionItem(3, 0)); }},
    };
    for (const auto& c : cases) {
        Load(Data(4));
        ops.SelectNode(c.current);
        if (c.type)
            answers.types = {*c.type};
        ExpectOneStep(c.what, [&] { c.op(); });
        EXPECT_TRUE(answers.types.empty());
    }
    EXPECT_TRUE(answers.errors.isEmpty()) << answers.errors.join('\n').toStdString();
}

TEST_F(HistoryTest, EverythingUndoneGivesTheLoadedBytesAndEverythingRedoneTheFinalOnes) {
    Load(Data(4));
    answers.types = {int(tkEvent), int(trWriteOnScreen)};
    edits.AddCommand();
    edits.AddAction(4);
    DropItem(ops, ActionItem(4, 0), CommandItem(1), true);
    edits.MoveCommand(4, true);
    ops.SelectNode(ConditionItem(2, 0));
    ops.EditCurrentCondition([](TWarunek& w) { w.iv_Nazwa = QStringLiteral("Zmienna"); }, 2);
    edits.DeleteCommand(0);
    const QByteArray final = Bytes();
    while (ops.History().CanUndo())
        ops.Undo();
    EXPECT_EQ(Bytes(), DataFileBytes(Data(4)));
    EXPECT_FALSE(ops.Zmod());
    while (ops.History().CanRedo())
        ops.Redo();
    EXPECT_EQ(Bytes(), final);
    EXPECT_TRUE(ops.Zmod());
}

TEST_F(HistoryTest, UndoMakesTheChangedItemCurrentAndANewChangeDropsTheRedoSteps) {
    Load(Data(3));
    ops.SelectNode(ActionItem(2, 1));
    edits.DeleteAction(2, 1);
    ops.SelectNode(CommandItem(0));
    ops.Undo();
    // The deleted action is back, and current.
    EXPECT_EQ(ops.Current(), ActionItem(2, 1));
    EXPECT_EQ(ops.CurrentPageIndex(), PageIndexFor(ops.Dane(), ActionItem(2, 1)));
    EXPECT_TRUE(ops.History().CanRedo());
    edits.MoveCommand(0, false);
    EXPECT_FALSE(ops.History().CanRedo());
    EXPECT_TRUE(ops.Actions()[UiAction::aCofnij]);
    EXPECT_FALSE(ops.Actions()[UiAction::aPonow]);
    // Undo and redo with nothing to do change nothing.
    ops.Undo();
    ops.Undo();
    const QByteArray start = Bytes();
    ops.Undo();
    EXPECT_EQ(Bytes(), start);
    EXPECT_FALSE(ops.Actions()[UiAction::aCofnij]);
    EXPECT_TRUE(ops.Actions()[UiAction::aPonow]);
    // Loading a file starts a new history.
    ops.Load(Data(1));
    EXPECT_FALSE(ops.History().CanUndo());
    EXPECT_FALSE(ops.History().CanRedo());
}

TEST_F(HistoryTest, TypingIntoOneFieldIsOneStepPerFieldAndItem) {
    Load(Data(2));
    const QByteArray start = Bytes();
    ops.SelectNode(ActionItem(0, 0));
    for (const QString& text : {QStringLiteral("n"), QStringLiteral("no"), QStringLiteral("not")})
        ops.EditCurrentAction([&](TRozkaz& r) { r.r_Path = text; }, 3);
    EXPECT_EQ(ops.History().Size(), 1u);
    const QByteArray typed = Bytes();
    // Another field of the same item is a new step; so is the same field of another item.
    ops.EditCurrentAction([&](TRozkaz& r) { r.r_Path = "x"; }, 4);
    ops.SelectNode(ActionItem(1, 0));
    ops.EditCurrentAction([&](TRozkaz& r) { r.r_Path = "y"; }, 3);
    // A change that is not typing never merges.
    ops.EditCurrentAction([&](TRozkaz& r) { r.r_Path = "z"; });
    ops.EditCurrentAction([&](TRozkaz& r) { r.r_Path = "zz"; });
    EXPECT_EQ(ops.History().Size(), 5u);
    for (int i = 0; i < 4; ++i)
        ops.Undo();
    EXPECT_EQ(Bytes(), typed);
    EXPECT_EQ(ops.Current(), ActionItem(0, 0));
    ops.Undo();
    EXPECT_EQ(Bytes(), start);
    // Typing in the configuration merges the same way.
    ops.EditConfig([](TKonfiguracja& k) { k.pwd_Pwd = "a"; }, 1);
    ops.EditConfig([](TKonfiguracja& k) { k.pwd_Pwd = "ab"; }, 1);
    EXPECT_EQ(ops.History().Size(), 1u);
    ops.Undo();
    EXPECT_EQ(Bytes(), start);
}

TEST_F(HistoryTest, TheModifiedFlagFollowsTheSavedState) {
    Load(Data(2));
    EXPECT_FALSE(ops.Zmod());
    edits.DeleteCommand(0);
    EXPECT_TRUE(ops.Zmod());
    ops.Undo();
    EXPECT_FALSE(ops.Zmod()); // back at the loaded state
    ops.Redo();
    edits.MoveCommand(0, false);
    // A save does not clear the history, and the saved state is where the flag clears.
    ops.ClearModified();
    EXPECT_TRUE(ops.History().CanUndo());
    ops.Undo();
    EXPECT_TRUE(ops.Zmod());
    ops.Redo();
    EXPECT_FALSE(ops.Zmod());
    // Typing after a save does not merge into the saved step: undo returns to the saved state.
    ops.SelectNode(ActionItem(0, 0));
    ops.EditCurrentAction([](TRozkaz& r) { r.r_Path = "a"; }, 3);
    ops.ClearModified();
    ops.EditCurrentAction([](TRozkaz& r) { r.r_Path = "ab"; }, 3);
    EXPECT_TRUE(ops.Zmod());
    ops.Undo();
    EXPECT_FALSE(ops.Zmod());
    EXPECT_EQ(ops.Dane().Pol[0].rozk[0].r_Path, "a");
    // A failed save puts the flag back as it was.
    ops.Redo();
    ops.ClearModified();
    ops.RestoreModified();
    EXPECT_TRUE(ops.Zmod());
    ops.Undo();
    EXPECT_FALSE(ops.Zmod());
    // A saved state dropped with a new branch can never be reached again.
    ops.Redo();
    ops.ClearModified();
    ops.Undo();
    edits.DeleteCommand(0);
    ops.Undo();
    EXPECT_TRUE(ops.Zmod());
}

TEST_F(HistoryTest, ExpandingACommandIsNoStepAndUndoKeepsIt) {
    Load(Data(2));
    ops.SelectNode(ActionItem(1, 0));
    ops.EditCurrentAction([](TRozkaz& r) { r.r_Path = "a"; });
    ops.SetExpanded(CommandItem(1), true);
    EXPECT_EQ(ops.History().Size(), 1u);
    ops.Undo();
    EXPECT_TRUE(ops.Dane().Pol[1].expanded);
    EXPECT_EQ(ops.Dane().Pol[1].rozk[0].r_Path, "C:\\prog1.exe");
    EXPECT_TRUE(ops.Zmod()); // the expansion is still unsaved
}

// ---------------------------------------------------------------- copy and paste

TEST_F(HistoryTest, FragmentsRoundTripEveryKindAsText) {
    TWszystkieDane d = Data(3);
    d.Pol[1].kl = TKlawisz{};
    d.Pol[1].kl.typ = tkKoment;
    d.Pol[1].kl.kom_Tekst = QStringLiteral("Zażółć gęślą jaźń <&> \"'");
    d.Pol[1].rozk[0].r_Path = QStringLiteral("C:\\日本\\a.exe");
    Fragment commands{Fragment::Commands, d.Pol, {}, {}};
    Fragment conditions{Fragment::Conditions, {}, d.Pol[2].war, {}};
    Fragment actions{Fragment::Actions, {}, {}, d.Pol[1].rozk};
    for (const Fragment& f : {commands, conditions, actions}) {
        const QString text = zk::datafile::FragmentText(f);
        QString why;
        const auto back = zk::datafile::ReadFragment(text, &why);
        ASSERT_TRUE(back) << why.toStdString() << "\n" << text.toStdString();
        EXPECT_EQ(*back, f) << text.toStdString();
    }
    EXPECT_TRUE(zk::datafile::FragmentText(actions).contains(QStringLiteral("<r_Path>C:\\日本\\a.exe</r_Path>")));
    // Hand-written text from a text editor: only the elements that matter, other names and
    // comments allowed.
    const auto hand = zk::datafile::ReadFragment(
        "<!-- z notatnika -->\n<Rozkazy><x typ=\"2\"><r_Path>notepad.exe</r_Path></x>"
        "<y typ=\"14\"><cz_CzasMS>250</cz_CzasMS></y></Rozkazy>");
    ASSERT_TRUE(hand);
    ASSERT_EQ(hand->actions.size(), 2);
    EXPECT_EQ(hand->actions[0].typ, trRun);
    EXPECT_EQ(hand->actions[0].r_Path, "notepad.exe");
    EXPECT_EQ(hand->actions[1].cz_CzasMS, 250);
}

TEST_F(HistoryTest, DamagedFragmentsAreRefusedWithAReason) {
    const struct {
        const char* text;
        const char* reason;
    } cases[] = {
        {"", "Nie ma w nim elementu Polecenia, Warunki ani Rozkazy."},
        {"zwykły tekst", "Nie ma w nim elementu Polecenia, Warunki ani Rozkazy."},
        {"<Rozkazy><0 typ=\"2\"><r_Path>a</r_Path></Rozkazy>", "To nie jest poprawny XML (błąd w wierszu 1)."},
        {"<Inne><0 typ=\"2\"/></Inne>", "Nie ma w nim elementu Polecenia, Warunki ani Rozkazy."},
        {"<Warunki></Warunki>", "Nie ma w nim żadnego elementu do wklejenia."},
        {"<Warunki><0 typ=\"7\"/></Warunki>", "Warunek 1 ma nieznany typ."},
        {"<Rozkazy><0 typ=\"2\"/><1 typ=\"-1\"/></Rozkazy>", "Rozkaz 2 ma nieznany typ."},
        {"<Polecenia><0><Klawisz typ=\"99\"/></0></Polecenia>", "Polecenie 1 ma nieznany typ."},
        {"<Polecenia><0/></Polecenia>", "Polecenie 1 ma nieznany typ."},
        {"<Polecenia><0><Klawisz typ=\"3\"/><Rozkazy><0 typ=\"258\"/></Rozkazy></0></Polecenia>",
         "Polecenie 1 ma nieznany typ."},
        {"<Polecenia><0><Klawisz typ=\"3\"><kom_Tekst>x</kom_Tekst></Klawisz><Rozkazy><0 typ=\"2<\">"
         "<r_Path>C:\\a.exe</r_Path></0></Rozkazy></0></Polecenia>",
         "Polecenie 1 ma uszkodzony typ."},
        {"<Polecenia><0><Klawisz typ=\"1x\"/></0></Polecenia>", "Polecenie 1 ma uszkodzony typ."},
        {"<Polecenia><0><Klawisz typ=\"3\"/><Warunki><0 tp=\"0\"/></Warunki></0></Polecenia>",
         "Polecenie 1 ma uszkodzony typ."},
        {"<Warunki><0 typ=\"1\"/><1 typ=\"0.5\"/></Warunki>", "Warunek 2 ma uszkodzony typ."},
        {"<Rozkazy><0 typ=\"2<\"><r_Path>C:\\a.exe</r_Path></0></Rozkazy>", "Rozkaz 1 ma uszkodzony typ."},
    };
    for (const auto& c : cases) {
        QString why;
        EXPECT_FALSE(zk::datafile::ReadFragment(QString::fromUtf8(c.text), &why)) << c.text;
        EXPECT_EQ(why.toStdString(), c.reason) << c.text;
    }
    // Pasting one changes nothing and says why.
    Load(Data(2));
    ops.SelectNode(CommandItem(0));
    const QByteArray before = Bytes();
    EXPECT_FALSE(paste.PasteText(QStringLiteral("<Warunki><0 typ=\"7\"/></Warunki>"), ops.Current()));
    EXPECT_EQ(Bytes(), before);
    EXPECT_FALSE(ops.History().CanUndo());
    ASSERT_EQ(answers.errors.size(), 1);
    EXPECT_EQ(answers.errors[0].toStdString(), "Schowek nie zawiera poleceń, warunków ani rozkazów do wklejenia. "
                                               "Warunek 1 ma nieznany typ.");
}

// A clipboard that is empty (or could not be handed over) and one far larger than any copy of
// items are refused with their own reasons, before anything is parsed.
TEST_F(HistoryTest, EmptyAndOversizedClipboardsAreRefusedWithTheirReasons) {
    Load(Data(2));
    ops.SelectNode(ActionItem(0, 0));
    const QString open = QStringLiteral("<Rozkazy><0 typ=\"2\"><r_Path>");
    const QString close = QStringLiteral("</r_Path></0></Rozkazy>");
    const QString fits = open + QString(1000, QChar(u'x')) + close;
    const QString tooLong = open + QString(zk::datafile::kMaxFragmentChars - open.size() - close.size() + 1,
                                           QChar(u'x')) + close;
    const struct {
        QString text;
        const char* error; // nullptr: pasted
    } cases[] = {
        {QString(), "Schowek jest pusty albo jego zawartości nie udało się odczytać."},
        {tooLong, "Tekst w schowku ma 17 mln znaków, a wklejany fragment może mieć najwyżej 16 mln znaków."},
        {fits, nullptr},
    };
    for (const auto& c : cases) {
        answers.errors.clear();
        EXPECT_EQ(paste.PasteText(c.text, ops.Current()), c.error == nullptr) << (c.error ? c.error : "pasted");
        if (c.error) {
            ASSERT_EQ(answers.errors.size(), 1);
            EXPECT_EQ(answers.errors[0].toStdString(), c.error);
        } else {
            EXPECT_TRUE(answers.errors.isEmpty());
        }
    }
    EXPECT_EQ(ops.History().Size(), 1);
}

TEST_F(HistoryTest, PastedItemsGoAfterTheCurrentOneAndShareNothingWithTheSource) {
    Load(Data(4));
    // A command after the current command.
    ops.SelectNode(CommandItem(0));
    ASSERT_TRUE(paste.Paste(*CopyItem(ops.Dane(), CommandItem(2)), ops.Current()));
    EXPECT_EQ(ops.Current(), CommandItem(1));
    EXPECT_EQ(ops.Dane().Pol[1], Command(2));
    // An action after the current action; a condition at the end of the command of an action.
    ops.SelectNode(ActionItem(0, 0));
    ASSERT_TRUE(paste.Paste(*CopyItem(ops.Dane(), ActionItem(3, 1)), ops.Current()));
    EXPECT_EQ(ops.Current(), ActionItem(0, 1));
    EXPECT_EQ(ops.Dane().Pol[0].rozk[1], Command(2).rozk[1]);
    ASSERT_TRUE(paste.Paste(*CopyItem(ops.Dane(), ConditionItem(2, 0)), ops.Current()));
    EXPECT_EQ(ops.Current(), ConditionItem(0, 1));
    // With nothing current: commands at the end; conditions and actions nowhere.
    ops.SelectNode(std::nullopt);
    ASSERT_TRUE(paste.Paste(*CopyItem(ops.Dane(), CommandItem(0)), ops.Current()));
    EXPECT_EQ(ops.Current(), CommandItem(5));
    ops.SelectNode(std::nullopt);
    EXPECT_FALSE(paste.Paste(*CopyItem(ops.Dane(), ActionItem(0, 0)), ops.Current()));
    EXPECT_EQ(answers.errors.last(), "Zaznacz polecenie, do którego mają trafić wklejane warunki lub rozkazy.");
    // A procedure call does not go into a procedure; no condition goes into a comment.
    const int proc = int(std::find_if(ops.Dane().Pol.begin(), ops.Dane().Pol.end(),
                                      [](const TPolecenie& p) { return p.kl.typ == tkProc; }) -
                         ops.Dane().Pol.begin());
    ASSERT_LT(proc, ops.Dane().Pol.size());
    TRozkaz call;
    call.typ = trProc;
    ops.SelectNode(CommandItem(proc));
    const QByteArray before = Bytes();
    EXPECT_FALSE(paste.Paste(Fragment{Fragment::Actions, {}, {}, {call}}, ops.Current()));
    ops.SelectNode(CommandItem(0));
    ops.EditCurrentTrigger([](TKlawisz& k) { k.typ = tkKoment; });
    const QByteArray comment = Bytes();
    EXPECT_FALSE(paste.Paste(*CopyItem(ops.Dane(), ConditionItem(1, 0)), ops.Current()));
    EXPECT_EQ(answers.errors.last(), "Komentarz nie może mieć warunków ani rozkazów.");
    EXPECT_EQ(Bytes(), comment);
    ops.Undo();
    EXPECT_EQ(Bytes(), before);

    // The copy is independent: changing the source (or the copy) leaves the other as it was.
    ops.SelectNode(CommandItem(1));
    paste.Duplicate(CommandItem(1));
    EXPECT_EQ(ops.Current(), CommandItem(2));
    ASSERT_EQ(ops.Dane().Pol[2], ops.Dane().Pol[1]);
    EXPECT_NE(ops.Dane().Pol[2].rozk[0].r_Path.constData(), ops.Dane().Pol[1].rozk[0].r_Path.constData());
    EXPECT_NE(ops.Dane().Pol[2].war.constData(), ops.Dane().Pol[1].war.constData());
    EXPECT_NE(ops.Dane().Pol[2].rozk.constData(), ops.Dane().Pol[1].rozk.constData());
    ops.SelectNode(ActionItem(2, 0));
    ops.EditCurrentAction([](TRozkaz& r) { r.r_Path = "kopia.exe"; });
    EXPECT_EQ(ops.Dane().Pol[1].rozk[0].r_Path, "C:\\prog2.exe");
    EXPECT_EQ(ops.Dane().Pol[2].rozk[0].r_Path, "kopia.exe");
}

TEST_F(HistoryTest, TheClipboardCarriesTheFragmentAsItsOwnTypeAndAsText) {
    Load(Data(2));
    ops.SelectNode(ActionItem(1, 0));
    actions.aKopiujExecute();
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(mime, nullptr);
    const QString type = QString::fromLatin1(zk::datafile::kFragmentMimeType);
    ASSERT_TRUE(mime->hasFormat(type));
    EXPECT_EQ(QString::fromUtf8(mime->data(type)), mime->text());
    EXPECT_TRUE(mime->text().contains("<r_Path>C:\\prog1.exe</r_Path>")) << mime->text().toStdString();
    // Cut: copied, then gone, in one step.
    ops.SelectNode(CommandItem(0));
    actions.aWytnijExecute();
    EXPECT_EQ(ops.Dane().Pol.size(), 1);
    EXPECT_EQ(ops.History().Size(), 1u);
    // Paste from plain text, as another editor or a text editor leaves it.
    QGuiApplication::clipboard()->setText(zk::datafile::FragmentText(Fragment{Fragment::Commands, {Command(0)}, {}, {}}));
    actions.aWklejExecute();
    EXPECT_EQ(ops.Dane().Pol.size(), 2);
    EXPECT_EQ(ops.Dane().Pol[1], Command(0));
    EXPECT_TRUE(answers.errors.isEmpty());
}

// ---------------------------------------------------------------- a long random run

// Random operations, undos and redos. After every step the data must be exactly the state the
// history position stands for (so one undo after another passes through every earlier state back
// to the loaded one); now and then, and at the end, everything is undone to the loaded bytes and
// redone to the final ones.
TEST_F(HistoryTest, TenThousandRandomOperationsUndoAndRedoExactly) {
    std::mt19937 rng(20261213);
    answers.rng = &rng;
    const TWszystkieDane loaded = Data(12);
    Load(loaded);
    const QByteArray loadedBytes = Bytes();
    std::vector<TWszystkieDane> states{ops.Dane()}; // states[k]: the data after k done steps
    std::size_t at = 0;
    auto pick = [&](int n) { return n > 0 ? int(rng() % unsigned(n)) : 0; };
    auto randomItem = [&]() -> std::optional<TNodeData> {
        const auto& pol = ops.Dane().Pol;
        if (pol.isEmpty())
            return std::nullopt;
        const int i = pick(pol.size());
        switch (pick(3)) {
        case 1:
            if (!pol[i].war.isEmpty())
                return ConditionItem(i, pick(pol[i].war.size()));
            break;
        case 2:
            if (!pol[i].rozk.isEmpty())
                return ActionItem(i, pick(pol[i].rozk.size()));
            break;
        }
        return CommandItem(i);
    };
    auto fullRoundTrip = [&] {
        const QByteArray now = Bytes();
        const std::size_t back = at;
        while (ops.History().CanUndo())
            ops.Undo();
        ASSERT_EQ(Bytes(), loadedBytes);
        for (std::size_t k = 0; k < back; ++k)
            ops.Redo();
        ASSERT_EQ(Bytes(), now);
    };
    for (int n = 0; n < 10000; ++n) {
        const uint64_t position = ops.History().Position();
        const TWszystkieDane before = ops.Dane();
        const int op = pick(22);
        if (op == 0 && at > 0) {
            ops.Undo();
            --at;
            ASSERT_EQ(ops.Dane(), states[at]) << "undo at step " << n;
            continue;
        }
        if (op == 1 && at + 1 < states.size()) {
            ops.Redo();
            ++at;
            ASSERT_EQ(ops.Dane(), states[at]) << "redo at step " << n;
            continue;
        }
        ops.SelectNode(randomItem());
        const auto cur = ops.Current();
        const int i = cur ? cur->iPol : 0;
        switch (op) {
        case 2:
            if (ops.Dane().Pol.size() < 40)
                edits.AddCommand();
            break;
        case 3:
            edits.DeleteCommand(i);
            break;
        case 4:
            edits.MoveCommand(i, pick(2) == 0);
            break;
        case 5:
            edits.RetypeCommand(i);
            break;
        case 6:
            edits.AddCondition(i);
            break;
        case 7:
            if (cur && cur->typ == tnWar)
                edits.DeleteCondition(i, cur->iWar);
            break;
        case 8:
            if (cur && cur->typ == tnWar)
                edits.RetypeCondition(i, cur->iWar);
            break;
        case 9:
            edits.AddAction(i);
            break;
        case 10:
            if (cur && cur->typ == tnRozk)
                edits.DeleteAction(i, cur->iRozk);
            break;
        case 11:
            if (cur && cur->typ == tnRozk)
                edits.MoveAction(i, cur->iRozk, pick(2) == 0);
            break;
        case 12:
            if (cur && cur->typ == tnRozk)
                edits.RetypeAction(i, cur->iRozk);
            break;
        case 13:
            pick(2) ? edits.ClearConditions(i) : edits.ClearActions(i);
            break;
        case 14: { // typing, merged while it stays in one field of one item
            const QString text = QString::number(pick(1000));
            const int control = pick(2);
            if (cur && cur->typ == tnRozk)
                ops.EditCurrentAction([&](TRozkaz& r) { r.sv_Nazwa += text; }, control);
            else if (cur && cur->typ == tnWar)
                ops.EditCurrentCondition([&](TWarunek& w) { w.iv_Wart = pick(100); }, control);
            else
                ops.EditCurrentTrigger([&](TKlawisz& k) { k.kom_Tekst += text; }, control);
            break;
        }
        case 15:
            ops.EditConfig([&](TKonfiguracja& k) { k.ok_Ust.CzasWysw = pick(5000); }, pick(2) ? 1 : -1);
            break;
        case 16:
            DropItem(ops, cur, randomItem(), pick(2) == 0);
            break;
        case 17:
            if (const auto f = CopyItem(ops.Dane(), randomItem()))
                paste.Paste(*f, ops.Current());
            break;
        case 18:
            paste.Duplicate(cur);
            break;
        case 19:
            AppendMacro(ops, i, {{{uint32_t(0x41 + pick(26)), 30}, 0, true}, {{0xA0, 42}, 0, false}});
            break;
        default:
            ops.SelectNode(cur ? std::optional(CommandItem(i)) : std::nullopt);
            if (ops.Dane().Pol.size() < 40)
                paste.Duplicate(ops.Current());
            break;
        }
        if (ops.History().Position() != position) {
            states.resize(++at); // a new step drops what could be redone
            states.push_back(ops.Dane());
        } else if (ops.Dane() != before) {
            ASSERT_EQ(at + 1, states.size()) << "a change without a step at " << n;
            ASSERT_GT(at, 0u);
            states[at] = ops.Dane(); // typing merged into the last step
        }
        ASSERT_EQ(states.size(), ops.History().Size() + 1);
        if (at > 0) { // the step just done (or grown) undoes to the state before it
            ops.Undo();
            ASSERT_EQ(ops.Dane(), states[at - 1]) << "step " << n;
            ops.Redo();
            ASSERT_EQ(ops.Dane(), states[at]) << "step " << n;
        }
        if (n % 1000 == 999)
            fullRoundTrip();
    }
    fullRoundTrip();
    EXPECT_GT(states.size(), 3000u); // the run made many steps, not only merges and no-ops
}

// ---------------------------------------------------------------- memory

// The history keeps what changed, not copies of the list: 1,000 steps over 10,000 commands.
TEST_F(HistoryTest, AThousandStepsAtTenThousandCommandsHoldLittleMemory) {
    Load(Data(10000));
    std::mt19937 rng(7);
    answers.rng = &rng;
    const std::size_t base = mallinfo2().uordblks;
    for (int n = 0; ops.History().Size() < 1000; ++n) {
        const int i = int(rng() % 9000u);
        ops.SelectNode(ActionItem(i, 0));
        switch (n % 5) {
        case 0:
            ops.EditCurrentAction([&](TRozkaz& r) { r.r_Path += QStringLiteral("x"); });
            break;
        case 1:
            edits.MoveCommand(i, i > 0);
            break;
        case 2:
            paste.Duplicate(ActionItem(i, 0));
            break;
        case 3:
            edits.DeleteCommand(i);
            break;
        case 4:
            DropItem(ops, CommandItem(i), CommandItem(int(rng() % 9000u)), false);
            break;
        }
    }
    ASSERT_EQ(ops.History().Size(), 1000u);
    const double held = double(mallinfo2().uordblks) - double(base);
    RecordProperty("history_bytes", QString::number(held, 'f', 0).toStdString());
    EXPECT_LT(held, 50.0 * 1024 * 1024);
}

} // namespace
