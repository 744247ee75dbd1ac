#pragma once
// The type selection dialog: a drop-down list of type names with the description of the selected
// type below it. The caller loads it with Ustaw, shows it modally and reads Podaj on OK.

#include "dialogs/keyed_dialog.h"
#include <QStringList>

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;

class TTypSelForm : public TKeyedDialog {
    Q_OBJECT
public:
    explicit TTypSelForm(QWidget* parent = nullptr);

    // Loads the names, their descriptions (one per name) and selects entry `wybr`. An index
    // outside the list selects nothing: the description stays empty and OK stays disabled until
    // the user picks an entry, so the dialog never confirms "no type".
    void Ustaw(const QStringList& dane, const QStringList& daneInfo, int wybr);
    // The selected entry, -1 when none.
    int Podaj() const;

    QComboBox* cbTKlaw = nullptr;
    QLabel* l_Info = nullptr;
    QPushButton* bbOK = nullptr;
    QPushButton* bbAnuluj = nullptr;

protected:
private:
    void cbTKlawChange();
    void bbOKClick() override;

    QStringList FInfoTab;
};
