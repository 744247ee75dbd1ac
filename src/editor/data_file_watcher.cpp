#include "editor/data_file_watcher.h"

#include <QFileInfo>

namespace zk::editor {

DataFileWatcher::DataFileWatcher(const QString& file, QObject* parent) : QObject(parent), FFile(file) {
    FSettle.setSingleShot(true);
    FSettle.setInterval(kSettleMs);
    connect(&FWatcher, &QFileSystemWatcher::fileChanged, &FSettle, qOverload<>(&QTimer::start));
    connect(&FWatcher, &QFileSystemWatcher::directoryChanged, &FSettle, qOverload<>(&QTimer::start));
    connect(&FSettle, &QTimer::timeout, this, [this] {
        Rearm();
        emit touched();
    });
    Rearm();
}

void DataFileWatcher::Rearm() {
    // A file replaced by a rename is a new file: watch it afresh.
    if (!FWatcher.files().isEmpty())
        FWatcher.removePaths(FWatcher.files());
    const QString folder = QFileInfo(FFile).absolutePath();
    if (QFileInfo::exists(folder) && !FWatcher.directories().contains(folder))
        FWatcher.addPath(folder);
    if (QFileInfo::exists(FFile))
        FWatcher.addPath(FFile);
}

} // namespace zk::editor
