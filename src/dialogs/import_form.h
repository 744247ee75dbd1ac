#pragma once
// "Importuj polecenia": the commands of a file with check boxes (all checked), the problems the
// checked ones would bring into the data (the analysis's findings about them), and, when some of
// their procedures bear names the data already use, whether to rename those ("nazwa (2)", with
// their callers) or leave them out. It only chooses: the editor appends.

#include "dialogs/keyed_dialog.h"
#include "model/model.h"

namespace zk::transfer {
enum class NameClash : uint8_t;
}

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTreeWidget;

class TImportForm : public TKeyedDialog {
    Q_OBJECT
public:
    // `dest`: the data the commands would join; `source`: the file's commands; `fileName` names
    // the file for the user.
    TImportForm(const TWszystkieDane& dest, const TPolecenia& source, const QString& fileName,
                QWidget* parent = nullptr);

    // The checked commands (indices into the source) and the choice for names in use.
    QVector<int> Podaj() const;
    zk::transfer::NameClash Clash() const;

    QTreeWidget* lvPolecenia = nullptr;
    QPushButton* bbZaznaczWszystkie = nullptr;
    QTreeWidget* lvProblemy = nullptr;
    QLabel* lBrakProblemow = nullptr;
    QGroupBox* gbNazwy = nullptr;
    QLabel* lNazwy = nullptr;
    QRadioButton* rb_ZmienNazwe = nullptr;
    QRadioButton* rb_Pomin = nullptr;
    QPushButton* bbOK = nullptr;
    QPushButton* bbAnuluj = nullptr;

protected:
    void bbOKClick() override;

private:
    // The problems and the names in use follow the checks and the choice.
    void Update();

    const TWszystkieDane& FDest;
    TPolecenia FSource;
};
