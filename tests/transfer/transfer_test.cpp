// Commands taken between data files: the export set, the export file, reading import files, and
// the import plan with its name clashes.
#include "transfer/transfer.h"

#include "../editor/sample_commands.h"
#include "datafile/datafile.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zk::transfer;
using zk::editor::test::ProcedureCalling;

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

TPolecenie KeyCalling(uint32_t vk, std::initializer_list<const char*> calls) {
    TPolecenie p = ProcedureCalling("", calls);
    p.kl.typ = tkKey;
    p.kl.p_Nazwa.clear();
    p.kl.k_Key = {vk, vk};
    return p;
}

TPolecenie Runs(uint32_t vk, const char* path) {
    TPolecenie p;
    p.kl.typ = tkKey;
    p.kl.k_Key = {vk, vk};
    TRozkaz r;
    r.typ = trRun;
    r.r_Path = U(path);
    p.rozk.append(r);
    return p;
}

QStringList Names(const TPolecenia& commands) {
    QStringList out;
    for (const TPolecenie& p : commands)
        out << (p.kl.typ == tkProc ? p.kl.p_Nazwa : QStringLiteral("key %1").arg(p.kl.k_Key.vkCode));
    return out;
}

QStringList Calls(const TPolecenie& p) {
    QStringList out;
    for (const TRozkaz& r : p.rozk)
        if (r.typ == trProc)
            out << r.p_Nazwa;
    return out;
}

} // namespace

TEST(Export, TakesThePickedCommandsAndWhatTheyCallInTheFilesOrder) {
    TWszystkieDane d;
    // 0: proc pomoc; 1: key calling Główna (case differs); 2: proc główna calling pomoc (read from
    // a file: procedures do not call procedures in the editor, but a file may hold it);
    // 3: unrelated proc; 4: key calling a missing proc; 5: a second "GŁÓWNA", never reached.
    d.Pol = {ProcedureCalling("pomoc"),  KeyCalling(65, {"Główna"}), ProcedureCalling("główna", {"pomoc"}),
             ProcedureCalling("inna"),   KeyCalling(66, {"brak"}),   ProcedureCalling("GŁÓWNA")};
    struct Case {
        QVector<int> picked;
        bool withProcedures;
        QVector<int> expected;
    } cases[] = {
        {{1}, true, {0, 1, 2}},
        {{1}, false, {1}},
        {{4, 1, 1, 99, -1}, false, {1, 4}},
        {{4}, true, {4}},
        {{2, 0}, true, {0, 2}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExportSet(d, c.picked, c.withProcedures), c.expected) << c.picked.size();
}

TEST(Export, TheFileReadsBackToTheSameCommands) {
    TWszystkieDane d;
    d.Pol = {Runs(65, "zażółć gęślą jaźń — ✓"), ProcedureCalling("p", {}), KeyCalling(66, {"p"})};
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("eksport.xml"));
    WriteExportFile(path, ExportFragment(d, {0, 1, 2}));
    QString why;
    const std::optional<TPolecenia> back = ReadImportFile(path, &why);
    ASSERT_TRUE(back) << why.toStdString();
    EXPECT_EQ(*back, d.Pol); // Unicode texts survive: the export file is UTF-8, not the code page
    // Written again, the same bytes.
    TWszystkieDane again;
    again.Pol = *back;
    EXPECT_EQ(ExportFileBytes(ExportFragment(again, AllOf(again.Pol))), ExportFileBytes(ExportFragment(d, AllOf(d.Pol))));
}

TEST(Import, ReadsADataFileAndRefusesWhatHoldsNoCommands) {
    TWszystkieDane d;
    d.Pol = {Runs(70, "edytor"), ProcedureCalling("x")};
    std::optional<TPolecenia> fromData = ReadImportBytes(zk::datafile::DataFileBytes(d));
    ASSERT_TRUE(fromData);
    EXPECT_EQ(*fromData, d.Pol);
    // With a byte order mark, an export file is still one.
    const QByteArray exported = ExportFileBytes(ExportFragment(d, {0}));
    fromData = ReadImportBytes("\xEF\xBB\xBF" + exported);
    ASSERT_TRUE(fromData);
    EXPECT_EQ(fromData->size(), 1);

    TWszystkieDane many;
    for (uint32_t vk = 65; vk < 85; ++vk)
        many.Pol.append(Runs(vk, "x"));
    const QByteArray whole = zk::datafile::DataFileBytes(many);
    const QByteArray cut = whole.left(whole.size() * 3 / 4);
    struct Refused {
        QByteArray bytes;
        const char* says;
    } refused[] = {
        {"", "pusty"},
        {"  \n", "pusty"},
        {"<html><body>strona</body></html>", "nie zawiera poleceń"},
        {"zwykły tekst", "nie zawiera poleceń"},
        {zk::datafile::DataFileBytes(TWszystkieDane{}), "nie zawiera poleceń"},
        {"<Rozkazy><0 typ=\"2\"><r_Path>x</r_Path></0></Rozkazy>", "warunki albo rozkazy"},
        {cut, "uszkodzony"},
        {QByteArray("\x00\xff\xfe<\x01", 5), ""},
    };
    for (const Refused& r : refused) {
        QString why;
        EXPECT_FALSE(ReadImportBytes(r.bytes, &why)) << r.bytes.left(40).toStdString();
        EXPECT_FALSE(why.isEmpty());
        EXPECT_TRUE(why.contains(U(r.says))) << why.toStdString() << " for " << r.bytes.left(60).toStdString();
    }
    QString why;
    EXPECT_FALSE(ReadImportFile(QStringLiteral("/nonexistent/zorv.dat"), &why));
    EXPECT_TRUE(why.contains(QStringLiteral("nie istnieje"))) << why.toStdString();
}

TEST(Import, ProcedureNamesTakenAreRenamedWithTheirCallersOrSkipped) {
    TWszystkieDane dest;
    dest.Pol = {ProcedureCalling("Okno"), ProcedureCalling("okno (2)"), Runs(65, "a")};
    // The source: two procedures named as the destination's "Okno", one free name, and callers.
    const TPolecenia source = {ProcedureCalling("okno"), KeyCalling(66, {"OKNO", "wolna", "inna"}), ProcedureCalling("wolna"),
                               ProcedureCalling(" Okno "), KeyCalling(67, {"okno"})};

    const ImportPlan renamed = PlanImport(dest, source, AllOf(source), NameClash::Rename);
    EXPECT_EQ(Names(renamed.commands),
              QStringList({U("okno (3)"), U("key 66"), U("wolna"), U("Okno (4)"), U("key 67")}));
    EXPECT_EQ(renamed.sourceIndex, QVector<int>({0, 1, 2, 3, 4}));
    ASSERT_EQ(renamed.renamed.size(), 2);
    EXPECT_EQ(renamed.renamed[0].to, U("okno (3)"));
    // Calls go to the first procedure of the name, now "okno (3)"; other names stay.
    EXPECT_EQ(Calls(renamed.commands[1]), QStringList({U("okno (3)"), U("wolna"), U("inna")}));
    EXPECT_EQ(Calls(renamed.commands[4]), QStringList({U("okno (3)")}));
    EXPECT_EQ(ClashingProcedureNames(dest, source, AllOf(source)), QStringList({U("okno")}));

    const ImportPlan skipped = PlanImport(dest, source, AllOf(source), NameClash::Skip);
    EXPECT_EQ(Names(skipped.commands), QStringList({U("key 66"), U("wolna"), U("key 67")}));
    EXPECT_EQ(skipped.skipped, QStringList({U("okno")}));
    EXPECT_EQ(Calls(skipped.commands[0]), QStringList({U("OKNO"), U("wolna"), U("inna")})); // the one there

    // Only the picked commands, each once; a free name of a picked procedure is kept.
    const ImportPlan some = PlanImport(dest, source, {2, 1, 2, 42}, NameClash::Rename);
    EXPECT_EQ(Names(some.commands), QStringList({U("key 66"), U("wolna")}));
    EXPECT_TRUE(some.renamed.isEmpty());
}

TEST(Import, ProblemsNameWhatTheImportedCommandsWouldCause) {
    TWszystkieDane dest;
    dest.Pol = {Runs(113, "a"), Runs(114, "b"), Runs(114, "c")}; // 2 and 3 clash already
    const TPolecenia source = {Runs(113, "d"), KeyCalling(120, {"brak"}), Runs(121, "e")};
    const ImportPlan plan = PlanImport(dest, source, AllOf(source), NameClash::Rename);
    const std::vector<zk::analysis::Problem> problems = ImportProblems(dest, plan);
    QStringList texts;
    for (const zk::analysis::Problem& p : problems)
        texts << p.text;
    ASSERT_EQ(problems.size(), 2u) << texts.join(u'\n').toStdString();
    EXPECT_TRUE(texts[0].startsWith(QStringLiteral("Polecenia 1 i 4"))) << texts[0].toStdString();
    EXPECT_TRUE(texts[1].contains(QStringLiteral("brak"))) << texts[1].toStdString();
}
