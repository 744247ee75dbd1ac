#pragma once
// Helpers of the widget tests: one QApplication, a private temporary folder per test as the user's
// runtime folder, the real zorv-stub process, and answering modal dialogs as they open.

#include "formstate/form_scale.h"
#include "storage/storage_document.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace zk::guitest {

// Every test starts without a window storage file of its own process's folder, at 100 %.
inline void ResetWindowStorage() {
    static QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("zorvkonf-state.xml"));
    qputenv(zk::storage::kStorageFileVariable, QFile::encodeName(file));
    QFile::remove(file);
    zk::storage::TQXStorageXml_WspolnyXML::Instance().Reset();
    zk::formstate::TGlobalnaSkalaFormy::Instance().Reset();
}

// Before every test of a program that includes this: no state kept by an earlier test's windows.
class ResetWindowStorageListener : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { ResetWindowStorage(); }
};
inline const bool kWindowStorageResetEachTest = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new ResetWindowStorageListener);
    return true;
}();

inline QApplication* EnsureApp() {
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        return app;
    static int argc = 1;
    static char name[] = "gui_tests";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return new QApplication(argc, argv);
}

// A caption as the user reads it: the "&" that marks its underlined letter is not shown ("&&" shows
// one "&").
inline QString VisibleText(const QString& caption) {
    QString shown;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == u'&' && i + 1 < caption.size())
            ++i;
        shown += caption[i];
    }
    return shown;
}

// Waits (polling the event loop) until `cond` holds or `ms` pass.
inline bool WaitFor(const std::function<bool()>& cond, int ms = 5000) {
    QDeadlineTimer deadline(ms);
    while (!cond()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QTest::qSleep(5);
    }
    return true;
}

// Runs `answer` on the next widget of class T that `find` returns, from inside that widget's own
// event loop. `done` is set when it ran; a widget that never shows fails the test through the
// caller's check of `done`.
template <class T>
void AnswerNext(std::function<QWidget*()> find, std::function<void(T*)> answer, bool* done) {
    *done = false;
    auto* timer = new QTimer;
    timer->setInterval(10);
    auto* remaining = new int(500);
    QObject::connect(timer, &QTimer::timeout, [timer, remaining, find, answer, done] {
        T* w = qobject_cast<T*>(find());
        if (w && w->isVisible()) {
            timer->stop();
            *done = true;
            answer(w);
        } else if (--*remaining > 0) {
            return;
        } else {
            timer->stop();
        }
        timer->deleteLater();
        delete remaining;
    });
    timer->start();
}

// The next modal dialog or message box of class T.
template <class T> void AnswerNextModal(std::function<void(T*)> answer, bool* done) {
    AnswerNext<T>([] { return QApplication::activeModalWidget(); }, std::move(answer), done);
}

// The next pop-up (a menu) of class T.
template <class T> void AnswerNextPopup(std::function<void(T*)> answer, bool* done) {
    AnswerNext<T>([] { return QApplication::activePopupWidget(); }, std::move(answer), done);
}

// The real zorv-stub, publishing `exePath` as Zorv's executable in the runtime folder `runtimeDir`
// and logging to `logFile`.
class StubProcess {
public:
    bool Start(const QString& runtimeDir, const QString& exePath, const QString& logFile,
               const QStringList& extra = {}) {
        FLog = logFile;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir);
        FProc.setProcessEnvironment(env);
        FProc.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        FProc.start(QStringLiteral(ZK_BINARY_DIR "/tools/zorv-stub/zorv-stub"),
                    QStringList{QStringLiteral("--exe-path"), exePath, QStringLiteral("--log"), logFile} +
                        extra);
        if (!FProc.waitForStarted(5000))
            return false;
        return WaitFor([this] { return Log().contains("ready thread"); });
    }
    QByteArray Log() const {
        QFile f(FLog);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    int Count(const QByteArray& line) const { return Log().split('\n').count(line); }
    ~StubProcess() {
        if (FProc.state() != QProcess::NotRunning) {
            FProc.terminate();
            if (!FProc.waitForFinished(3000))
                FProc.kill();
            FProc.waitForFinished(1000);
        }
    }

private:
    QProcess FProc;
    QString FLog;
};

} // namespace zk::guitest
