/*
 * Carries Windows-style thread and window messages between processes as Unix datagrams. A sender
 * encodes a message in a fixed little-endian layout and sends it once, without waiting, to a
 * socket path built from the target's id in the user's temporary folder. A receiver binds that
 * path, and the QSocketNotifier wakes it on its owner thread; the subclasses decode and emit
 * signals. Termination signals reach the event loop through a pipe whose read end another notifier
 * watches. Socket files left by ended processes are removed at start and before binding.
 */
#include "platform/messaging.h"

#include "platform/paths.h"
#include "platform/temp_dir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSocketNotifier>
#include <QtEndian>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace zk::platform {

namespace {

// Refuses an empty path or one of sizeof(sun_path) bytes or more; the memset leaves the byte after
// the copied name zero, so the name is always terminated.
bool fillAddress(const QString& path, sockaddr_un& addr) {
    std::memset(&addr, 0, sizeof addr);
    addr.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(path);
    if (native.isEmpty() || native.size() >= qsizetype(sizeof addr.sun_path))
        return false;
    std::memcpy(addr.sun_path, native.constData(), size_t(native.size()));
    return true;
}

// Whether a live socket is bound at `addr` (connecting to a dead one is refused).
bool isListenedAt(const sockaddr_un& addr) {
    // A datagram connect succeeds only when a socket is bound and open at that name; for a socket
    // file whose owner is gone it is refused.
    const int probe = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (probe < 0)
        return false;
    const bool live = ::connect(probe, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0;
    ::close(probe);
    return live;
}

// Writes T's bytes in little-endian order whatever the host order, matching the fixed layout in
// the header.
template <typename T> void put(QByteArray& out, T value) {
    char buf[sizeof(T)];
    qToLittleEndian(value, buf);
    out.append(buf, sizeof(T));
}

// The caller must keep offset + sizeof(T) inside the view; both decoders check the total size
// first.
template <typename T> T get(QByteArrayView in, qsizetype offset) {
    return qFromLittleEndian<T>(in.data() + offset);
}

} // namespace

// Layout: message at offset 0 (4 bytes), wParam at 4, lParam at 12, 20 bytes in all.
QByteArray EncodeThreadMessage(const ThreadMessage& msg) {
    QByteArray out;
    out.reserve(ThreadMessageSize);
    put(out, msg.message);
    put(out, msg.wParam);
    put(out, msg.lParam);
    return out;
}

std::optional<ThreadMessage> DecodeThreadMessage(QByteArrayView datagram) {
    if (datagram.size() < ThreadMessageSize)
        return std::nullopt;
    return ThreadMessage{get<uint32_t>(datagram, 0), get<uint64_t>(datagram, 4), get<uint64_t>(datagram, 12)};
}

QByteArray EncodeCopyData(const CopyDataMessage& msg) {
    QByteArray out;
    out.reserve(CopyDataHeaderSize + msg.data.size());
    // The message field is always WM_COPYDATA, which DecodeCopyData checks to tell copy data from
    // other datagrams.
    put(out, WM_COPYDATA);
    put(out, msg.wParam);
    put(out, msg.dwData);
    out.append(msg.data);
    return out;
}

std::optional<CopyDataMessage> DecodeCopyData(QByteArrayView datagram) {
    if (datagram.size() < CopyDataHeaderSize || get<uint32_t>(datagram, 0) != WM_COPYDATA)
        return std::nullopt;
    // Everything after byte 20 is the data block; a datagram of exactly 20 bytes gives empty data.
    return CopyDataMessage{get<uint64_t>(datagram, 4), get<uint64_t>(datagram, 12),
                           datagram.sliced(CopyDataHeaderSize).toByteArray()};
}

QString ThreadSocketPath(uint32_t threadId) {
    const QString dir = UserTempDir();
    // For example, thread 7 gets UserTempDir() followed by "zorv-thread-7"; an unusable folder
    // gives an empty path, which every sender refuses.
    return dir.isEmpty() ? QString() : dir + QStringLiteral("zorv-thread-%1").arg(threadId);
}

QString WindowSocketPath(uint32_t windowHandle) {
    const QString dir = UserTempDir();
    return dir.isEmpty() ? QString() : dir + QStringLiteral("zorvkonf-wnd-%1").arg(windowHandle);
}

uint32_t MainWindowHandle() {
    // Using the process id makes each running process's window socket name unique, and lets
    // RemoveStaleWindowSockets test the owner by the number in the name.
    return uint32_t(::getpid());
}

bool SendDatagram(const QString& socketPath, QByteArrayView bytes) {
    sockaddr_un addr;
    if (!fillAddress(socketPath, addr))
        return false;
    // A non-blocking socket together with MSG_DONTWAIT makes a full receiver queue fail the send
    // instead of waiting; MSG_NOSIGNAL keeps a failed send from raising a signal.
    const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    const ssize_t n = ::sendto(fd, bytes.data(), size_t(bytes.size()), MSG_DONTWAIT | MSG_NOSIGNAL,
                               reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
    ::close(fd);
    // A datagram is sent whole or not at all, so only the full count is success; -1 for a missing
    // receiver is failure.
    return n == bytes.size();
}

bool PostThreadMessage(uint32_t threadId, uint32_t message, uint64_t wParam, uint64_t lParam) {
    // Thread 0 is refused before any path is built.
    if (threadId == 0)
        return false;
    const QString path = ThreadSocketPath(threadId);
    return !path.isEmpty() && SendDatagram(path, EncodeThreadMessage({message, wParam, lParam}));
}

bool SendCopyData(uint32_t windowHandle, uint64_t wParam, uint64_t dwData, QByteArrayView data) {
    if (windowHandle == 0)
        return false;
    const QString path = WindowSocketPath(windowHandle);
    return !path.isEmpty() && SendDatagram(path, EncodeCopyData({wParam, dwData, data.toByteArray()}));
}

void RemoveStaleWindowSockets() {
    const QString dir = UserTempDir();
    if (dir.isEmpty())
        return;
    const QString prefix = QStringLiteral("zorvkonf-wnd-");
    // QDir::System is needed because socket files are not listed as plain files.
    for (const QString& name : QDir(dir).entryList({prefix + u'*'}, QDir::System | QDir::Hidden | QDir::Files)) {
        bool ok = false;
        // toLongLong fails for any suffix that is not a whole number, such as "zorvkonf-wnd-12x",
        // so such names are skipped.
        const qlonglong pid = name.mid(prefix.size()).toLongLong(&ok);
        if (!ok || !ProcessEnded(pid))
            continue; // not of that pattern, or its process still runs
        sockaddr_un addr;
        struct stat st {};
        // Deleted only when it is still a socket, owned by this user and not answering a connect,
        // so another user's file or a live socket is left.
        if (!fillAddress(dir + name, addr) || ::lstat(addr.sun_path, &st) != 0 || !S_ISSOCK(st.st_mode) ||
            st.st_uid != ::geteuid() || isListenedAt(addr))
            continue;
        ::unlink(addr.sun_path);
    }
}

namespace {
// Carries signal numbers from the handler to the event loop; both ends stay -1 until
// QuitOnTerminationSignals creates it.
int gSignalPipe[2] = {-1, -1};
int gExitCode = 0;

// Makes only async-signal-safe calls (write, sigaction) and restores errno, so the interrupted
// code sees its own value.
void onTerminationSignal(int signo) {
    const int saved = errno;
    const char byte = char(signo);
    // Both pipe ends are non-blocking; if the pipe is full the byte is dropped, but the bytes
    // already in it still wake the loop.
    [[maybe_unused]] const ssize_t n = ::write(gSignalPipe[1], &byte, 1);
    // A second signal ends the program at once, should the event loop be stuck.
    struct sigaction sa {};
    sa.sa_handler = SIG_DFL;
    ::sigaction(signo, &sa, nullptr);
    errno = saved;
}
} // namespace

void QuitOnTerminationSignals() {
    // A second call, or a failed pipe2, leaves the signal handlers as they were.
    if (gSignalPipe[0] >= 0 || ::pipe2(gSignalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    // Parented to the application object, so the notifier lives as long as the application does.
    auto* notifier = new QSocketNotifier(qintptr(gSignalPipe[0]), QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [notifier] {
        char signo = 0;
        if (::read(gSignalPipe[0], &signo, 1) != 1)
            return;
        // Disabled after the first byte, so later signals do not call exit again.
        notifier->setEnabled(false);
        // The shell convention: SIGTERM (15) gives 143, SIGINT (2) gives 130.
        gExitCode = 128 + int(uint8_t(signo));
        QCoreApplication::exit(gExitCode);
    });
    struct sigaction sa {};
    sa.sa_handler = onTerminationSignal;
    sigemptyset(&sa.sa_mask);
    // SA_RESTART lets system calls interrupted by the handler resume instead of failing with
    // EINTR.
    sa.sa_flags = SA_RESTART;
    for (const int signo : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(signo, &sa, nullptr);
}

int TerminationExitCode() {
    return gExitCode;
}

DatagramReceiver::DatagramReceiver(const QString& socketPath, QObject* parent)
    : QObject(parent), FPath(socketPath) {
    sockaddr_un addr;
    // An empty path comes from ThreadSocketPath or WindowSocketPath when the temporary folder is
    // unusable.
    if (FPath.isEmpty()) {
        FError = QStringLiteral("the user's temporary folder is unusable");
        return;
    }
    if (!fillAddress(FPath, addr)) {
        FError = QStringLiteral("socket path too long: %1").arg(FPath);
        return;
    }
    const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        FError = QString::fromLocal8Bit(std::strerror(errno));
        return;
    }
    // A socket file left by a process that died is in the way and goes; a socket someone still
    // listens at, or anything else of that name, is not ours to remove.
    struct stat st {};
    if (::lstat(addr.sun_path, &st) == 0 && S_ISSOCK(st.st_mode) && !isListenedAt(addr))
        ::unlink(addr.sun_path);
    // The lstat after bind records the inode of the file just created, so the destructor can
    // recognise its own file.
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0 ||
        ::lstat(addr.sun_path, &st) != 0) {
        FError = QStringLiteral("cannot listen at %1: %2")
                     .arg(FPath, QString::fromLocal8Bit(std::strerror(errno)));
        ::close(fd);
        return;
    }
    FFd = fd;
    FInode = st.st_ino;
    // The notifier is a child of this object and fires on the thread that owns it.
    FNotifier = new QSocketNotifier(qintptr(fd), QSocketNotifier::Read, this);
    connect(FNotifier, &QSocketNotifier::activated, this, &DatagramReceiver::readPending);
}

DatagramReceiver::~DatagramReceiver() {
    if (FFd < 0)
        return;
    // The notifier goes before the descriptor is closed, so it never watches a closed descriptor.
    delete FNotifier;
    // Remove the socket file only while it is still the one we bound.
    const QByteArray native = QFile::encodeName(FPath);
    struct stat st {};
    if (::lstat(native.constData(), &st) == 0 && S_ISSOCK(st.st_mode) && st.st_ino == FInode)
        ::unlink(native.constData());
    ::close(FFd);
}

void DatagramReceiver::readPending() {
    // One buffer of MaxDatagramSize serves every datagram in the batch.
    QByteArray buf(MaxDatagramSize, Qt::Uninitialized);
    // A bounded batch per wake-up, so a flood cannot starve the event loop.
    for (int i = 0; i < 64; ++i) {
        // MSG_TRUNC makes recv return the datagram's real length even when it exceeds the buffer,
        // which is how oversized datagrams are told apart.
        const ssize_t n = ::recv(FFd, buf.data(), size_t(buf.size()), MSG_DONTWAIT | MSG_TRUNC);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            // EAGAIN ends the batch once the queue is empty; other errors end it too.
            return;
        }
        if (n > buf.size())
            continue; // oversized: dropped
        HandleDatagram(QByteArrayView(buf.constData(), n));
    }
}

ThreadMessageReceiver::ThreadMessageReceiver(uint32_t threadId, QObject* parent)
    : DatagramReceiver(ThreadSocketPath(threadId), parent) {}

void ThreadMessageReceiver::HandleDatagram(QByteArrayView datagram) {
    // A datagram shorter than 20 bytes decodes to nothing and is dropped without a signal.
    if (const auto msg = DecodeThreadMessage(datagram))
        emit threadMessage(msg->message, msg->wParam, msg->lParam);
}

WindowMessageReceiver::WindowMessageReceiver(uint32_t windowHandle, QObject* parent)
    : DatagramReceiver(WindowSocketPath(windowHandle), parent), FHandle(windowHandle) {}

void WindowMessageReceiver::HandleDatagram(QByteArrayView datagram) {
    // Datagrams carrying any message other than WM_COPYDATA decode to nothing and are dropped.
    if (auto msg = DecodeCopyData(datagram))
        emit copyData(msg->wParam, msg->dwData, msg->data);
}

} // namespace zk::platform
