// The analysis over commands handed over one at a time gives what the analysis of the whole data
// gives, whether the commands come from memory (each let go or overwritten once handed over) or
// from a file as it is read, without the file's commands ever being held.
#include "analysis/analysis.h"
#include "datafile/datafile.h"
#include "datafile/datafile_read_check.h"

#include "analysis_builders.h"
#include "../editor/sample_commands.h"

#include <QDir>
#include <QFile>
#include <QSet>

#include <gtest/gtest.h>

#include <functional>

using namespace zk::analysis;
using namespace zk::analysis::test;

namespace {

QString Utf(const char* s) { return QString::fromUtf8(s); }

// One finding as a line naming everything that must be equal: severity, category, text, items.
QString Describe(const Problem& p) {
    QString line = QStringLiteral("%1 %2 %3 |").arg(int(p.severity)).arg(int(p.category)).arg(p.text);
    for (const ItemRef& r : p.items)
        line += QStringLiteral(" %1/%2/%3").arg(r.command).arg(int(r.part)).arg(r.index);
    return line;
}

QStringList Described(const std::vector<Problem>& problems) {
    QStringList out;
    for (const Problem& p : problems)
        out << Describe(p);
    return out;
}

TRozkaz VarSet(const char* name) {
    TRozkaz r;
    r.typ = trSetVar;
    r.sv_Nazwa = Utf(name);
    return r;
}

TRozkaz ProgramRun(const char* path) {
    TRozkaz r;
    r.typ = trRun;
    r.r_Path = Utf(path);
    return r;
}

struct StreamCase {
    const char* what;
    TWszystkieDane data;
};

std::vector<StreamCase> StreamCases() {
    using namespace zk::editor::test;
    std::vector<StreamCase> cases;
    cases.push_back({"empty data", {}});

    TWszystkieDane conflicts;
    conflicts.Pol = {
        Key(113, 60, {IfVar("tryb", tpRow, 1)}), Key(113, 60), Key(113, 60, {IfVar("Tryb ", tpRow, 2)}),
        Key(65, 30, {IfVar("tryb", tpMn, 5)}), Key(65, 30, {IfVar("tryb", tpWiek, 7)}),
        Key(65, 30, {IfVar("tryb", tpRow, 3), IfProgram("notepad")}),
        Key(66, 48, {SysKey(kdLCtrl, true)}), Key(66, 48, {SysKey(kdLCtrl, false)}),
        Key(66, 48, {SysKey(kdLCtrl, true), SysKey(kdLCtrl, false)}), // never runs
        Key(66, 48, {IfProgram("calc")}),
        Key(67, 46), // alone on its key
        Trigger(tkZorvMsg, 7), Trigger(tkZorvMsg, 7, {IfProgram("x")}), Trigger(tkMouse, 2), Trigger(tkMouse, 2),
        Trigger(tkEvent, 1), Trigger(tkEvent, 1), Trigger(tkUserIdle, 30), Trigger(tkUserIdle, 30),
        Trigger(tkInterval, 5), Trigger(tkInterval, 5), Trigger(tkInterval, 6),
        Trigger(tkKoment, 0), Trigger(tkKoment, 0), Trigger(tkProc, 0), Trigger(tkProc, 0),
        Key(113, 60, {IfVar("tryb", TTypPorownania(9), 1)}), // an operator not understood
        Key(66, 48),
    };
    cases.push_back({"conflicts separated by conditions", conflicts});

    TWszystkieDane procedures;
    procedures.Pol = {ProcedureCalling("Alfa", {"beta"}), ProcedureCalling("beta", {"gamma", "ALFA"}),
                      ProcedureCalling("gamma", {"alfa "}), ProcedureCalling("self", {"self"}),
                      ProcedureCalling("dwa", {}), ProcedureCalling(" DWA", {"self"}), ProcedureCalling("", {"brak"}),
                      ProcedureCalling("   ", {}), KeyCalling(112, "beta"), KeyCalling(113, "Brak"),
                      ProcedureRunning("sama", "calc.exe"), KeyCalling(114, "  "), ProcedureCalling("późna", {"późna2"}),
                      ProcedureCalling("PÓŹNA2", {"Późna"})};
    procedures.Pol[8].kl.p_Nazwa = Utf("sama"); // a key's hidden name field names no procedure
    cases.push_back({"procedures calling in cycles", procedures});

    TWszystkieDane variables;
    variables.Pol = {Key(114, 61, {IfVar("tryb", tpRow, 1)}, {VarSet("licznik")}),
                     Key(115, 62, {IfVar("Tryb", tpMn, 3), IfVar("x", tpRow, 0)}, {VarSet("X ")}),
                     Key(116, 63, {IfVar(" ", tpRow, 0)}, {VarSet("nieużywana"), VarSet("licznik"), VarSet("")}),
                     Key(117, 64, {IfVar("Zażółć", tpWiek, 0)}, {VarSet("zAŻÓŁĆ")})};
    cases.push_back({"variables", variables});

    TWszystkieDane values;
    TPolecenie a;
    a.kl.typ = tkKoment;
    a.kl.kom_Tekst = Utf("中文");
    a.rozk = {ProgramRun("  "), VarSet(""), ProgramRun("calc.exe"), TRozkaz{}};
    a.rozk[3].typ = trProc;
    a.rozk.append(TRozkaz{});
    a.rozk.last().typ = trShowWindow;
    a.rozk.last().sw_Ust.pozH = TUstOkienkaH(7);
    a.rozk.append(TRozkaz{});
    a.rozk.last().typ = trSetClprText;
    a.rozk.last().sct_Tekst = Utf("жук");
    a.rozk.append(TRozkaz{});
    a.rozk.last().typ = TTypRozkazu(40);
    values.Pol.append(a);
    TPolecenie b = Key(118, 65, {IfVar("", tpRow, 0), IfProgram("ścieżka✓")});
    b.kl.typ = TTypKlawisza(20);
    b.war[0].typ = TTypWarunku(9);
    values.Pol.append(b);
    values.Pol.append(Key(119, 66, {}, {ProgramRun("notepad")}));
    values.konf.ok_Ust.pozV = TUstOkienkaV(5);
    cases.push_back({"values and texts the file cannot hold", values});

    // Everything at once, many times over: keys shared by many commands, each testing and setting
    // variables, procedures calling each other, values out of range now and then.
    TWszystkieDane mixed;
    for (int i = 0; i < 600; ++i) {
        TPolecenie p = i % 10 == 5 ? ProcedureCalling(QByteArray("proc" + QByteArray::number(i % 40)).constData(),
                                                      {QByteArray("PROC" + QByteArray::number((i + 10) % 50)).constData()})
                     : i % 10 == 9 ? CommentSaying("uwaga")
                                   : Key(uint32_t(65 + i % 13), 30, {IfVar(QByteArray("v" + QByteArray::number(i % 17)).constData(), TTypPorownania(i % 6), i % 4)});
        if (i % 7 == 0)
            p.war.append(SysKey(TTypKeyDown(i % 3), i % 2 == 0));
        p.rozk.append(VarSet(QByteArray("V" + QByteArray::number(i % 23)).constData()));
        p.rozk.append(CallOf(QByteArray("proc" + QByteArray::number(i % 60)).constData()));
        if (i % 31 == 0)
            p.rozk.append(ProgramRun(""));
        mixed.Pol.append(p);
    }
    cases.push_back({"everything at once", mixed});
    return cases;
}

// The stream fed from memory: each command handed over from a record that is overwritten (and
// finally let go) right after, the configuration before the commands or after them.
std::vector<Problem> StreamFromMemory(const TWszystkieDane& data, bool configurationFirst) {
    AnalysisStream stream;
    if (configurationFirst)
        stream.SetConfiguration(data.konf);
    {
        TPolecenie handed;
        for (const TPolecenie& pol : data.Pol) {
            handed = pol;
            stream.Add(handed);
            handed = Trigger(tkProc, 0, {IfVar("nadpisana", tpRow, 0)});
            handed.kl.p_Nazwa = QStringLiteral("nadpisana");
        }
    }
    if (!configurationFirst)
        stream.SetConfiguration(data.konf);
    return stream.Finish();
}

// The commands read from `bytes` and analysed whole, against those handed to a stream as the file
// is read (none kept); the read must end alike.
void ExpectReadStreamEqual(const QByteArray& bytes) {
    TWszystkieDane whole;
    const bool wholeRead = zk::datafile::ReadDataBytes(whole, bytes);
    AnalysisStream stream;
    TWszystkieDane streamed;
    int handed = 0;
    QVector<zk::datafile::TDataFileIssue> issues;
    const bool streamedRead = zk::datafile::ReadAndCheckDataBytes(streamed, bytes, issues, [&](const TPolecenie& pol) {
        stream.Add(pol);
        ++handed;
    });
    EXPECT_EQ(streamedRead, wholeRead);
    EXPECT_TRUE(streamed.Pol.isEmpty()) << "the commands handed over are not kept";
    EXPECT_EQ(handed, whole.Pol.size());
    EXPECT_EQ(streamed.konf, whole.konf);
    stream.SetConfiguration(streamed.konf);
    EXPECT_EQ(Described(stream.Finish()), Described(Analyse(whole)));
}

} // namespace

TEST(AnalysisStream, GivesWhatTheWholeAnalysisGives) {
    for (const StreamCase& c : StreamCases()) {
        SCOPED_TRACE(c.what);
        const QStringList expected = Described(Analyse(c.data));
        EXPECT_EQ(Described(StreamFromMemory(c.data, false)), expected);
        EXPECT_EQ(Described(StreamFromMemory(c.data, true)), expected);
        const QByteArray bytes = zk::datafile::DataFileBytes(c.data);
        ExpectReadStreamEqual(bytes);
        // Cut short: damaged, the commands before the cut read, and the one cut into.
        for (int part = 1; part < 4; ++part)
            ExpectReadStreamEqual(bytes.left(bytes.size() * part / 4));
    }
}

// The cases fire every rule: the table above compares findings, not empty lists.
TEST(AnalysisStream, CasesFireEveryRule) {
    QSet<Category> categories;
    QStringList texts;
    for (const StreamCase& c : StreamCases())
        for (const Problem& p : Analyse(c.data)) {
            categories.insert(p.category);
            texts << p.text;
        }
    for (Category c : {Category::Conflict, Category::Procedure, Category::Variable, Category::Value})
        EXPECT_TRUE(categories.contains(c)) << int(c);
    for (const char* kind : {"w kółko", "samą siebie", "tej samej nazwie", "nie ma procedury", "bez nazwy", "nie wywołuje",
                             "nic nie ustawia", "nic nie sprawdza", "poza zakresem", "nieznany typ", "nie pomieści",
                             "brak ", "mogą być spełnione", "ten sam interwał", "to samo zdarzenie myszy",
                             "ten sam komunikat", "ten sam czas", "Konfiguracja:"})
        EXPECT_FALSE(texts.filter(Utf(kind)).isEmpty()) << kind;
}

// The seed files of the data file's fuzz targets and the test data files, damaged ones included:
// a damaged file hands over what was read before the damage, as the whole read keeps it.
TEST(AnalysisStream, ReadingAFileGivesWhatTheWholeReadGives) {
    QStringList files;
    for (const QString& dir : {QStringLiteral(ZK_FUZZ_DIR "/datafile/corpus"), QStringLiteral(ZK_FUZZ_DIR "/datafile_check/corpus"),
                               QStringLiteral(ZK_FUZZ_DIR "/xml/corpus"), QStringLiteral(ZK_ZORVDAT_DATA_DIR)})
        for (const QFileInfo& f : QDir(dir).entryInfoList(QDir::Files))
            files << f.filePath();
    ASSERT_GE(files.size(), 10);
    for (const QString& path : files) {
        SCOPED_TRACE(path.toStdString());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        ExpectReadStreamEqual(bytes);
        for (int part = 1; part < 4; ++part)
            ExpectReadStreamEqual(bytes.left(bytes.size() * part / 4));
    }
}
