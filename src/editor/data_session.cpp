#include "editor/data_session.h"

#include "daemon/data_file_path.h"
#include "daemon/zorv_messages.h"
#include "daemon/zorv_id.h"
#include "datafile/backups.h"
#include "datafile/datafile.h"
#include "datafile/datafile_read_check.h"
#include "editor/data_file_watcher.h"
#include "editor/error_text.h"
#include "editor/operations.h"
#include "editor/pages/page_table.h"
#include "editor/transfer_actions.h"
#include "model/summaries.h"
#include "platform/system_error.h"
#include "transfer/transfer.h"

#include <QCryptographicHash>

#include <QDir>
#include <QFileInfo>

#include <exception>
#include <optional>

namespace zk::editor {

namespace {
const QString kAskSaveOnClose = QStringLiteral("Dane zostały zmienione. Czy chcesz zapisać zmiany?");
const QByteArray kUnreadable = QByteArrayLiteral("<unreadable>");

// The hash of a file's content, to tell when it changed (kept only in memory): BLAKE2b, which
// is cryptographic like SHA-256 and takes less than half its time over a large file.
QByteArray Hash(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Blake2b_256);
}
// The same, nullopt when there is no file.
std::optional<QByteArray> Hash(const std::optional<QByteArray>& bytes) {
    if (!bytes)
        return std::nullopt;
    return Hash(*bytes);
}

// What is at the path now: its bytes (nullopt: no file), or nothing readable as a file.
struct OnDisk {
    std::optional<QByteArray> bytes;
    bool readable = true;
    // The content's hash, kUnreadable when something is there whose changes cannot be told.
    std::optional<QByteArray> Fingerprint() const { return readable ? Hash(bytes) : kUnreadable; }
};

// The caption of a field on its property page ("Tekst do napisania"), or the label above it; the
// field's element name when the page shows it nowhere.
QString FieldCaption(const TWszystkieDane& dane, const zk::datafile::UnstorableField& f) {
    using zk::datafile::UnstorableField;
    if (f.part == UnstorableField::Config)
        return qstrcmp(f.field, "Pwd") == 0 ? QStringLiteral("Hasło") : QString::fromLatin1(f.field);
    const TNodeData item = f.part == UnstorableField::Trigger     ? CommandItem(f.command)
                           : f.part == UnstorableField::Condition ? ConditionItem(f.command, f.index)
                                                                  : ActionItem(f.command, f.index);
    const pages::PageDef* page = pages::FindPage(PageIndexFor(dane, item));
    const char* caption = nullptr;
    for (std::size_t i = 0; page && i < page->controls.size(); ++i) {
        const pages::CtlDef& def = page->controls[i];
        if (def.kind == pages::Ctl::Button || !def.field || qstrcmp(def.field, f.field) != 0)
            continue;
        caption = def.caption;
        if (!caption && i > 0 && page->controls[i - 1].kind == pages::Ctl::Note)
            caption = page->controls[i - 1].caption;
        break;
    }
    if (!caption)
        return QString::fromLatin1(f.field);
    QString text = QString::fromUtf8(caption).remove(QLatin1Char('&')).trimmed();
    if (text.endsWith(QLatin1Char(':')))
        text.chop(1);
    return text;
}

OnDisk ReadOnDisk(const QString& path) {
    try {
        return {zk::platform::ReadFileIfExists(path)};
    } catch (const std::exception&) {
        return {std::nullopt, false};
    }
}
} // namespace

DataSession::DataSession(EditorOperations& ops, Questions& questions, const zk::daemon::TZorvID& zorv)
    : FOps(ops), FQuestions(questions), FZorv(zorv) {}

DataSession::~DataSession() {
    // The worker ends after its read; what it posted goes with the receiver.
    if (FReader.joinable())
        FReader.join();
    FReceiver.reset();
}

void DataSession::WatchForChanges() {
    if (!DataFileKnown() || FWatcher)
        return;
    FWatcher = std::make_unique<DataFileWatcher>(DataFile());
    QObject::connect(FWatcher.get(), &DataFileWatcher::touched, FWatcher.get(), [this] { CheckForChangesOnDisk(); });
}

bool DataSession::ReloadOverUnsavedChanges(const QString& path) {
    if (FChangeNotice) {
        TWszystkieDane onDisk;
        try {
            zk::datafile::ReadDataFile(onDisk, DataFile());
        } catch (const std::exception&) {
            // compared with what could be read
        }
        // The whole data on both sides; the passwords only as differing or not.
        return FChangeNotice->AskAboutChange(
                   path, zk::model::DataText(onDisk, FOps.Dane().konf.pwd_Pwd, QStringLiteral("w edytorze")),
                   zk::model::DataText(FOps.Dane(), onDisk.konf.pwd_Pwd, QStringLiteral("w pliku"))) ==
               ChangeNotice::Choice::Reload;
    }
    return FQuestions.Ask(QStringLiteral("Plik %1 został zmieniony przez inny program, a w edytorze są niezapisane "
                                         "zmiany. Czy wczytać plik ponownie (zmiany w edytorze przepadną)? \"Nie\" "
                                         "zachowuje wersję z edytora.")
                              .arg(path),
                          kCaptionConfirm);
}

DataSession::Running::~Running() {
    if (--FS.FBusy == 0 && FS.FCheckPending)
        FS.RetryLater();
}

void DataSession::RetryLater() {
    if (!FRetry) {
        FRetry = std::make_unique<QTimer>();
        FRetry->setSingleShot(true);
        FRetry->setInterval(kRetryMs);
        QObject::connect(FRetry.get(), &QTimer::timeout, FRetry.get(), [this] {
            if (FCheckPending)
                CheckForChangesOnDisk();
        });
    }
    FRetry->start();
}

void DataSession::CheckForChangesOnDisk() {
    if (FAsking || !DataFileKnown())
        return;
    // Not under a running operation or an open dialog: a reload there would replace the data the
    // operation works on (a save would write the file's version, a key or a drop would land on
    // another item). Asked once, when they are over.
    if (Busy()) {
        FCheckPending = true;
        if (FBusy == 0)
            RetryLater(); // nothing ends with a call back: looked at again shortly
        return;
    }
    FCheckPending = false;
    const std::optional<QByteArray> now = ReadOnDisk(DataFile()).Fingerprint();
    if (now == FKnown || now == kUnreadable)
        return; // unchanged, the session's own save, or nothing a reload could read
    const QString path = QDir::toNativeSeparators(DataFile());
    FAsking = true;
    if (!now) {
        FQuestions.Error(QStringLiteral("Plik %1 został usunięty przez inny program. Zapis utworzy go na nowo.")
                             .arg(path),
                         kAppTitle);
    } else if (!FOps.Zmod()) {
        if (FQuestions.Ask(QStringLiteral("Plik %1 został zmieniony przez inny program. Czy wczytać go ponownie?")
                               .arg(path),
                           kCaptionConfirm)) {
            FAsking = false;
            Load();
            return;
        }
    } else if (ReloadOverUnsavedChanges(path)) {
        FAsking = false;
        Load();
        return;
    }
    FKnown = now; // seen: not reported again
    FAsking = false;
}

void DataSession::SetDataFile(const QString& path) {
    FFile = path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
}

QString DataSession::DataFile() const {
    return FFile.isEmpty() ? zk::daemon::DataFilePath(FZorv.exePath) : FFile;
}

bool DataSession::DataFileKnown() const {
    // Without Zorv's record the file beside this program is edited; a record must name its program
    // by a path that can be trusted.
    return !FFile.isEmpty() || FZorv.magic != zk::daemon::ZorvIdMagic || zk::daemon::ZorvIdPathTrusted(FZorv);
}

bool DataSession::IsZorvsFile() const {
    if (FFile.isEmpty())
        return true;
    if (FZorv.magic != zk::daemon::ZorvIdMagic || FZorv.threadId == 0 || FZorv.exePath.isEmpty() ||
        !zk::daemon::ZorvIdPathTrusted(FZorv))
        return false;
    // The same file by whatever path: links followed, for a file not there yet its folder's.
    const auto resolved = [](const QString& path) {
        const QFileInfo info(path);
        const QString file = info.canonicalFilePath();
        if (!file.isEmpty())
            return file;
        const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
        return (folder.isEmpty() ? info.absolutePath() : folder) + u'/' + info.fileName();
    };
    return resolved(FFile) == resolved(zk::daemon::DataFilePath(FZorv.exePath));
}

DataSession::ReadResult DataSession::Read(const QString& file) {
    ReadResult r;
    try {
        std::optional<QByteArray> known; // stays nullopt when there is no file
        // The same parse finds what the reader leaves out or reads as a default, for the problems
        // list; it keeps one command at a time, so the bytes and a whole tree are never held together.
        zk::datafile::ReadDataFile(
            r.data, file, [&known](const QByteArray& bytes) { known = Hash(bytes); }, r.report);
        r.known = known;
    } catch (const std::exception& e) {
        r.known = ReadOnDisk(file).Fingerprint();
        r.data = TWszystkieDane{};
        r.error = ErrorText(e);
        r.report.clear(); // the error box tells why; nothing of the file is in the editor
    }
    return r;
}

void DataSession::Apply(ReadResult result) {
    FKnown = result.known;
    // A file that exists but cannot be read: an empty editor that will not replace it unasked.
    if (result.error)
        FProtectFile = true;
    FLoadReport = std::move(result.report);
    FOps.Load(std::move(result.data));
    if (result.error)
        FQuestions.Error(QStringLiteral("%1\n\nEdytor zaczyna z pustą listą "
                                        "poleceń; ten plik nie zostanie nadpisany bez pytania.")
                             .arg(*result.error),
                         kCaptionError);
}

void DataSession::Load() {
    if (!DataFileKnown()) {
        // The record's path was mangled (characters outside the code page, or cut): another folder
        // could be edited in its place.
        FLoadReport.clear();
        FOps.Load(TWszystkieDane{});
        FQuestions.Error(zk::daemon::DataFileUnknownText(FZorv.exePath), kCaptionError);
        return;
    }
    Apply(Read(DataFile()));
}

void DataSession::LoadInBackground(std::function<void()> done) {
    if (FReading)
        return;
    if (!DataFileKnown()) {
        Load();
        if (done)
            done();
        return;
    }
    FReading = true;
    FReceiver = std::make_unique<QObject>();
    // The receiver lives until the worker has been joined (see the destructor).
    FReader = std::thread([this, receiver = FReceiver.get(), file = DataFile(), done = std::move(done)]() mutable {
        auto result = std::make_shared<ReadResult>(Read(file));
        QMetaObject::invokeMethod(
            receiver,
            [this, result, done = std::move(done)] {
                if (FReader.joinable())
                    FReader.join(); // it has posted this and ends now
                FReading = false;
                Apply(std::move(*result));
                if (done)
                    done();
            },
            Qt::QueuedConnection);
    });
}

bool DataSession::Save() {
    const Running running(*this);
    if (!DataFileKnown()) {
        FQuestions.Error(zk::daemon::DataFileUnknownText(FZorv.exePath), kCaptionError);
        return false;
    }
    // A file that could not be read at start is replaced only when the user says so.
    if (FProtectFile &&
        !FQuestions.Ask(QStringLiteral("Plik %1 nie został wczytany przy starcie programu. Czy chcesz go "
                                       "zastąpić bieżącymi danymi?")
                            .arg(QDir::toNativeSeparators(DataFile())),
                        kCaptionConfirm))
        return false;
    // Errors in the data (a call of a missing procedure, a Run without a path, ...): the user hears
    // of each set of them once, and may save anyway.
    if (!AgreedToErrors())
        return false;
    // Characters the file cannot hold: the user hears of each set of affected texts once.
    QStringList lossy;
    for (const zk::datafile::UnstorableField& f : zk::datafile::FieldsOutsideCodePage(FOps.Dane()))
        lossy << f.Item() + QStringLiteral(": ") + FieldCaption(FOps.Dane(), f);
    if (!lossy.isEmpty() && lossy != FAcceptedLossy) {
        constexpr int kShown = 15;
        QStringList lines = lossy.mid(0, kShown);
        if (lossy.size() > kShown)
            lines << QStringLiteral("… i %1 innych").arg(lossy.size() - kShown);
        if (!FQuestions.Ask(QStringLiteral("Plik danych zapisuje tekst w stronie kodowej Windows-1250. Znaki spoza "
                                           "niej zostaną zapisane jako \"?\" w:\n%1\n\nCzy zapisać mimo to?")
                                .arg(lines.join(u'\n')),
                            kCaptionConfirm))
            return false;
        FAcceptedLossy = lossy;
    }
    // Another program changed the file since it was read: not replaced unasked.
    // Read once, after the other questions, for this check and for the backup.
    OnDisk disk = ReadOnDisk(DataFile());
    if (const auto now = disk.Fingerprint(); now != FKnown && now != kUnreadable && FKnown != kUnreadable) {
        if (!FQuestions.Ask(QStringLiteral("Plik %1 został zmieniony przez inny program od wczytania. Czy zastąpić "
                                           "go wersją z edytora?")
                                .arg(QDir::toNativeSeparators(DataFile())),
                            kCaptionConfirm))
            return false;
        FKnown = now;
        disk = ReadOnDisk(DataFile()); // the backup keeps what is there now
    }
    // The file as it was goes to the backups first; without a backup there is no save, unless the
    // backups' place holds something that is not our folder and the user chooses to go on.
    try {
        if (disk.readable)
            zk::datafile::KeepBackup(DataFile(), disk.bytes);
        else
            zk::datafile::KeepBackup(DataFile()); // says why, or leaves it to the save
    } catch (const zk::datafile::EBackupFolderRefused& e) {
        if (!FQuestions.Ask(QStringLiteral("%1\n\nCzy zapisać plik bez kopii zapasowej?").arg(e.Message()),
                            kCaptionConfirm))
            return false;
    } catch (const std::exception& e) {
        FQuestions.Error(ErrorText(e), kCaptionError);
        return false;
    }
    // What the file will hold is what the editor shows from now on.
    const bool stored = !lossy.isEmpty() && FOps.ToStoredForm();
    FOps.ClearModified();
    try {
        FKnown = Hash(zk::datafile::WriteDataFile(FOps.Dane(), DataFile()));
    } catch (const std::exception& e) {
        // Nothing was saved: the changes stay unsaved and Zorv is not asked to reload.
        FQuestions.Error(ErrorText(e), kCaptionError);
        FOps.RestoreModified();
        if (stored)
            FOps.Undo(); // nothing was written: the texts are again as typed
        return false;
    }
    FProtectFile = false;
    FLoadReport.clear(); // the file holds the editor's data now
    FOps.UpdateActions();
    // Zorv reads its own file only: another one saved is nothing for it to reload.
    const bool reloaded = IsZorvsFile() && zk::daemon::PostReload(FZorv);
    if (FSaved)
        FSaved(reloaded);
    return true;
}

bool DataSession::AgreedToErrors() {
    QStringList errors;
    for (const zk::analysis::Problem& p : zk::analysis::Analyse(FOps.Dane()))
        if (p.severity == zk::analysis::Severity::Blad)
            errors << p.text;
    if (errors.isEmpty() || errors == FAcceptedErrors)
        return true;
    constexpr int kShown = 10;
    QStringList lines = errors.mid(0, kShown);
    if (errors.size() > kShown)
        lines << QStringLiteral("… i %1 innych").arg(errors.size() - kShown);
    if (!FQuestions.Ask(QStringLiteral("Dane zawierają błędy (%1):\n%2\n\nZapisać mimo to?")
                            .arg(errors.size())
                            .arg(lines.join(u'\n')),
                        kCaptionConfirm))
        return false;
    FAcceptedErrors = errors;
    return true;
}

bool DataSession::RestoreBackup(BackupChoice& chooser) {
    if (!DataFileKnown())
        return false;
    const Running running(*this);
    BackupChoice::Taken answer = chooser.ChooseBackup(DataFile());
    // Commands copied from it join the data, as one step; nothing of the editor's is lost. A
    // procedure whose name the data use again (it was kept, or made anew since) comes renamed, with
    // its callers among the copied commands, as an import brings it.
    if (!answer.copy.isEmpty())
        return AppendCommands(FOps, zk::transfer::PlanImport(FOps.Dane(), answer.copy, zk::transfer::AllOf(answer.copy),
                                                             zk::transfer::NameClash::Rename)
                                        .commands);
    std::optional<TWszystkieDane>& data = answer.restore;
    if (!data)
        return false;
    if (FOps.Zmod() &&
        !FQuestions.Ask(QStringLiteral("Niezapisane zmiany zostaną zastąpione wybraną kopią zapasową. Czy kontynuować?"),
                        kCaptionConfirm))
        return false;
    // One step of the history: "Cofnij" brings the data before it back. The file keeps its
    // version until the user saves.
    FLoadReport.clear();
    FOps.ReplaceData(std::move(*data));
    return true;
}

bool DataSession::CloseQuery() {
    const Running running(*this);
    // The window goes: nothing is left to tell about the file.
    const auto closing = [this] {
        FCheckPending = false;
        return true;
    };
    if (!FOps.Zmod())
        return closing();
    switch (FQuestions.AskYesNoCancel(kAskSaveOnClose, kAppTitle)) {
    case Questions::Answer::Yes:
        // A failed save keeps the window open, so the changes are not lost.
        return Save() && closing();
    case Questions::Answer::No:
        return closing();
    case Questions::Answer::Cancel:
        break;
    }
    return false;
}

} // namespace zk::editor
