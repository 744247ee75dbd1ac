#pragma once
// zorv.dat: the command list and the configuration as an XML document in the ANSI code page.
//
// Usage:
//   const QString path = zk::daemon::DataFilePath(zorvExePath); // beside Zorv's executable
//   TWszystkieDane dane;
//   zk::datafile::ReadDataFile(dane, path);   // missing: empty; damaged: throws EDataFileDamaged
//   zk::datafile::WriteDataFile(dane, path);  // throws EDataFileError, old file kept
//
// The functions take the data file's own path; where it lies is the caller's business (the editor
// and zorvdat use zk::daemon::DataFilePath). Saving is atomic: the document goes to a temporary
// file in the same folder, is flushed to disk and then renamed over the file, so a failed save
// leaves the previous file exactly as it was.

#include "model/model.h"
#include "platform/errors.h"
#include "platform/system_error.h"
#include "xml/xml_document.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace zk::datafile {

// A data file that cannot be written, or that exists but cannot be read. what() is one line
// meant for the user, naming the file and the reason. One that the XML library caused carries
// the library's error as its Cause().
class EDataFileError : public zk::platform::EZorvKonfError {
public:
    using zk::platform::EZorvKonfError::EZorvKonfError;
};

// A damaged data file: XML that does not parse, a file that ends inside an element (cut short), an
// item whose "typ" is not a whole number. Reading stopped at `Line()`, after `Commands()` commands.
// What was read is not the user's whole configuration, so it must not be saved over the file
// unasked.
class EDataFileDamaged : public EDataFileError {
public:
    // `tooDeep`: the elements nest deeper than the XML library reads (kMaxXMLDepth).
    EDataFileDamaged(const QString& path, int line, int commands, bool tooDeep = false);
    int Line() const { return FLine; }
    int Commands() const { return FCommands; }

private:
    int FLine;
    int FCommands;
};

// The text of the comment at the top of the file.
QString DataFileComment();

// Writes all data to the file at filePath, creating its folder when missing; returns the bytes
// written. Bytes more than the reader takes (`maxBytes`, the read limit) are refused before
// anything is written, so every file saved can be read again.
QByteArray WriteDataFile(const TWszystkieDane& data, const QString& filePath,
                         qint64 maxBytes = zk::platform::kMaxConfigFileBytes);
// Fills data from the file at filePath; a missing (or empty) file gives empty data. A file that
// exists but cannot be read throws EDataFileError; a damaged one throws EDataFileDamaged, with
// data holding what was read before the damage. Returns the file's bytes (nullopt: no file).
std::optional<QByteArray> ReadDataFile(TWszystkieDane& data, const QString& filePath);
// The same read, for a large file: `seen` gets the file's bytes (it is not called when there is no
// file), which are let go once parsed, before the commands are built from the tree, so the bytes,
// the tree and the commands are never all held at once.
void ReadDataFile(TWszystkieDane& data, const QString& filePath,
                  const std::function<void(const QByteArray&)>& seen);

// A text or character field holding a character the ANSI code page lacks (written as "?").
struct UnstorableField {
    enum Part : uint8_t { Config, Trigger, Condition, Action };
    int command = -1; // the command's index; -1 for the configuration
    Part part = Config;
    int index = 0; // the condition's or action's index in its command
    int typ = 0;   // the item's type
    const char* field = ""; // the field's element name
    // The item, e.g. "Polecenie 3, rozkaz 1 (Run)", or "Konfiguracja".
    QString Item() const;
};
// The fields a save would change, in the order of the file.
QList<UnstorableField> FieldsOutsideCodePage(const TWszystkieDane& data);
// The same for the configuration alone, and for the command at `index` alone, added to `out`.
void FieldsOutsideCodePage(QList<UnstorableField>& out, const TKonfiguracja& konf);
void FieldsOutsideCodePage(QList<UnstorableField>& out, const TPolecenie& pol, int index);
// The same, one line each, e.g. "Polecenie 3, rozkaz 1 (Run): r_Path".
QStringList TextsOutsideCodePage(const TWszystkieDane& data);
QStringList TextsOutsideCodePage(const QList<UnstorableField>& fields);
// Replaces every text and character of the record that the file cannot hold by what the file
// holds instead ("?"), so that memory matches the saved file; true when something changed.
bool ToStoredForm(TPolecenie& pol);
bool ToStoredForm(TKonfiguracja& konf);

// The document of the data, ready to save (single-byte output).
std::unique_ptr<zk::xml::TqxXML> BuildDataDocument(const TWszystkieDane& data);
// The exact bytes WriteDataFile stores: those of saving BuildDataDocument, written command by
// command (TDataFileWriter) without building the document.
QByteArray DataFileBytes(const TWszystkieDane& data);

// Writes the data file command by command: the head (the comment, the version and the
// configuration) when made, then each command as it is added, so that no more than one command's
// elements are held at a time. The bytes are those of DataFileBytes. Throws zk::xml::EqxXMLError
// when the device takes no more.
class TDataFileWriter {
public:
    // To `dev`; with none the bytes are kept for TakeBytes.
    TDataFileWriter(QIODevice* dev, const TKonfiguracja& konf);
    ~TDataFileWriter();
    TDataFileWriter(const TDataFileWriter&) = delete;
    TDataFileWriter& operator=(const TDataFileWriter&) = delete;
    void Add(const TPolecenie& pol);
    // The end of the file; everything is handed to the device.
    void Finish();
    QByteArray TakeBytes();

private:
    std::unique_ptr<zk::xml::TqxXMLStreamWriter> FOut;
    int FCount = 0;
};

// A data file written as its data comes, without holding it: the bytes go straight to a temporary
// file beside `filePath`, which replaces the file only on Commit. Destroyed without a Commit that
// went through, it leaves the file as it was. The temporary file (and a missing folder, as
// WriteDataFile creates it) is made when the first bytes are written; every failure is reported by
// Commit, in WriteDataFile's words.
class TDataFileOutput {
public:
    explicit TDataFileOutput(const QString& filePath, qint64 maxBytes = zk::platform::kMaxConfigFileBytes);
    ~TDataFileOutput();
    TDataFileOutput(const TDataFileOutput&) = delete;
    TDataFileOutput& operator=(const TDataFileOutput&) = delete;
    // Once, before the first command.
    void Begin(const TKonfiguracja& konf);
    void Add(const TPolecenie& pol);
    // Puts the file in place. Throws EDataFileError as WriteDataFile does: more than maxBytes
    // (nothing written), or a file that cannot be written.
    void Commit();

private:
    class Sink;
    QString FPath;
    std::unique_ptr<Sink> FSink;
    std::unique_ptr<TDataFileWriter> FWriter;
};

// What a read hands over as it goes (see ReadDataFileBytes with a consumer).
class TDataFileConsumer {
public:
    virtual ~TDataFileConsumer() = default;
    // The configuration: once, before any command.
    virtual void Configuration(const TKonfiguracja& konf) = 0;
    // Each command, in the order of the file.
    virtual void Command(TPolecenie&& pol) = 0;
};

// Reads data from a parsed document (its top-level nodes).
void ReadDataDocument(TWszystkieDane& data, const zk::xml::TqxXMLNode& root);
// Parses bytes as a data file and reads them; false when they are damaged as a file can be (data
// then holds what was read before the damage, like a file), or fewer than 2 bytes.
bool ReadDataBytes(TWszystkieDane& data, const QByteArray& bytes);
// The read of ReadDataFile on bytes already read from `filePath`: an empty input gives empty data,
// a damaged one throws EDataFileDamaged, with data holding what was read before the damage.
void ReadDataFileBytes(TWszystkieDane& data, const QByteArray& bytes, const QString& filePath);
// The same read handing the data over as it goes instead of keeping it. When the configuration
// stands before the commands (as in every file this program writes), each command is handed over
// as soon as the parser completes it, so one command is held at a time; otherwise the commands
// wait for the end of the parse. A damaged input throws EDataFileDamaged after everything read
// before the damage was handed over.
void ReadDataFileBytes(TDataFileConsumer& to, const QByteArray& bytes, const QString& filePath);

} // namespace zk::datafile
