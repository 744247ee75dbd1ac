// The anchor of the start benchmark: the least a Qt Widgets program does to show a window like the
// editor's (a main window with a tab widget holding a tree view, 760 by 520), as a process of its
// own. It ends with status 0 once its first paint has completed, the way zorvkonf does under
// ZORVKONF_EXIT_AFTER=paint.

#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QTabWidget>
#include <QTimer>
#include <QTreeView>

#include <cstdio>
#include <cstdlib>

namespace {

// Every widget of the window paints in one pass: a zero timer started at the first paint event runs
// once the pass has been flushed.
class ExitAfterFirstPaint : public QObject {
public:
    explicit ExitAfterFirstPaint(QWidget& window) : FWindow(window) { qApp->installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !FExiting && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->window() == &FWindow) {
            FExiting = true;
            QTimer::singleShot(0, this, [] {
                std::fflush(nullptr);
                std::_Exit(0);
            });
        }
        return false;
    }

private:
    QWidget& FWindow;
    bool FExiting = false;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    auto* tabs = new QTabWidget(&window);
    tabs->addTab(new QTreeView, QStringLiteral("Polecenia"));
    window.setCentralWidget(tabs);
    window.resize(760, 520);
    ExitAfterFirstPaint exitAfter(window);
    window.show();
    return app.exec();
}
