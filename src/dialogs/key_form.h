#pragma once
// The key capture dialog: the keys the running Zorv reports while it is open, one line each. In
// single-key mode the user picks one line (the first key pressed is preselected); in macro mode
// every press and release is recorded in order and the whole list is the result.
//
// The dialog never reads the keyboard for this: the main window hands it each report through
// DodajKlawisz. For the same reason Enter and Escape do not close it - they are keys the user may
// want to capture - so it is not a TKeyedDialog and none of its buttons is a default button.
//
// For the key of a trigger the dialog also follows the modifiers held down (from the releases too,
// which it does not list): a chosen line whose key was pressed while Ctrl and Alt were held shows
// as "Ctrl+Alt+T", with a check box that makes the modifiers conditions of the command, and a note
// names the commands the chosen key would clash with. In macro mode it notes when each report
// arrived, so the pauses can be kept.

#include "model/key_input.h"
#include "model/model.h"

#include <QDialog>

#include <functional>
#include <optional>

class QCheckBox;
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

    // Milliseconds of a monotonic clock; the dialog reads it once per report.
    using Clock = std::function<qint64()>;
    // The clock that dates the reports (a steady clock unless set).
    void UstawZegar(Clock clock);
    // The recorded macro with the arrival times and the choice of "Zapisz odstępy czasu".
    zk::model::TRecordedMacro Makro() const;

    // false: no running Zorv was found, so no report will come; the empty list says so.
    void UstawZorv(bool running);
    // Single-key mode for a trigger: offer the held modifiers as conditions, and show `note` for the
    // chosen key (an empty function shows none). Call before showing.
    void UstawKombinacje(zk::model::ConflictNote note);
    // The chosen key with the modifiers to add (none when the box is cleared or none were held);
    // false, with `key` untouched, when no line is selected.
    bool PodajKombinacje(zk::model::TTriggerKey& key) const;

    zk::widgets::TQXLabel* QXLNtbTit = nullptr;
    QListView* lbKeys = nullptr;
    QLabel* lInfo = nullptr;
    QPushButton* bbWyczysc = nullptr;
    QPushButton* bbOK = nullptr;
    QPushButton* bbAnuluj = nullptr;
    // The chosen combination ("Ctrl+Alt+T"), its check box and the conflict note (trigger keys).
    QLabel* lKombinacja = nullptr;
    QCheckBox* cbWarunki = nullptr;
    QLabel* lKonflikt = nullptr;
    // Macro mode: keep the pauses between the keys as Delay actions (remembered by the storage).
    QCheckBox* cbZapiszOdstepy = nullptr;
    // In the empty list when no Zorv runs.
    QLabel* lBrakZorva = nullptr;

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
    // The modifiers held with the selected line's key (empty without combinations or a selection).
    QVector<TTypKeyDown> SelectedModifiers() const;
    // The combination, its check box and the note follow the selected line.
    void UpdateCombination();
    void UpdateZorvNote();

    bool FKlawisz = true;
    TKeyCopyDataTab Fkcd;
    QVector<QVector<TTypKeyDown>> FModifiers; // per line: held when its key went down
    QVector<qint64> FTimes;                   // per line: when it arrived
    zk::model::HeldModifiers FHeld;
    bool FKombinacje = false;
    zk::model::ConflictNote FNote;
    bool FZorv = true;
    Clock FClock;
    KeyLines* FLines = nullptr;
};

namespace zk::dialogs {

// Told of the open key dialog: called with it just before it is shown (the caller registers it so
// that key reports reach it, and asks Zorv to start reporting) and with nullptr once it has closed,
// on every way out, before it is destroyed (stop reporting, forget it).
using KeyFormTracker = std::function<void(TKeyForm* open)>;

// How a capture's dialog is set up beyond its mode.
struct KeyFormOptions {
    bool zorvRunning = true;
    TKeyForm::Clock clock; // null: a steady clock
};

// Runs a single-key capture owned by `owner`: the key of the selected line on OK, nullopt on
// Cancel or when OK found no line selected.
std::optional<TKey> CaptureKey(QWidget* owner, const KeyFormTracker& track,
                               const KeyFormOptions& options = {});
// The same for the key of a trigger: with the held modifiers to add and the conflict note.
std::optional<zk::model::TTriggerKey> CaptureTriggerKey(QWidget* owner, const KeyFormTracker& track,
                                                        const zk::model::ConflictNote& note,
                                                        const KeyFormOptions& options = {});
// Runs a macro recording owned by `owner`: every reported press and release in order, with their
// times, on OK (no keys when none came), nullopt on Cancel.
std::optional<zk::model::TRecordedMacro> RecordMacro(QWidget* owner, const KeyFormTracker& track,
                                                     const KeyFormOptions& options = {});

} // namespace zk::dialogs
