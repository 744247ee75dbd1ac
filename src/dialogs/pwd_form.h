#pragma once
// The password dialog: the computer-lock password typed twice. OK is possible only when both
// entries match and the password can be typed on a locked computer (no national letters). The
// dialog hands out only the stored (encoded) form; its edits are emptied as soon as it closes.

#include "dialogs/keyed_dialog.h"
#include <QString>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

class TPwdForm : public TKeyedDialog {
    Q_OBJECT
public:
    explicit TPwdForm(QWidget* parent = nullptr);
    ~TPwdForm() override;

    // The stored form (zk::dialogs::StoredPassword) of the password confirmed with OK; empty
    // before the dialog closes and after Cancel.
    QString Podaj() const { return FStored; }

    // Takes the result and empties both edits, whichever way the dialog closes.
    void done(int result) override;

    QLineEdit* ePwd = nullptr;
    QLineEdit* ePwd2 = nullptr;
    QPushButton* bbOK = nullptr;
    QPushButton* bbAnuluj = nullptr;

protected:
private:
    void UpdateOK();
    void bbOKClick() override;
    // setText rather than clear(): it also drops the edit's undo history, which holds the text.
    void ClearEdits();

    QString FStored;
};

namespace zk::dialogs {

// Runs the password dialog owned by `owner`: the stored form of the new password on OK, nullopt on
// Cancel. The dialog is destroyed before this returns.
std::optional<QString> AskPassword(QWidget* owner);

} // namespace zk::dialogs
