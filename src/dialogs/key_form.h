#pragma once
// The key capture dialog: the keys the running Zorv reports while it is open, one line each. In
// single-key mode the user picks one line (the first key pressed is preselected); in macro mode
// every press and release is recorded in order and the whole list is the result.
//
// The dialog never reads the keyboard for this: the main window hands it each report through
// DodajKlawisz. For the same reason Enter and Escape do not close it - they are keys the user may
// want to capture - so it is not a TKeyedDialog and none of its buttons is a default button.

#include "model/model.h"

#include <QDialog>

#include <functional>
#include <optional>

class QKeyEvent;
class QLabel;
class QListView;
class QModelIndex;
class QPushButton;

namespace zk::widgets {
class TQXLabel;
}

class TKeyForm : public QDialog {
    Q_OBJECT
public:
    explicit TKeyForm(QWidget* parent = nullptr);
    ~TKeyForm() override;

    // True: single-key mode, false: macro mode; also sets the mode text. Call before showing.
    void UstawTyp(bool klawisz);
    bool Klawisz() const { return FKlawisz; }
    // One key report. Single-key mode drops releases and preselects the first line; macro mode
    // keeps everything and selects the newest line.
    void DodajKlawisz(const TKeyCopyData& kcd);
    // The key of the selected line into `key`; false, with `key` untouched, when none is selected.
    bool Podaj(TKey& key) const;
    // Every report kept, in arrival order: the recorded macro.
    const TKeyCopyDataTab& Klawisze() const { return Fkcd; }

    zk::widgets::TQXLabel* QXLNtbTit = nullptr;
    QListView* lbKeys = nullptr;
    QLabel* lInfo = nullptr;
    QPushButton* bbWyczysc = nullptr;
    QPushButton* bbOK = nullptr;
    QPushButton* bbAnuluj = nullptr;

protected:
    // Enter and Escape would close a QDialog; here they do nothing.
    void keyPressEvent(QKeyEvent* event) override;

private:
    class KeyLines;
    class KeyList;
    class KeyLineDelegate;

    void RefillKeyList();
    void SelectLine(int row);
    int SelectedLine() const;
    // OK is possible exactly when a line is selected; applied after the user touches the list.
    void UpdateOK();
    void lbKeysDblClick(const QModelIndex& index);
    void bbWyczyscClick();

    bool FKlawisz = true;
    TKeyCopyDataTab Fkcd;
    KeyLines* FLines = nullptr;
};

namespace zk::dialogs {

// Told of the open key dialog: called with it just before it is shown (the caller registers it so
// that key reports reach it, and asks Zorv to start reporting) and with nullptr once it has closed,
// on every way out, before it is destroyed (stop reporting, forget it).
using KeyFormTracker = std::function<void(TKeyForm* open)>;

// Runs a single-key capture owned by `owner`: the key of the selected line on OK, nullopt on
// Cancel or when OK found no line selected.
std::optional<TKey> CaptureKey(QWidget* owner, const KeyFormTracker& track);
// Runs a macro recording owned by `owner`: every reported press and release in order on OK (empty
// when none came), nullopt on Cancel.
std::optional<TKeyCopyDataTab> RecordMacro(QWidget* owner, const KeyFormTracker& track);

} // namespace zk::dialogs
