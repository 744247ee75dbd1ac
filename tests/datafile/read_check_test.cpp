// The read that checks in the same parse against the read and the check each on its own: the same
// data, the same result, the same findings in the same order, on whole, damaged and altered files.
#include "datafile/datafile.h"
#include "datafile/datafile_read_check.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <random>
#include <thread>
#include <vector>

using namespace zk::datafile;

namespace {

struct Input {
    std::string name;
    QByteArray bytes;
};

QByteArray FileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Each finding in both languages, one a line.
std::string Texts(const QVector<TDataFileIssue>& issues) {
    QString out;
    for (const TDataFileIssue& i : issues)
        out += i.Text() + u'\n' + i.PolishText() + u'\n';
    return out.toStdString();
}

// Files that hold what the check has to say something about, in the places where the read and the
// check part ways: a damaged typ with findings and a configuration after it, a second list and a
// second configuration, a processing instruction by the list's name before the list, a list and a
// configuration of binary-content kind, an unknown top-level element with content.
const char* const kHeader = "<?xml encoding=\"WINDOWS-1250\"?>\r\n<ver>0</ver>\r\n";
const char* const kConfig =
    "<Konfiguracja><Okienko><ok_Pokazuj>x</ok_Pokazuj><ok_Ust><pozH>7</pozH></ok_Ust></Okienko>"
    "<Pwd><Pwd>a</Pwd><Obcy/></Pwd></Konfiguracja>\r\n";

std::vector<Input> Fixtures() {
    const QByteArray head(kHeader), konf(kConfig);
    const QByteArray good = "<0><expanded>T</expanded><Klawisz typ=\"3\"><Zly/></Klawisz><Rozkazy>"
                            "<0 typ=\"14\"><cz_CzasMS>x</cz_CzasMS></0></Rozkazy></0>\r\n";
    const QByteArray damaged = "<1><Klawisz typ=\"1x\"/><Warunki><0 typ=\"2\"><Nic/></0></Warunki></1>\r\n";
    const QByteArray later = "<2><expanded>?</expanded><Klawisz/><Rozkazy><0 tp=\"3\"/></Rozkazy></2>\r\n";
    const QByteArray list = "<Polecenia>\r\n" + good + damaged + later + "</Polecenia>\r\n";
    return {
        {"damage then more, configuration first", head + konf + list},
        {"damage then more, configuration after", head + list + konf},
        {"damaged attribute name", head + "<Polecenia>" + later + good + "</Polecenia>" + konf},
        {"damage in the last command, cut short", head + konf + "<Polecenia>\r\n" + good + damaged},
        {"two lists and two configurations",
         head + konf + "<Polecenia>" + good + "</Polecenia><polecenia>" + later + "</polecenia>" + konf},
        {"instruction named as the list first",
         head + "<?Polecenia a=\"1\"?><!Konfiguracja>\r\n" + konf + "<Polecenia>" + good + damaged + "</Polecenia>"},
        {"binary-content list and configuration",
         head + "<&Konfiguracja>" + QByteArray(4, '\0') + "<Okienko/></Konfiguracja><&Polecenia>" +
             QByteArray(4, '\0') + good + later + "</Polecenia>"},
        {"unknown top level with content", head + "<Inne><0><Klawisz typ=\"q\"/></0></Inne>\r\n" + konf + list},
        {"parse error inside a command", head + konf + "<Polecenia>" + good + "<1><Klawisz></1>" + later},
        {"nothing but a list", "<Polecenia>" + good + later + "</Polecenia>"},
        {"empty", QByteArray()},
        {"one byte", "<"},
    };
}

// The corpus files of the data file and XML fuzz targets and the test data of the checker's users.
std::vector<Input> CorpusFiles() {
    std::vector<Input> out;
    for (const char* dir : {"fuzz/datafile/corpus", "fuzz/datafile_check/corpus", "fuzz/xml/corpus",
                            "tests/xml/data/corpus", "tests/xml/data/findings", "tests/zorvdat/data"}) {
        const QString path = QStringLiteral(ZK_SOURCE_DIR "/") + QLatin1String(dir);
        QDirIterator it(path, QDir::Files);
        while (it.hasNext()) {
            const QString file = it.next();
            out.push_back({QDir(QStringLiteral(ZK_SOURCE_DIR)).relativeFilePath(file).toStdString(), FileBytes(file)});
        }
    }
    return out;
}

// Copies of an input cut short and with bytes changed, the same ones on every run.
std::vector<Input> Altered(const Input& in, int copies) {
    std::vector<Input> out;
    if (in.bytes.isEmpty())
        return out;
    std::mt19937 random(unsigned(qHash(in.bytes)));
    const qsizetype n = in.bytes.size();
    for (int k = 1; k <= copies; ++k)
        out.push_back({in.name + " cut at " + std::to_string(n * k / (copies + 1)), in.bytes.left(n * k / (copies + 1))});
    const char marks[] = "<>/\"=x0 \n&?!-";
    for (int k = 0; k < copies; ++k) {
        QByteArray b = in.bytes;
        for (int changes = 1 + int(random() % 3); changes > 0; --changes)
            b[qsizetype(random() % quint32(n))] = marks[random() % (sizeof(marks) - 1)];
        out.push_back({in.name + " altered " + std::to_string(k), b});
    }
    return out;
}

void ExpectSameAsApart(const Input& in) {
    SCOPED_TRACE(in.name);
    TWszystkieDane apart;
    const bool whole = ReadDataBytes(apart, in.bytes);
    const QVector<TDataFileIssue> found = CheckDataBytes(in.bytes);

    TWszystkieDane together;
    together.Pol.resize(3); // whatever was there goes
    QVector<TDataFileIssue> issues(2);
    EXPECT_EQ(ReadAndCheckDataBytes(together, in.bytes, issues), whole);
    EXPECT_EQ(together, apart);
    EXPECT_EQ(Texts(issues), Texts(found));
}

// The fixtures and the corpus files, whole and altered.
std::vector<Input> AllInputs() {
    std::vector<Input> inputs = Fixtures();
    const std::vector<Input> corpus = CorpusFiles();
    EXPECT_GE(corpus.size(), 20u);
    inputs.insert(inputs.end(), corpus.begin(), corpus.end());
    TWszystkieDane full;
    full.Pol.resize(3);
    full.Pol[1].rozk.resize(2);
    full.Pol[2].war.resize(1);
    inputs.push_back({"written", DataFileBytes(full)});
    inputs.push_back({"UTF-8 with a broken sequence",
                      "<?xml encoding=\"UTF-8\"?>\n<r>\xC4\n\xC4\x85\n<a>\xE0\n</b>\n</r>"});
    const size_t base = inputs.size();
    for (size_t i = 0; i < base; ++i) {
        const std::vector<Input> more = Altered(inputs[i], 12);
        inputs.insert(inputs.end(), more.begin(), more.end());
    }
    return inputs;
}

} // namespace

TEST(ReadAndCheck, SameAsTheReadAndTheCheckApart) {
    for (const Input& in : AllInputs())
        ExpectSameAsApart(in);
}

// The line of a parse error found without keeping the tree is the one a whole load gives.
TEST(ReadAndCheck, ParseErrorLineWithoutTheTree) {
    for (const Input& in : AllInputs()) {
        SCOPED_TRACE(in.name);
        zk::xml::TqxXML whole(false);
        const bool parsed = whole.LoadFromBuf(in.bytes);
        EXPECT_EQ(ParseErrorLine(in.bytes), parsed ? 0 : qMax(whole.LastErrorLine(), 1));
    }
}

// The damaged typ is where the fixtures part ways: the read stops after the command, the check
// goes on to the end.
TEST(ReadAndCheck, DamageStopsTheReadNotTheCheck) {
    const std::vector<Input> fixtures = Fixtures();
    const Input& after = fixtures[1];
    TWszystkieDane data;
    QVector<TDataFileIssue> issues;
    EXPECT_FALSE(ReadAndCheckDataBytes(data, after.bytes, issues));
    EXPECT_EQ(data.Pol.size(), 2);
    EXPECT_EQ(data.konf, TKonfiguracja{}); // the configuration lies after the damage
    const std::string texts = Texts(issues);
    EXPECT_NE(texts.find("Polecenia/2/Rozkazy/0: attribute \"tp\" is no typ: a damaged typ, the file is damaged here\n"),
              std::string::npos)
        << texts;
    EXPECT_NE(texts.find("Konfiguracja/Okienko/ok_Ust/pozH: value 7 outside its range 0..2\n"), std::string::npos)
        << texts;
}

// The file read: the same data, the same exception and, for a file that does not throw, the
// findings of the check.
TEST(ReadAndCheck, FileReadSameAsApart) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::vector<Input> inputs = Fixtures();
    inputs.push_back({"written", DataFileBytes(TWszystkieDane{})});
    for (const Input& in : inputs) {
        SCOPED_TRACE(in.name);
        const QString path = dir.filePath(QStringLiteral("zorv.dat"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(in.bytes);
        f.close();
        const auto read = [&path](TWszystkieDane& data, QVector<TDataFileIssue>* issues, QByteArray& seen) {
            const auto onSeen = [&seen](const QByteArray& b) { seen = b; };
            try {
                if (issues)
                    ReadDataFile(data, path, onSeen, *issues);
                else
                    ReadDataFile(data, path, onSeen);
            } catch (const EDataFileDamaged& e) {
                return QStringLiteral("damaged %1 %2: ").arg(e.Line()).arg(e.Commands()) + QString::fromUtf8(e.what());
            }
            return QString();
        };
        TWszystkieDane apart, together;
        QByteArray seenApart, seenTogether;
        QVector<TDataFileIssue> issues;
        const QString thrownApart = read(apart, nullptr, seenApart);
        const QString thrownTogether = read(together, &issues, seenTogether);
        EXPECT_EQ(thrownTogether, thrownApart);
        EXPECT_EQ(together, apart);
        EXPECT_EQ(seenTogether, in.bytes);
        EXPECT_EQ(seenApart, in.bytes);
        EXPECT_EQ(Texts(issues), Texts(CheckDataBytes(in.bytes)));
    }
    // No file: nothing seen, nothing found.
    TWszystkieDane data;
    QVector<TDataFileIssue> issues(1);
    bool seen = false;
    ReadDataFile(data, dir.filePath(QStringLiteral("brak.dat")), [&seen](const QByteArray&) { seen = true; }, issues);
    EXPECT_FALSE(seen);
    EXPECT_TRUE(issues.isEmpty());
    EXPECT_EQ(data, TWszystkieDane{});
}

// The editor reads the data file on a thread of its own while the window parses other files: two
// reads that check, and a plain read, at once on three threads give what each gives alone. The
// thread sanitizer build checks what they share (the parser's texts, the field tables).
TEST(ReadAndCheck, ReadsOnSeveralThreadsAtOnce) {
    const std::vector<Input> fixtures = Fixtures();
    QByteArray big = kHeader + QByteArray(kConfig) + "<Polecenia>";
    for (int i = 0; i < 400; ++i)
        big += "<" + QByteArray::number(i) + "><Klawisz typ=\"" + QByteArray::number(i % 9) + "\"><n" +
               QByteArray::number(i) + "/></Klawisz><Rozkazy><0 typ=\"" + QByteArray::number(i % 45) +
               "\"><cz_CzasMS>" + QByteArray::number(i * 300) + "</cz_CzasMS></0></Rozkazy></" +
               QByteArray::number(i) + ">";
    big += "</Polecenia>";
    const QByteArray inputs[3] = {big, fixtures[0].bytes, big};
    TWszystkieDane data[3];
    QVector<TDataFileIssue> issues[3];
    bool whole[3] = {};
    std::thread first([&] { whole[0] = ReadAndCheckDataBytes(data[0], inputs[0], issues[0]); });
    std::thread second([&] { whole[1] = ReadAndCheckDataBytes(data[1], inputs[1], issues[1]); });
    whole[2] = ReadDataBytes(data[2], inputs[2]);
    first.join();
    second.join();
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        TWszystkieDane alone;
        EXPECT_EQ(ReadDataBytes(alone, inputs[k]), whole[k]);
        EXPECT_EQ(data[k], alone);
        if (k < 2) {
            EXPECT_EQ(Texts(issues[k]), Texts(CheckDataBytes(inputs[k])));
        }
    }
    EXPECT_EQ(data[0].Pol.size(), 400);
    EXPECT_FALSE(issues[0].isEmpty()); // unknown elements, types outside their enumerations
}

// Element names are matched to fields as the reader matches them: in any letter case, and by
// their upper case where they are not ASCII ("ſ" upper-cases to "S"), so a name the reader takes
// for a field is neither unknown nor the field missing; one that is no field's is unknown.
TEST(DataFileCheck, NamesMatchFieldsAsTheReaderMatchesThem) {
    const QByteArray bytes = "<?xml encoding=\"UTF-8\"?>\n<Polecenia><0><Klawisz typ=\"0\"><VKCODE>1</VKCODE>"
                             "<\xC5\xBF" "canCode>2</\xC5\xBF" "canCode><dzialajGdyKompBl>F</dzialajGdyKompBl>"
                             "<\xC4\xB1x/></Klawisz></0></Polecenia>\n";
    TWszystkieDane data;
    QVector<TDataFileIssue> issues;
    EXPECT_TRUE(ReadAndCheckDataBytes(data, bytes, issues));
    ASSERT_EQ(data.Pol.size(), 1);
    EXPECT_EQ(data.Pol[0].kl.k_Key.ScanCode, 2u);
    std::string trigger; // what is said about the trigger
    for (const TDataFileIssue& i : issues)
        if (i.path.startsWith(QStringLiteral("Polecenia/0/Klawisz")))
            trigger += i.Text().toStdString() + "\n";
    EXPECT_EQ(trigger, "Polecenia/0/Klawisz/\xC4\xB1x: unknown element, not read\n");
}
