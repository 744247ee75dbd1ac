/*
 * Tests the two message byte formats and the Unix datagram sockets that carry them.
 * EncodeThreadMessage and EncodeCopyData write fixed little-endian layouts, and their decoders
 * reject short or foreign input. ThreadMessageReceiver and WindowMessageReceiver bind a socket
 * named after an id in the private runtime folder set up by PrivateRuntimeDir. PostThreadMessage,
 * SendCopyData and SendDatagram send to that socket, and whatever arrives is emitted as Qt signals
 * and caught with QSignalSpy. Further tests check stale and live socket files, posts that never
 * block, and a runtime folder that can't be used.
 */
#include "platform/messaging.h"

#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace zk::platform;

TEST(MessagingFormat, ThreadMessageBytes) {
    // 1025 is 0x401, written as the 4 bytes 01 04 00 00, then two 8-byte little-endian values, 20
    // bytes in all. Trailing bytes are ignored, but 19 bytes are too few.
    const QByteArray bytes = EncodeThreadMessage({1025, 0x1122334455667788ull, 0x0102030405060708ull});
    EXPECT_EQ(bytes.toHex(), QByteArray("01040000"
                                        "8877665544332211"
                                        "0807060504030201"));
    EXPECT_EQ(DecodeThreadMessage(bytes),
              (ThreadMessage{1025, 0x1122334455667788ull, 0x0102030405060708ull}));
    EXPECT_EQ(DecodeThreadMessage(bytes + "extra"),
              (ThreadMessage{1025, 0x1122334455667788ull, 0x0102030405060708ull}));
    EXPECT_EQ(DecodeThreadMessage(bytes.left(19)), std::nullopt);
    EXPECT_EQ(DecodeThreadMessage({}), std::nullopt);
}

TEST(MessagingFormat, CopyDataBytes) {
    // A fixed leading word 4a000000 comes first, then the two values as 8 bytes each, then the
    // payload raw. The 20-byte header alone decodes with an empty payload, and a different leading
    // word is rejected.
    const QByteArray bytes = EncodeCopyData({7, 0xAABBCCDDull, "xyz"});
    EXPECT_EQ(bytes.toHex(), QByteArray("4a000000"
                                        "0700000000000000"
                                        "ddccbbaa00000000"
                                        "78797a"));
    EXPECT_EQ(DecodeCopyData(bytes), (CopyDataMessage{7, 0xAABBCCDDull, "xyz"}));
    EXPECT_EQ(DecodeCopyData(bytes.left(20)), (CopyDataMessage{7, 0xAABBCCDDull, {}}));
    EXPECT_EQ(DecodeCopyData(bytes.left(19)), std::nullopt);
    QByteArray otherMessage = bytes;
    otherMessage[0] = 0x4B;
    EXPECT_EQ(DecodeCopyData(otherMessage), std::nullopt);
}

TEST(Messaging, ThreadMessageReachesItsThread) {
    PrivateRuntimeDir rt;
    ThreadMessageReceiver receiver(4242);
    ASSERT_TRUE(receiver.IsListening()) << receiver.ErrorText().toStdString();
    // The socket file is named "zorv-thread-" followed by the id, inside the runtime folder.
    EXPECT_EQ(receiver.SocketPath(), rt.ZorvDir() + QStringLiteral("zorv-thread-4242"));
    QSignalSpy spy(&receiver, &ThreadMessageReceiver::threadMessage);
    // With no receiver bound for the id, posting returns false.
    EXPECT_FALSE(PostThreadMessage(4243, 1026, 0, 0)); // nobody there
    EXPECT_TRUE(PostThreadMessage(4242, 1025, 0xFFFFFFFFull, 3));
    EXPECT_TRUE(PostThreadMessage(4242, 1026, 0, 0));
    // The two datagrams may be handled in separate event-loop turns, so a second wait covers the
    // case where only one has arrived.
    ASSERT_TRUE(spy.wait(2000));
    if (spy.size() < 2)
        spy.wait(2000);
    ASSERT_EQ(spy.size(), 2);
    // 0xFFFFFFFF arrives unchanged as an unsigned 64-bit value.
    EXPECT_EQ(spy[0], (QList<QVariant>{1025u, 0xFFFFFFFFull, 3ull}));
    EXPECT_EQ(spy[1], (QList<QVariant>{1026u, 0ull, 0ull}));
}

TEST(Messaging, WindowDropsShortAndForeignDatagrams) {
    PrivateRuntimeDir rt;
    WindowMessageReceiver window(777);
    ASSERT_TRUE(window.IsListening());
    QSignalSpy spy(&window, &WindowMessageReceiver::copyData);
    const QString path = window.SocketPath();
    // Each of these sends succeeds at the socket level, but the receiver drops them: 19 bytes is
    // one short of the header, and the other datagrams have the wrong leading word, are empty, or
    // are a payload of MaxDatagramSize plus its header. Only the SendCopyData datagram is emitted.
    EXPECT_TRUE(SendDatagram(path, EncodeCopyData({1, 2, "abc"}).left(19)));
    QByteArray foreign = EncodeCopyData({1, 2, "abc"});
    foreign[0] = 0x10;
    EXPECT_TRUE(SendDatagram(path, foreign));
    EXPECT_TRUE(SendDatagram(path, QByteArray()));
    EXPECT_TRUE(SendDatagram(path, EncodeCopyData({3, 4, QByteArray(MaxDatagramSize, 'x')}))); // oversized
    EXPECT_TRUE(SendCopyData(777, 5, 6, "block"));
    ASSERT_TRUE(spy.wait(2000));
    ASSERT_EQ(spy.size(), 1);
    EXPECT_EQ(spy[0], (QList<QVariant>{5ull, 6ull, QByteArray("block")}));
}

TEST(Messaging, SocketFileLifecycle) {
    PrivateRuntimeDir rt;
    const QString path = WindowSocketPath(99);
    ASSERT_FALSE(path.isEmpty());
    {
        // A socket file left by a dead process: bound, then closed without unlinking.
        const int fd = ::socket(AF_UNIX, SOCK_DGRAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::strcpy(addr.sun_path, QFile::encodeName(path).constData());
        // Binding creates the socket file, and closing without unlinking leaves it behind, like a
        // crashed process would. The receiver below must take it over.
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        ::close(fd);
    }
    {
        WindowMessageReceiver window(99);
        ASSERT_TRUE(window.IsListening()) << window.ErrorText().toStdString();
        QSignalSpy spy(&window, &WindowMessageReceiver::copyData);
        EXPECT_TRUE(SendCopyData(99, 0, 0, "x"));
        EXPECT_TRUE(spy.wait(2000));
    }
    // Destroying the receiver unlinks its socket file, so later sends to that id fail.
    EXPECT_FALSE(QFileInfo::exists(path)) << "the socket file is removed with the receiver";
    EXPECT_FALSE(SendCopyData(99, 0, 0, "x"));

    {
        // A second receiver for a window that is alive must not take its socket away.
        WindowMessageReceiver first(99);
        ASSERT_TRUE(first.IsListening());
        // While the first receiver is listening, a second one for the same id fails and the first
        // keeps getting messages.
        WindowMessageReceiver second(99);
        EXPECT_FALSE(second.IsListening());
        QSignalSpy spy(&first, &WindowMessageReceiver::copyData);
        EXPECT_TRUE(SendCopyData(99, 0, 0, "still mine"));
        EXPECT_TRUE(spy.wait(2000));
    }

    // Something that is not a socket is not ours to remove.
    QFile plain(path);
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    // A regular file at the socket path blocks the receiver and is left as it is.
    WindowMessageReceiver blocked(99);
    EXPECT_FALSE(blocked.IsListening());
    EXPECT_TRUE(QFileInfo(path).isFile());
}

TEST(Messaging, PostingNeverBlocks) {
    PrivateRuntimeDir rt;
    // The test never runs the event loop, so nothing reads from this socket.
    ThreadMessageReceiver receiver(31); // never given a chance to read
    ASSERT_TRUE(receiver.IsListening());
    // Far more posts than the queue holds. Nothing reads, so once the queue is full every post must
    // be refused; a post that waited for room would never return, and the run would end at ctest's
    // timeout instead of passing.
    int accepted = 0, refused = 0, acceptedWhenFull = 0;
    for (int i = 0; i < 5000; ++i) {
        if (PostThreadMessage(31, 1026, 0, 0)) {
            ++accepted;
            // Counts sends that were accepted after a refusal had already happened; with no reader
            // this must stay 0.
            acceptedWhenFull += refused > 0 ? 1 : 0;
        } else {
            ++refused;
        }
    }
    EXPECT_GT(accepted, 0) << "posts are queued while there is room";
    EXPECT_GT(refused, 0) << "a full queue refuses instead of waiting";
    EXPECT_EQ(acceptedWhenFull, 0) << "nobody read, yet the full queue took more";
    // Id 0 is refused outright.
    EXPECT_FALSE(PostThreadMessage(0, 1026, 0, 0));
}

TEST(Messaging, UnusableTempDirMeansNoSockets) {
    PrivateRuntimeDir rt;
    // A pre-made zorv folder with mode 0755 makes every socket operation fail: the receiver
    // reports an error, sends return false, and the socket path is empty.
    ASSERT_TRUE(QDir().mkdir(rt.Path() + QStringLiteral("/zorv")));
    ::chmod(QFile::encodeName(rt.Path() + QStringLiteral("/zorv")).constData(), 0755);
    ThreadMessageReceiver receiver(5);
    EXPECT_FALSE(receiver.IsListening());
    EXPECT_FALSE(receiver.ErrorText().isEmpty());
    EXPECT_FALSE(PostThreadMessage(5, 1026, 0, 0));
    EXPECT_FALSE(SendCopyData(5, 0, 0, "x"));
    EXPECT_EQ(ThreadSocketPath(5), QString());
}
