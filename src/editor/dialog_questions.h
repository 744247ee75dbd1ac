#pragma once
// The editor's questions answered by real message boxes and the type selection dialog.

#include "editor/open_dialog.h"
#include "editor/questions.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

namespace zk::editor {

// The names and descriptions the type dialog lists for a kind (the display catalogs).
QStringList TypeNames(TypeKind kind);
QStringList TypeDescriptions(TypeKind kind);

// The message boxes, the type dialog, the file and colour dialogs, the placement and password
// dialogs, the callers' list, and the system clipboard. Key capture answers its own interface.
class DialogQuestions : public Questions,
                        public TypeChoice,
                        public FileChoice,
                        public ColorChoice,
                        public PlacementChoice,
                        public PasswordChoice,
                        public BackupChoice,
                        public TransferChoice,
                        public ChangeNotice,
                        public Clipboard,
                        public CallerChoice {
public:
    // Boxes and dialogs are owned by `owner` (none: no owner window).
    explicit DialogQuestions(QWidget* owner = nullptr) : FOwner(owner) {}
    void SetOwner(QWidget* owner) { FOwner = owner; }
    // The editor's data, which the backups' preview is compared with (null: none).
    void SetEditorData(const TWszystkieDane* data) { FEditorData = data; }

    bool Ask(const QString& text, const QString& caption) override;
    Taken ChooseBackup(const QString& dataFile) override;
    std::optional<Export> ChooseExport(const TWszystkieDane& data, const QVector<int>& shown,
                                       const QString& filter) override;
    std::optional<Import> ChooseImport(const TWszystkieDane& dest, const TPolecenia& source,
                                       const QString& fileName) override;
    Choice AskAboutChange(const QString& path, const QString& fileText, const QString& editorText) override;
    Answer AskYesNoCancel(const QString& text, const QString& caption) override;
    std::optional<int> ChooseType(TypeKind kind, int preselected) override;
    void Error(const QString& text, const QString& caption) override;
    std::optional<QString> ChooseFile(FileKind kind, const QString& current) override;
    // The window's two open dialogs (their folders are kept as their properties); without them a
    // dialog made for the one question is used.
    void SetOpenDialogs(TOpenDialog* od, TOpenDialog* odPict, TOpenDialog* odPolecenia = nullptr) {
        FOd = od;
        FOdPict = odPict;
        FOdPolecenia = odPolecenia;
    }
    std::optional<TColor> ChooseColor(TColor current) override;
    std::optional<TUstOkienka> EditPlacement(const TUstOkienka& current, bool transparencyAllowed) override;
    std::optional<QString> AskPassword() override;
    // The application's clipboard (QGuiApplication::clipboard()).
    void SetText(const QString& mimeType, const QString& text) override;
    std::optional<QString> Text(const QString& mimeType) override;
    // The callers' list (TWywolaniaForm).
    std::optional<int> ChooseCaller(const QString& heading, const QStringList& callers) override;

private:
    QPointer<QWidget> FOwner;
    QPointer<TOpenDialog> FOd;
    QPointer<TOpenDialog> FOdPict;
    QPointer<TOpenDialog> FOdPolecenia;
    const TWszystkieDane* FEditorData = nullptr;
};

} // namespace zk::editor
