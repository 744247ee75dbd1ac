// The version-block reader over PE and ELF files, whole, truncated and corrupted.
#include "platform/version_resource.h"

#include "elf_image.h"
#include "exiftool.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <utility>

using namespace zk::platform;
using namespace zk::test;

namespace {

QByteArray readAll(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

const QString kZlib64 = QStringLiteral("/usr/x86_64-w64-mingw32/lib/zlib1.dll");

QString pe(const char* name) {
    return QStringLiteral(ZK_TEST_PE_DIR "/") + QLatin1String(name);
}

// Runs every query the program makes; any outcome is fine as long as nothing reads out of bounds.
void queryEverything(QByteArrayView block) {
    QByteArrayView v;
    QString s;
    if (VerQueryValue(block, u"\\", v)) {
        EXPECT_EQ(v.size(), FixedFileInfo::kSize);
    }
    VerQueryValue(block, u"\\VarFileInfo\\Translation", v);
    for (const char16_t* key :
         {u"\\StringFileInfo\\041504E2\\CompanyName", u"\\StringFileInfo\\040904B0\\Comments",
          u"\\StringFileInfo\\040904E4\\FileDescription"})
        VerQueryString(block, key, s);
}

} // namespace

TEST(VersionBlock, QueriesOnARealBlock) {
    // A block made by another toolchain than our fixtures. What it holds changes with the package
    // version, so the values are compared with exiftool's reading of the file.
    const QByteArray image = readAll(kZlib64);
    if (image.isEmpty())
        GTEST_SKIP() << "libz-mingw-w64 not installed";
    const QByteArray block = FindVersionInfo(image);
    ASSERT_GE(block.size(), 100);
    // The block is a verbatim copy of the file's bytes, starting with its own length.
    EXPECT_TRUE(image.contains(block));
    EXPECT_EQ(quint8(block[0]) | (quint8(block[1]) << 8), block.size());

    quint32 handle = 7;
    EXPECT_EQ(GetFileVersionInfoSize(kZlib64, &handle), quint32(block.size()));
    EXPECT_EQ(handle, 0u);
    QByteArray data;
    ASSERT_TRUE(GetFileVersionInfo(kZlib64, handle, quint32(block.size()), data));
    EXPECT_EQ(data, block);

    QByteArrayView v;
    ASSERT_TRUE(VerQueryValue(block, u"\\", v));
    const auto fixed = FixedFileInfo::FromBytes(v);
    ASSERT_TRUE(fixed);
    ASSERT_TRUE(VerQueryValue(block, u"\\VarFileInfo\\Translation", v));
    ASSERT_EQ(v.size(), 4);
    const int lang = quint8(v[0]) | quint8(v[1]) << 8, cp = quint8(v[2]) | quint8(v[3]) << 8;
    QString s;
    const QString table = QString::asprintf("\\StringFileInfo\\%.4X%.4X\\", lang, cp);
    EXPECT_FALSE(VerQueryString(block, QString(table + "NoSuchKey"), s));
    EXPECT_FALSE(VerQueryValue(block, u"\\StringFileInfo\\00000000\\ProductName", v));
    EXPECT_FALSE(VerQueryValue(block, u"\\VarFileInfo\\Translation\\More", v));
    // A binary value is not a string.
    EXPECT_FALSE(VerQueryString(block, u"\\VarFileInfo\\Translation", s));

    if (ExiftoolPath().isEmpty())
        GTEST_SKIP() << "exiftool is not installed (package libimage-exiftool-perl): the values of "
                     << kZlib64.toStdString() << " depend on the package version and are read with it";
    const auto exif = ExiftoolReadings(
        {kZlib64}, {"FileVersionNumber", "LanguageCode", "CharacterSet", "FileDescription", "ProductName"});
    const auto it = exif.find(kZlib64);
    ASSERT_NE(it, exif.end()) << "exiftool did not read the file";
    const QJsonObject& o = it->second;
    const QStringList version = ExiftoolText(o, "FileVersionNumber").split(u'.');
    ASSERT_EQ(version.size(), 4) << "exiftool found no version";
    EXPECT_EQ(fixed->dwFileVersionMS, version[0].toUInt() << 16 | version[1].toUInt());
    EXPECT_EQ(fixed->dwFileVersionLS, version[2].toUInt() << 16 | version[3].toUInt());
    EXPECT_EQ(lang, ExiftoolText(o, "LanguageCode").toInt(nullptr, 16));
    EXPECT_EQ(cp, ExiftoolText(o, "CharacterSet").toInt(nullptr, 16));
    // The second path in other letter case: table names and keys are found without regard to case.
    const std::pair<QString, const char*> strings[] = {{table + "FileDescription", "FileDescription"},
                                                       {table.toLower() + "PRODUCTNAME", "ProductName"}};
    for (const auto& [path, tag] : strings) {
        SCOPED_TRACE(tag);
        const QString expected = ExiftoolText(o, tag);
        s.clear();
        EXPECT_EQ(VerQueryString(block, path, s), !expected.isEmpty());
        EXPECT_EQ(s, expected);
    }
}

TEST(VersionBlock, TwoTranslationsAreBothThere) {
    const QByteArray block = FindVersionInfo(readAll(pe("os2_lower_64.dll")));
    if (block.isEmpty())
        GTEST_SKIP() << "PE fixtures not built";
    QByteArrayView v;
    ASSERT_TRUE(VerQueryValue(block, u"\\VarFileInfo\\Translation", v));
    EXPECT_EQ(v.toByteArray(), QByteArray("\x09\x04\xB0\x04\x15\x04\xE2\x04", 8));
}

TEST(VersionBlock, FilesWithoutABlock) {
    const QString files[] = {
        pe("strings_only_64.dll"),      pe("strings_only_32.dll"),      pe("no_resources_64.exe"),
        pe("no_resources_32.exe"),      QStringLiteral("/usr/bin/env"), QStringLiteral(ZK_TEST_DATA_DIR),
        QStringLiteral("/nonexistent"), QStringLiteral("/dev/null"),    QString()};
    for (const QString& f : files) {
        EXPECT_EQ(GetFileVersionInfoSize(f), 0u) << f.toStdString();
        QByteArray data("untouched");
        EXPECT_FALSE(GetFileVersionInfo(f, 0, 1000, data)) << f.toStdString();
        EXPECT_EQ(data, "untouched");
    }
    EXPECT_TRUE(FindVersionInfo(QByteArray()).isEmpty());
    EXPECT_TRUE(FindVersionInfo("MZ").isEmpty());
    EXPECT_TRUE(FindVersionInfo("\x7f"
                                "ELF")
                    .isEmpty());
}

TEST(VersionBlock, ElfOfEitherClassAndByteOrder) {
    const QByteArray block = FindVersionInfo(readAll(QStringLiteral("/proc/self/exe")));
    ASSERT_FALSE(block.isEmpty()) << "the test program has no .zkver section";
    // The same bytes objcopy cut out of the executable.
    const QByteArray dumped = readAll(pe("own_block.bin"));
    if (!dumped.isEmpty()) {
        EXPECT_EQ(block, dumped);
    }

    for (bool is64 : {false, true})
        for (bool be : {false, true}) {
            SCOPED_TRACE(testing::Message() << "64-bit " << is64 << " big-endian " << be);
            const auto elf = zk::test::makeElf(is64, be, block);
            EXPECT_EQ(FindVersionInfo(elf.bytes), block);
            // Other section names and NOBITS sections are not the version block.
            EXPECT_TRUE(FindVersionInfo(zk::test::makeElf(is64, be, block, ".zkverx").bytes).isEmpty());
            EXPECT_TRUE(FindVersionInfo(zk::test::makeElf(is64, be, block, ".zkve").bytes).isEmpty());
            EXPECT_TRUE(FindVersionInfo(zk::test::makeElf(is64, be, block, ".zkver", 8).bytes).isEmpty());
            // The section's size bounds the block even when its own length says more.
            EXPECT_EQ(FindVersionInfo(zk::test::makeElf(is64, be, block.left(40)).bytes), block.left(40));
            // Sizes and offsets pointing outside the file.
            const int addr = is64 ? 8 : 4;
            for (std::uint64_t huge : {std::uint64_t(0xFFFFFFFF), std::uint64_t(elf.bytes.size())}) {
                QByteArray b = elf.bytes;
                zk::test::putUint(b, elf.dataSectionHeader + (is64 ? 0x20 : 0x14), huge, addr, be);
                EXPECT_TRUE(FindVersionInfo(b).isEmpty());
                b = elf.bytes;
                zk::test::putUint(b, elf.dataSectionHeader + (is64 ? 0x18 : 0x10), huge, addr, be);
                EXPECT_TRUE(FindVersionInfo(b).isEmpty());
                b = elf.bytes;
                zk::test::putUint(b, is64 ? 0x28 : 0x20, huge, addr, be); // section header table
                EXPECT_TRUE(FindVersionInfo(b).isEmpty());
            }
            QByteArray b = elf.bytes;
            zk::test::putUint(b, is64 ? 0x3E : 0x32, 3, 2, be); // name table index past the end
            EXPECT_TRUE(FindVersionInfo(b).isEmpty());
            b = elf.bytes;
            zk::test::putUint(b, is64 ? 0x3C : 0x30, 0xFFFF, 2, be); // more headers than the file has
            EXPECT_TRUE(FindVersionInfo(b).isEmpty());
            b = elf.bytes;
            zk::test::putUint(b, is64 ? 0x3A : 0x2E, 8, 2, be); // header entries too small
            EXPECT_TRUE(FindVersionInfo(b).isEmpty());
        }
}

TEST(VersionBlock, TruncatedFilesNeverReadPastTheEnd) {
    for (const QString& file : {kZlib64, pe("all_flags_32.dll"), QStringLiteral("/proc/self/exe")}) {
        const QByteArray image = readAll(file);
        if (image.isEmpty())
            continue;
        SCOPED_TRACE(file.toStdString());
        const QByteArray block = FindVersionInfo(image);
        ASSERT_FALSE(block.isEmpty());
        const qsizetype at = image.indexOf(block);
        ASSERT_GE(at, 0);
        const bool elf = image.startsWith("\x7f"
                                          "ELF");
        // Every cut in the headers, then a stride through the rest, and around the block's end.
        std::vector<qsizetype> cuts;
        for (qsizetype n = 0; n < std::min<qsizetype>(image.size(), 1024); ++n)
            cuts.push_back(n);
        for (qsizetype n = 1024; n < image.size(); n += std::max<qsizetype>(997, image.size() / 400))
            cuts.push_back(n);
        for (qsizetype d = -8; d <= 8; ++d)
            cuts.push_back(std::clamp<qsizetype>(at + block.size() + d, 0, image.size() - 1));
        for (qsizetype n : cuts) {
            // Each cut gets its own exact-size copy so a read past its end is caught by the sanitizer.
            const QByteArray cut(image.constData(), n);
            const QByteArray got = FindVersionInfo(cut);
            if (n < at + 6 || elf) {
                // ELF section headers sit at the file's end: any cut loses them.
                ASSERT_TRUE(got.isEmpty()) << n;
            } else if (n >= at + block.size()) {
                ASSERT_EQ(got, block) << n;
            } else {
                ASSERT_TRUE(block.startsWith(got)) << n;
            }
            queryEverything(got);
        }
    }
}

TEST(VersionBlock, CorruptedPeHeadersAndResourceTree) {
    const QByteArray image = readAll(pe("all_flags_64.dll"));
    if (image.isEmpty())
        GTEST_SKIP() << "PE fixtures not built";
    const QByteArray block = FindVersionInfo(image);
    ASSERT_FALSE(block.isEmpty());
    const qsizetype at = image.indexOf(block);
    // Every byte before the block, set to values that push offsets and counts to their limits.
    for (qsizetype pos = 0; pos < at; ++pos)
        for (quint8 v : {quint8(0x00), quint8(0xFF), quint8(0x80), quint8(0x7F), quint8(image[pos] + 1)}) {
            QByteArray b = image;
            b[pos] = char(v);
            const QByteArray got = FindVersionInfo(b);
            ASSERT_LE(got.size(), 0xFFFF);
            queryEverything(got);
        }
    // e_lfanew far outside, and pointing at itself.
    QByteArray b = image;
    zk::test::putUint(b, 0x3C, 0xFFFFFFF0u, 4, false);
    EXPECT_TRUE(FindVersionInfo(b).isEmpty());
    zk::test::putUint(b, 0x3C, 0, 4, false);
    EXPECT_TRUE(FindVersionInfo(b).isEmpty());
}

TEST(VersionBlock, CorruptedBlocksAreQueriedSafely) {
    const QByteArray image = readAll(pe("all_flags_64.dll"));
    if (image.isEmpty())
        GTEST_SKIP() << "PE fixtures not built";
    const QByteArray block = FindVersionInfo(image);
    QRandomGenerator gen(1234);
    for (int round = 0; round < 3000; ++round) {
        QByteArray b = block;
        const int edits = 1 + int(gen.bounded(4));
        for (int e = 0; e < edits; ++e)
            b[gen.bounded(int(b.size()))] = char(gen.bounded(256));
        if (round % 7 == 0)
            b.truncate(gen.bounded(int(b.size())));
        queryEverything(QByteArray(b.constData(), b.size()));
    }
    // A root whose length is below the header size, and one without a key terminator.
    QByteArrayView v;
    EXPECT_FALSE(VerQueryValue(QByteArray("\x04\x00\x00\x00\x00\x00", 6), u"\\", v));
    EXPECT_FALSE(VerQueryValue(QByteArray("\x0A\x00\x00\x00\x00\x00V\x00S\x00", 10), u"\\", v));
}
