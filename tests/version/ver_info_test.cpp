// Version data of real Windows executables, checked against committed values (read with exiftool
// when the fixtures were made) and, where exiftool is installed, against exiftool itself.
#include "support/program_info.h"
#include "support/ver_info.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

using namespace zk::support;

namespace {

struct Expected {
    QString file;
    bool builtHere; // made from tests/version/data at build time
    QString fileVersion, productVersion;
    quint32 mask, flags, os;
    QString flagTexts, osText, companyName, productName;
};

QString peDir() {
    return QStringLiteral(ZK_TEST_PE_DIR);
}

// The project version as the four-part text the fixed block gives ("1.0.0" -> "1.0.0.0").
QString projectVersion4() {
    QStringList parts = QString(ZK_PROJECT_VERSION).split(u'.');
    while (parts.size() < 4)
        parts << QStringLiteral("0");
    return parts.join(u'.');
}

const QString kWin32 = QStringLiteral("Przeznaczony dla 32-bitowych Windows");
const QString kNtWin32 = QStringLiteral("Przeznaczona dla Win32 API w Windows NT");
const QString kUnknown = QStringLiteral("Nieznana platforma systemowa");
const QString kAllFlags = QStringLiteral("Pre-release, Wersja prywatna, Wersja specjalna, Wersja testowa");

std::vector<Expected> table() {
    std::vector<Expected> t = {
        {"/usr/x86_64-w64-mingw32/lib/zlib1.dll", false, "1.2.13.0", "1.2.13.0", 0x3f, 0, 4, "", kWin32, "",
         "zlib"},
        {"/usr/i686-w64-mingw32/lib/zlib1.dll", false, "1.2.13.0", "1.2.13.0", 0x3f, 0, 4, "", kWin32, "",
         "zlib"},
        {"/usr/share/win32/win32-loader.exe", false, "2022.3.21.2258", "2022.3.21.2258", 0, 0, 4, "", kWin32,
         "The Debian Project", "win32-loader"},
    };
    for (const char* bits : {"64", "32"}) {
        const QString d = peDir() + "/";
        const QString b = QString::fromLatin1(bits);
        t.push_back({d + "all_flags_" + b + ".dll", true, "3.14.15.926", "2.71.82.8", 0x3f, 0x2b, 0x40004,
                     kAllFlags, kNtWin32, "Firma testowa", "Produkt"});
        t.push_back({d + "masked_flags_" + b + ".dll", true, "1.0.0.1", "1.0.0.0", 0x35, 0x2b, 0x10001,
                     "Wersja specjalna, Wersja testowa", "Aplikacja DOSowa 16-bitowych Windows", "Masked",
                     ""});
        t.push_back({d + "os2_lower_" + b + ".dll", true, "65535.0.1.2", "0.65535.2.1", 0, 8, 0x30003, "",
                     "Przeznaczona dla 32-bit Protected Mode na 32-bitowym OS/2", "", "Lower"});
        t.push_back({d + "unknown_os_" + b + ".dll", true, "0.0.0.0", "0.0.0.0", 0x3f, 0, 0x12345, "",
                     kUnknown, "", ""});
        t.push_back({d + "dos_" + b + ".dll", true, "7.6.5.4", "7.6.0.0", 0x3f, 1, 0x10000, "Wersja testowa",
                     "Przeznaczony dla MS-DOS", "", ""});
    }
    // The block our build put into the test program, carried over into a DLL.
    t.push_back({peDir() + "/own_block.dll", true, projectVersion4(), projectVersion4(), 0x3f, 0, 0, "",
                 kUnknown, "ZorvKonf", "ZorvKonf"});
    return t;
}

// exiftool's numeric reading of the files, by file name; empty when exiftool is not installed.
std::map<QString, QJsonObject> exiftoolReadings(const QStringList& files) {
    std::map<QString, QJsonObject> out;
    const QString exe = QStandardPaths::findExecutable(QStringLiteral("exiftool"));
    if (exe.isEmpty() || files.isEmpty())
        return out;
    QProcess p;
    p.start(exe, QStringList{"-j", "-n", "-FileVersionNumber", "-ProductVersionNumber", "-FileFlagsMask",
                             "-FileFlags", "-FileOS", "-CompanyName", "-ProductName"} +
                     files);
    if (!p.waitForFinished(60000))
        return out;
    const QJsonArray arr = QJsonDocument::fromJson(p.readAllStandardOutput()).array();
    for (const auto& v : arr) {
        const QJsonObject o = v.toObject();
        out[o.value("SourceFile").toString()] = o;
    }
    return out;
}

bool available(const Expected& e) {
#ifndef ZK_HAVE_PE_FIXTURES
    if (e.builtHere)
        return false;
#endif
    return QFileInfo(e.file).isFile();
}

} // namespace

TEST(VersionTable, MatchesCommittedValuesAndExiftool) {
    const auto rows = table();
    QStringList present;
    for (const auto& e : rows)
        if (available(e))
            present << e.file;
    if (present.isEmpty())
        GTEST_SKIP() << "no PE files (install libz-mingw-w64, win32-loader, binutils-mingw-w64)";
    const auto exif = exiftoolReadings(present);
    const bool haveExiftool = !QStandardPaths::findExecutable(QStringLiteral("exiftool")).isEmpty();
    int checkedByExiftool = 0;

    for (const auto& e : rows) {
        SCOPED_TRACE(e.file.toStdString());
        if (!available(e)) {
            // Files built here must exist whenever the tools were found.
            EXPECT_FALSE(e.builtHere) << "fixture was not built";
            continue;
        }
        TWersjaPliku d;
        ASSERT_TRUE(CzytajWersjePliku(e.file, d));
        const TVerInfoRes r(e.file);
        EXPECT_EQ(d.FileVersion, e.fileVersion);
        EXPECT_EQ(d.ProductVersion, e.productVersion);
        EXPECT_EQ(r.FixedInfo().dwFileFlagsMask, e.mask);
        EXPECT_EQ(r.FixedInfo().dwFileFlags, e.flags);
        EXPECT_EQ(r.FixedInfo().dwFileOS, e.os);
        EXPECT_EQ(d.Znaczniki, e.flagTexts);
        EXPECT_EQ(d.OS, e.osText);
        EXPECT_EQ(d.CompanyName, e.companyName);
        EXPECT_EQ(d.ProductName, e.productName);
        const QStringList parts = e.fileVersion.split(u'.');
        EXPECT_EQ(d.Ver, (TWersjaPlikuVer{quint16(parts[0].toUInt()), quint16(parts[1].toUInt()),
                                          quint16(parts[2].toUInt()), quint16(parts[3].toUInt())}));
        EXPECT_EQ(WersjaPlikuTekst(e.file, "brak"), e.fileVersion);

        if (!haveExiftool)
            continue;
        const auto it = exif.find(e.file);
        ASSERT_NE(it, exif.end()) << "exiftool did not read the file";
        const QJsonObject& o = it->second;
        EXPECT_EQ(o.value("FileVersionNumber").toString(), d.FileVersion);
        EXPECT_EQ(o.value("ProductVersionNumber").toString(), d.ProductVersion);
        EXPECT_EQ(quint32(o.value("FileFlagsMask").toInteger()), r.FixedInfo().dwFileFlagsMask);
        EXPECT_EQ(quint32(o.value("FileFlags").toInteger()), r.FixedInfo().dwFileFlags);
        EXPECT_EQ(quint32(o.value("FileOS").toInteger()), r.FixedInfo().dwFileOS);
        EXPECT_EQ(o.value("CompanyName").toVariant().toString(), d.CompanyName);
        ++checkedByExiftool;
    }
    if (haveExiftool) {
        EXPECT_EQ(checkedByExiftool, present.size());
    }
}

TEST(VersionStrings, AllPredefinedAndUserKeys) {
    const QString file = peDir() + "/all_flags_64.dll";
    if (!QFileInfo(file).isFile())
        GTEST_SKIP() << "PE fixtures not built";
    TWersjaPliku d;
    ASSERT_TRUE(CzytajWersjePliku(file, d));
    EXPECT_EQ(d.FileDescription, "Biblioteka z flagami");
    EXPECT_EQ(d.InternalName, "all_flags");
    EXPECT_EQ(d.LegalCopyright, "(c) nikt");
    EXPECT_EQ(d.LegalTrademarks, "TM");
    EXPECT_EQ(d.OriginalFilename, "all_flags.dll");
    EXPECT_EQ(d.Comments, QStringLiteral("zażółć gęślą jaźń"));
    // The file and product versions come from the fixed block, not from the string values.
    EXPECT_EQ(d.FileVersion, "3.14.15.926");
    EXPECT_EQ(d.ProductVersion, "2.71.82.8");

    const TVerInfoRes r(file);
    EXPECT_EQ(r.Language(), 0x415);
    EXPECT_EQ(r.CodePage(), 1250);
    EXPECT_EQ(r.GetPreDefKeyString(TVerInfoType::viFileVersion), "3.14 (tekst)");
    EXPECT_EQ(r.GetPreDefKeyString(TVerInfoType::viProductVersion), "2.71 (tekst)");
    EXPECT_EQ(r.GetUserDefKeyString(QStringLiteral("Własny")), QStringLiteral("klucz użytkownika"));
    EXPECT_EQ(r.GetUserDefKeyString("companyname"), "Firma testowa");
    EXPECT_EQ(r.GetUserDefKeyString("NieMa"), QString());
    EXPECT_EQ(r.FileFlags(),
              QStringList({"Pre-release", "Wersja prywatna", "Wersja specjalna", "Wersja testowa"}));

    // Only the first translation is used: its table is the lower-case "040904b0".
    const TVerInfoRes two(peDir() + "/os2_lower_32.dll");
    EXPECT_EQ(two.Language(), 0x409);
    EXPECT_EQ(two.CodePage(), 1200);
    EXPECT_EQ(two.GetPreDefKeyString(TVerInfoType::viProductName), "Lower");
    // Flags outside the mask are not reported, even bit 0x8.
    EXPECT_TRUE(two.FileFlags().isEmpty());
}

TEST(VersionErrors, EachFailureRaisesItsError) {
    if (!QFileInfo(peDir() + "/no_translation_64.dll").isFile())
        GTEST_SKIP() << "PE fixtures not built";
    struct Case {
        QString file;
        int kind; // 0 no info, 1 read/translation error
        QString message;
    };
    const Case cases[] = {
        {peDir() + "/no_translation_64.dll", 1, kMsgNoTranslation},
        {peDir() + "/no_translation_32.dll", 1, kMsgNoTranslation},
        {peDir() + "/strings_only_64.dll", 0, kMsgNoVerInfo},
        {peDir() + "/no_resources_32.exe", 0, kMsgNoVerInfo},
        {peDir() + "/no_resources_64.exe", 0, kMsgNoVerInfo},
        {QStringLiteral(ZK_TEST_DATA_DIR "/dos.rc"), 0, kMsgNoVerInfo},
        {QStringLiteral(ZK_TEST_DATA_DIR), 0, kMsgNoVerInfo},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        try {
            TVerInfoRes r(c.file);
            ADD_FAILURE() << "no error";
        } catch (const ENoVerInfoError& e) {
            EXPECT_EQ(c.kind, 0);
            EXPECT_EQ(e.Message(), c.message);
        } catch (const EVerInfoError& e) {
            EXPECT_EQ(c.kind, 1);
            EXPECT_EQ(e.Message(), c.message);
        }
        TWersjaPliku d;
        d.Comments = "przed";
        EXPECT_FALSE(CzytajWersjePliku(c.file, d));
        EXPECT_EQ(WersjaPlikuTekst(c.file, "domyślna"), "domyślna");
    }
    EXPECT_EQ(kMsgNoFixedInfo, QStringLiteral("Brak informacji \"Fixed File Info\""));
}

TEST(VersionErrors, MissingFileLeavesDataUnchanged) {
    TWersjaPliku d;
    d.Comments = "przed";
    d.Ver.Major = 9;
    EXPECT_FALSE(CzytajWersjePliku("/nonexistent/zorv.exe", d));
    EXPECT_EQ(d.Comments, "przed");
    EXPECT_EQ(d.Ver.Major, 9);
    EXPECT_EQ(WersjaPlikuTekst("/nonexistent/zorv.exe", "v?"), "v?");
    EXPECT_THROW(TVerInfoRes("/nonexistent/zorv.exe"), ENoVerInfoError);
}

TEST(VersionErrors, MissingFixedBlockRaisesItsError) {
    // A block with a translation but a root value without the VS_FIXEDFILEINFO signature.
    const QString file = peDir() + "/all_flags_64.dll";
    if (!QFileInfo(file).isFile())
        GTEST_SKIP() << "PE fixtures not built";
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray bytes = f.readAll();
    const qsizetype sig = bytes.indexOf(QByteArray("\xBD\x04\xEF\xFE", 4));
    ASSERT_GT(sig, 0);
    bytes[sig] = 0;
    QTemporaryDir dir;
    QFile out(dir.filePath("bad_fixed.dll"));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    out.close();
    try {
        TVerInfoRes r(out.fileName());
        ADD_FAILURE() << "no error";
    } catch (const eNoFixeVerInfo& e) {
        EXPECT_EQ(e.Message(), kMsgNoFixedInfo);
    }
    TWersjaPliku d;
    EXPECT_FALSE(CzytajWersjePliku(out.fileName(), d));
}

TEST(VersionTexts, FileOsAndFlags) {
    const std::pair<quint32, const char*> os[] = {
        {1, "Przeznaczony dla 16-bitowych Windows"},
        {2, "Przeznaczony dla 16-bit Protected Mode"},
        {3, "Przeznaczony dla 32-bit Protected Mode"},
        {4, "Przeznaczony dla 32-bitowych Windows"},
        {0x10000, "Przeznaczony dla MS-DOS"},
        {0x10001, "Aplikacja DOSowa 16-bitowych Windows"},
        {0x10004, "Aplikacja DOSowa Win32 API"},
        {0x20000, "Przeznaczony dla 16-bitowego OS/2"},
        {0x20002, "Przeznaczona dla 16-bit Protected Mode na 16-bitowym OS/2"},
        {0x30000, "Przeznaczony dla 32-bitowego OS/2"},
        {0x30003, "Przeznaczona dla 32-bit Protected Mode na 32-bitowym OS/2"},
        {0x40000, "Przeznaczony dla Windows NT"},
        {0x40004, "Przeznaczona dla Win32 API w Windows NT"},
        {0, "Nieznana platforma systemowa"},
        {0x40001, "Nieznana platforma systemowa"},
    };
    for (const auto& [v, text] : os)
        EXPECT_EQ(FileOSText(v), QString::fromUtf8(text)) << v;
    EXPECT_EQ(FileFlagTexts(0x3f, 0x3f),
              QStringList({"Pre-release", "Wersja prywatna", "Wersja specjalna", "Wersja testowa"}));
    EXPECT_EQ(FileFlagTexts(0x08, 0x00), QStringList());
    EXPECT_EQ(FileFlagTexts(0x00, 0x3f), QStringList());
    EXPECT_EQ(FileFlagTexts(0x3f, 0x14), QStringList()); // 0x4 and 0x10 have no texts
    EXPECT_EQ(FileFlagTexts(0x29, 0x29),
              QStringList({"Wersja prywatna", "Wersja specjalna", "Wersja testowa"}));
    const QStringList keys = {"CompanyName",    "FileDescription", "FileVersion",      "InternalName",
                              "LegalCopyright", "LegalTrademarks", "OriginalFilename", "ProductName",
                              "ProductVersion", "Comments"};
    for (int i = 0; i < keys.size(); ++i)
        EXPECT_EQ(VerInfoKeyName(TVerInfoType(i)), keys[i]);
}

TEST(OwnVersion, TheBuildPutTheProjectVersionIntoTheExecutable) {
    EXPECT_EQ(WersjaPlikuTekst(QString(), "domyślna"), projectVersion4());
    EXPECT_EQ(OwnVersionText(), projectVersion4());
    TWersjaPliku d;
    ASSERT_TRUE(CzytajWersjePliku(QStringLiteral("/proc/self/exe"), d));
    EXPECT_EQ(d.ProductVersion, projectVersion4());
    EXPECT_EQ(d.ProductName, "ZorvKonf");
    EXPECT_EQ(d.CompanyName, "ZorvKonf");
    EXPECT_EQ(d.FileDescription, "Version reader tests");
    EXPECT_EQ(d.InternalName, "version_tests");
    EXPECT_EQ(d.Znaczniki, "");
    const QStringList p = projectVersion4().split(u'.');
    EXPECT_EQ(d.Ver, (TWersjaPlikuVer{quint16(p[0].toUInt()), quint16(p[1].toUInt()), quint16(p[2].toUInt()),
                                      quint16(p[3].toUInt())}));
    const TVerInfoRes r(QStringLiteral("/proc/self/exe"));
    EXPECT_EQ(r.Language(), 0x415);
    EXPECT_EQ(r.CodePage(), 1250);
    EXPECT_EQ(r.GetPreDefKeyString(TVerInfoType::viFileVersion), projectVersion4());
}

TEST(OwnVersion, GlobalProgramInfo) {
    EXPECT_EQ(TGlobalProgramInfo::Instance(), nullptr);
    {
        TGlobalProgramInfo info;
        EXPECT_EQ(TGlobalProgramInfo::Instance(), &info);
        EXPECT_EQ(info.Wersja(), projectVersion4());
        EXPECT_EQ(info.NazwaProgramu(), "");
        EXPECT_EQ(info.ProgID(), "00-000-00-");
        info.UstawProgID(5, 42, 7, "Zorv");
        EXPECT_EQ(info.ProgID(), "05-042-07-Zorv");
        EXPECT_EQ(info.NazwaProgramu(), "Zorv");
        EXPECT_EQ(info.NazwaProgramuZWersja(), "Zorv v" + projectVersion4());
        info.SetNazwaProgramu("ZorvKonf");
        EXPECT_EQ(info.NazwaProgramuZWersja(), "ZorvKonf v" + projectVersion4());
        info.SetNazwaProgramuZWersja("Inna");
        EXPECT_EQ(info.NazwaProgramuZWersja(), "Inna");
        info.UstawProgID(123, 4567, 891, "X");
        EXPECT_EQ(info.ProgID(), "123-4567-891-X");
    }
    EXPECT_EQ(TGlobalProgramInfo::Instance(), nullptr);
}
