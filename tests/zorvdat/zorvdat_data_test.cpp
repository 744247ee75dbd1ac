// The data-file commands of zorvdat, run as the real program.
#include "datafile/datafile.h"

#include "../platform/planted_paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

struct Result {
    int code = -1;
    QString out;
    QString err;
};

// `env`: variables set for this run only, as "NAME=value".
Result Zorvdat(const QStringList& args, const QStringList& env = {}) {
    QProcess p;
    if (!env.isEmpty()) {
        QProcessEnvironment all = QProcessEnvironment::systemEnvironment();
        for (const QString& v : env)
            all.insert(v.section(u'=', 0, 0), v.section(u'=', 1));
        p.setProcessEnvironment(all);
    }
    p.start(QStringLiteral(ZORVDAT_EXE), args);
    EXPECT_TRUE(p.waitForFinished(30000));
    Result r;
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

void Write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString U(const char* s) {
    return QString::fromUtf8(s);
}

TWszystkieDane Sample() {
    TWszystkieDane d;
    TPolecenie key;
    key.kl.typ = tkKey;
    key.kl.k_Key = {112, 59};
    TWarunek w;
    w.typ = twIfVar;
    w.iv_Nazwa = U("licznik");
    w.iv_Por = tpMnRow;
    w.iv_Wart = 5;
    key.war.append(w);
    TRozkaz wheel;
    wheel.typ = trMouse;
    wheel.m_Mouse = mrWheel;
    wheel.m_wheel = -120;
    key.rozk.append(wheel);
    TRozkaz unblock;
    unblock.typ = trUnblockKey;
    key.rozk.append(unblock);
    d.Pol.append(key);
    TPolecenie comment;
    comment.kl.typ = tkKoment;
    comment.kl.kom_Tekst = U("dwie\r\nlinie");
    d.Pol.append(comment);
    return d;
}

} // namespace

TEST(ZorvdatData, ShowPrintsTheTreeLines) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("zorv.dat"));
    Write(file, zk::datafile::DataFileBytes(Sample()));
    const Result r = Zorvdat({QStringLiteral("show"), file});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, U("Key [F1 (112, 59), {gdyKompZabl: nie działa}]\n"
                       "  IfVar ['licznik' <= 5]\n"
                       "  Mouse [Whell -> -120]\n"
                       "  UnblockKey []\n"
                       "Comment [dwie  linie]\n"));
    EXPECT_TRUE(r.err.isEmpty());
}

TEST(ZorvdatData, CheckReportsWhatTheReaderDrops) {
    QTemporaryDir dir;
    const QString clean = dir.filePath(QStringLiteral("clean.dat"));
    Write(clean, zk::datafile::DataFileBytes(Sample()));
    Result r = Zorvdat({QStringLiteral("check"), clean});
    // A warning about the data is printed but does not fail the check.
    EXPECT_EQ(r.code, 0) << r.out.toStdString();
    EXPECT_EQ(r.out, U("ostrzeżenie: Zmiennej 'licznik' nic nie ustawia, a sprawdza ją polecenie 1\n"));
    r = Zorvdat({QStringLiteral("check"), QStringLiteral("--errors-only"), clean});
    EXPECT_EQ(r.code, 0) << r.out.toStdString();
    EXPECT_TRUE(r.out.isEmpty());

    QByteArray bad = zk::datafile::DataFileBytes(Sample());
    bad.replace("<1 typ=\"11\">", "<1 typ=\"40\"><Nowe>1</Nowe>");
    bad.replace("<iv_Wart>5</iv_Wart>", "<iv_Wart>piec</iv_Wart><iv_Por>9</iv_Por>");
    bad.replace("<m_wheel>-120</m_wheel>", "<m_wheel>-120</m_wheel><r_Path>x</r_Path>");
    const QString badFile = dir.filePath(QStringLiteral("bad.dat"));
    Write(badFile, bad);
    r = Zorvdat({QStringLiteral("check"), badFile});
    EXPECT_EQ(r.code, 1);
    const QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
    EXPECT_TRUE(lines.contains(U("Polecenia/0/Warunki/0/iv_Wart: \"piec\" is not a number, read as 0")))
        << r.out.toStdString();
    EXPECT_TRUE(lines.contains(U("Polecenia/0/Warunki/0/iv_Por: repeated element, ignored")));
    EXPECT_TRUE(lines.contains(U("Polecenia/0/Rozkazy/0/r_Path: unknown element, not read")));
    EXPECT_TRUE(lines.contains(U("Polecenia/0/Rozkazy/1: typ 40 outside its enumeration (0..17)")));
    EXPECT_TRUE(lines.contains(U("Polecenia/0/Rozkazy/1/Nowe: unknown element, not read (unknown type)")));
    // Then the findings about the data as read.
    EXPECT_EQ(lines.mid(5), QStringList({U("ostrzeżenie: Zmiennej 'licznik' nic nie ustawia, a sprawdza ją polecenie 1"),
                                         U("ostrzeżenie: Polecenie 1, rozkaz 2: nieznany typ rozkazu 40")}))
        << r.out.toStdString();

    // A parse error names its line.
    const QString broken = dir.filePath(QStringLiteral("broken.dat"));
    Write(broken, "<?xml encoding=\"WINDOWS-1250\"?>\r\n<ver>0</ver>\r\n<Polecenia>\r\n\t<0>\r\n\t</1>\r\n");
    r = Zorvdat({QStringLiteral("check"), broken});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.out.startsWith(U("parse error at line 5"))) << r.out.toStdString();
}

// The file's own problems first, then the findings about the data; errors fail the check,
// --errors-only leaves out warnings and information.
TEST(ZorvdatData, CheckListsTheFindingsAfterTheFileProblems) {
    const QString fixture = QStringLiteral(ZK_TEST_DATA_DIR "/findings.dat");
    Result r = Zorvdat({QStringLiteral("check"), fixture});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, U("Polecenia/1/Klawisz/Stare: unknown element, not read\n"
                       "ostrzeżenie: Polecenia 1 i 2: ten sam klawisz F2 (113, 60), warunki mogą być spełnione jednocześnie\n"
                       "błąd: Polecenie 1, rozkaz 1 (CallProc): nie ma procedury 'brak'\n"
                       "informacja: Polecenie 3: procedury 'pomocnicza' nie wywołuje żadne polecenie\n"
                       "ostrzeżenie: Zmiennej 'tryb' nic nie ustawia, a sprawdza ją polecenie 2\n"
                       "błąd: Polecenie 4, rozkaz 1 (Run): brak ścieżki programu\n"));
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();

    r = Zorvdat({QStringLiteral("check"), QStringLiteral("--errors-only"), fixture});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, U("Polecenia/1/Klawisz/Stare: unknown element, not read\n"
                       "błąd: Polecenie 1, rozkaz 1 (CallProc): nie ma procedury 'brak'\n"
                       "błąd: Polecenie 4, rozkaz 1 (Run): brak ścieżki programu\n"));

    r = Zorvdat({QStringLiteral("check"), QStringLiteral("--all"), fixture});
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(r.err.contains(QStringLiteral("unknown option --all"))) << r.err.toStdString();
}

TEST(ZorvdatData, NormalizeWritesAsTheEditorSaves) {
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("in.dat"));
    const QString out = dir.filePath(QStringLiteral("out.dat"));
    QByteArray messy = zk::datafile::DataFileBytes(Sample());
    messy.replace("\r\n", "\n")
        .replace("\t", "  ")
        .replace("<Klawisz", "<KLAWISZ")
        .replace("</Klawisz", "</KLAWISZ");
    Write(in, messy);
    const Result r = Zorvdat({QStringLiteral("normalize"), in, out});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(ReadAll(out), zk::datafile::DataFileBytes(Sample()));
}

// Characters the code page lacks are written as "?" with a warning naming each text (the first
// 15, then a count); the exit code stays 0 and a file that fits gets no warning.
TEST(ZorvdatData, NormalizeWarnsOfCharactersOutsideTheCodePage) {
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("out.dat"));
    const auto utf8 = [](const char* comment, int runs, const char* path) {
        QByteArray bytes =
            QByteArray("<?xml encoding=\"UTF-8\"?><Polecenia><0><Klawisz typ=\"3\"><kom_Tekst>") + comment +
            "</kom_Tekst></Klawisz><Rozkazy>";
        for (int i = 0; i < runs; ++i)
            bytes += QByteArray("<") + QByteArray::number(i) + " typ=\"2\"><r_Path>" + path + "</r_Path></" +
                     QByteArray::number(i) + ">";
        return bytes + "</Rozkazy></0></Polecenia>";
    };
    struct Case {
        const char* name;
        QByteArray in;
        QStringList listed; // the lines after the warning's first; empty: no warning at all
    };
    const char* turtle = "\xC5\xBC\xC3\xB3\xC5\x82w \xF0\x9F\x90\xA2"; // "żółw 🐢"
    const Case cases[] = {
        {"one action",
         utf8(turtle, 1, "C:\\\xE2\x98\x83.exe"),
         {U("  Polecenie 1 (Comment): kom_Tekst"), U("  Polecenie 1, rozkaz 1 (Run): r_Path")}},
        {"many actions", utf8(turtle, 20, "\xE2\x98\x83"),
         [] {
             QStringList l{U("  Polecenie 1 (Comment): kom_Tekst")};
             for (int i = 1; i <= 14; ++i)
                 l << U("  Polecenie 1, rozkaz %1 (Run): r_Path").arg(i);
             return l << U("  ... and 6 more");
         }()},
        {"all fits", utf8("\xC5\xBC\xC3\xB3\xC5\x82w", 2, "C:\\\xC5\xBC.exe"), {}},
    };
    for (const Case& c : cases) {
        const QString in = dir.filePath(QStringLiteral("in.dat"));
        Write(in, c.in);
        const Result r = Zorvdat({QStringLiteral("normalize"), in, out, QStringLiteral("--no-backup")});
        EXPECT_EQ(r.code, 0) << c.name << r.err.toStdString();
        TWszystkieDane back;
        ASSERT_TRUE(zk::datafile::ReadDataBytes(back, ReadAll(out))) << c.name;
        ASSERT_EQ(back.Pol.size(), 1) << c.name;
        EXPECT_EQ(back.Pol[0].kl.kom_Tekst, c.listed.isEmpty() ? U("żółw") : U("żółw ?")) << c.name;
        if (c.listed.isEmpty()) {
            EXPECT_TRUE(r.err.isEmpty()) << c.name << r.err.toStdString();
            continue;
        }
        QStringList lines = r.err.split(u'\n', Qt::SkipEmptyParts);
        ASSERT_FALSE(lines.isEmpty()) << c.name;
        EXPECT_EQ(
            lines.takeFirst(),
            U("zorvdat: warning: %1: characters outside code page Windows-1250 were written as \"?\" in:")
                .arg(out))
            << c.name;
        EXPECT_EQ(lines, c.listed) << c.name << r.err.toStdString();
    }
}

// A damaged file is refused rather than cut at the damage; --force writes what was read. A FIFO
// is refused at once instead of blocking.
TEST(ZorvdatData, NormalizeRefusesADamagedFileAndNothingBlocks) {
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("in.dat"));
    const QString out = dir.filePath(QStringLiteral("out.dat"));
    QByteArray bytes = zk::datafile::DataFileBytes(Sample());
    bytes.insert(bytes.indexOf("</Polecenia>"), "</zly>\r\n");
    Write(in, bytes);
    Write(out, "stary");
    Result r = Zorvdat({QStringLiteral("normalize"), in, out});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("damaged at line"))) << r.err.toStdString();
    EXPECT_EQ(ReadAll(out), "stary");
    r = Zorvdat({QStringLiteral("normalize"), in, out, QStringLiteral("--force")});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_NE(ReadAll(out), "stary");

    const QString fifo = dir.filePath(QStringLiteral("fifo.dat"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const char* command : {"check", "show"}) {
        r = Zorvdat({QString::fromLatin1(command), fifo});
        EXPECT_EQ(r.code, 2) << command;
        EXPECT_TRUE(r.err.contains(QStringLiteral("to nie jest zwykły plik"))) << r.err.toStdString();
    }
}

// A damaged file, whatever the damage, is never taken for the whole: show prints what was read and
// says where reading stopped (exit 1), normalize writes nothing.
TEST(ZorvdatData, DamagedFilesAreSaidToBeDamaged) {
    QTemporaryDir dir;
    const QByteArray whole = zk::datafile::DataFileBytes(Sample());
    QByteArray wrongEnd = whole;
    wrongEnd.insert(wrongEnd.indexOf("\t<1>"), "</zly>\r\n");
    struct Case {
        const char* name;
        QByteArray bytes;
        int line;
        int commands;
    };
    const Case cases[] = {
        {"cut", whole.left(whole.indexOf("<DzialajGdyKompBl>", whole.indexOf("\t<1>")) + 5),
         int(whole.left(whole.indexOf("<DzialajGdyKompBl>", whole.indexOf("\t<1>"))).count('\n')) + 1, 2},
        {"wrong_end", wrongEnd, int(wrongEnd.left(wrongEnd.indexOf("</zly>")).count('\n')) + 1, 1},
        {"typ",
         "<Polecenia><0><Klawisz typ=\"3\"><kom_Tekst>x</kom_Tekst></Klawisz><Rozkazy><0\n"
         "typ=\"2<\"><r_Path>C:\\a.exe</r_Path></0></Rozkazy></0></Polecenia>",
         2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = dir.filePath(QString::fromLatin1(c.name) + ".dat");
        Write(file, c.bytes);
        Result r = Zorvdat({QStringLiteral("show"), file});
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(r.err,
                  QStringLiteral("zorvdat: Plik \"%1\" jest uszkodzony: odczyt zatrzymał się w wierszu %2 "
                                 "(odczytane polecenia: %3).\n")
                      .arg(file)
                      .arg(c.line)
                      .arg(c.commands))
            << r.err.toStdString();
        EXPECT_EQ(
            r.out.count(QRegularExpression(QStringLiteral("^\\S"), QRegularExpression::MultilineOption)),
            c.commands)
            << r.out.toStdString();
        r = Zorvdat({QStringLiteral("normalize"), file, file});
        EXPECT_EQ(r.code, 1);
        EXPECT_TRUE(
            r.err.contains(QStringLiteral("damaged at line %1, %2 commands").arg(c.line).arg(c.commands)))
            << r.err.toStdString();
        EXPECT_EQ(ReadAll(file), c.bytes);
    }
}

// normalize keeps the version it replaces; backups lists it; restore brings it back (keeping the
// version it replaces in turn).
TEST(ZorvdatData, BackupsAndRestore) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("zorv.dat"));
    const QString in = dir.filePath(QStringLiteral("in.dat"));
    const QByteArray first = zk::datafile::DataFileBytes(Sample());
    Write(file, first);
    TWszystkieDane other = Sample();
    other.Pol.removeLast();
    Write(in, zk::datafile::DataFileBytes(other));
    ASSERT_EQ(Zorvdat({QStringLiteral("normalize"), in, file}).code, 0);
    Result r = Zorvdat({QStringLiteral("backups"), file});
    EXPECT_EQ(r.code, 0);
    const QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 1) << r.out.toStdString();
    EXPECT_TRUE(lines[0].contains(QStringLiteral("%1 bytes  %2 commands  zorv.dat.")
                                      .arg(first.size())
                                      .arg(Sample().Pol.size())))
        << lines[0].toStdString();
    const QString name = lines[0].section(QStringLiteral("  "), -1);
    ASSERT_EQ(Zorvdat({QStringLiteral("restore"), file, name}).code, 0);
    EXPECT_EQ(ReadAll(file), first);
    EXPECT_EQ(Zorvdat({QStringLiteral("backups"), file}).out.count(u'\n'), 2);

    // A file whose folder is not there yet has no backups: an empty list, not an error.
    r = Zorvdat({QStringLiteral("backups"), dir.filePath(QStringLiteral("nowy/zorv.dat"))});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.isEmpty());

    // A backups place that is not a folder is refused by name, not listed as empty.
    const QString other2 = dir.filePath(QStringLiteral("inny.dat"));
    Write(other2, first);
    Write(other2 + QStringLiteral(".kopie"), "planted");
    r = Zorvdat({QStringLiteral("backups"), other2});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_TRUE(r.err.contains(QStringLiteral("\"%1.kopie\"").arg(other2))) << r.err.toStdString();
}

TEST(ZorvdatData, XmlDumpAndCopy) {
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("a.xml"));
    Write(in, "<?xml encoding=\"UTF-8\"?>\r\n<!-- uwaga -->\r\n<a x=\"1\" "
              "y='&amp;'>t&lt;<![CDATA[c]]><b>v</b></a>\r\n");
    Result r = Zorvdat({QStringLiteral("xml"), QStringLiteral("dump"), in});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, U("nSpec \"xml\" @\"encoding\"=\"UTF-8\" no-end-tag\n"
                       "nComment \"\" value=\"uwaga\" no-end-tag\n"
                       "nNormal \"a\" value=\"t&lt;\" @\"x\"=\"1\" @\"y\"=\"&amp;\" cdata=\"c\" end-tag\n"
                       "  nNormal \"b\" value=\"v\" end-tag\n"));

    const QString ansi = dir.filePath(QStringLiteral("ansi.xml"));
    const QString utf16 = dir.filePath(QStringLiteral("utf16.xml"));
    EXPECT_EQ(
        Zorvdat({QStringLiteral("xml"), QStringLiteral("copy"), in, ansi, QStringLiteral("--ansi")}).code, 0);
    EXPECT_EQ(
        Zorvdat({QStringLiteral("xml"), QStringLiteral("copy"), in, utf16, QStringLiteral("--utf16")}).code,
        0);
    EXPECT_TRUE(ReadAll(ansi).contains("<a x=\"1\" y=\"&amp;\">"));
    EXPECT_TRUE(ReadAll(utf16).startsWith(QByteArray("\xff\xfe<\0", 4)));
    // Both copies parse to the same tree as the input.
    const QString dumpIn = Zorvdat({QStringLiteral("xml"), QStringLiteral("dump"), in}).out;
    EXPECT_EQ(Zorvdat({QStringLiteral("xml"), QStringLiteral("dump"), utf16}).out.section(u'\n', 1),
              dumpIn.section(u'\n', 1));
}

// xml copy replaces OUT only with a whole document: an input nested too deep gives what was read,
// never an emptied OUT, and a FIFO as OUT is refused at once instead of blocking.
TEST(ZorvdatData, XmlCopyReplacesItsOutputOnlyWhenWhole) {
    QTemporaryDir dir;
    const QString deep = dir.filePath(QStringLiteral("deep.xml"));
    const QString out = dir.filePath(QStringLiteral("out.xml"));
    Write(deep, "<r>" + QByteArray("<a>").repeated(2000) + "x" + QByteArray("</a>").repeated(2000) + "</r>");
    Write(out, "<stary/>");
    Result r = Zorvdat({QStringLiteral("xml"), QStringLiteral("copy"), deep, out, QStringLiteral("--ansi")});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("parse error at line 1; copied what was read")))
        << r.err.toStdString();
    const QByteArray copied = ReadAll(out);
    // The elements within the depth limit; the deepest of them is empty and, as always, not written.
    EXPECT_EQ(copied.count("<a>"), 998) << copied.left(200).toStdString();
    EXPECT_TRUE(copied.contains("</r>"));

    const QString fifo = dir.filePath(QStringLiteral("fifo.xml"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    r = Zorvdat({QStringLiteral("xml"), QStringLiteral("copy"), out, fifo});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("to nie jest zwykły plik"))) << r.err.toStdString();
}

TEST(ZorvdatData, UnusableArgumentsAndFiles) {
    QTemporaryDir dir;
    struct Case {
        QStringList args;
        const char* errPart;
    };
    const QString missing = dir.filePath(QStringLiteral("brak.dat"));
    const Case cases[] = {
        {{QStringLiteral("show"), missing}, "brak.dat: nie ma takiego pliku ani folderu"},
        {{QStringLiteral("check"), dir.path()}, "to jest folder, a nie plik"},
        {{QStringLiteral("normalize"), missing}, "normalize needs IN and OUT"},
        {{QStringLiteral("normalize"), missing, missing}, "brak.dat: nie ma takiego pliku ani folderu"},
        {{QStringLiteral("restore"), missing, dir.path()}, "to jest folder, a nie plik"},
        {{QStringLiteral("xml"), QStringLiteral("dump")}, "xml dump needs one FILE"},
        {{QStringLiteral("xml"), QStringLiteral("copy"), missing, missing, QStringLiteral("--utf8")},
         "unknown option: --utf8"},
        {{QStringLiteral("show"), missing, missing}, "show takes at most one file"},
    };
    for (const Case& c : cases) {
        const Result r = Zorvdat(c.args);
        EXPECT_EQ(r.code, 2) << c.errPart;
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.errPart))) << r.err.toStdString();
        EXPECT_EQ(r.err.count(u'\n'), 1) << r.err.toStdString();
    }
    // A write that cannot happen: one line naming the file, exit 1.
    const QString in = dir.filePath(QStringLiteral("in.dat"));
    Write(in, zk::datafile::DataFileBytes(Sample()));
    const Result r = Zorvdat({QStringLiteral("normalize"), in, in + QStringLiteral("/x/zorv.dat")});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(in + QStringLiteral("/x/zorv.dat"))) << r.err.toStdString();
}

TEST(ZorvdatData, VersionIsTheOneTheBuildStamped) {
    Result r = Zorvdat({QStringLiteral("--version")});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, U("zorvdat " ZK_VERSION_TEXT "\n"));
}

// Another user's links and folders around the data file (run as root, with links and folders given
// to another uid): normalize and restore neither read, write nor delete anything outside, and the
// refusal names the part. A backups' place that is not our folder is refused, or skipped with
// --no-backup, leaving it as it was.
TEST(ZorvdatData, PlantedLinksAndFoldersTouchNothingOutside) {
    if (!zk::test::IsRoot())
        GTEST_SKIP() << "needs root to give links to another user";
    TWszystkieDane secret;
    secret.Pol.append(TPolecenie{});
    secret.Pol[0].kl.typ = tkKoment;
    secret.Pol[0].kl.kom_Tekst = QStringLiteral("SECRET-ORIG");
    const QByteArray secretBytes = zk::datafile::DataFileBytes(secret);
    const QByteArray mine = zk::datafile::DataFileBytes(Sample());
    for (const zk::test::PlantedCase& c : zk::test::kPlantedCases) {
        SCOPED_TRACE(c.name);
        zk::test::PlantedScene scene;
        scene.Build(secretBytes, c.sticky);
        QString path, part;
        zk::test::PlantCase(scene, c, path, part);
        const QString in = scene.base.path() + QStringLiteral("/in.dat");
        Write(in, mine);
        if (zk::test::PlantsBackups(c))
            Write(path, zk::datafile::DataFileBytes(TWszystkieDane{}));
        const QStringList before = zk::test::TreeSnapshot(scene.base.path());
        const QString quoted = u'"' + part + u'"';

        const QList<QStringList> runs = {
            {QStringLiteral("normalize"), in, path},
            {QStringLiteral("restore"), path, in},
            {QStringLiteral("normalize"), path, scene.base.path() + QStringLiteral("/out.dat")},
        };
        for (const QStringList& args : runs) {
            if (zk::test::PlantsBackups(c) && args[0] == QStringLiteral("normalize") && args[1] == path)
                continue; // reading our own file is fine there
            const Result r = Zorvdat(args);
            EXPECT_NE(r.code, 0) << args.join(u' ').toStdString();
            EXPECT_TRUE(r.err.contains(quoted)) << r.err.toStdString();
            EXPECT_FALSE(r.err.contains(QStringLiteral("SECRET")));
            EXPECT_EQ(zk::test::TreeSnapshot(scene.base.path()), before) << args.join(u' ').toStdString();
        }
        if (zk::test::PlantsBackups(c)) {
            // Without a backup the file itself is written; the planted place stays as it was.
            const Result r = Zorvdat({QStringLiteral("normalize"), in, path, QStringLiteral("--no-backup")});
            EXPECT_EQ(r.code, 0) << r.err.toStdString();
            EXPECT_EQ(ReadAll(path), mine);
            const QString base = scene.base.path();
            EXPECT_EQ(zk::test::WithoutEntry(zk::test::TreeSnapshot(base), base, path),
                      zk::test::WithoutEntry(before, base, path));
            EXPECT_EQ(Zorvdat({QStringLiteral("restore"), path, in, QStringLiteral("--no-backup")}).code, 0);
        }
    }
}

// Backups are kept beside the file a link leads to, are no more open than that file, and the
// same content is kept once.
TEST(ZorvdatData, NormalizeKeepsBackupsBesideTheLinkedFileOncePerContent) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("a")) && QDir(dir.path()).mkpath(QStringLiteral("c")));
    const QString real = dir.filePath(QStringLiteral("c/zorv.dat"));
    const QString link = dir.filePath(QStringLiteral("a/zorv.dat"));
    ASSERT_EQ(::symlink("../c/zorv.dat", QFile::encodeName(link).constData()), 0);
    TWszystkieDane one = Sample();
    one.Pol.removeLast();
    const QString in1 = dir.filePath(QStringLiteral("in1.dat")), in2 = dir.filePath(QStringLiteral("in2.dat"));
    Write(in1, zk::datafile::DataFileBytes(one));
    Write(in2, zk::datafile::DataFileBytes(Sample()));
    Write(real, zk::datafile::DataFileBytes(Sample()));
    ASSERT_EQ(::chmod(QFile::encodeName(real).constData(), 0640), 0);
    for (int i = 0; i < 13; ++i)
        ASSERT_EQ(Zorvdat({QStringLiteral("normalize"), i % 2 ? in2 : in1, link}).code, 0);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("a/zorv.dat.kopie"))));
    const QStringList kept = QDir(dir.filePath(QStringLiteral("c/zorv.dat.kopie"))).entryList(QDir::Files);
    ASSERT_EQ(kept.size(), 2) << kept.join(u' ').toStdString();
    for (const QString& name : kept) {
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(dir.filePath(QStringLiteral("c/zorv.dat.kopie/") + name)).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
    }
    EXPECT_EQ(Zorvdat({QStringLiteral("backups"), link}).out.count(u'\n'), 2);
}

// Whatever a command leaves uncaught ends zorvdat with one line on standard error and a status of
// its own, never with an abort. The testing aid
// ZORVDAT_TEST_THROW throws each kind where the command would run.
TEST(ZorvdatData, AnUncaughtErrorEndsWithItsMessageAndStatus) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("zorv.dat"));
    Write(file, zk::datafile::DataFileBytes(Sample()));
    struct Case {
        const char* kind;
        int code;
        const char* err;
    } cases[] = {
        {"file", 1, "zorvdat: /test/zorv.dat: błąd wejścia/wyjścia\n"},
        {"std", 4, "zorvdat: unexpected error: thrown for a test\n"},
        {"memory", 4, "zorvdat: unexpected error: out of memory\n"},
        {"other", 4, "zorvdat: unexpected error of an unknown kind\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const Result r = Zorvdat({QStringLiteral("show"), file}, {QStringLiteral("ZORVDAT_TEST_THROW=") + c.kind});
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(r.err, U(c.err));
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
    }
    // Without it the same command runs as ever.
    const Result r = Zorvdat({QStringLiteral("show"), file});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_FALSE(r.out.isEmpty());
    // The statuses are listed where the user looks for them.
    const Result help = Zorvdat({QStringLiteral("--help")});
    EXPECT_TRUE(help.out.contains(U("  4  an unexpected error"))) << help.out.toStdString();
}

TEST(ZorvdatData, ExportThenImportGivesTheSameCommands) {
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("in.dat"));
    const QString exported = dir.filePath(QStringLiteral("eksport.xml"));
    const QString dest = dir.filePath(QStringLiteral("nowy/zorv.dat"));
    TWszystkieDane source = Sample();
    TPolecenie proc;
    proc.kl.typ = tkProc;
    proc.kl.p_Nazwa = U("okno");
    source.Pol.append(proc);
    TPolecenie caller = Sample().Pol.first();
    TRozkaz call;
    call.typ = trProc;
    call.p_Nazwa = U("Okno");
    caller.rozk.append(call);
    source.Pol.append(caller);
    Write(in, zk::datafile::DataFileBytes(source));

    // Commands 1 and 4 and, on request, the procedure 4 calls.
    Result r = Zorvdat({QStringLiteral("export"), in, exported, QStringLiteral("4"), QStringLiteral("1"),
                        QStringLiteral("--procedures")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("exported 3 commands (1 3 4) to %1\n").arg(exported));
    // Into a file that is not there yet: a new data file with exactly those commands, in order.
    r = Zorvdat({QStringLiteral("import"), dest, exported});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    TWszystkieDane expected;
    expected.Pol = {source.Pol[0], source.Pol[2], source.Pol[3]};
    EXPECT_EQ(ReadAll(dest), zk::datafile::DataFileBytes(expected));

    // Again, from the whole data file this time, command 4 and the procedure: the name is taken, so
    // the procedure comes renamed and its caller calls the new name; the same key fires twice now.
    r = Zorvdat({QStringLiteral("import"), dest, in, QStringLiteral("3"), QStringLiteral("4")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("imported 2 commands into %1\nrenamed procedure \"okno\" to \"okno (2)\"\n").arg(dest));
    EXPECT_TRUE(r.err.contains(U("zorvdat: warning: ostrzeżenie: Polecenia 1, 3 i 5: ten sam klawisz F1"))) << r.err.toStdString();
    TWszystkieDane after;
    zk::datafile::ReadDataFile(after, dest);
    ASSERT_EQ(after.Pol.size(), 5);
    EXPECT_EQ(after.Pol[3].kl.p_Nazwa, U("okno (2)"));
    EXPECT_EQ(after.Pol[4].rozk.last().p_Nazwa, U("okno (2)"));
    EXPECT_EQ(Zorvdat({QStringLiteral("backups"), dest}).out.count(u'\n'), 1); // the file before the import

    // --skip-taken leaves the procedure out; its caller calls the one there.
    r = Zorvdat({QStringLiteral("import"), dest, in, QStringLiteral("3"), QStringLiteral("--skip-taken"),
                 QStringLiteral("--no-backup")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(U("left out procedure \"okno\""))) << r.out.toStdString();
    zk::datafile::ReadDataFile(after, dest);
    EXPECT_EQ(after.Pol.size(), 5);
}

TEST(ZorvdatData, ImportAndExportRefuseWhatTheyCannotUseAndChangeNothing) {
    QTemporaryDir dir;
    const QString dest = dir.filePath(QStringLiteral("zorv.dat"));
    const QByteArray before = zk::datafile::DataFileBytes(Sample());
    Write(dest, before);
    const QString foreign = dir.filePath(QStringLiteral("obcy.xml"));
    Write(foreign, "<html><body>nie dane</body></html>");
    const QString damaged = dir.filePath(QStringLiteral("uszkodzony.dat"));
    Write(damaged, before.left(before.size() - 30));
    const QString out = dir.filePath(QStringLiteral("out.xml"));
    struct Case {
        QStringList args;
        int code;
        const char* says;
    } cases[] = {
        {{QStringLiteral("import"), dest, foreign}, 1, "nie zawiera poleceń"},
        {{QStringLiteral("import"), dest, damaged}, 1, "uszkodzony"},
        {{QStringLiteral("import"), damaged, dest}, 1, "Nic nie zapisano"},
        {{QStringLiteral("import"), dest, dest, QStringLiteral("3")}, 2, "not a command number (1 to 2)"},
        {{QStringLiteral("import"), dest, dir.filePath(QStringLiteral("brak.xml"))}, 1, "nie istnieje"},
        {{QStringLiteral("export"), dest, out}, 2, "at least one command number"},
        {{QStringLiteral("export"), dest, out, QStringLiteral("0")}, 2, "not a command number"},
        {{QStringLiteral("export"), dest, out, QStringLiteral("1"), QStringLiteral("--all")}, 2, "unknown option --all"},
        {{QStringLiteral("export"), damaged, out, QStringLiteral("1")}, 1, "Nic nie zapisano"},
    };
    for (const Case& c : cases) {
        const Result r = Zorvdat(c.args);
        EXPECT_EQ(r.code, c.code) << c.args.join(u' ').toStdString() << "\n" << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(U(c.says))) << r.err.toStdString();
    }
    EXPECT_EQ(ReadAll(dest), before);
    EXPECT_FALSE(QFileInfo::exists(out));
    EXPECT_EQ(Zorvdat({QStringLiteral("backups"), dest}).out, QString());
}

// normalize writes what the editor would save of what it reads, wherever the file holds its
// configuration, damaged or not (with --force); what it refuses leaves OUT and its folder as they
// were.
TEST(ZorvdatData, NormalizeWritesWhatTheEditorWouldSaveOfAnyShape) {
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("in.dat"));
    const QString outDir = dir.filePath(QStringLiteral("out"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("out")));
    const QString out = outDir + QStringLiteral("/zorv.dat");
    const QByteArray whole = zk::datafile::DataFileBytes(Sample());
    const qsizetype list = whole.indexOf("<Polecenia>");
    const qsizetype konfAt = whole.indexOf("<Konfiguracja>");
    const QByteArray konf = whole.mid(konfAt, list - konfAt);
    QByteArray konfAfter = whole;
    konfAfter.remove(konfAt, konf.size()).append(konf);
    QByteArray damaged = whole;
    damaged.insert(damaged.lastIndexOf("\t<1>"), "</zly>\r\n");
    struct Case {
        const char* name;
        QByteArray in;
        bool force;
    };
    const Case cases[] = {
        {"as saved", whole, false},
        {"configuration after the list", konfAfter, false},
        {"no configuration", whole.left(konfAt) + whole.mid(list), false},
        {"no commands", whole.left(list), false},
        {"damaged, forced", damaged, true},
        {"damaged", damaged, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Write(in, c.in);
        Write(out, "stary");
        QStringList args{QStringLiteral("normalize"), in, out, QStringLiteral("--no-backup")};
        if (c.force)
            args << QStringLiteral("--force");
        const Result r = Zorvdat(args);
        TWszystkieDane read;
        bool readWhole = true;
        try {
            zk::datafile::ReadDataFileBytes(read, c.in, in);
        } catch (const zk::datafile::EDataFileDamaged&) {
            readWhole = false;
        }
        EXPECT_EQ(r.code, readWhole || c.force ? 0 : 1) << r.err.toStdString();
        EXPECT_EQ(ReadAll(out), readWhole || c.force ? zk::datafile::DataFileBytes(read) : QByteArray("stary"));
        EXPECT_EQ(QDir(outDir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("zorv.dat")});
    }
}
