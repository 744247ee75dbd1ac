#pragma once
// The edited file's life: reading zorv.dat at start, protecting a file that could not be read,
// saving, asking Zorv to reload, and the question before closing with unsaved changes. Plain code
// without widgets: the window forwards to it, tests drive it directly.

#include "analysis/analysis.h"
#include "daemon/zorv_id.h"
#include "editor/questions.h"
#include "model/model.h"

#include <QByteArray>
#include <QString>
#include <QObject>
#include <QTimer>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <thread>

namespace zk::editor {

class DataFileWatcher;
class EditorOperations;

class DataSession {
public:
    // `zorv` is Zorv's ID record: its path gives the folder of zorv.dat, its thread receives the
    // reload message. `ops` and `questions` must outlive the session.
    DataSession(EditorOperations& ops, Questions& questions, const zk::daemon::TZorvID& zorv);
    ~DataSession();

    // Watches the data file for changes by other programs from now on: a change while nothing is
    // edited offers to read the file again; with unsaved changes, to read it (losing them) or keep
    // the editor's version. The session's own saves are not reported.
    void WatchForChanges();
    // The watcher WatchForChanges made (null before; tests settle it by hand).
    DataFileWatcher* ChangeWatcher() const { return FWatcher.get(); }
    // Who answers a change by another program while there are unsaved changes (null: a yes/no
    // question through the session's questions).
    void SetChangeNotice(ChangeNotice* notice) { FChangeNotice = notice; }
    // What the watcher does a moment after the file or its folder changed (tests call it). While
    // a save, a restore or the close question is running, or Busy() says a dialog, pop-up or drag
    // is open, the check waits: it runs once, a moment after all of them are over.
    void CheckForChangesOnDisk();
    // Whether a modal dialog, a pop-up or a drag is open (the window's; tests drive it). Null:
    // none ever is.
    void SetBusyCheck(std::function<bool()> busy) { FBusyCheck = std::move(busy); }
    bool Busy() const { return FBusy > 0 || (FBusyCheck && FBusyCheck()); }
    // True while a check waits for Busy() to end.
    bool CheckPending() const { return FCheckPending; }
    static constexpr int kRetryMs = 200;

    // Edits `path` (made absolute) instead of the data file Zorv's record leads to; empty: that one
    // again. Before the first Load.
    void SetDataFile(const QString& path);
    // The data file this session reads and writes.
    QString DataFile() const;
    // Whether the edited file is the one the running Zorv reads: only then is Zorv asked to reload
    // after a save. Always true for the file Zorv's record leads to; for one set by SetDataFile,
    // true when it is that same file (through links too) and Zorv runs.
    bool IsZorvsFile() const;
    const zk::daemon::TZorvID& Zorv() const { return FZorv; }
    // False when Zorv's record names its program by a path that did not survive the record, or by
    // an empty or relative one or one with ".." parts: nothing is then read or saved.
    bool DataFileKnown() const;

    // Reads zorv.dat into the operations. A missing file gives an empty command list. A file that
    // exists but cannot be read gives an empty editor, an error box, and protection: that file is
    // not replaced without asking.
    void Load();
    // The same, with the file read and parsed on a worker thread, so the window answers meanwhile;
    // the result is taken on the GUI thread, then `done` runs. Reading() is true until then. A
    // session destroyed meanwhile waits for the worker and takes nothing.
    void LoadInBackground(std::function<void()> done);
    bool Reading() const { return FReading; }
    // True while a zorv.dat that could not be read at start is protected from being overwritten.
    bool Protected() const { return FProtectFile; }
    // What the data file's checker said of the file as last read (elements left out, values read
    // as defaults); empty once the editor's data no longer come from that file as read (after a
    // save, or a restored backup).
    const zk::analysis::ReadReport& LoadReport() const { return FLoadReport; }
    // Lets the user choose a backup of the data file and loads it as unsaved changes (asking first
    // when changes would be lost), or appends the commands the user copied from it (one step);
    // true when the data changed.
    bool RestoreBackup(BackupChoice& chooser);

    // Writes zorv.dat and asks Zorv to reload. False when nothing was written (the write failed,
    // after an error box, or the user declined to replace a protected file or to save data with
    // errors): the changes then stay unsaved and Zorv is not asked. Data with errors (findings of
    // severity "błąd") are saved only when the user agrees; agreed once, the same set of errors is
    // not asked about again.
    bool Save();
    // Runs after every successful save; `reloaded`: Zorv received the request to read the file.
    void SetSavedHandler(std::function<void(bool reloaded)> saved) { FSaved = std::move(saved); }

    // Before closing: with unsaved changes, asks whether to save them. True when the window may
    // close (saved, or the changes discarded); false on Cancel or when the save failed.
    bool CloseQuery();

private:
    // What reading the file gave: data, fingerprint, and the error of a file that exists but could
    // not be read. Made without touching the session, so on any thread.
    struct ReadResult {
        TWszystkieDane data;
        std::optional<QByteArray> known;
        std::optional<QString> error;
        zk::analysis::ReadReport report;
    };
    static ReadResult Read(const QString& file);
    void Apply(ReadResult result);
    bool ReloadOverUnsavedChanges(const QString& path);
    // Asks about the errors in the data unless there are none or the user already agreed to
    // save this very set; true: go on saving.
    bool AgreedToErrors();
    // Counts a running save, restore or close question; at the end of the last one a waiting
    // check is started again.
    class Running {
    public:
        explicit Running(DataSession& s) : FS(s) { ++FS.FBusy; }
        ~Running();
        Running(const Running&) = delete;
        Running& operator=(const Running&) = delete;

    private:
        DataSession& FS;
    };
    void RetryLater();

    EditorOperations& FOps;
    Questions& FQuestions;
    zk::daemon::TZorvID FZorv;
    QString FFile; // set by SetDataFile; empty: Zorv's
    bool FProtectFile = false;
    QStringList FAcceptedLossy; // the texts with lost characters the user already agreed to save
    QStringList FAcceptedErrors; // the errors the user last agreed to save
    zk::analysis::ReadReport FLoadReport;
    // The file's content as last read, saved or acknowledged (its hash; nullopt: no file).
    std::optional<QByteArray> FKnown;
    std::unique_ptr<DataFileWatcher> FWatcher;
    bool FAsking = false;
    ChangeNotice* FChangeNotice = nullptr;
    std::function<void(bool)> FSaved;
    std::function<bool()> FBusyCheck;
    int FBusy = 0;
    bool FCheckPending = false;
    std::unique_ptr<QTimer> FRetry;
    bool FReading = false;
    std::thread FReader;
    // Receives the worker's result on the GUI thread; deleted (with any result still queued)
    // before the session goes.
    std::unique_ptr<QObject> FReceiver;
};

// The caption of the question before closing.
inline const QString kAppTitle = QStringLiteral("ZorvKonf");

} // namespace zk::editor
