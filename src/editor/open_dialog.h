#pragma once
// An open-file dialog kept as a named object of its window, so that its initial folder is a
// property the window's storage can keep across runs (`od.InitialDir`, `odPict.InitialDir`).

#include <QObject>
#include <QString>
#include <optional>

class QFileDialog;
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
    // file's folder becomes the next InitialDir. With `save`, a dialog to save a file, which asks
    // before replacing one and gives a name without an extension the filter's first one.
    std::optional<QString> Execute(QWidget* owner, const QString& fileName, bool save = false);
    // Sets `dialog` up as Execute shows it: the filter, resizable with no other options, so a
    // name that does not exist (a bare program name, a file still to come) is taken as typed.
    void Prepare(QFileDialog& dialog, const QString& fileName, bool save = false) const;

private:
    QString FInitialDir;
    QString FFilter;
};

// The filters of the two dialogs. Programs elsewhere than on Windows have no ".exe": there all
// files come first, the executables' filter second.
#ifdef Q_OS_WIN
inline const QString kFilterPrograms = QStringLiteral("Pliki wykonywalne (*.exe);;Wszystkie pliki (*)");
#else
inline const QString kFilterPrograms = QStringLiteral("Wszystkie pliki (*);;Pliki wykonywalne (*.exe)");
#endif
inline const QString kFilterPictures = QStringLiteral("Bitmaps (*.bmp)");
// The files commands are exported to and imported from (a whole zorv.dat can be imported too).
inline const QString kFilterCommands = QStringLiteral("Polecenia ZorvKonf (*.xml);;Wszystkie pliki (*)");

} // namespace zk::editor
