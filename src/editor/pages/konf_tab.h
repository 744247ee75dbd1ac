#pragma once
// The "Konfiguracja" tab: Zorv's on-screen window (shown or not, its placement) and the password
// of the computer lock, with the save button. Every change goes through the operations' edit path.

#include "editor/questions.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QPushButton;

namespace zk::editor {

class EditorOperations;

class KonfTab : public QWidget {
    Q_OBJECT
public:
    // `placement` and `password` answer the two buttons (null: the button is disabled).
    KonfTab(EditorOperations& ops, PlacementChoice* placement, PasswordChoice* password,
            QWidget* parent = nullptr);

    // Fills the tab from the configuration record, without running any click handler.
    void ShowKonf();

    QPushButton* SaveButton() const { return bbKonf_Zapisz; }
    // "Eksportuj polecenia…" and "Importuj polecenia…" (the window runs them and keeps them
    // enabled as their actions are).
    QPushButton* ExportButton() const { return bbKonf_Eksport; }
    QPushButton* ImportButton() const { return bbKonf_Import; }

signals:
    // "Kopie zapasowe" was clicked: the window opens the backups of the data file.
    void backupsRequested();

private:
    void cb_konfOk_PokClick();
    void bb_KonfOk_ZmienClick();
    void bbKonf_HasloClick();

    EditorOperations& FOps;
    PlacementChoice* FPlacement;
    PasswordChoice* FPassword;
    QCheckBox* cb_konfOk_Pok = nullptr;
    QLabel* l_KonfOk_Poz_Opis = nullptr;
    QLabel* l_KonfOk_Poz = nullptr;
    QPushButton* bb_KonfOk_Zmien = nullptr;
    QPushButton* bbKonf_Haslo = nullptr;
    QPushButton* bbKonf_Zapisz = nullptr;
    QPushButton* bbKonf_Eksport = nullptr;
    QPushButton* bbKonf_Import = nullptr;
};

} // namespace zk::editor
