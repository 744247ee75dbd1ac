#pragma once
// The XML file that keeps the windows' state: one top-level element (section) per window, each
// with the areas "Comp" (listed properties), "UserData" (variables) and "FormPos" (placement).
// Loading never fails loudly: a missing, unreadable or damaged file, or one encrypted with another
// key, is an empty document, so every window keeps its designed state. Saving replaces the file
// only when the new one is complete.

#include "xml/xml_document.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

namespace zk::storage {

using zk::xml::TqxXML;
using zk::xml::TqxXMLNode;

// "/usr/bin/zorvkonf" -> "/usr/bin/zorvkonf.xml", "C:/a/b.exe" -> "C:/a/b.xml".
QString WithXmlExtension(const QString& path);
// The storage file of a program at `exePath`: beside it, with the extension ".xml", where that
// folder takes new files; else (an installed program) the same name in the user's configuration
// folder.
QString StorageFileFor(const QString& exePath);
// The environment variable that names another storage file (tests, portable use).
inline constexpr char kStorageFileVariable[] = "ZORVKONF_STORAGE";
// The storage file of this program: the variable's file when it is set, else StorageFileFor this
// executable (decided once).
QString DefaultStorageFile();

// The three areas of a section.
enum TTypDanychZap { tzUserData, tzKomponenty, tzFormPoz };
QString AreaName(TTypDanychZap typ);

// The most a storage file may hold: real ones stay under a few kilobytes. A larger one is not
// read (it would delay every window) and is treated like a damaged one: an empty document, whose
// save replaces it.
inline constexpr qint64 kMaxStorageFileBytes = qint64(2) * 1024 * 1024;

// Reads the file into `doc` (emptied first); with a key the file's bytes are decrypted first.
// `key` is in the ANSI code page; empty = a plain file. A file above kMaxStorageFileBytes reads as
// empty.
void LoadStorageDocument(TqxXML& doc, const QString& path, const QByteArray& key);
// The same for a file's bytes already read.
void LoadStorageBytes(TqxXML& doc, QByteArray bytes, const QByteArray& key);
// Writes `doc` as UTF-16 text (encrypted as a whole with a non-empty key, same length) to `path`,
// creating missing folders; false when it could not, and the old file is then as it was.
bool SaveStorageDocument(TqxXML& doc, const QString& path, const QByteArray& key);
// The bytes SaveStorageDocument writes.
QByteArray StorageDocumentBytes(TqxXML& doc, const QByteArray& key);

// One access to a section: the document in use (private or shared), the section and the current
// area. Element names are matched ignoring case; elements are created on first use.
struct TPlik {
    QString NazwaPliku;
    TTypDanychZap typ = tzKomponenty;
    TqxXML* xml = nullptr;
    std::unique_ptr<TqxXML> own; // the private copy, when the access has one
    TqxXMLNode* nMain = nullptr;
    TqxXMLNode* nBiez = nullptr;

    // Finds or creates the section and makes "Comp" current.
    void OpenSection(const QString& sekcja);
    // Makes one area current (created when missing).
    void SelectArea(TTypDanychZap area);
    // Stores a value in the current area; in "Comp" the name is "component.property" and nothing
    // is stored when a side is empty.
    void WriteValue(const QString& name, const QString& value);
    // The value of that name in the current area, without creating anything.
    std::optional<QString> ReadValue(const QString& name) const;
};

// The one document shared by the storages that ask for it: attached by each read, loaded by the
// first attachment (which fixes the file and the key), saved and released when the count falls to
// zero or the main storage detaches.
class TQXStorageXml_WspolnyXML {
public:
    static TQXStorageXml_WspolnyXML& Instance();

    // True for the first attachment (the caller becomes the main storage).
    bool Podlacz(const QString& nazwaPliku, const QByteArray& klucz, bool wczytaj);
    void Odlacz(const QByteArray& klucz, bool glowny);
    // A section that a window with a private copy of `nazwaPliku` has just stored: when the shared
    // document was loaded from that file it takes a copy, so its own save at the end carries the
    // window's latest state instead of the one loaded at start.
    void PrzyjmijSekcje(const QString& nazwaPliku, const TqxXMLNode& sekcja);
    TqxXML* Xml() const { return FXml.get(); }
    int RefCount() const { return FIleRef; }
    // Forgets everything without saving (program end; tests).
    void Reset();

private:
    std::unique_ptr<TqxXML> FXml;
    int FIleRef = 0;
    QString FNazwaPliku;
    QByteArray FKlucz;
};

// The application-wide storage document of the same library: loaded on first use, saved at exit
// when AutoZapis is on. Nothing in the editor asks it for a node, so it never touches a file.
class TQXDataStorageXml_WspolnyXML {
public:
    TQXDataStorageXml_WspolnyXML();
    ~TQXDataStorageXml_WspolnyXML();

    TqxXML* xml();
    const QByteArray& Klucz() const { return FKlucz; }
    void SetKlucz(const QByteArray& klucz); // accepted only while nothing is loaded
    QString NazwaPliku;
    bool AutoZapis = true;

    void Czytaj();
    void Zapisz();
    void Clear();
    TqxXMLNode* GetNode(const QString& sekcja, TTypDanychZap typ);
    TqxXMLNode* GetGlobalNode();

private:
    std::unique_ptr<TqxXML> FXml;
    QByteArray FKlucz;
};

} // namespace zk::storage
