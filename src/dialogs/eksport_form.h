#pragma once
// "Eksportuj polecenia": the commands with check boxes (only those the tree's search shows),
// "Zaznacz wszystkie", and whether the procedures they call go with them. It only chooses: the
// editor asks for the file and writes it.

#include "dialogs/keyed_dialog.h"
#include "model/model.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QTreeWidget;

class TEksportForm : public TKeyedDialog {
    Q_OBJECT
public:
    // `shown`: the commands of `data` to list (indices); `filter`: the search text they match
    // (empty: no search, every command).
    TEksportForm(const TWszystkieDane& data, const QVector<int>& shown, const QString& filter,
                 QWidget* parent = nullptr);

    // The checked commands (indices into the data).
    QVector<int> Podaj() const;
    bool WithProcedures() const;

    QTreeWidget* lvPolecenia = nullptr;
    QPushButton* bbZaznaczWszystkie = nullptr;
    QCheckBox* cb_DolaczProc = nullptr;
    QLabel* lIle = nullptr;
    QPushButton* bbOK = nullptr;
    QPushButton* bbAnuluj = nullptr;

protected:
    void bbOKClick() override;

private:
    void Update();

    const TWszystkieDane& FData;
};
