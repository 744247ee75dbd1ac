// The window storage file: its exact form, encryption as a whole, damaged files, its place.
#include "storage/storage_document.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <utility>
#include <gtest/gtest.h>

using namespace zk::storage;

namespace {

// The type dialog's section as a window writes it: placement, then nothing else.
void WriteTypSelForm(TqxXML& doc) {
    TPlik p;
    p.xml = &doc;
    p.OpenSection(QStringLiteral("TypSelForm"));
    p.SelectArea(tzUserData);
    p.SelectArea(tzFormPoz);
    for (const auto& [name, value] : {std::pair{"Width", "294"}, {"Height", "155"}, {"Top", "294"},
                                      {"Left", "364"}, {"State", "0"}, {"SkalaFormy", "100"}})
        p.WriteValue(QString::fromLatin1(name), QString::fromLatin1(value));
}

std::optional<QString> Read(TqxXML& doc, const QString& section, TTypDanychZap area, const QString& name) {
    TPlik p;
    p.xml = &doc;
    p.OpenSection(section);
    p.SelectArea(area);
    return p.ReadValue(name);
}

QByteArray Utf16(const QString& text) {
    QByteArray b("\xff\xfe", 2);
    b.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    return b;
}

// The areas that stay empty are not written; the text is UTF-16 with CR LF and tabs.
TEST(StorageDocument, WritesTheExactFile) {
    TqxXML doc;
    WriteTypSelForm(doc);
    EXPECT_EQ(StorageDocumentBytes(doc, {}),
              Utf16(QStringLiteral("<?xml encoding=\"UTF-16\" parser=\"duROZ@zorvkonf.example.org\"?>\r\n"
                                   "<TypSelForm>\r\n"
                                   "\t<FormPos>\r\n"
                                   "\t\t<Width>294</Width>\r\n"
                                   "\t\t<Height>155</Height>\r\n"
                                   "\t\t<Top>294</Top>\r\n"
                                   "\t\t<Left>364</Left>\r\n"
                                   "\t\t<State>0</State>\r\n"
                                   "\t\t<SkalaFormy>100</SkalaFormy>\r\n"
                                   "\t</FormPos>\r\n"
                                   "</TypSelForm>\r\n")));
}

TEST(StorageDocument, SectionsAreaAndNamesAreFoundIgnoringCase) {
    TqxXML doc;
    WriteTypSelForm(doc);
    TqxXML back;
    LoadStorageBytes(back, StorageDocumentBytes(doc, {}), {});
    EXPECT_EQ(Read(back, QStringLiteral("typselform"), tzFormPoz, QStringLiteral("WIDTH")), "294");
    EXPECT_EQ(Read(back, QStringLiteral("TypSelForm"), tzFormPoz, QStringLiteral("Brak")), std::nullopt);
    EXPECT_EQ(Read(back, QStringLiteral("KeyForm"), tzFormPoz, QStringLiteral("Width")), std::nullopt);

    // In "Comp" a name is component.property; without both sides nothing is written or read.
    TPlik p;
    p.xml = &back;
    p.OpenSection(QStringLiteral("MainForm"));
    p.WriteValue(QStringLiteral("od.InitialDir"), QStringLiteral("/home/ala"));
    for (const char* bad : {"odInitialDir", "od.", ".InitialDir"}) {
        p.WriteValue(QString::fromLatin1(bad), QStringLiteral("x"));
        EXPECT_EQ(p.ReadValue(QString::fromLatin1(bad)), std::nullopt) << bad;
    }
    EXPECT_EQ(p.ReadValue(QStringLiteral("OD.initialdir")), "/home/ala");
    EXPECT_EQ(back.MainNode()->NodeByName(QStringLiteral("MainForm"))->NodeByName(QStringLiteral("Comp"))->Count(),
              1);
}

// With a key the whole text is encrypted: same length, readable with that key only.
TEST(StorageDocument, AKeyedFileHasThePlainLengthAndNeedsItsKey) {
    TqxXML doc;
    WriteTypSelForm(doc);
    const QByteArray plain = StorageDocumentBytes(doc, {});
    const QByteArray keyed = StorageDocumentBytes(doc, "tajny");
    EXPECT_EQ(keyed.size(), plain.size());
    EXPECT_NE(keyed, plain);
    TqxXML back;
    LoadStorageBytes(back, keyed, "tajny");
    EXPECT_EQ(Read(back, QStringLiteral("TypSelForm"), tzFormPoz, QStringLiteral("Left")), "364");
    for (const QByteArray& other : {QByteArray(), QByteArray("inny"), QByteArray("tajnY")}) {
        TqxXML wrong;
        LoadStorageBytes(wrong, keyed, other);
        EXPECT_EQ(Read(wrong, QStringLiteral("TypSelForm"), tzFormPoz, QStringLiteral("Left")), std::nullopt)
            << other.toStdString();
    }
}

// Damaged files read as empty documents: no window takes half a section.
TEST(StorageDocument, DamagedFilesReadAsEmpty) {
    TqxXML doc;
    WriteTypSelForm(doc);
    const QByteArray good = StorageDocumentBytes(doc, {});
    const QByteArray cases[] = {good.left(good.size() / 2), good.left(good.indexOf("<\0/\0F\0o\0r\0m")),
                                QByteArray("to nie jest XML <<<"), QByteArray(1, '\0'), QByteArray()};
    for (const QByteArray& bytes : cases) {
        TqxXML back;
        LoadStorageBytes(back, bytes, {});
        EXPECT_EQ(back.MainNode()->Count(), 0) << bytes.size();
    }
}

TEST(StorageDocument, FilesOnDiskMissingUnreadableAndSaved) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TqxXML doc;
    WriteTypSelForm(doc);
    LoadStorageDocument(doc, dir.filePath(QStringLiteral("brak.xml")), {});
    EXPECT_EQ(doc.MainNode()->Count(), 0);
    LoadStorageDocument(doc, dir.path(), {}); // a folder: as if there were no file
    EXPECT_EQ(doc.MainNode()->Count(), 0);

    WriteTypSelForm(doc);
    const QString file = dir.filePath(QStringLiteral("nowy/folder/zorvkonf.xml"));
    ASSERT_TRUE(SaveStorageDocument(doc, file, "k"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), StorageDocumentBytes(doc, "k"));
    // A file that cannot be replaced (a folder in its place) is reported and left alone.
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("zajety.xml"))));
    EXPECT_FALSE(SaveStorageDocument(doc, dir.filePath(QStringLiteral("zajety.xml")), {}));
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("zajety.xml"))).isDir());
}

// A file far larger than any real one is not read (it would delay the window): it reads as empty,
// and the next save replaces it with a small one.
TEST(StorageDocument, AFileFarTooLargeIsIgnoredAndReplaced) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TqxXML doc;
    WriteTypSelForm(doc);
    const QByteArray good = StorageDocumentBytes(doc, {});
    // The same valid document, padded with blanks to the limit and one byte past it.
    const QString file = dir.filePath(QStringLiteral("zorvkonf.xml"));
    for (const auto& [size, read] : {std::pair{kMaxStorageFileBytes, true}, {kMaxStorageFileBytes + 1, false}}) {
        QByteArray bytes = good;
        while (bytes.size() + 2 <= size)
            bytes.append(" \0", 2);
        if (bytes.size() < size)
            bytes.append('\0');
        ASSERT_EQ(bytes.size(), size);
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(bytes), bytes.size());
        f.close();
        TqxXML back;
        LoadStorageDocument(back, file, {});
        EXPECT_EQ(Read(back, QStringLiteral("TypSelForm"), tzFormPoz, QStringLiteral("Left")),
                  read ? std::optional(QStringLiteral("364")) : std::nullopt)
            << size;
    }
    TqxXML back;
    LoadStorageDocument(back, file, {});
    WriteTypSelForm(back);
    ASSERT_TRUE(SaveStorageDocument(back, file, {}));
    EXPECT_EQ(QFileInfo(file).size(), good.size());
}

TEST(StorageDocument, TheFileLivesBesideTheProgramOrInTheUsersFolder) {
    EXPECT_EQ(WithXmlExtension(QStringLiteral("/usr/bin/zorvkonf")), "/usr/bin/zorvkonf.xml");
    EXPECT_EQ(WithXmlExtension(QStringLiteral("C:/Program Files/Zorv/ZorvKonf.exe")),
              "C:/Program Files/Zorv/ZorvKonf.xml");
    EXPECT_EQ(WithXmlExtension(QStringLiteral("/opt/z.v1/zorvkonf")), "/opt/z.v1/zorvkonf.xml");
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EXPECT_EQ(StorageFileFor(dir.filePath(QStringLiteral("zorvkonf"))), dir.filePath(QStringLiteral("zorvkonf.xml")));
    // A folder that takes no new files (even for the administrator).
    EXPECT_EQ(StorageFileFor(QStringLiteral("/proc/zorvkonf")),
              QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) +
                  QStringLiteral("/zorvkonf.xml"));
}

// The shared document: the first attachment loads it and is the main one; it is saved when the
// count falls to zero or the main storage detaches.
TEST(StorageDocument, TheSharedDocumentIsSavedByItsMainStorage) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("s.xml"));
    auto& shared = TQXStorageXml_WspolnyXML::Instance();
    shared.Reset();
    EXPECT_TRUE(shared.Podlacz(file, {}, true));
    EXPECT_FALSE(shared.Podlacz(dir.filePath(QStringLiteral("inny.xml")), {}, true));
    ASSERT_NE(shared.Xml(), nullptr);
    WriteTypSelForm(*shared.Xml());
    shared.Odlacz({}, false); // still attached once: nothing saved
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_NE(shared.Xml(), nullptr);
    shared.Odlacz({}, true);
    EXPECT_EQ(shared.Xml(), nullptr);
    EXPECT_EQ(shared.RefCount(), 0);
    TqxXML back;
    LoadStorageDocument(back, file, {});
    EXPECT_EQ(Read(back, QStringLiteral("TypSelForm"), tzFormPoz, QStringLiteral("Top")), "294");
    shared.Reset();
}

// A section stored through a private copy of the shared document's file replaces the shared
// document's stale copy of it, so the main storage's save at the end keeps it; a section of
// another file is not taken.
TEST(StorageDocument, TheSharedDocumentTakesSectionsStoredInItsFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("s.xml"));
    auto& shared = TQXStorageXml_WspolnyXML::Instance();
    shared.Reset();
    ASSERT_TRUE(shared.Podlacz(file, {}, true));
    {
        TPlik stale;
        stale.xml = shared.Xml();
        stale.OpenSection(QStringLiteral("TypSelForm"));
        stale.SelectArea(tzFormPoz);
        stale.WriteValue(QStringLiteral("Top"), QStringLiteral("1"));
    }
    TqxXML privateCopy;
    WriteTypSelForm(privateCopy);
    const TqxXMLNode* section = std::as_const(*privateCopy.MainNode()).NodeByName(QStringLiteral("TypSelForm"));
    ASSERT_NE(section, nullptr);
    shared.PrzyjmijSekcje(dir.filePath(QStringLiteral("inny.xml")), *section);
    EXPECT_EQ(Read(*shared.Xml(), QStringLiteral("TypSelForm"), tzFormPoz, QStringLiteral("Top")), "1");
    shared.PrzyjmijSekcje(dir.path() + QStringLiteral("/./s.xml"), *section); // the same file
    EXPECT_EQ(Read(*shared.Xml(), QStringLiteral("TypSelForm"), tzFormPoz, QStringLiteral("Top")), "294");
    shared.Odlacz({}, true);
    TqxXML back;
    LoadStorageDocument(back, file, {});
    EXPECT_EQ(Read(back, QStringLiteral("TypSelForm"), tzFormPoz, QStringLiteral("Left")), "364");
    shared.Reset();
}

} // namespace
