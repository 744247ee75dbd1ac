// Version data of real Windows executables. The files built here from tests/version/data are
// checked against committed values; the files of system packages (zlib1.dll of libz-mingw-w64,
// win32-loader.exe) change with the package version, so what they hold is taken from exiftool.
// Every file is also read with exiftool where it is installed, as an independent reader.
#include "support/program_info.h"
#include "support/ver_info.h"

#include "exiftool.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

using namespace zk::support;
using namespace zk::test;

namespace {

// One fixture's values in the form the readers report them, with the flag texts joined by ", ".
struct Expected {
    QString file;
    QString fileVersion, productVersion;
    quint32 mask, flags, os;
    QString flagTexts, osText, companyName, productName;
};

// The folder of the fixture files, set by the build through ZK_TEST_PE_DIR.
QString peDir() {
    return QStringLiteral(ZK_TEST_PE_DIR);
}

// The project version as the four-part text the fixed block gives ("1.0.0" -> "1.0.0.0").
QString projectVersion4() {
    // The version is padded with "0" parts until there are four, so a three-part project version
    // gains one trailing zero.
    QStringList parts = QString(ZK_PROJECT_VERSION).split(u'.');
    while (parts.size() < 4)
        parts << QStringLiteral("0");
    return parts.join(u'.');
}

// These texts recur across the table rows. kAllFlags is the four flag texts joined in the order
// FileFlagTexts returns them.
const QString kWin32 = QStringLiteral("Przeznaczony dla 32-bitowych Windows");
const QString kNtWin32 = QStringLiteral("Przeznaczona dla Win32 API w Windows NT");
const QString kUnknown = QStringLiteral("Nieznana platforma systemowa");
const QString kAllFlags = QStringLiteral("Pre-release, Wersja prywatna, Wersja specjalna, Wersja testowa");

// The files made from tests/version/data, with the values their sources give.
std::vector<Expected> builtTable() {
    std::vector<Expected> t;
    // Each fixture is built in a 64-bit and a 32-bit form, and both forms expect the same values.
    for (const char* bits : {"64", "32"}) {
        const QString d = peDir() + "/";
        const QString b = QString::fromLatin1(bits);
        // Here 0x2b masked by 0x3f stays 0x2b, and all four flag texts appear. The tests give the
        // texts as follows: 0x01 "Wersja testowa", 0x08 "Wersja prywatna", 0x20 "Wersja
        // specjalna", leaving 0x02 for "Pre-release".
        t.push_back({d + "all_flags_" + b + ".dll", "3.14.15.926", "2.71.82.8", 0x3f, 0x2b, 0x40004,
                     kAllFlags, kNtWin32, "Firma testowa", "Produkt"});
        // Here 0x2b masked by 0x35 leaves 0x21, so only "Wersja specjalna" and "Wersja testowa"
        // remain.
        t.push_back({d + "masked_flags_" + b + ".dll", "1.0.0.1", "1.0.0.0", 0x35, 0x2b, 0x10001,
                     "Wersja specjalna, Wersja testowa", "Aplikacja DOSowa 16-bitowych Windows", "Masked",
                     ""});
        // With a mask of 0, flag 8 is hidden and the text is empty. Parts of 65535 show that each
        // version part holds the full 16 bits.
        t.push_back({d + "os2_lower_" + b + ".dll", "65535.0.1.2", "0.65535.2.1", 0, 8, 0x30003, "",
                     "Przeznaczona dla 32-bit Protected Mode na 32-bitowym OS/2", "", "Lower"});
        // 0x12345 is in no OS table row, so it reads as the unknown platform.
        t.push_back(
            {d + "unknown_os_" + b + ".dll", "0.0.0.0", "0.0.0.0", 0x3f, 0, 0x12345, "", kUnknown, "", ""});
        // Flags 1 under mask 0x3f give "Wersja testowa" alone.
        t.push_back({d + "dos_" + b + ".dll", "7.6.5.4", "7.6.0.0", 0x3f, 1, 0x10000, "Wersja testowa",
                     "Przeznaczony dla MS-DOS", "", ""});
    }
    // The block our build put into the test program, carried over into a DLL.
    t.push_back({peDir() + "/own_block.dll", projectVersion4(), projectVersion4(), 0x3f, 0, 0, "", kUnknown,
                 "ZorvKonf", "ZorvKonf"});
    return t;
}

// The tags of fromExiftool.
const QStringList kExiftoolTags = {
    "FileVersionNumber", "ProductVersionNumber", "FileFlagsMask", "FileFlags", "FileOS",
    "CompanyName",       "ProductName"};

// What exiftool read, in the form of the committed values. The texts are those of the numbers
// exiftool read (the texts themselves are checked in VersionTexts).
Expected fromExiftool(const QString& file, const QJsonObject& o) {
    // With -n, exiftool gives numbers. A missing FileFlags, FileFlagsMask or FileOS tag reads as 0
    // through toInteger.
    Expected e;
    e.file = file;
    e.fileVersion = ExiftoolText(o, "FileVersionNumber");
    e.productVersion = ExiftoolText(o, "ProductVersionNumber");
    e.mask = quint32(o.value("FileFlagsMask").toInteger());
    e.flags = quint32(o.value("FileFlags").toInteger());
    e.os = quint32(o.value("FileOS").toInteger());
    // The flag and OS texts are made by our own functions from exiftool's numbers. So exiftool
    // checks only the numbers here, while VersionTexts checks the texts.
    e.flagTexts = FileFlagTexts(e.mask, e.flags).join(QStringLiteral(", "));
    e.osText = FileOSText(e.os);
    e.companyName = ExiftoolText(o, "CompanyName");
    e.productName = ExiftoolText(o, "ProductName");
    return e;
}

// Our readers (TVerInfoRes, CzytajWersjePliku, WersjaPlikuTekst) against the expected values.
void checkReaders(const Expected& e) {
    // CzytajWersjePliku fills the text fields, while TVerInfoRes gives the raw fixed-block
    // numbers. Both are compared against the same row.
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
    // The expected file version must have four dot-separated parts to be rebuilt as the numeric
    // Ver.
    const QStringList parts = e.fileVersion.split(u'.');
    ASSERT_EQ(parts.size(), 4);
    EXPECT_EQ(d.Ver, (TWersjaPlikuVer{quint16(parts[0].toUInt()), quint16(parts[1].toUInt()),
                                      quint16(parts[2].toUInt()), quint16(parts[3].toUInt())}));
    // WersjaPlikuTekst returns the default "brak" only when reading fails, so it must match the
    // file version on success.
    EXPECT_EQ(WersjaPlikuTekst(e.file, "brak"), e.fileVersion);
}

} // namespace

TEST(VersionTable, BuiltFilesMatchCommittedValuesAndExiftool) {
#ifndef ZK_HAVE_PE_FIXTURES
    // GTEST_SKIP returns from the test, so nothing below runs without the fixtures.
    GTEST_SKIP() << "PE fixtures not built (install binutils-mingw-w64)";
#endif
    const auto rows = builtTable();
    QStringList files;
    for (const auto& e : rows)
        files << e.file;
    // All files go through one exiftool run. The readings are keyed by the path as given, so
    // find(e.file) matches.
    const auto exif = ExiftoolReadings(files, kExiftoolTags);
    // Without exiftool, the rows are checked against the committed values only.
    const bool haveExiftool = !ExiftoolPath().isEmpty();
    for (const auto& e : rows) {
        SCOPED_TRACE(e.file.toStdString());
        // Files built here must exist whenever the tools were found.
        ASSERT_TRUE(QFileInfo(e.file).isFile()) << "fixture was not built";
        checkReaders(e);
        if (!haveExiftool)
            continue;
        // exiftool reads the committed values too: the fixtures hold what their sources say.
        const auto it = exif.find(e.file);
        ASSERT_NE(it, exif.end()) << "exiftool did not read the file";
        const Expected x = fromExiftool(e.file, it->second);
        EXPECT_EQ(x.fileVersion, e.fileVersion);
        EXPECT_EQ(x.productVersion, e.productVersion);
        EXPECT_EQ(x.mask, e.mask);
        EXPECT_EQ(x.flags, e.flags);
        EXPECT_EQ(x.os, e.os);
        EXPECT_EQ(x.companyName, e.companyName);
        EXPECT_EQ(x.productName, e.productName);
    }
}

namespace {

// Files of system packages: whatever version is installed, our reader must read what exiftool
// reads.
struct SystemFile {
    // name becomes the test-name suffix through the lambda at the instantiation, path is the file
    // checked, and package appears only in skip messages.
    const char* name;
    const char* path;
    const char* package;
};

// gtest prints the parameter through this function, so failures show the file path.
void PrintTo(const SystemFile& f, std::ostream* os) {
    *os << f.path;
}

} // namespace

class VersionOfSystemFile : public ::testing::TestWithParam<SystemFile> {};

// The expected values come entirely from exiftool, so a missing file or a missing exiftool means
// there is nothing to compare, and the test is skipped.
TEST_P(VersionOfSystemFile, MatchesExiftool) {
    const QString file = QString::fromUtf8(GetParam().path);
    if (!QFileInfo(file).isFile())
        GTEST_SKIP() << GetParam().path << " is not installed (package " << GetParam().package << ")";
    if (ExiftoolPath().isEmpty())
        GTEST_SKIP() << "exiftool is not installed (package libimage-exiftool-perl): the version data of "
                     << GetParam().path << " depends on the package version and is read with it";
    const auto exif = ExiftoolReadings({file}, kExiftoolTags);
    const auto it = exif.find(file);
    ASSERT_NE(it, exif.end()) << "exiftool did not read the file";
    const Expected e = fromExiftool(file, it->second);
    // The test requires that exiftool found version data before its readings become the expected
    // values.
    ASSERT_FALSE(e.fileVersion.isEmpty()) << "exiftool found no version data";
    checkReaders(e);
}

INSTANTIATE_TEST_SUITE_P(
    Packages, VersionOfSystemFile,
    ::testing::Values(SystemFile{"zlib_x86_64", "/usr/x86_64-w64-mingw32/lib/zlib1.dll", "libz-mingw-w64"},
                      SystemFile{"zlib_i686", "/usr/i686-w64-mingw32/lib/zlib1.dll", "libz-mingw-w64"},
                      SystemFile{"win32_loader", "/usr/share/win32/win32-loader.exe", "win32-loader"}),
    [](const ::testing::TestParamInfo<SystemFile>& info) { return std::string(info.param.name); });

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
    // The string-table FileVersion differs from the fixed block's numbers, which is how the test
    // tells the two sources apart.
    EXPECT_EQ(r.GetPreDefKeyString(TVerInfoType::viFileVersion), "3.14 (tekst)");
    EXPECT_EQ(r.GetPreDefKeyString(TVerInfoType::viProductVersion), "2.71 (tekst)");
    EXPECT_EQ(r.GetUserDefKeyString(QStringLiteral("Własny")), QStringLiteral("klucz użytkownika"));
    // User-key lookup ignores case and also finds the predefined names. An absent key gives an
    // empty QString.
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
        // kind tells which handler below must catch the exception.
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
        // A kind 0 case must end in the ENoVerInfoError handler, and a kind 1 case in the
        // EVerInfoError handler. Constructing without any exception is a failure.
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
        // Every constructor failure must also make CzytajWersjePliku return false and
        // WersjaPlikuTekst return its default.
        EXPECT_FALSE(CzytajWersjePliku(c.file, d));
        EXPECT_EQ(WersjaPlikuTekst(c.file, "domyślna"), "domyślna");
    }
    EXPECT_EQ(kMsgNoFixedInfo, QStringLiteral("Brak informacji \"Fixed File Info\""));
}

// The fields are preset so that any write by a failed read would show.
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
    // The fixed block's signature as it is stored in the file. The test takes its first
    // occurrence.
    const qsizetype sig = bytes.indexOf(QByteArray("\xBD\x04\xEF\xFE", 4));
    // Greater than 0 also rejects -1, the result when the signature is not found.
    ASSERT_GT(sig, 0);
    // Clearing one signature byte keeps the translation and strings readable but breaks the fixed
    // block alone.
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
    // A flag counts only if it is both in the mask and set. Mask 0x08 with no flags, or flags with
    // an empty mask, gives no texts.
    EXPECT_EQ(FileFlagTexts(0x08, 0x00), QStringList());
    EXPECT_EQ(FileFlagTexts(0x00, 0x3f), QStringList());
    EXPECT_EQ(FileFlagTexts(0x3f, 0x14), QStringList()); // 0x4 and 0x10 have no texts
    EXPECT_EQ(FileFlagTexts(0x29, 0x29),
              QStringList({"Wersja prywatna", "Wersja specjalna", "Wersja testowa"}));
    const QStringList keys = {"CompanyName",    "FileDescription", "FileVersion",      "InternalName",
                              "LegalCopyright", "LegalTrademarks", "OriginalFilename", "ProductName",
                              "ProductVersion", "Comments"};
    // TVerInfoType values 0 to 9 follow the order of this key list.
    for (int i = 0; i < keys.size(); ++i)
        EXPECT_EQ(VerInfoKeyName(TVerInfoType(i)), keys[i]);
}

TEST(OwnVersion, TheBuildPutTheProjectVersionIntoTheExecutable) {
    // An empty path reads the running program itself.
    EXPECT_EQ(WersjaPlikuTekst(QString(), "domyślna"), projectVersion4());
    EXPECT_EQ(OwnVersionText(), projectVersion4());
    TWersjaPliku d;
    // /proc/self/exe is the running test executable on Linux, whose version block the build wrote.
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
    // Instance is null outside the lifetime of a TGlobalProgramInfo. It points to the object while
    // it exists and is null again after the block.
    EXPECT_EQ(TGlobalProgramInfo::Instance(), nullptr);
    {
        TGlobalProgramInfo info;
        EXPECT_EQ(TGlobalProgramInfo::Instance(), &info);
        EXPECT_EQ(info.Wersja(), projectVersion4());
        EXPECT_EQ(info.NazwaProgramu(), "");
        // The default ID shows the widths used: 5, 42, 7 become "05-042-07", while wider numbers
        // such as 4567 are not cut.
        EXPECT_EQ(info.ProgID(), "00-000-00-");
        info.UstawProgID(5, 42, 7, "Zorv");
        EXPECT_EQ(info.ProgID(), "05-042-07-Zorv");
        // UstawProgID also sets the program name that NazwaProgramuZWersja joins with " v" and the
        // version.
        EXPECT_EQ(info.NazwaProgramu(), "Zorv");
        EXPECT_EQ(info.NazwaProgramuZWersja(), "Zorv v" + projectVersion4());
        info.SetNazwaProgramu("ZorvKonf");
        EXPECT_EQ(info.NazwaProgramuZWersja(), "ZorvKonf v" + projectVersion4());
        // A text set directly replaces the composed name and version.
        info.SetNazwaProgramuZWersja("Inna");
        EXPECT_EQ(info.NazwaProgramuZWersja(), "Inna");
        info.UstawProgID(123, 4567, 891, "X");
        EXPECT_EQ(info.ProgID(), "123-4567-891-X");
    }
    EXPECT_EQ(TGlobalProgramInfo::Instance(), nullptr);
}
