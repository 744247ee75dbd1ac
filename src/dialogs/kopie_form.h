#pragma once
// "Kopie zapasowe": the backups of zorv.dat, newest first (time, size, commands), a preview of the
// chosen one (its commands with check boxes and its configuration), and what to do with it:
// "Kopiuj do edytora" hands the checked commands back to the editor, "Przywróć" the whole data,
// "Porównaj z bieżącymi" shows it beside the editor's data.

#include "model/model.h"

#include <QDialog>

#include <optional>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;

class TKopieForm : public QDialog {
    Q_OBJECT
public:
    // `editorData`: the editor's data, which "Porównaj z bieżącymi" compares the backup with and
    // whose password the preview says the backup's differs from or not (the password itself is
    // never shown); null: no comparison.
    explicit TKopieForm(const QString& dataFile, QWidget* parent = nullptr,
                        const TWszystkieDane* editorData = nullptr);

    // The chosen backup's data after "Przywróć"; nullopt otherwise.
    const std::optional<TWszystkieDane>& Restored() const { return FRestored; }
    // The checked commands of the chosen backup after "Kopiuj do edytora"; empty otherwise.
    const TPolecenia& Copied() const { return FCopied; }

    QTreeWidget* lvKopie = nullptr;
    QTreeWidget* lvPodglad = nullptr;    // the backup's commands
    QPlainTextEdit* mPodglad = nullptr;  // the backup's configuration
    QPushButton* bbKopiuj = nullptr;
    QPushButton* bbPorownaj = nullptr;
    QPushButton* bbPrzywroc = nullptr;
    QPushButton* bbZamknij = nullptr;

private:
    void ShowPreview();
    void UpdateButtons();
    void bbKopiujClick();
    void bbPorownajClick();
    void bbPrzywrocClick();

    // The chosen backup's data, read for its preview; nullopt when none is chosen or it cannot be read.
    std::optional<TWszystkieDane> FBackup;
    std::optional<TWszystkieDane> FRestored;
    TPolecenia FCopied;
    const TWszystkieDane* FEditorData;
};
