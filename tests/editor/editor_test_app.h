#pragma once
// One QApplication for every test of the editor (offscreen platform, set by CTest).

#include <QApplication>

namespace zk::test {

inline QApplication* EnsureApp() {
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        return app;
    static int argc = 1;
    static char name[] = "editor_tests";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Never destroyed: widgets and pixmaps of static objects may outlive any scope.
    return new QApplication(argc, argv);
}

} // namespace zk::test
