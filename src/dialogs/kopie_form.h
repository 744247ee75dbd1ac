#pragma once
// "Kopie zapasowe": the backups of zorv.dat, newest first (time, size, commands), a preview of the
// chosen one (the command tree's text and the configuration), and "Przywróć", which hands its data
// back to the editor.

#include "model/model.h"

#include <QDialog>

#include <optional>

class QPlainTextEdit;
class QPushButton;
class QTreeWidget;

class TKopieForm : public QDialog {
    Q_OBJECT
public:
    // `editorPwd`: the editor's stored password, which the preview says the backup's differs from
    // or not (the password itself is never shown).
    explicit TKopieForm(const QString& dataFile, QWidget* parent = nullptr,
                        std::optional<QString> editorPwd = std::nullopt);

    // The chosen backup's data after "Przywróć"; nullopt otherwise.
    const std::optional<TWszystkieDane>& Restored() const { return FRestored; }

    QTreeWidget* lvKopie = nullptr;
    QPlainTextEdit* mPodglad = nullptr;
    QPushButton* bbPrzywroc = nullptr;
    QPushButton* bbZamknij = nullptr;

private:
    void ShowPreview();
    void bbPrzywrocClick();

    std::optional<TWszystkieDane> FRestored;
    std::optional<QString> FEditorPwd;
};
