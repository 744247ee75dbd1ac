#pragma once
// Thread messages and window copy-data messages over Unix datagram sockets in the user's temporary
// folder. Zorv's thread T listens at `zorv-thread-<T>`; a window with handle H listens at
// `zorvkonf-wnd-<H>`. All integers are little-endian:
//   thread message, 20 bytes: u32 message, u64 wParam, u64 lParam;
//   copy data: u32 message (0x004A), u64 wParam, u64 dwData, then the data block (the rest).
// Sending never blocks and never waits for the receiver, like PostThreadMessage.

#include <QByteArray>
#include <QByteArrayView>
#include <QObject>
#include <QString>

#include <cstdint>
#include <optional>

class QSocketNotifier;

namespace zk::platform {

inline constexpr uint32_t WM_USER = 0x0400;
inline constexpr uint32_t WM_COPYDATA = 0x004A;
inline constexpr qsizetype ThreadMessageSize = 20;
inline constexpr qsizetype CopyDataHeaderSize = 20;
// Larger datagrams are dropped by the receivers.
inline constexpr qsizetype MaxDatagramSize = 65536;

struct ThreadMessage {
    uint32_t message = 0;
    uint64_t wParam = 0;
    uint64_t lParam = 0;
    bool operator==(const ThreadMessage&) const = default;
};

struct CopyDataMessage {
    uint64_t wParam = 0;
    uint64_t dwData = 0;
    QByteArray data;
    bool operator==(const CopyDataMessage&) const = default;
};

QByteArray EncodeThreadMessage(const ThreadMessage& msg);
// Empty when shorter than 20 bytes; bytes past the 20th are ignored.
std::optional<ThreadMessage> DecodeThreadMessage(QByteArrayView datagram);
QByteArray EncodeCopyData(const CopyDataMessage& msg);
// Empty when shorter than the 20-byte header or not a WM_COPYDATA message.
std::optional<CopyDataMessage> DecodeCopyData(QByteArrayView datagram);

// Socket paths inside UserTempDir(); empty when the temporary folder is unusable.
QString ThreadSocketPath(uint32_t threadId);
QString WindowSocketPath(uint32_t windowHandle);

// The handle of the program's main window: its process id.
uint32_t MainWindowHandle();

// Removes the window sockets (`zorvkonf-wnd-<pid>`) left by processes that no longer run: our own
// socket files of that pattern that nobody listens at. Called at start.
void RemoveStaleWindowSockets();

// Leaves the event loop (every nested one too) on SIGTERM, SIGINT and SIGHUP, so the program ends
// as after its last window: objects are destroyed and their sockets removed. The handler only
// writes a byte to a pipe; the event loop does the rest. Call once the application object exists.
void QuitOnTerminationSignals();
// 128 + the signal's number once such a signal arrived (also before the main event loop ran), else 0.
int TerminationExitCode();

// Posts a thread message; false when thread 0, no receiver, a full queue or an unusable folder.
// Callers may ignore the result.
bool PostThreadMessage(uint32_t threadId, uint32_t message, uint64_t wParam, uint64_t lParam);
// Sends a copy-data message to window `windowHandle`; same rules as PostThreadMessage.
bool SendCopyData(uint32_t windowHandle, uint64_t wParam, uint64_t dwData, QByteArrayView data);
// Sends raw bytes to a socket path (for tests and the stand-in Zorv).
bool SendDatagram(const QString& socketPath, QByteArrayView bytes);

// Listens on one datagram socket in the user's temporary folder and reads it on the thread that
// owns the object (QSocketNotifier). A stale socket file of the same name is replaced; a socket
// another receiver still listens at is left alone (IsListening() is then false). The socket file is
// removed again on destruction.
class DatagramReceiver : public QObject {
    Q_OBJECT
public:
    ~DatagramReceiver() override;
    bool IsListening() const { return FFd >= 0; }
    const QString& SocketPath() const { return FPath; }
    // Why listening failed (one line), empty while listening.
    const QString& ErrorText() const { return FError; }

protected:
    DatagramReceiver(const QString& socketPath, QObject* parent);
    virtual void HandleDatagram(QByteArrayView datagram) = 0;

private:
    void readPending();
    QString FPath;
    QString FError;
    int FFd = -1;
    uint64_t FInode = 0;
    QSocketNotifier* FNotifier = nullptr;
};

// Zorv's side: receives the thread messages posted to thread `threadId`.
class ThreadMessageReceiver : public DatagramReceiver {
    Q_OBJECT
public:
    explicit ThreadMessageReceiver(uint32_t threadId, QObject* parent = nullptr);
signals:
    void threadMessage(quint32 message, quint64 wParam, quint64 lParam);

protected:
    void HandleDatagram(QByteArrayView datagram) override;
};

// A window's side: receives WM_COPYDATA messages sent to window `windowHandle`. Datagrams shorter
// than the header, or carrying another message, are dropped.
class WindowMessageReceiver : public DatagramReceiver {
    Q_OBJECT
public:
    explicit WindowMessageReceiver(uint32_t windowHandle = MainWindowHandle(), QObject* parent = nullptr);
    uint32_t Handle() const { return FHandle; }
signals:
    void copyData(quint64 wParam, quint64 dwData, const QByteArray& data);

protected:
    void HandleDatagram(QByteArrayView datagram) override;

private:
    uint32_t FHandle;
};

} // namespace zk::platform
