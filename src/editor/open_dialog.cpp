/*
 * Shows a Qt file dialog for opening or saving and remembers the folder of the last chosen file,
 * so the next dialog starts there. Execute builds the dialog on the stack, lets Prepare set it up,
 * runs it modally and returns the first selected path.
 */
#include "editor/open_dialog.h"

#include <QFileDialog>
#include <QFileInfo>

namespace zk::editor {

TOpenDialog::TOpenDialog(const QString& name, const QString& filter, QObject* parent)
    : QObject(parent), FFilter(filter) {
    setObjectName(name);
}

std::optional<QString> TOpenDialog::Execute(QWidget* owner, const QString& fileName, bool save) {
    QFileDialog dialog(owner);
    Prepare(dialog, fileName, save);
    // A cancel or an empty selection gives nullopt and leaves InitialDir unchanged.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    const QString chosen = dialog.selectedFiles().first();
    FInitialDir = QFileInfo(chosen).absolutePath();
    return chosen;
}

void TOpenDialog::Prepare(QFileDialog& dialog, const QString& fileName, bool save) const {
    dialog.setObjectName(objectName() + QStringLiteral("_dialog"));
    dialog.setNameFilter(FFilter);
    if (!FInitialDir.isEmpty())
        dialog.setDirectory(FInitialDir);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    if (save)
        dialog.setDefaultSuffix(QStringLiteral("xml"));
    dialog.setSizeGripEnabled(true);
    const QFileInfo given(fileName);
    // An absolute path whose folder exists overrides InitialDir, because it is set later:
    // "C:/x/a.exe" starts in C:/x. A relative name keeps InitialDir, and only its file part is
    // preselected.
    if (!fileName.isEmpty()) {
        if (given.isAbsolute() && given.dir().exists())
            dialog.setDirectory(given.dir());
        dialog.selectFile(given.fileName());
    }
}

} // namespace zk::editor
