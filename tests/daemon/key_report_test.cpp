/*
 * Checks the 13-byte key report and the receiver that turns copy-data messages into keyReported
 * signals. DecodeKeyReport reads three little-endian 32-bit fields, the two Key values and flags,
 * then a byte for down, and EncodeKeyReport writes the same layout. The receiver listens on the
 * main window handle that senders address, and it emits only for messages holding a whole report.
 */
#include "daemon/key_report.h"

#include "platform/messaging.h"
#include "test_support.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace zk::daemon;

// Traced: 41 00 00 00 gives 0x41, 1e 00 00 00 gives 0x1E, 80 01 00 00 gives flags 0x180, and the
// final 01 sets down.
TEST(KeyReport, DecodesThe13ByteBlock) {
    const QByteArray block = QByteArray::fromHex("41000000"
                                                 "1e000000"
                                                 "80010000"
                                                 "01");
    TKeyCopyData expected;
    expected.Key = {0x41, 0x1E};
    expected.flags = 0x180;
    expected.down = true;
    EXPECT_EQ(DecodeKeyReport(block), expected);
    EXPECT_EQ(EncodeKeyReport(expected), block);

    EXPECT_EQ(DecodeKeyReport(block + "trailing"), expected) << "longer blocks: the first 13 bytes";
    EXPECT_EQ(DecodeKeyReport(block.left(12)), std::nullopt);
    EXPECT_EQ(DecodeKeyReport({}), std::nullopt);

    QByteArray up = block;
    up[12] = 0;
    EXPECT_FALSE(DecodeKeyReport(up)->down);
    QByteArray odd = block;
    // Any nonzero last byte counts as down, not only 1.
    odd[12] = 2;
    EXPECT_TRUE(DecodeKeyReport(odd)->down);
    const QByteArray high = QByteArray::fromHex("ffffffff"
                                                "fffffffe"
                                                "ffffffff"
                                                "00");
    // The bytes ff ff ff fe read little-endian give 0xFEFFFFFF, so byte order and the full
    // unsigned range are both checked.
    EXPECT_EQ(DecodeKeyReport(high)->Key.ScanCode, 0xFEFFFFFFu);
}

TEST(KeyReport, ReceiverEmitsOnlyWholeReports) {
    PrivateRuntimeDir rt;
    KeyReportReceiver receiver;
    ASSERT_TRUE(receiver.IsListening());
    // Senders reach the receiver through this handle, so it must match the main window's.
    EXPECT_EQ(receiver.Handle(), zk::platform::MainWindowHandle());
    QSignalSpy spy(&receiver, &KeyReportReceiver::keyReported);

    TKeyCopyData a;
    a.Key = {0x20, 0x39};
    a.down = true;
    TKeyCopyData b;
    b.Key = {0x1B, 0x01};
    b.flags = 0x80;
    const uint32_t h = receiver.Handle();
    EXPECT_TRUE(zk::platform::SendCopyData(h, 0, 0, EncodeKeyReport(a)));
    // This 12-byte message is delivered but yields no signal, which is why exactly two signals are
    // awaited.
    EXPECT_TRUE(zk::platform::SendCopyData(h, 0, 0, EncodeKeyReport(a).left(12)));
    EXPECT_TRUE(
        zk::platform::SendCopyData(h, 5, 0xDEAD, EncodeKeyReport(b) + "xx")); // dwData is not examined
    // Each wait lasts up to two seconds; the loop ends once two signals arrived or a wait times
    // out.
    while (spy.size() < 2 && spy.wait(2000)) {
    }
    ASSERT_EQ(spy.size(), 2);
    // Signals follow the sending order, and b is decoded from the first 13 bytes despite its
    // trailing bytes.
    EXPECT_EQ(spy[0][0].value<TKeyCopyData>(), a);
    EXPECT_EQ(spy[1][0].value<TKeyCopyData>(), b);
}
