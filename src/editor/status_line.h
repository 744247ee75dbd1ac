#pragma once
// The line at the bottom of the main window: which zorv.dat is edited and whether Zorv runs, and
// after a save when it was saved and whether Zorv was asked to read the file again. The time comes
// from a clock that tests can set.

#include <QStatusBar>
#include <QTime>

#include <functional>

class QLabel;

namespace zk::editor {

class StatusLine : public QStatusBar {
    Q_OBJECT
public:
    explicit StatusLine(QWidget* parent = nullptr);

    // Where the time of a save comes from (the wall clock by default).
    void SetClock(std::function<QTime()> clock) { FClock = std::move(clock); }

    // The edited file (empty: not known) and whether Zorv runs.
    void ShowFile(const QString& path, bool zorvRuns);
    // A save has just been written; `reloaded`: Zorv received the request to read it again;
    // `zorvsFile`: the file is the one Zorv reads (another one is not for it to reload).
    void ShowSaved(bool reloaded, bool zorvsFile = true);

    // The two parts as shown (the file part unshortened).
    QString FileText() const { return FFileText; }
    QString SavedText() const;

    static QString FileLine(const QString& path, bool zorvRuns);
    static QString SavedLine(const QTime& at, bool reloaded, bool zorvsFile = true);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The file part, shortened in the middle of the path when the line is too narrow.
    void Elide();

    std::function<QTime()> FClock;
    QString FPath;
    bool FZorvRuns = false;
    QString FFileText;
    QLabel* l_StatusPlik = nullptr;
    QLabel* l_StatusZapis = nullptr;
};

} // namespace zk::editor
