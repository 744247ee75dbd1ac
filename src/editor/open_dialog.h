#pragma once
// An open-file dialog kept as a named object of its window, so that its initial folder is a
// property the window's storage can keep across runs (`od.InitialDir`, `odPict.InitialDir`).

#include <QObject>
#include <QString>
#include <optional>

class QWidget;

namespace zk::editor {

class TOpenDialog : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString InitialDir READ InitialDir WRITE SetInitialDir)
public:
    // `filter` in Qt's form ("Name (*.ext);;Other (*)").
    TOpenDialog(const QString& name, const QString& filter, QObject* parent = nullptr);

    QString InitialDir() const { return FInitialDir; }
    void SetInitialDir(const QString& dir) { FInitialDir = dir; }
    const QString& Filter() const { return FFilter; }

    // Shows the dialog with `fileName` as its file name, starting in InitialDir (or the folder of
    // `fileName` when that is a path); the chosen full path, or nullopt when cancelled. A chosen
    // file's folder becomes the next InitialDir.
    std::optional<QString> Execute(QWidget* owner, const QString& fileName);

private:
    QString FInitialDir;
    QString FFilter;
};

// The filters of the two dialogs.
inline const QString kFilterPrograms = QStringLiteral("Pliki wykonywalne (*.exe);;Wszystkie pliki (*)");
inline const QString kFilterPictures = QStringLiteral("Bitmaps (*.bmp)");

} // namespace zk::editor
