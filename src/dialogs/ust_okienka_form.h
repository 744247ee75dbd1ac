#pragma once
// The window placement dialog: where on the screen Zorv shows one of its windows (a 3x3 grid of
// positions), the margin from the screen edges, transparency and the display time. The caller
// loads it with Ustaw, enables cbTransparent or not, shows it modally and reads Podaj on OK.

#include "model/model.h"

#include "dialogs/keyed_dialog.h"

#include <array>
#include <optional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TUstOkienkaForm : public TKeyedDialog {
    Q_OBJECT
public:
    explicit TUstOkienkaForm(QWidget* parent = nullptr);

    void Ustaw(const TUstOkienka& ust);
    // Reads the controls into the record given to Ustaw and returns all of it. Text that is not a
    // 32-bit number keeps the value the field had; margins on a centred axis are still read.
    TUstOkienka Podaj();

    QGroupBox* gbPoz = nullptr;
    // rb[n] is the radio button "rb_<n>" standing for n = 3 * pozH + pozV: columns are pozH (left,
    // centre, right), rows are pozV (top, middle, bottom).
    std::array<QRadioButton*, 9> rb{};
    QGroupBox* gbMargines = nullptr;
    QLabel* lX = nullptr;
    QLineEdit* eX = nullptr;
    QLabel* lY = nullptr;
    QLineEdit* eY = nullptr;
    QCheckBox* cbTransparent = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* eCzasWysw = nullptr;
    QLabel* Label3 = nullptr;
    QPushButton* bbOK = nullptr;
    QPushButton* bbAnuluj = nullptr;

protected:
private:
    void ShowPosition();
    void ReadPosition();
    void ShowMargins();
    void ReadMargins();
    void ShowOptions();
    void ReadOptions();
    // A margin along an axis on which the window is centred means nothing: its edit is disabled
    // and greyed, but keeps its text.
    void UpdateMarginFields();
    void rb_0Click(bool checked);

    TUstOkienka FUst;
};

namespace zk::dialogs {

// Runs the placement dialog owned by `owner` on `current`; the transparency option can be changed
// only when `transparencyAllowed` (otherwise it shows and keeps the stored value). The edited
// record on OK, nullopt on Cancel. The dialog is destroyed before this returns.
std::optional<TUstOkienka> EditPlacement(QWidget* owner, const TUstOkienka& current,
                                         bool transparencyAllowed);

} // namespace zk::dialogs
