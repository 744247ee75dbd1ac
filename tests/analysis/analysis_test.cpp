// The findings about the data: conflicts, procedures, variables, values, load-time problems.
#include "analysis/analysis.h"

#include "analysis_builders.h"
#include "../editor/sample_commands.h"

#include <gtest/gtest.h>

using namespace zk::analysis;
using namespace zk::analysis::test;

namespace {

// Expected texts are Polish UTF-8 literals, so each one goes through QString::fromUtf8 before it
// is compared with what the analysis produced.
QString U(const char* s) { return QString::fromUtf8(s); }

// Keeps only the findings of one category, in their original order, so that findings of other
// kinds raised by the same data cannot disturb a test.
std::vector<Problem> Of(const std::vector<Problem>& all, Category c) {
    std::vector<Problem> out;
    for (const Problem& p : all)
        if (p.category == c)
            out.push_back(p);
    return out;
}

// Prefixes each text with its severity's name. The expectations show that Ostrzezenie reads
// "ostrzeżenie", Blad reads "błąd" and Informacja reads "informacja", so a single string list
// checks severity, text and order together.
QStringList Texts(const std::vector<Problem>& problems) {
    QStringList out;
    for (const Problem& p : problems)
        out << SeverityName(p.severity) + QStringLiteral(": ") + p.text;
    return out;
}

} // namespace

// Two commands (or three) and the conflict findings they give: none, or exactly this text.
TEST(Analysis, ConflictsUnderstandEventsAndConditions) {
    // Commands are appended in their listed order, so the numbers in an expected text are 1-based
    // list positions, while ItemRef indices are 0-based.
    struct Case {
        const char* what;
        std::vector<TPolecenie> commands;
        // An empty string means no conflict finding may appear at all; the loop tests for it by
        // its first character.
        const char* expected; // "" for no conflict
    };
    const std::vector<Case> cases = {
        {"same key, no conditions", {Key(113, 60), Key(113, 60)}, "Polecenia 1 i 2: ten sam klawisz F2 (113, 60)"},
        {"other scan code", {Key(113, 60), Key(113, 61)}, ""},
        {"exclusive equals", {Key(113, 60, {IfVar("tryb", tpRow, 1)}), Key(113, 60, {IfVar("tryb", tpRow, 2)})}, ""},
        {"exclusive ranges", {Key(113, 60, {IfVar("tryb", tpMn, 5)}), Key(113, 60, {IfVar("tryb", tpWiek, 7)})}, ""},
        {"touching ranges", {Key(113, 60, {IfVar("tryb", tpMnRow, 5)}), Key(113, 60, {IfVar("tryb", tpWiekRow, 5)})},
         "Polecenia 1 i 2: ten sam klawisz F2 (113, 60), warunki mogą być spełnione jednocześnie"},
        {"overlapping ranges", {Key(113, 60, {IfVar("tryb", tpMn, 5)}), Key(113, 60, {IfVar("tryb", tpMn, 7)})},
         "Polecenia 1 i 2: ten sam klawisz F2 (113, 60), warunki mogą być spełnione jednocześnie"},
        {"not equal vs equal", {Key(113, 60, {IfVar("tryb", tpRozn, 3)}), Key(113, 60, {IfVar("tryb", tpRow, 3)})}, ""},
        {"names compare without case", {Key(113, 60, {IfVar("tryb", tpRow, 1)}), Key(113, 60, {IfVar(" TRYB", tpRow, 1)})},
         "Polecenia 1 i 2: ten sam klawisz F2 (113, 60), warunki mogą być spełnione jednocześnie"},
        {"different variables", {Key(113, 60, {IfVar("a", tpRow, 1)}), Key(113, 60, {IfVar("b", tpRow, 2)})},
         "Polecenia 1 i 2: ten sam klawisz F2 (113, 60), warunki mogą być spełnione jednocześnie"},
        {"LCtrl pressed vs released", {Key(113, 60, {SysKey(kdLCtrl, true)}), Key(113, 60, {SysKey(kdLCtrl, false)})}, ""},
        {"LCtrl pressed vs RCtrl released", {Key(113, 60, {SysKey(kdLCtrl, true)}), Key(113, 60, {SysKey(kdRCtrl, false)})},
         "Polecenia 1 i 2: ten sam klawisz F2 (113, 60), warunki mogą być spełnione jednocześnie"},
        {"one with, one without a condition", {Key(113, 60, {IfVar("tryb", tpRow, 1)}), Key(113, 60)},
         "Polecenia 1 i 2: ten sam klawisz F2 (113, 60), warunki mogą być spełnione jednocześnie"},
        {"conditions not understood", {Key(113, 60, {IfProgram("notepad")}), Key(113, 60, {IfProgram("word")})},
         "Polecenia 1 i 2: ten sam klawisz F2 (113, 60), warunki mogą być spełnione jednocześnie"},
        {"contradicting own conditions", {Key(113, 60, {IfVar("t", tpRow, 1), IfVar("t", tpRow, 2)}), Key(113, 60)}, ""},
        {"mouse", {Trigger(tkMouse, kmRBtn), Trigger(tkMouse, kmRBtn)}, "Polecenia 1 i 2: to samo zdarzenie myszy RButton"},
        {"other mouse event", {Trigger(tkMouse, kmRBtn), Trigger(tkMouse, kmLBtn)}, ""},
        {"message", {Trigger(tkZorvMsg, 5), Key(113, 60), Trigger(tkZorvMsg, 5)},
         "Polecenia 1 i 3: ten sam komunikat ZorvMsg 5"},
        {"named event", {Trigger(tkEvent, teCompBlock), Trigger(tkEvent, teCompBlock)},
         "Polecenia 1 i 2: to samo zdarzenie OnCompBlock"},
        {"idle time", {Trigger(tkUserIdle, 60), Trigger(tkUserIdle, 60)}, "Polecenia 1 i 2: ten sam czas bezczynności 60 s"},
        {"key and message with one number", {Trigger(tkZorvMsg, 0), Key(0, 0)}, ""},
        {"procedures and comments are no events", {Trigger(tkProc, 0), Trigger(tkProc, 0), Trigger(tkKoment, 0), Trigger(tkKoment, 0)}, ""},
        {"three alike", {Key(65, 30), Key(65, 30), Key(65, 30)}, "Polecenia 1, 2 i 3: ten sam klawisz A (65, 30)"},
    };
    for (const Case& c : cases) {
        TWszystkieDane d;
        for (const TPolecenie& p : c.commands)
            d.Pol.append(p);
        const std::vector<Problem> found = Of(Analyse(d), Category::Conflict);
        if (*c.expected == 0) {
            // gtest evaluates the message only when the expectation fails, that is when found is
            // not empty, so front() is never reached on an empty list.
            EXPECT_TRUE(found.empty()) << c.what << ": " << found.front().text.toStdString();
            continue;
        }
        // One finding per group of clashing commands, even for three alike. ASSERT ends the whole
        // test at the first case with the wrong count.
        ASSERT_EQ(found.size(), 1u) << c.what;
        EXPECT_EQ(found[0].text, U(c.expected)) << c.what;
        EXPECT_EQ(found[0].severity, Severity::Ostrzezenie) << c.what;
        // Each expected conflict begins with the first listed command, so its first item is
        // command index 0.
        EXPECT_EQ(found[0].items.first(), (ItemRef{0, ItemRef::Command, 0})) << c.what;
    }
}

// A command without conditions clashes with each of two that exclude each other, and the key
// dialog's question gives the same answer as the list.
TEST(Analysis, ConflictsArePairsOfWhatCanHoldTogether) {
    // Command 2 has no condition and so clashes with 1 and with 3, but 1 and 3 exclude each other
    // (tryb == 1 against tryb == 2). Command 4 is alone on F3 and yields nothing.
    TWszystkieDane d;
    d.Pol = {Key(113, 60, {IfVar("tryb", tpRow, 1)}), Key(113, 60), Key(113, 60, {IfVar("tryb", tpRow, 2)}),
             Key(114, 61)};
    EXPECT_EQ(Texts(Of(Analyse(d), Category::Conflict)),
              QStringList({U("ostrzeżenie: Polecenia 1 i 2: ten sam klawisz F2 (113, 60), warunki mogą być spełnione jednocześnie"),
                           U("ostrzeżenie: Polecenia 2 i 3: ten sam klawisz F2 (113, 60), warunki mogą być spełnione jednocześnie")}));

    // Ranges: 1 and 3 overlap, 2 excludes both; 4 and 5 (on another key) ask nothing of 'tryb'.
    TWszystkieDane r;
    // tryb < 5 and tryb == 3 can both hold because 3 < 5. tryb > 7 excludes both of them. Commands
    // 4 and 5 test different variables, so both may hold at once.
    r.Pol = {Key(65, 30, {IfVar("tryb", tpMn, 5)}), Key(65, 30, {IfVar("tryb", tpWiek, 7)}),
             Key(65, 30, {IfVar("tryb", tpRow, 3)}), Key(66, 48, {IfVar("a", tpRow, 1)}), Key(66, 48, {IfVar("b", tpRow, 1)})};
    EXPECT_EQ(Texts(Of(Analyse(r), Category::Conflict)),
              QStringList({U("ostrzeżenie: Polecenia 1 i 3: ten sam klawisz A (65, 30), warunki mogą być spełnione jednocześnie"),
                           U("ostrzeżenie: Polecenia 4 i 5: ten sam klawisz B (66, 48), warunki mogą być spełnione jednocześnie")}));

    // Asks which commands would clash with a new F2 command testing tryb == 2. Index 1 (no
    // condition) and index 2 (tryb == 2) clash; index 0 (tryb == 1) does not. Results are 0-based
    // indices.
    EXPECT_EQ(ConflictingCommands(d, d.Pol[0].kl, {IfVar("tryb", tpRow, 2)}), QVector<int>({1, 2}));
    // The fourth argument drops that index from the result, here index 2, leaving only index 1.
    EXPECT_EQ(ConflictingCommands(d, d.Pol[0].kl, {IfVar("tryb", tpRow, 2)}, 2), QVector<int>({1}));
    // tryb > 5 excludes index 0 (tryb == 1) and index 2 (tryb == 2), and index 1 is dropped, so
    // nothing is left.
    EXPECT_EQ(ConflictingCommands(d, d.Pol[0].kl, {IfVar("tryb", tpWiek, 5)}, 1), QVector<int>());
    // Index 3 is the only command on its key and it is the dropped one.
    EXPECT_EQ(ConflictingCommands(d, d.Pol[3].kl, {}, 3), QVector<int>());
    // A procedure trigger is no event, so nothing can clash with it.
    EXPECT_EQ(ConflictingCommands(d, Trigger(tkProc, 0).kl, {}), QVector<int>());
}

TEST(Analysis, ProceduresAreCalledByNamesThatExist) {
    const auto proc = zk::editor::test::ProcedureCalling;
    TWszystkieDane d;
    // Alfa and beta call each other despite differing case. "gamma" and "gamma " count as one
    // name. "self" calls itself, and the last procedure has no name.
    d.Pol = {proc("Alfa", {"beta"}), proc("beta", {"ALFA"}), proc("gamma", {}), proc("gamma ", {}),
             proc("zwykła", {}), proc("self", {"self"}), proc("", {})};
    // A key command carrying calls from no procedure: "alfa" is found, "brak" is missing, and the
    // call to "zwykła" keeps that procedure out of the uncalled findings.
    TPolecenie caller = Key(112, 59);
    caller.rozk = proc("", {"alfa", "brak", "zwykła"}).rozk;
    d.Pol.append(caller);
    const std::vector<Problem> found = Of(Analyse(d), Category::Procedure);
    EXPECT_EQ(Texts(found),
              QStringList({U("ostrzeżenie: Polecenie 7: procedura bez nazwy"),
                           U("błąd: Polecenia 3 i 4: procedury o tej samej nazwie 'gamma'"),
                           U("błąd: Polecenie 8, rozkaz 2 (CallProc): nie ma procedury 'brak'"),
                           U("błąd: Polecenia 1 i 2: procedury wywołują się w kółko: 'Alfa' → 'beta' → 'Alfa'"),
                           U("błąd: Polecenie 6: procedura 'self' wywołuje samą siebie"),
                           U("informacja: Polecenie 3: procedury 'gamma' nie wywołuje żadne polecenie"),
                           U("informacja: Polecenie 4: procedury 'gamma' nie wywołuje żadne polecenie"),
                           U("informacja: Polecenie 6: procedury 'self' nie wywołuje żadne polecenie")}));
    // The cycle names both procedures and the calls that close it.
    EXPECT_EQ(found[3].items, QVector<ItemRef>({{0, ItemRef::Command, 0},
                                                {1, ItemRef::Command, 0},
                                                {0, ItemRef::Action, 0},
                                                {1, ItemRef::Action, 0}}));
    // The missing "brak" is command index 7, action index 1, which the text shows as "Polecenie 8,
    // rozkaz 2".
    EXPECT_EQ(found[2].items, QVector<ItemRef>({{7, ItemRef::Action, 1}}));
}

// The callers of a procedure and the procedure a name reaches, by the comparison of names.
TEST(Analysis, CallersAndProceduresAreFoundByName) {
    // Sets the name on an action of any type, so the cases can show that only CallProc actions
    // count as calls.
    const auto action = [](TTypRozkazu typ, const char* name) {
        TRozkaz r;
        r.typ = typ;
        r.p_Nazwa = U(name);
        return r;
    };
    TWszystkieDane d;
    TPolecenie alfa;
    alfa.kl.typ = tkProc;
    alfa.kl.p_Nazwa = U(" Alfa ");
    TPolecenie notProc = Key(112, 59); // a key command whose hidden name field holds a name
    notProc.kl.p_Nazwa = U("beta");
    // ALFA is a call to the procedure alfa. Run alfa is not a call even though it carries the
    // name. beta is a call, and a nameless CallProc matches no name.
    notProc.rozk = {action(trProc, "ALFA"), action(trRun, "alfa"), action(trProc, "beta"), action(trProc, "")};
    TPolecenie beta;
    beta.kl.typ = tkProc;
    beta.kl.p_Nazwa = U("beta");
    beta.rozk = {action(trProc, "alfa  ")};
    // A second procedure of the same name sits at index 3, but FindProcedure returns the first
    // match, index 1.
    TPolecenie alfaAgain = alfa; // a second procedure of that name: the first one is found
    d.Pol = {notProc, alfa, beta, alfaAgain};

    const struct {
        const char* name;
        QVector<ItemRef> callers;
        int procedure;
    } cases[] = {
        {"alfa", {{0, ItemRef::Action, 0}, {2, ItemRef::Action, 0}}, 1},
        {"  aLFA", {{0, ItemRef::Action, 0}, {2, ItemRef::Action, 0}}, 1},
        {"beta", {{0, ItemRef::Action, 2}}, 2},
        {"gamma", {}, -1},
        {"", {}, -1}, // a blank name names nothing, not even the CallProc without a name
        {"  ", {}, -1},
    };
    // Each name is looked up both for its callers (CallProc actions as command/action pairs) and
    // for the index of the procedure, or -1 if there is none.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ProcedureCallers(d, U(c.name)), c.callers);
        EXPECT_EQ(FindProcedure(d, U(c.name)), c.procedure);
    }
    // Names match when they are equal apart from case and surrounding spaces, Polish letters
    // included. Two blank names never match.
    EXPECT_TRUE(SameName(U("Zażółć "), U("zAŻÓŁĆ")));
    EXPECT_FALSE(SameName(U("alfa"), U("alfa2")));
    EXPECT_FALSE(SameName(U(""), U(" ")));
}

TEST(Analysis, VariablesAreBothSetAndTested) {
    const auto setVar = [](const char* name) {
        TRozkaz r;
        r.typ = trSetVar;
        r.sv_Nazwa = U(name);
        return r;
    };
    TWszystkieDane d;
    // tryb is tested by commands 1 and 2 (as "Tryb") but never set, which gives a warning. x is
    // set as "X" by the same command that tests it, which gives nothing. licznik and nieużywana
    // are set but never tested, which gives information findings.
    d.Pol = {Key(114, 61, {IfVar("tryb", tpRow, 1)}), Key(115, 62, {IfVar("Tryb", tpMn, 3), IfVar("x", tpRow, 0)}),
             Key(116, 63)};
    d.Pol[0].rozk = {setVar("licznik")};
    d.Pol[1].rozk = {setVar("X")};
    d.Pol[2].rozk = {setVar("nieużywana"), setVar("licznik")};
    const std::vector<Problem> found = Of(Analyse(d), Category::Variable);
    EXPECT_EQ(Texts(found),
              QStringList({U("ostrzeżenie: Zmiennej 'tryb' nic nie ustawia, a sprawdzają ją polecenia 1 i 2"),
                           U("informacja: Zmiennej 'licznik' nic nie sprawdza, a ustawiają ją polecenia 1 i 3"),
                           U("informacja: Zmiennej 'nieużywana' nic nie sprawdza, a ustawia ją polecenie 3")}));
    // The warning points at the conditions that test the unset variable, condition 0 of commands 0
    // and 1.
    EXPECT_EQ(found[0].items, QVector<ItemRef>({{0, ItemRef::Condition, 0}, {1, ItemRef::Condition, 0}}));
}

TEST(Analysis, ValuesThatCannotWork) {
    TWszystkieDane d;
    TPolecenie a;
    a.kl.typ = tkKoment;
    // Appends an action and returns a reference to it. Each reference is used within its own
    // statement, before the next append can move the elements.
    const auto action = [&a](TTypRozkazu typ) -> TRozkaz& {
        a.rozk.append(TRozkaz{});
        a.rozk.last().typ = typ;
        return a.rozk.last();
    };
    action(trRun).r_Path = U("  ");
    action(trShowWindow).sw_Ust.pozH = TUstOkienkaH(7);
    action(trSetVar);
    action(trProc);
    // 9 lies outside the range 0..3 allowed for this field.
    action(trMapKey).k_OperMapKey = TOperMapKey(9);
    action(trSetClprText).sct_Tekst = U("жук");
    action(TTypRozkazu(40));
    // A valid last action: no finding may name action 8.
    action(trRun).r_Path = U("calc.exe"); // nothing wrong
    d.Pol.append(a);
    TPolecenie b;
    // Unknown types are reported by number for the trigger and for the condition. The empty
    // variable name is not reported separately once the condition's type is replaced.
    b.kl.typ = TTypKlawisza(20);
    b.war = {IfVar("", tpRow, 0)};
    b.war[0].typ = TTypWarunku(9);
    d.Pol.append(b);
    d.konf.ok_Ust.pozV = TUstOkienkaV(5);

    // Findings come in the listed order. Within command 1, the finding about characters the file
    // cannot hold follows the range and unknown-type findings, and the configuration comes last.
    EXPECT_EQ(Texts(Of(Analyse(d), Category::Value)),
              QStringList({U("błąd: Polecenie 1, rozkaz 1 (Run): brak ścieżki programu"),
                           U("błąd: Polecenie 1, rozkaz 2 (ShowWindowBMP): brak pliku obrazu"),
                           U("ostrzeżenie: Polecenie 1, rozkaz 2 (ShowWindowBMP): sw_Ust.pozH = 7 poza zakresem 0..2"),
                           U("błąd: Polecenie 1, rozkaz 3 (SetVar): brak nazwy zmiennej"),
                           U("błąd: Polecenie 1, rozkaz 4 (CallProc): brak nazwy procedury"),
                           U("ostrzeżenie: Polecenie 1, rozkaz 5 (MapKey): k_OperMapKey = 9 poza zakresem 0..3"),
                           U("ostrzeżenie: Polecenie 1, rozkaz 7: nieznany typ rozkazu 40"),
                           U("ostrzeżenie: Polecenie 1, rozkaz 6 (SetClipboardText): sct_Tekst ma znaki, których plik nie pomieści (zapisane jako \"?\")"),
                           U("ostrzeżenie: Polecenie 2: nieznany typ wyzwalacza 20"),
                           U("ostrzeżenie: Polecenie 2, warunek 1: nieznany typ warunku 9"),
                           U("ostrzeżenie: Konfiguracja: ok_Ust.pozV = 5 poza zakresem 0..2")}));
}

TEST(Analysis, LoadTimeProblemsPointAtTheirItems) {
    TWszystkieDane d;
    d.Pol = {Key(113, 60), Key(114, 61)};
    d.Pol[1].rozk.append(TRozkaz{});
    // Each entry is a path, an English message and a Polish message that may be empty. When
    // present, the Polish message becomes the finding's text.
    const ReadReport read = {{U("Polecenia/1/Rozkazy/0/cz_CzasMS"), U("value 70000 outside its range 0..65535"),
                              U("wartość 70000 poza zakresem 0..65535")},
                             {U("POLECENIA/0/Nowe"), U("unknown element, not read"), QString()},
                             {U("Polecenia/9"), U("not an element"), QString()},
                             {U("Konfiguracja/Okienko/x"), U("unknown element, not read"), QString()},
                             {QString(), U("parse error at line 5, the rest of the file is not read"), QString()}};
    const std::vector<Problem> found = Of(Analyse(d, &read), Category::Load);
    ASSERT_EQ(found.size(), 5u);
    EXPECT_EQ(found[0].text, U("Przy wczytaniu pliku: Polecenia/1/Rozkazy/0/cz_CzasMS: wartość 70000 poza zakresem 0..65535"));
    // "Polecenia/1/Rozkazy/0" points at command 1, action 0. The differently cased "POLECENIA/0"
    // still points at command 0, "Polecenia/9" names no existing command and points at nothing,
    // and a configuration path points at ItemRef{}.
    EXPECT_EQ(found[0].items, QVector<ItemRef>({{1, ItemRef::Action, 0}}));
    EXPECT_EQ(found[1].items, QVector<ItemRef>({{0, ItemRef::Command, 0}}));
    EXPECT_TRUE(found[2].items.isEmpty());
    EXPECT_EQ(found[3].items, QVector<ItemRef>({ItemRef{}}));
    // An unknown element gives a warning, while a parse error with an empty path gives an error.
    EXPECT_EQ(found[3].severity, Severity::Ostrzezenie);
    EXPECT_EQ(found[4].severity, Severity::Blad);
    // Without a report the same data yields no findings at all: the two keys differ and the
    // default action raises nothing.
    EXPECT_TRUE(Analyse(d).empty());
}

TEST(Analysis, MarksGiveTheWorstSeverityPerItem) {
    const std::vector<Problem> problems = {
        {Severity::Informacja, Category::Procedure, U("a"), {{2, ItemRef::Command, 0}}},
        {Severity::Blad, Category::Value, U("b"), {{2, ItemRef::Action, 1}}},
        {Severity::Ostrzezenie, Category::Conflict, U("c"), {{2, ItemRef::Command, 0}, {4, ItemRef::Command, 0}}},
        {Severity::Ostrzezenie, Category::Value, U("d"), {ItemRef{}}},
    };
    // Expected below: At gives the worst severity among the problems naming exactly that item, and
    // InCommand gives the worst among all items of a command, whatever the part. For command 2
    // that is Ostrzezenie on the command itself (over Informacja) and Blad overall, from its
    // action.
    const ProblemMarks marks(problems);
    EXPECT_EQ(marks.At({2, ItemRef::Command, 0}), Severity::Ostrzezenie);
    EXPECT_EQ(marks.At({2, ItemRef::Action, 1}), Severity::Blad);
    EXPECT_EQ(marks.At({2, ItemRef::Condition, 1}), std::nullopt);
    EXPECT_EQ(marks.At({3, ItemRef::Command, 0}), std::nullopt);
    // ItemRef{} marks the configuration like any other item.
    EXPECT_EQ(marks.At(ItemRef{}), Severity::Ostrzezenie);
    EXPECT_EQ(marks.InCommand(2), Severity::Blad);
    EXPECT_EQ(marks.InCommand(4), Severity::Ostrzezenie);
    EXPECT_EQ(marks.InCommand(0), std::nullopt);
}
