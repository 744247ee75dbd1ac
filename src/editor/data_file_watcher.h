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

signals:
    // Something happened to the file or its folder; the file may be the same as before.
    void touched();

private:
    void Rearm();

    QString FFile;
    QFileSystemWatcher FWatcher;
    QTimer FSettle;
};

} // namespace zk::editor
