// Two versions of the data side by side: commands matched in order, the differing lines marked,
// the configuration field beside field.
#include "transfer/data_compare.h"

#include <gtest/gtest.h>

using namespace zk::transfer;

namespace {

// Builds a comment-type command from the text alone; the expected lines in the cases show it as
// "Comment [text]".
TPolecenie Note(const char* text) {
    TPolecenie p;
    p.kl.typ = tkKoment;
    p.kl.kom_Tekst = QString::fromUtf8(text);
    return p;
}

// Starts from Note and then retypes the command as a procedure named by the same text; the cases
// show it as "Procedure [name, {gdyKompZabl: nie działa}]", followed by one indented "  Run
// [path]" line for each path, in the order given.
TPolecenie Runner(const char* comment, std::initializer_list<const char*> paths) {
    TPolecenie p = Note(comment);
    p.kl.typ = tkProc;
    p.kl.p_Nazwa = QString::fromUtf8(comment);
    for (const char* path : paths) {
        TRozkaz r;
        r.typ = trRun;
        r.r_Path = QString::fromUtf8(path);
        p.rozk.append(r);
    }
    return p;
}

// Only the command list is filled, so the configuration is default on both sides and every case
// expects configChanged to stay false.
TWszystkieDane Data(TPolecenia pol) {
    TWszystkieDane d;
    d.Pol = std::move(pol);
    return d;
}

// A side's command lines as "mark text", the mark one letter: "=" same, "+" added, "-" removed,
// "~" changed, "." blank; the empty line and the configuration after them are left out.
std::vector<std::string> Side(const QVector<MarkedLine>& lines) {
    std::vector<std::string> out;
    for (const MarkedLine& l : lines) {
        // The break needs both conditions, a Same mark and empty text, because blank filler lines
        // also have empty text but a mark of their own. Stopping at the first Same empty line
        // drops the separator and the configuration after it.
        if (l.mark == LineMark::Same && l.text.isEmpty())
            break;
        const char* mark = l.mark == LineMark::Same      ? "= "
                           : l.mark == LineMark::Added   ? "+ "
                           : l.mark == LineMark::Removed ? "- "
                           : l.mark == LineMark::Changed ? "~ "
                                                         : ". ";
        out.push_back(mark + l.text.toStdString());
    }
    return out;
}

} // namespace

// Each case gives both sides line for line. A blank "." line on one side stands opposite an added
// or removed line on the other, and the three counters count commands, not lines.
TEST(DataCompare, CommandsAreMatchedAndTheirDifferingLinesMarked) {
    struct Case {
        const char* name;
        TPolecenia left, right;
        std::vector<std::string> leftLines, rightLines;
        int added, removed, changed;
    };
    // In "an action changed and one added", the left actions x, y face the right actions x, z, w.
    // Line by line that gives x same, y against z changed, and w added opposite a blank. The
    // counters still read 0 added and 1 changed, because only one command differs. In contrast, a
    // different trigger type at one place counts as one removed and one added, not as changed.
    const Case cases[] = {
        {"equal", {Note("a"), Runner("p", {"x"})}, {Note("a"), Runner("p", {"x"})},
         {"= Comment [a]", "= Procedure [p, {gdyKompZabl: nie działa}]", "=   Run [x]"},
         {"= Comment [a]", "= Procedure [p, {gdyKompZabl: nie działa}]", "=   Run [x]"}, 0, 0, 0},
        {"added at the end", {Note("a")}, {Note("a"), Note("b")},
         {"= Comment [a]", ". "}, {"= Comment [a]", "+ Comment [b]"}, 1, 0, 0},
        {"removed in the middle", {Note("a"), Runner("p", {"x"}), Note("c")}, {Note("a"), Note("c")},
         {"= Comment [a]", "- Procedure [p, {gdyKompZabl: nie działa}]", "-   Run [x]", "= Comment [c]"},
         {"= Comment [a]", ". ", ". ", "= Comment [c]"}, 0, 1, 0},
        {"an action changed and one added: only their lines marked",
         {Runner("p", {"x", "y"})}, {Runner("p", {"x", "z", "w"})},
         {"= Procedure [p, {gdyKompZabl: nie działa}]", "=   Run [x]", "~   Run [y]", ". "},
         {"= Procedure [p, {gdyKompZabl: nie działa}]", "=   Run [x]", "~   Run [z]", "+   Run [w]"}, 0, 0, 1},
        {"added, removed and changed together",
         {Note("a"), Note("gone"), Runner("p", {"x"}), Note("d")},
         {Note("a"), Runner("p", {"y"}), Note("d"), Note("new")},
         {"= Comment [a]", "- Comment [gone]", "= Procedure [p, {gdyKompZabl: nie działa}]", "~   Run [x]", "= Comment [d]", ". "},
         {"= Comment [a]", ". ", "= Procedure [p, {gdyKompZabl: nie działa}]", "~   Run [y]", "= Comment [d]", "+ Comment [new]"}, 1, 1,
         1},
        {"in one place, another trigger type: one removed, one added", {Note("a"), Note("b")},
         {Note("a"), Runner("b", {})}, {"= Comment [a]", "- Comment [b]", ". "},
         {"= Comment [a]", ". ", "+ Procedure [b, {gdyKompZabl: nie działa}]"}, 1, 1, 0},
        {"in one place, the same trigger type with another summary: changed", {Note("a"), Note("b")},
         {Note("a"), Note("c")}, {"= Comment [a]", "~ Comment [b]"}, {"= Comment [a]", "~ Comment [c]"}, 0, 0, 1},
        {"a difference no line shows marks the command's line", {Note("x\ny")}, {Note("x y")},
         {"~ Comment [x y]"}, {"~ Comment [x y]"}, 0, 0, 1},
        {"the open state does not count", {[] { TPolecenie p = Note("a"); p.expanded = false; return p; }()},
         {[] { TPolecenie p = Note("a"); p.expanded = true; return p; }()}, {"= Comment [a]"}, {"= Comment [a]"}, 0, 0, 0},
        {"all new", {}, {Note("a")}, {". "}, {"+ Comment [a]"}, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Comparison cmp = CompareData(Data(c.left), Data(c.right), "w kopii", "w edytorze");
        // Equal lengths are what let line i of the left side face line i of the right side.
        ASSERT_EQ(cmp.left.size(), cmp.right.size());
        EXPECT_EQ(Side(cmp.left), c.leftLines);
        EXPECT_EQ(Side(cmp.right), c.rightLines);
        EXPECT_EQ(cmp.added, c.added);
        EXPECT_EQ(cmp.removed, c.removed);
        EXPECT_EQ(cmp.changed, c.changed);
        EXPECT_FALSE(cmp.configChanged);
    }
}

// Only configuration fields differ here, and no commands are given, so the result holds just the
// empty line and the configuration.
TEST(DataCompare, TheConfigurationsDifferingFieldsAreMarked) {
    TWszystkieDane backup, now;
    // ok_Pokazuj is set on the backup only, so the two sides read "tak" and "nie" and both lines
    // are marked Changed.
    backup.konf.ok_Pokazuj = true;
    // The passwords differ, but neither side shows its value. Each side only says the password is
    // set and differs from the other side, which it names by the label passed to CompareData.
    backup.konf.pwd_Pwd = QStringLiteral("CECDCC");
    now.konf.pwd_Pwd = QStringLiteral("ABAB");
    // ok_Ust is copied so that the window settings line stays Same between two changed lines.
    now.konf.ok_Ust = backup.konf.ok_Ust;
    const Comparison c = CompareData(backup, now, "w kopii", "w edytorze");
    // The count is 5: the empty line, the "Konfiguracja:" heading and three field lines.
    ASSERT_EQ(c.left.size(), 5); // the empty line, then the configuration
    EXPECT_TRUE(c.configChanged);
    // Index 0 is the empty separator, so it is dropped before comparing.
    const std::vector<MarkedLine> left(c.left.begin() + 1, c.left.end());
    const std::vector<MarkedLine> right(c.right.begin() + 1, c.right.end());
    const std::vector<MarkedLine> expectedLeft = {
        {"Konfiguracja:", LineMark::Same},
        {"  Wyświetlaj okno: tak", LineMark::Changed},
        {"  Ustawienia okna: 0s; x:Lewo, y:Góra (0,0)", LineMark::Same},
        {"  Hasło: ustawione, inne niż w edytorze", LineMark::Changed},
    };
    const std::vector<MarkedLine> expectedRight = {
        {"Konfiguracja:", LineMark::Same},
        {"  Wyświetlaj okno: nie", LineMark::Changed},
        {"  Ustawienia okna: 0s; x:Lewo, y:Góra (0,0)", LineMark::Same},
        {"  Hasło: ustawione, inne niż w kopii", LineMark::Changed},
    };
    EXPECT_EQ(left, expectedLeft);
    EXPECT_EQ(right, expectedRight);
    // No password on either side, or the same: nothing to mark.
    now.konf = backup.konf;
    // After copying the whole configuration, the passwords included, no field differs.
    EXPECT_FALSE(CompareData(backup, now, "w kopii", "w edytorze").configChanged);
}
