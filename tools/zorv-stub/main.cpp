// zorv-stub: a stand-in Zorv for tests and demos. It keeps the ID record in the user's temporary
// folder (holding it open while it runs), listens at its thread socket, logs every thread message
// it receives as one line, and while key reporting is on sends key reports to the window it was
// given, read from a script: lines "vkCode scanCode flags down" (numbers in C notation), or
// "raw N" for a block of N bytes, either optionally followed by "wait MS": the milliseconds to wait
// before sending that line; lines starting with '#' are comments. Each line is sent once,
// or, with --repeat, the whole script at every start of reporting. SIGTERM and SIGINT end it, removing
// its ID file and socket unless
// --leave-stale says to leave them behind as a crashed Zorv would.

#include "daemon/key_report.h"
#include "daemon/zorv_id.h"
#include "daemon/zorv_messages.h"
#include "platform/held_file.h"
#include "platform/messaging.h"
#include "platform/paths.h"
#include "platform/temp_dir.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <deque>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace {

int gSignalPipe[2] = {-1, -1};

void onSignal(int) {
    const char c = 1;
    [[maybe_unused]] ssize_t n = ::write(gSignalPipe[1], &c, 1);
}

class Stub : public QObject {
public:
    Stub(FILE* log, bool leaveStale) : FLog(log), FLeaveStale(leaveStale) {
        FWait.setSingleShot(true);
        connect(&FWait, &QTimer::timeout, this, [this] {
            FWaited = true;
            pump();
        });
    }

    bool Start(uint32_t threadId, const QString& exePath) {
        FReceiver = std::make_unique<zk::platform::ThreadMessageReceiver>(threadId);
        if (!FReceiver->IsListening()) {
            std::fprintf(stderr, "zorv-stub: %s\n", qPrintable(FReceiver->ErrorText()));
            return false;
        }
        connect(FReceiver.get(), &zk::platform::ThreadMessageReceiver::threadMessage, this, &Stub::onMessage);
        const QString idPath = zk::daemon::ZorvIdFilePath();
        FIdFile = zk::platform::HeldFile::Create(idPath);
        if (!FIdFile || !FIdFile->Write(zk::daemon::EncodeZorvID(threadId, exePath))) {
            std::fprintf(stderr, "zorv-stub: cannot create and hold %s (another Zorv running?)\n",
                         qPrintable(idPath));
            return false;
        }
        log(QStringLiteral("ready thread %1").arg(threadId));
        return true;
    }

    // Script text: complete lines are queued; a partial last line waits for more input.
    void AddScript(const QByteArray& bytes) {
        FPartial += bytes;
        qsizetype nl;
        while ((nl = FPartial.indexOf('\n')) >= 0) {
            addLine(FPartial.left(nl));
            FPartial.remove(0, nl + 1);
        }
        pump();
    }
    void EndScript() {
        if (!FPartial.isEmpty())
            addLine(FPartial);
        FPartial.clear();
        pump();
    }
    void SetRawBlockOnStart(int size) { FRawOnStart = size; }
    // The whole script again at every start message, instead of each line once.
    void SetRepeatOnStart(bool repeat) { FRepeat = repeat; }

    void Stop() {
        if (FLeaveStale) {
            // Vanish like a crashed Zorv: no destructor runs, the files stay, the lock goes.
            std::fflush(FLog);
            ::_exit(0);
        }
        Cleanup();
        QCoreApplication::quit();
    }

    // Removes the ID file and the socket.
    void Cleanup() {
        if (FIdFile)
            FIdFile->RemoveAndClose();
        FReceiver.reset();
    }

private:
    struct Item {
        bool raw = false;
        int rawSize = 0;
        TKeyCopyData key;
        int waitMs = 0; // before it is sent
    };

    void log(const QString& line) {
        std::fprintf(FLog, "%s\n", qPrintable(line));
        std::fflush(FLog);
    }

    void addLine(const QByteArray& line) {
        QList<QByteArray> parts = line.simplified().split(' ');
        if ((parts.size() == 1 && parts[0].isEmpty()) || parts[0].startsWith('#'))
            return;
        bool ok = true;
        Item item;
        // "... wait MS": a pause before the line (at most a minute).
        if (parts.size() >= 3 && parts[parts.size() - 2] == "wait") {
            item.waitMs = parts.last().toInt(&ok);
            ok = ok && item.waitMs >= 0 && item.waitMs <= 60000;
            parts.resize(parts.size() - 2);
        }
        if (ok && parts.size() == 2 && parts[0] == "raw") {
            item.raw = true;
            item.rawSize = parts[1].toInt(&ok);
            ok = ok && item.rawSize >= 0 && item.rawSize <= 60000;
        } else if (ok && parts.size() == 4) {
            bool a, b, c, d;
            item.key.Key.vkCode = parts[0].toUInt(&a, 0);
            item.key.Key.ScanCode = parts[1].toUInt(&b, 0);
            item.key.flags = parts[2].toUInt(&c, 0);
            const uint down = parts[3].toUInt(&d, 0);
            item.key.down = down != 0;
            ok = a && b && c && d && down <= 1;
        } else {
            ok = false;
        }
        if (!ok) {
            std::fprintf(stderr, "zorv-stub: ignoring script line: %s\n", line.constData());
            return;
        }
        FPending.push_back(item);
        FScript.push_back(item);
        QString queued = item.raw ? QStringLiteral("queued raw %1").arg(item.rawSize)
                                  : QStringLiteral("queued key %1").arg(describe(item.key));
        if (item.waitMs > 0)
            queued += QStringLiteral(" wait %1").arg(item.waitMs);
        log(queued);
    }

    static QString describe(const TKeyCopyData& key) {
        return QStringLiteral("%1 %2 %3 %4")
            .arg(key.Key.vkCode)
            .arg(key.Key.ScanCode)
            .arg(key.flags)
            .arg(key.down ? 1 : 0);
    }

    void sendRaw(int size) {
        QByteArray block(size, '\0');
        for (int i = 0; i < size; ++i)
            block[i] = char(i + 1);
        zk::platform::SendCopyData(FWindow, 0, 0, block);
        log(QStringLiteral("sent raw %1 to %2").arg(size).arg(FWindow));
    }

    // Sends everything queued while reporting is on; a line with a pause waits for its timer.
    void pump() {
        while (FWindow != 0 && !FPending.empty()) {
            if (FPending.front().waitMs > 0 && !FWaited) {
                if (!FWait.isActive())
                    FWait.start(FPending.front().waitMs);
                return;
            }
            FWaited = false;
            const Item item = FPending.front();
            FPending.pop_front();
            if (item.raw) {
                sendRaw(item.rawSize);
                continue;
            }
            zk::platform::SendCopyData(FWindow, 0, 0, zk::daemon::EncodeKeyReport(item.key));
            log(QStringLiteral("sent key %1 to %2").arg(describe(item.key)).arg(FWindow));
        }
    }

    void onMessage(quint32 message, quint64 wParam, quint64 lParam) {
        log(QStringLiteral("msg %1 wparam %2 lparam %3").arg(message).arg(wParam).arg(lParam));
        if (message != zk::daemon::WM_ZORV_KEYREPORTS)
            return;
        // Window handles are 32-bit; anything larger cannot name a window.
        FWindow = wParam <= 0xFFFFFFFFu ? uint32_t(wParam) : 0;
        // A pause under way starts again with the next reporting.
        FWait.stop();
        FWaited = false;
        if (FWindow != 0 && FRawOnStart >= 0)
            sendRaw(FRawOnStart);
        if (FWindow != 0 && FRepeat)
            FPending = FScript;
        pump();
    }

    FILE* FLog;
    bool FLeaveStale;
    int FRawOnStart = -1;
    bool FRepeat = false;
    uint32_t FWindow = 0;
    QTimer FWait;         // the pause before the first pending line
    bool FWaited = false; // that pause is over
    std::unique_ptr<zk::platform::ThreadMessageReceiver> FReceiver;
    std::unique_ptr<zk::platform::HeldFile> FIdFile;
    std::deque<Item> FPending;
    std::deque<Item> FScript; // every line read, for --repeat
    QByteArray FPartial;
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("A stand-in Zorv for tests and demos."));
    parser.addHelpOption();
    const QCommandLineOption threadOpt(QStringLiteral("thread-id"),
                                       QStringLiteral("Thread id to publish (default: the process id)."),
                                       QStringLiteral("N"));
    const QCommandLineOption exeOpt(QStringLiteral("exe-path"),
                                    QStringLiteral("Executable path to publish (default: this program)."),
                                    QStringLiteral("PATH"));
    const QCommandLineOption logOpt(QStringLiteral("log"),
                                    QStringLiteral("Append the log to FILE instead of standard output."),
                                    QStringLiteral("FILE"));
    const QCommandLineOption keysOpt(
        QStringLiteral("keys"),
        QStringLiteral("Key report script: FILE, or - for standard input. One report a "
                       "line, \"vkCode scanCode flags down [wait MS]\"."),
        QStringLiteral("FILE"));
    const QCommandLineOption rawOpt(QStringLiteral("raw-block"),
                                    QStringLiteral("Send a raw block of N bytes whenever reporting starts."),
                                    QStringLiteral("N"));
    const QCommandLineOption repeatOpt(
        QStringLiteral("repeat"),
        QStringLiteral("Send the whole key script again at every start of key reporting."));
    const QCommandLineOption staleOpt(
        QStringLiteral("leave-stale"),
        QStringLiteral("On SIGTERM/SIGINT leave the ID file and socket behind."));
    parser.addOptions({threadOpt, exeOpt, logOpt, keysOpt, rawOpt, repeatOpt, staleOpt});
    parser.process(app);

    auto usage = [](const char* text) {
        std::fprintf(stderr, "zorv-stub: %s\n", text);
        return 2;
    };
    uint32_t threadId = uint32_t(::getpid());
    if (parser.isSet(threadOpt)) {
        bool ok = false;
        threadId = parser.value(threadOpt).toUInt(&ok);
        if (!ok || threadId == 0)
            return usage("--thread-id needs a nonzero 32-bit number");
    }
    int rawSize = -1;
    if (parser.isSet(rawOpt)) {
        bool ok = false;
        rawSize = parser.value(rawOpt).toInt(&ok);
        if (!ok || rawSize < 0 || rawSize > 60000)
            return usage("--raw-block needs a size from 0 to 60000");
    }
    const QString exePath = parser.isSet(exeOpt) ? parser.value(exeOpt) : zk::platform::ExecutablePath();
    // Zorv's record carries the path in the ANSI code page, at most 254 bytes: a path it would
    // mangle would send the editor to another folder.
    if (!zk::daemon::PathFitsZorvID(exePath))
        return usage("the executable path must be in the ANSI code page and shorter than 255 bytes");
    // A relative path or one with ".." would name a folder that depends on who reads it.
    if (!zk::daemon::ZorvPathAbsolute(exePath))
        return usage("the executable path must be absolute, without \"..\" parts");

    FILE* log = stdout;
    if (parser.isSet(logOpt)) {
        log = std::fopen(QFile::encodeName(parser.value(logOpt)).constData(), "a");
        if (!log)
            return usage("cannot open the log file");
    }

    QString tempError;
    if (zk::platform::UserTempDir(&tempError).isEmpty()) {
        std::fprintf(stderr, "zorv-stub: unusable temporary folder: %s\n", qPrintable(tempError));
        return 1;
    }

    if (::pipe2(gSignalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return 1;
    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);

    Stub stub(log, parser.isSet(staleOpt));
    stub.SetRawBlockOnStart(rawSize);
    stub.SetRepeatOnStart(parser.isSet(repeatOpt));
    if (!stub.Start(threadId, exePath))
        return 1;

    QSocketNotifier signalNotifier(gSignalPipe[0], QSocketNotifier::Read);
    QObject::connect(&signalNotifier, &QSocketNotifier::activated, &stub, [&] {
        char buf[16];
        [[maybe_unused]] ssize_t n = ::read(gSignalPipe[0], buf, sizeof buf);
        signalNotifier.setEnabled(false);
        stub.Stop();
    });

    std::unique_ptr<QSocketNotifier> stdinNotifier;
    if (parser.isSet(keysOpt)) {
        const QString keys = parser.value(keysOpt);
        if (keys == u"-") {
            ::fcntl(STDIN_FILENO, F_SETFL, ::fcntl(STDIN_FILENO, F_GETFL) | O_NONBLOCK);
            stdinNotifier = std::make_unique<QSocketNotifier>(STDIN_FILENO, QSocketNotifier::Read);
            QObject::connect(stdinNotifier.get(), &QSocketNotifier::activated, &stub, [&] {
                char buf[4096];
                const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
                if (n > 0) {
                    stub.AddScript(QByteArray(buf, n));
                } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
                    stdinNotifier->setEnabled(false);
                    stub.EndScript();
                }
            });
        } else {
            QFile file(keys);
            if (!file.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "zorv-stub: cannot read %s\n", qPrintable(keys));
                stub.Cleanup();
                return 1;
            }
            stub.AddScript(file.read(1 << 20));
            stub.EndScript();
        }
    }
    return app.exec();
}
