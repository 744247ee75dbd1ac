/*
 * Turns file and folder change notices into one touched() signal. Each notice bumps its counter,
 * marks a change as pending and restarts a single-shot timer. When the timer fires, Settle rearms
 * the watched paths and emits once.
 */
#include "editor/data_file_watcher.h"

#include <QFileInfo>

namespace zk::editor {

DataFileWatcher::DataFileWatcher(const QString& file, QObject* parent) : QObject(parent), FFile(file) {
    FSettle.setSingleShot(true);
    FSettle.setInterval(kSettleMs);
    connect(&FWatcher, &QFileSystemWatcher::fileChanged, this, [this] { Noticed(FFileNotices); });
    connect(&FWatcher, &QFileSystemWatcher::directoryChanged, this, [this] { Noticed(FFolderNotices); });
    connect(&FSettle, &QTimer::timeout, this, [this] { Settle(); });
    Rearm();
}

void DataFileWatcher::Noticed(int& counter) {
    ++counter;
    FPending = true;
    // Restarting on every notice makes touched() come kSettleMs after the last notice of a burst.
    if (!FByHand)
        FSettle.start();
}

bool DataFileWatcher::Settle() {
    FSettle.stop();
    if (!FPending)
        return false;
    FPending = false;
    // Rearming before the emit means a replaced file is watched again before handlers run.
    Rearm();
    emit touched();
    return true;
}

void DataFileWatcher::Rearm() {
    // A file replaced by a rename is a new file: watch it afresh.
    if (!FWatcher.files().isEmpty())
        FWatcher.removePaths(FWatcher.files());
    const QString folder = QFileInfo(FFile).absolutePath();
    // The folder is added once. The file is added only while it exists, so its return is noticed
    // through the folder.
    if (QFileInfo::exists(folder) && !FWatcher.directories().contains(folder))
        FWatcher.addPath(folder);
    if (QFileInfo::exists(FFile))
        FWatcher.addPath(FFile);
}

} // namespace zk::editor
