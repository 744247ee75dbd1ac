#pragma once
// The base of the program's modal dialogs: Enter confirms (bbOKClick) and Escape cancels
// (bbAnulujClick) whichever control has the focus, because the dialog sees every key first.

#include <QDialog>

class QKeyEvent;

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
