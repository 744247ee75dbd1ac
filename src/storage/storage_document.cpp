/*
 * Finds, reads and writes the XML document that keeps the windows' saved state, and gives access
 * to its sections. DefaultStorageFile picks the path. LoadStorageDocument reads at most
 * kMaxStorageFileBytes and hands the bytes to LoadStorageBytes, which decrypts them with a
 * non-empty key, parses them and empties the document whenever LooksWhole rejects the result.
 * SaveStorageDocument goes the other way through StorageDocumentBytes and an atomic write. TPlik
 * walks section, area and value. The two WspolnyXML classes each own one document: one shared by
 * reference count, one loaded lazily for the whole application.
 */
#include "storage/storage_document.h"

#include "platform/atomic_file.h"
#include "platform/paths.h"
#include "platform/system_error.h"
#include "storage/diamond.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace zk::storage {

QString WithXmlExtension(const QString& path) {
    const qsizetype slash = path.lastIndexOf(u'/');
    const qsizetype dot = path.lastIndexOf(u'.');
    // The dot counts only when it lies after the last slash: "a.b/c" keeps its whole path and
    // gives "a.b/c.xml". With neither a dot nor a slash, both indexes are -1, so a bare "prog"
    // becomes "prog.xml".
    return (dot > slash ? path.left(dot) : path) + QStringLiteral(".xml");
}

bool FolderTakesNewFiles(const QString& folder) {
    // QTemporaryFile fills in the XXXXXX with a unique suffix and removes the probe when it goes
    // out of scope, so a successful open leaves nothing behind in the folder.
    QTemporaryFile probe(folder + QStringLiteral("/.zorvkonf-probe-XXXXXX"));
    return probe.open();
}

QString StorageFileFor(const QString& exePath) {
    const QString beside = WithXmlExtension(exePath);
    if (FolderTakesNewFiles(QFileInfo(beside).absolutePath()))
        return beside;
    // Only the file name moves to the configuration folder, so "/usr/bin/zorvkonf" ends as
    // "<config>/zorvkonf.xml".
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + u'/' +
           QFileInfo(beside).fileName();
}

QString DefaultStorageFile() {
    const QString given = qEnvironmentVariable(kStorageFileVariable);
    if (!given.isEmpty())
        return given;
    // The executable-based path is worked out on the first call only, but the environment variable
    // is read on every call, so setting it later still takes effect.
    static const QString file = StorageFileFor(zk::platform::ExecutablePath());
    return file;
}

QString AreaName(TTypDanychZap typ) {
    switch (typ) {
    case tzUserData:
        return QStringLiteral("UserData");
    case tzKomponenty:
        return QStringLiteral("Comp");
    case tzFormPoz:
        return QStringLiteral("FormPos");
    }
    return {};
}

void LoadStorageDocument(TqxXML& doc, const QString& path, const QByteArray& key) {
    doc.Clear();
    std::optional<QByteArray> bytes;
    try {
        // An empty optional means there is no file; the document then stays as cleared above.
        bytes = zk::platform::ReadFileIfExists(path, kMaxStorageFileBytes);
    } catch (const zk::platform::EFileError&) {
        return; // cannot be read, or far too large: as if there were no file
    }
    if (bytes)
        LoadStorageBytes(doc, std::move(*bytes), key);
}

namespace {

// Accepts "Form1.Pos" and "_a:b-c"; rejects "", "1abc" and any name with a space or a slash.
bool IsElementName(const QString& name) {
    if (name.isEmpty() || !(name[0].isLetter() || name[0] == u'_'))
        return false;
    for (QChar c : name)
        if (!(c.isLetterOrNumber() || c == u'_' || c == u'-' || c == u'.' || c == u':'))
            return false;
    return true;
}

// A file the parser took but that is not whole: a section cut off before its end tag (a truncated
// file), or nodes no window writes (text that is not XML, a wrong key's bytes).
bool LooksWhole(const TqxXML& doc) {
    // A top-level section with no end tag passes only when it has neither children nor text, so an
    // empty section still counts as whole.
    for (const auto& node : doc.MainNode()->Children())
        if (node->NodeType() == zk::xml::nNormal && !node->HasEndTag() &&
            (node->Count() > 0 || !node->ValueRAW().isEmpty()))
            return false;
    // Walks the whole tree with an explicit stack instead of recursion, so deeply nested input
    // does not deepen the call stack.
    std::vector<const TqxXMLNode*> todo{doc.MainNode()};
    while (!todo.empty()) {
        const TqxXMLNode* n = todo.back();
        todo.pop_back();
        for (const auto& child : n->Children()) {
            // Special nodes and comments are allowed but not descended into.
            if (child->NodeType() == zk::xml::nSpec || child->NodeType() == zk::xml::nComment)
                continue;
            if (child->NodeType() != zk::xml::nNormal)
                return false; // declarations and binary data: never in a file the program wrote
            if (!IsElementName(child->Name()))
                return false;
            todo.push_back(child.get());
        }
    }
    return true;
}

} // namespace

void LoadStorageBytes(TqxXML& doc, QByteArray bytes, const QByteArray& key) {
    // Clearing first means every early return below leaves an empty document.
    doc.Clear();
    if (bytes.isEmpty())
        return;
    if (!key.isEmpty()) {
        QBuffer buffer(&bytes);
        // Decryption works in place on `bytes` through the buffer; if it fails, the document stays
        // empty.
        if (!buffer.open(QIODevice::ReadWrite) || !DecryptStream(buffer, key))
            return;
    }
    try {
        // A parse failure, a tree LooksWhole rejects and an exception from the parser all end the
        // same way, as an empty document.
        if (!doc.LoadFromBuf(bytes) || !LooksWhole(doc))
            doc.Clear(); // damaged: nothing of it is trusted
    } catch (const std::exception&) {
        doc.Clear();
    }
}

QByteArray StorageDocumentBytes(TqxXML& doc, const QByteArray& key) {
    // Unicode is forced before serializing, whatever setting the document came with.
    doc.SetUnicode(true);
    QByteArray bytes = doc.SaveToBytes();
    if (!key.isEmpty()) {
        QBuffer buffer(&bytes);
        // An empty result stands for failure, and SaveStorageDocument checks for it; an empty
        // serialization would count as failure too.
        if (!buffer.open(QIODevice::ReadWrite) || !EncryptStream(buffer, key))
            return {};
    }
    return bytes;
}

bool SaveStorageDocument(TqxXML& doc, const QString& path, const QByteArray& key) {
    try {
        const QByteArray bytes = StorageDocumentBytes(doc, key);
        if (bytes.isEmpty())
            return false;
        // Any exception from the write is caught below and turned into false.
        zk::platform::WriteFileAtomically(path, bytes);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// ---------------------------------------------------------------- one access

void TPlik::OpenSection(const QString& sekcja) {
    // Requires `xml` to be set. The area goes back to "Comp" on every open, so a previous
    // SelectArea does not carry over to the next section.
    nMain = xml->MainNode()->NodeByName(sekcja, true, zk::xml::nNormal, false);
    typ = tzKomponenty;
    nBiez = nMain->NodeByName(AreaName(tzKomponenty), true, zk::xml::nNormal, false);
}

void TPlik::SelectArea(TTypDanychZap area) {
    typ = area;
    // Requires OpenSection to have run first, because nMain is dereferenced.
    nBiez = nMain->NodeByName(AreaName(area), true, zk::xml::nNormal, false);
}

void TPlik::WriteValue(const QString& name, const QString& value) {
    if (!xml || !nBiez)
        return;
    TqxXMLNode* node = nBiez;
    QString leaf = name;
    if (typ == tzKomponenty) {
        // The name is split at its first dot: "Edit1.Text" gives component "Edit1" and property
        // "Text", and "a.b.c" gives "a" and "b.c". No dot (-1), a leading dot or a trailing dot
        // stores nothing.
        const qsizetype dot = name.indexOf(u'.');
        if (dot <= 0 || dot == name.size() - 1)
            return;
        node = nBiez->NodeByName(name.left(dot), true, zk::xml::nNormal, false);
        leaf = name.mid(dot + 1);
    }
    // Both the component element and the leaf are created when missing.
    node->NodeByName(leaf, true, zk::xml::nNormal, false)->SetValue(value);
}

std::optional<QString> TPlik::ReadValue(const QString& name) const {
    if (!xml || !nBiez)
        return std::nullopt;
    const TqxXMLNode* node = nBiez;
    QString leaf = name;
    if (typ == tzKomponenty) {
        const qsizetype dot = name.indexOf(u'.');
        if (dot <= 0 || dot == name.size() - 1)
            return std::nullopt;
        // Going through a const pointer makes this lookup the search-only overload, so reading
        // never adds elements.
        node = static_cast<const TqxXMLNode*>(nBiez)->NodeByName(name.left(dot));
        leaf = name.mid(dot + 1);
    }
    if (node)
        node = node->NodeByName(leaf);
    if (!node)
        return std::nullopt;
    return node->Value();
}

// ---------------------------------------------------------------- the shared document

TQXStorageXml_WspolnyXML& TQXStorageXml_WspolnyXML::Instance() {
    // Created on the first call and lives until the program ends.
    static TQXStorageXml_WspolnyXML shared;
    return shared;
}

bool TQXStorageXml_WspolnyXML::Podlacz(const QString& nazwaPliku, const QByteArray& klucz, bool wczytaj) {
    bool first = false;
    // Only the first attachment sets the file and the key; later callers' arguments are ignored.
    if (FIleRef == 0) {
        FNazwaPliku = nazwaPliku;
        FKlucz = klucz;
        first = true;
    }
    // The load happens at the first attachment that asks for it, even when that is not the first
    // attachment.
    if (wczytaj && !FXml) {
        FXml = std::make_unique<TqxXML>();
        LoadStorageDocument(*FXml, FNazwaPliku, FKlucz);
    }
    ++FIleRef;
    return first;
}

void TQXStorageXml_WspolnyXML::Odlacz(const QByteArray& klucz, bool glowny) {
    --FIleRef;
    // Detaching the main storage ends the sharing for everyone: the count is forced to zero and
    // the document is saved and dropped even though others are still attached.
    if (FIleRef > 0 && !glowny)
        return;
    FIleRef = 0;
    if (FXml) {
        // Saves with the key passed here and ignores the result; a document that was never loaded
        // is not saved at all.
        SaveStorageDocument(*FXml, FNazwaPliku, klucz);
        FXml.reset();
    }
}

void TQXStorageXml_WspolnyXML::PrzyjmijSekcje(const QString& nazwaPliku, const TqxXMLNode& sekcja) {
    // Both paths are made absolute and cleaned before comparing, so "dir/../s.xml" matches "s.xml"
    // in the same working directory. The string comparison is case-sensitive.
    const auto same = [](const QString& a, const QString& b) {
        return QDir::cleanPath(QFileInfo(a).absoluteFilePath()) ==
               QDir::cleanPath(QFileInfo(b).absoluteFilePath());
    };
    if (!FXml || sekcja.Name().isEmpty() || !same(nazwaPliku, FNazwaPliku))
        return;
    // The shared document's section of the same name is created when missing, then overwritten
    // from the window's copy.
    FXml->MainNode()->NodeByName(sekcja.Name(), true, zk::xml::nNormal, false)->Assign(sekcja);
}

void TQXStorageXml_WspolnyXML::Reset() {
    FXml.reset();
    FIleRef = 0;
    FNazwaPliku.clear();
    FKlucz.clear();
}

// ---------------------------------------------------------------- the application-wide document

TQXDataStorageXml_WspolnyXML::TQXDataStorageXml_WspolnyXML()
    : NazwaPliku(DefaultStorageFile()) {}

TQXDataStorageXml_WspolnyXML::~TQXDataStorageXml_WspolnyXML() {
    // When AutoZapis is on, the document is saved only if it was loaded; Zapisz does nothing
    // otherwise.
    if (AutoZapis)
        Zapisz();
}

TqxXML* TQXDataStorageXml_WspolnyXML::xml() {
    // Any caller of xml(), including GetNode and GetGlobalNode, triggers the first read.
    if (!FXml)
        Czytaj();
    return FXml.get();
}

void TQXDataStorageXml_WspolnyXML::SetKlucz(const QByteArray& klucz) {
    if (!FXml)
        FKlucz = klucz;
}

void TQXDataStorageXml_WspolnyXML::Czytaj() {
    // An existing document object is reused; LoadStorageDocument clears it, so reading again
    // replaces its content.
    if (!FXml)
        FXml = std::make_unique<TqxXML>();
    FXml->SetTrimData(true);
    LoadStorageDocument(*FXml, NazwaPliku, FKlucz);
}

void TQXDataStorageXml_WspolnyXML::Zapisz() {
    if (!FXml)
        return;
    // These save options, and the trim setting Czytaj turned on, are set on every save before the
    // document is written.
    FXml->SetSaveEmptyAttr(true);
    FXml->SetSaveEmptyNode(true);
    FXml->SetTrimData(false);
    SaveStorageDocument(*FXml, NazwaPliku, FKlucz);
}

void TQXDataStorageXml_WspolnyXML::Clear() {
    if (FXml)
        FXml->Clear();
}

TqxXMLNode* TQXDataStorageXml_WspolnyXML::GetNode(const QString& sekcja, TTypDanychZap typ) {
    // The section and the area are both created when missing.
    TqxXMLNode* section = xml()->MainNode()->NodeByName(sekcja, true, zk::xml::nNormal, false);
    return section->NodeByName(AreaName(typ), true, zk::xml::nNormal, false);
}

TqxXMLNode* TQXDataStorageXml_WspolnyXML::GetGlobalNode() {
    return xml()->MainNode()->NodeByName(QStringLiteral("global"), true, zk::xml::nNormal, false);
}

} // namespace zk::storage
