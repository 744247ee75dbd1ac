#pragma once
// The base of the program's modal dialogs: Enter confirms (bbOKClick) and Escape cancels
// (bbAnulujClick) whichever control has the focus, because the dialog sees every key first.

#include <QDialog>

class QHBoxLayout;
class QKeyEvent;
class QPushButton;

// The "OK" and "Anuluj" buttons of a dialog (objectNames bbOK, bbAnuluj), neither of them a
// default button, so Enter and Escape reach the dialog's own handling; returns their row, on the
// right.
QHBoxLayout* OkCancelRow(QDialog* dialog, QPushButton*& bbOK, QPushButton*& bbAnuluj);

// The window of a fixed-size dialog: a title with the system menu and the close button only (no
// minimize or maximize button, whatever the window manager would add by default).
inline constexpr Qt::WindowFlags kFixedDialogFlags = Qt::Dialog | Qt::CustomizeWindowHint |
                                                     Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                                                     Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;

// Gives a dialog made elsewhere (a message box) the window of a fixed dialog; before it shows.
inline void MakeFixedDialog(QDialog& dialog) {
    dialog.setWindowFlags(kFixedDialogFlags);
}

class TKeyedDialog : public QDialog {
    Q_OBJECT
public:
    explicit TKeyedDialog(QWidget* parent = nullptr, Qt::WindowFlags flags = {}) : QDialog(parent, flags) {}

protected:
    // What OK does (close with OK by default; a dialog may refuse while its input is incomplete).
    virtual void bbOKClick() { accept(); }
    virtual void bbAnulujClick() { reject(); }
    // Call once all controls exist: the dialog then sees their keys before they do.
    void WatchKeys();

    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Enter and Escape; true when handled.
    bool FormKeyDown(QKeyEvent* event);
};
