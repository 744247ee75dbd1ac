#pragma once
// Everything the editor asks the user, one small interface per concern. The window answers with
// real boxes and dialogs (DialogQuestions); tests answer only the concern they exercise, with
// scripted values, so no modal loop ever runs in a logic test.

#include "model/key_input.h"
#include "model/model.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

namespace zk::transfer {
enum class NameClash : uint8_t;
}

namespace zk::editor {

inline const QString kCaptionConfirm = QStringLiteral("Potwierdzenie");
inline const QString kCaptionError = QStringLiteral("Błąd");

// Message boxes: yes/no questions and error boxes.
class Questions {
public:
    enum class Answer { Yes, No, Cancel };
    virtual ~Questions() = default;
    // A Yes/No question (question icon); true for Yes.
    virtual bool Ask(const QString& text, const QString& caption) = 0;
    // A Yes/No/Cancel question (question icon).
    virtual Answer AskYesNoCancel(const QString& text, const QString& caption) = 0;
    // An error box (error icon, OK).
    virtual void Error(const QString& text, const QString& caption) = 0;
};

// Which of the three type lists a type choice is about.
enum class TypeKind { Command, Condition, Action };

// The type selection dialog.
class TypeChoice {
public:
    virtual ~TypeChoice() = default;
    // The dialog for `kind` with `preselected` selected; nullopt when cancelled.
    virtual std::optional<int> ChooseType(TypeKind kind, int preselected) = 0;
};

// The open-file dialogs of the path fields: `od` for programs, `odPict` for pictures; and the
// dialogs of the files commands are exported to (a save dialog) and imported from.
enum class FileKind { Program, Picture, CommandsExport, CommandsImport };
class FileChoice {
public:
    virtual ~FileChoice() = default;
    // A file chosen by the user, the dialog starting with `current` as its file name; the full
    // path, or nullopt when cancelled.
    virtual std::optional<QString> ChooseFile(FileKind kind, const QString& current) = 0;
};

// The colour dialog of the on-screen text colours.
class ColorChoice {
public:
    virtual ~ColorChoice() = default;
    // A colour chosen by the user, starting from `current`; nullopt when cancelled.
    virtual std::optional<TColor> ChooseColor(TColor current) = 0;
};

// Keys reported by the running Zorv while the key dialog is open.
class KeyCapture {
public:
    virtual ~KeyCapture() = default;
    // One key; nullopt when cancelled.
    virtual std::optional<TKey> CaptureKey(TKey current) = 0;
    // The key of a trigger, with the modifiers held with it that are to become conditions; `note`
    // tells what the chosen key would clash with. Without an answerer of its own: CaptureKey, no
    // modifiers.
    virtual std::optional<zk::model::TTriggerKey> CaptureTriggerKey(const zk::model::ConflictNote& note) {
        (void)note;
        const auto key = CaptureKey(TKey{});
        return key ? std::optional(zk::model::TTriggerKey{*key, {}}) : std::nullopt;
    }
    // A recorded sequence of key events with their times; nullopt when cancelled.
    virtual std::optional<zk::model::TRecordedMacro> RecordMacro() = 0;
};

// The window placement dialog.
class PlacementChoice {
public:
    virtual ~PlacementChoice() = default;
    // The edited placement; nullopt when cancelled. The transparency option can be changed only
    // when `transparencyAllowed`.
    virtual std::optional<TUstOkienka> EditPlacement(const TUstOkienka& current,
                                                     bool transparencyAllowed) = 0;
};

// The password dialog. The plain password never leaves it: only its stored (encoded) form does.
class PasswordChoice {
public:
    virtual ~PasswordChoice() = default;
    // The stored form of the new password; nullopt when cancelled.
    virtual std::optional<QString> AskPassword() = 0;
};

// The backups window of the data file.
class BackupChoice {
public:
    // What the user took from a backup: its whole data to restore, or some of its commands to
    // append to the editor's (neither: closed without one).
    struct Taken {
        std::optional<TWszystkieDane> restore;
        TPolecenia copy;
    };
    virtual ~BackupChoice() = default;
    virtual Taken ChooseBackup(const QString& dataFile) = 0;
};

// The export and import windows: which commands go, and what becomes of procedure names in use.
class TransferChoice {
public:
    struct Export {
        QVector<int> picked; // indices into the data
        bool withProcedures = true;
    };
    struct Import {
        QVector<int> picked; // indices into the file's commands
        zk::transfer::NameClash clash;
    };
    virtual ~TransferChoice() = default;
    // The commands `shown` of `data` (those matching the tree's search `filter`) to choose from;
    // nullopt when cancelled.
    virtual std::optional<Export> ChooseExport(const TWszystkieDane& data, const QVector<int>& shown,
                                               const QString& filter) = 0;
    // The commands of the file `fileName` to append to `dest`; nullopt when cancelled.
    virtual std::optional<Import> ChooseImport(const TWszystkieDane& dest, const TPolecenia& source,
                                               const QString& fileName) = 0;
};

// The question when another program changed the data file while the editor holds unsaved
// changes: read the file again (losing them) or keep the editor's version; the answerer may let
// the user compare the two first.
class ChangeNotice {
public:
    enum class Choice { Reload, Keep };
    virtual ~ChangeNotice() = default;
    // `fileText` and `editorText` are the two versions as the tree's text.
    virtual Choice AskAboutChange(const QString& path, const QString& fileText, const QString& editorText) = 0;
};

// The clipboard, as copy and paste of the tree's items use it: a text that goes there both as data
// of a type of its own and as plain text, so that other programs see the text.
class Clipboard {
public:
    virtual ~Clipboard() = default;
    // Replaces the clipboard's content by `text`, as data of `mimeType` (UTF-8) and as plain text.
    virtual void SetText(const QString& mimeType, const QString& text) = 0;
    // The clipboard's data of `mimeType` when it holds some, otherwise its plain text (empty when it
    // has none); nullopt when the clipboard offers nothing at all.
    virtual std::optional<QString> Text(const QString& mimeType) = 0;
};

// The list of the CallProc actions that call a procedure ("Pokaż wywołania").
class CallerChoice {
public:
    virtual ~CallerChoice() = default;
    // Shows `heading` (how many call the procedure, or that nothing does) over the callers' names;
    // the index of the one the user chose to go to, nullopt when closed without one.
    virtual std::optional<int> ChooseCaller(const QString& heading, const QStringList& callers) = 0;
};

// The answerers a window uses. A null member is answered by the real dialog where one exists.
struct Prompts {
    Questions* questions = nullptr;
    TypeChoice* types = nullptr;
    FileChoice* files = nullptr;
    ColorChoice* colors = nullptr;
    KeyCapture* keys = nullptr;
    PlacementChoice* placement = nullptr;
    PasswordChoice* password = nullptr;
    BackupChoice* backups = nullptr;
    ChangeNotice* changes = nullptr;
    Clipboard* clipboard = nullptr;
    CallerChoice* callers = nullptr;
    TransferChoice* transfer = nullptr;
};

} // namespace zk::editor
