#pragma once
// Notices of changes to the data file made by other programs: the file and its folder are watched
// (a save by rename replaces the file, so the folder tells of it), and a burst of notices becomes
// one, a moment after the last.

#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>

namespace zk::editor {

class DataFileWatcher : public QObject {
    Q_OBJECT
public:
    static constexpr int kSettleMs = 250;

    explicit DataFileWatcher(const QString& file, QObject* parent = nullptr);

    // Settling by hand (tests): notices no longer start the settle time; Settle() ends it at once.
    void SetSettleByHand(bool byHand) { FByHand = byHand; }
    // Emits touched() now when a notice came since the last one; false when none did.
    bool Settle();
    // The notices so far, of the file and of its folder.
    int FileNotices() const { return FFileNotices; }
    int FolderNotices() const { return FFolderNotices; }

signals:
    // Something happened to the file or its folder; the file may be the same as before.
    void touched();

private:
    void Rearm();
    void Noticed(int& counter);

    QString FFile;
    QFileSystemWatcher FWatcher;
    QTimer FSettle;
    bool FByHand = false;
    bool FPending = false;
    int FFileNotices = 0;
    int FFolderNotices = 0;
};

} // namespace zk::editor
