#include "daemon/zorv_id.h"
#include "daemon/zorv_messages.h"
#include "platform/held_file.h"
#include "platform/messaging.h"

#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace zk::daemon;
using zk::platform::HeldFile;

namespace {

// 267 bytes as Zorv writes them, built by hand from the record layout.
QByteArray handMadeRecord(uint32_t threadId, const QByteArray& ansiPath) {
    QByteArray r(267, '\0');
    r[0] = 'Z';
    r[1] = 'Q';
    r[2] = '\x55'; // not read
    r[3] = char(threadId & 0xFF);
    r[4] = char((threadId >> 8) & 0xFF);
    r[5] = char((threadId >> 16) & 0xFF);
    r[6] = char(threadId >> 24);
    for (int i = 7; i < 11; ++i)
        r[i] = '\x66'; // not read
    r[11] = char(ansiPath.size());
    r.replace(12, ansiPath.size(), ansiPath);
    return r;
}

} // namespace

TEST(ZorvIdRecord, EncodesTheFixedLayout) {
    const QByteArray bytes = EncodeZorvID(0x11223344, QStringLiteral("/opt/zórv/zorv"));
    QByteArray expected = handMadeRecord(0x11223344, "/opt/z\xF3rv/zorv");
    expected[2] = 0;
    for (int i = 7; i < 11; ++i)
        expected[i] = 0;
    EXPECT_EQ(bytes.toHex(), expected.toHex());
    // A path longer than the record holds is cut at 255 bytes.
    const QByteArray longRecord = EncodeZorvID(1, QString(300, u'a'));
    ASSERT_EQ(longRecord.size(), 267);
    EXPECT_EQ(uint8_t(longRecord[11]), 255);
    EXPECT_EQ(DecodeZorvID(longRecord)->exePath, QString(255, u'a'));
}

// Only a path the record carries faithfully may be published or acted on.
TEST(ZorvIdRecord, PathsThatDoNotSurviveTheRecordAreNotTrusted) {
    const struct {
        QString path;
        bool fits;
    } cases[] = {
        {QStringLiteral("/opt/zórv/zorv.exe"), true},      // Polish letters are in the code page
        {QStringLiteral("/tmp/日本/zorv.exe"), false},      // would become "??"
        {u'/' + QString(253, u'a'), true},                  // 254 bytes
        {u'/' + QString(254, u'a'), false},                 // 255 bytes: cannot be told from a cut
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PathFitsZorvID(c.path), c.fits) << c.path.toStdString();
        // What a record written with that path gives back is trusted exactly when the path fit.
        const TZorvID back = *DecodeZorvID(EncodeZorvID(1, c.path));
        EXPECT_EQ(ZorvIdPathTrusted(back), c.fits) << c.path.toStdString();
        if (c.fits) {
            EXPECT_EQ(back.exePath, c.path);
        }
    }
}

TEST(ZorvIdRecord, DecodesOnlyCompleteRecordsWithTheMagic) {
    const QByteArray good = handMadeRecord(0xA1B2C3D4, "/opt/z\xF3rv/zorv.exe");
    const TZorvID expected{0x515A, 0xA1B2C3D4, QStringLiteral("/opt/zórv/zorv.exe")};
    EXPECT_EQ(DecodeZorvID(good), expected);
    EXPECT_EQ(DecodeZorvID(good + QByteArray(100, '\xFF')), expected); // trailing bytes ignored
    EXPECT_EQ(DecodeZorvID(good.left(266)), std::nullopt);
    EXPECT_EQ(DecodeZorvID({}), std::nullopt);
    QByteArray swapped = good;
    std::swap(swapped[0], swapped[1]);
    EXPECT_EQ(DecodeZorvID(swapped), std::nullopt);

    QByteArray full = handMadeRecord(1, QByteArray(255, '\xB3')); // 255 × 'ł', the last byte of the record
    EXPECT_EQ(DecodeZorvID(full)->exePath, QString(255, u'ł'));
    EXPECT_EQ(DecodeZorvID(handMadeRecord(1, {}))->exePath, QString());
}

class PresenceCheck : public ::testing::Test {
protected:
    void SetUp() override {
        FIdPath = ZorvIdFilePath();
        ASSERT_EQ(FIdPath, FRuntime.ZorvDir() + QStringLiteral("ZorvID_6.nodelete"));
    }
    // A file held the way a running Zorv holds it.
    std::unique_ptr<HeldFile> holdWith(const QByteArray& bytes) {
        auto held = HeldFile::Create(FIdPath);
        EXPECT_TRUE(held && held->Write(bytes));
        return held;
    }
    PrivateRuntimeDir FRuntime;
    QString FIdPath;
};

TEST_F(PresenceCheck, HeldValidRecordIsPresent) {
    auto held = holdWith(handMadeRecord(4321, "/opt/zorv/zorv.exe"));
    TZorvID record;
    EXPECT_TRUE(CheckZorvIdFile(FIdPath, record));
    EXPECT_EQ(record, (TZorvID{0x515A, 4321, QStringLiteral("/opt/zorv/zorv.exe")}));
    EXPECT_TRUE(QFile::exists(FIdPath)) << "a held record must survive the check";
}

TEST_F(PresenceCheck, StaleRecordIsDeleted) {
    holdWith(handMadeRecord(4321, "/opt/zorv/zorv.exe")); // released at once: a crashed Zorv
    ASSERT_TRUE(QFile::exists(FIdPath));
    TZorvID record{0x515A, 9, QStringLiteral("old")};
    EXPECT_FALSE(CheckZorvIdFile(FIdPath, record));
    EXPECT_EQ(record, TZorvID{});
    EXPECT_FALSE(QFile::exists(FIdPath));
}

// Files a running process holds but that are not valid records: absent, and the record is cleared.
TEST_F(PresenceCheck, BadHeldFilesClearTheRecord) {
    QByteArray wrongMagic = handMadeRecord(4321, "/x");
    wrongMagic[1] = 'X';
    const std::pair<const char*, QByteArray> cases[] = {
        {"empty", {}},
        {"266 bytes", handMadeRecord(4321, "/x").left(266)},
        {"wrong magic", wrongMagic},
        {"one byte", "Z"},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        auto held = holdWith(bytes);
        TZorvID record{0x515A, 4321, QStringLiteral("/left/over")};
        EXPECT_FALSE(CheckZorvIdFile(FIdPath, record));
        EXPECT_EQ(record, TZorvID{});
    }
}

TEST_F(PresenceCheck, SpecialFilesInPlaceMeanAbsent) {
    TZorvID record{0x515A, 1, QStringLiteral("x")};
    EXPECT_FALSE(CheckZorvIdFile(FIdPath, record)) << "no file";
    EXPECT_EQ(record, TZorvID{});

    ASSERT_TRUE(QDir().mkdir(FIdPath));
    EXPECT_FALSE(CheckZorvIdFile(FIdPath, record));
    EXPECT_TRUE(QFileInfo(FIdPath).isDir());
    ASSERT_TRUE(QDir().rmdir(FIdPath));

    ASSERT_EQ(::mkfifo(QFile::encodeName(FIdPath).constData(), 0600), 0);
    EXPECT_FALSE(CheckZorvIdFile(FIdPath, record)); // returns at once, no writer needed
    EXPECT_EQ(record, TZorvID{});
}

TEST_F(PresenceCheck, ProgramRecordAndMessagesFollowTheCheck) {
    auto held = holdWith(handMadeRecord(6001, "/opt/zorv/zorv.exe"));
    zk::platform::ThreadMessageReceiver zorv(6001);
    ASSERT_TRUE(zorv.IsListening());
    QSignalSpy spy(&zorv, &zk::platform::ThreadMessageReceiver::threadMessage);

    ASSERT_TRUE(ZorvIsRunning());
    EXPECT_EQ(ZorvIdRecord().threadId, 6001u);
    EXPECT_TRUE(PostStartKeyReports(0xCAFE));
    EXPECT_TRUE(PostStopKeyReports());
    EXPECT_TRUE(PostReload());
    while (spy.size() < 3 && spy.wait(2000)) {
    }
    ASSERT_EQ(spy.size(), 3);
    EXPECT_EQ(spy[0], (QList<QVariant>{1025u, 0xCAFEull, 0ull}));
    EXPECT_EQ(spy[1], (QList<QVariant>{1025u, 0ull, 0ull}));
    EXPECT_EQ(spy[2], (QList<QVariant>{1026u, 0ull, 0ull}));

    // The same thread id behind a wrong magic: the record is cleared and nothing reaches it.
    QByteArray bad = handMadeRecord(6001, "/opt/zorv/zorv.exe");
    bad[0] = 'z';
    ASSERT_TRUE(held->Write(bad));
    EXPECT_FALSE(ZorvIsRunning());
    EXPECT_EQ(ZorvIdRecord(), TZorvID{});
    EXPECT_FALSE(PostReload());
    EXPECT_FALSE(PostStartKeyReports(0xCAFE));
    EXPECT_TRUE(zk::platform::PostThreadMessage(6001, 1, 2, 3)); // the receiver itself is fine
    ASSERT_TRUE(spy.wait(2000));
    ASSERT_EQ(spy.size(), 4);
    EXPECT_EQ(spy[3], (QList<QVariant>{1u, 2ull, 3ull}));
}

// A valid, held record inside a temporary folder that is not private is not believed.
TEST_F(PresenceCheck, UnsafeTempDirMeansAbsent) {
    auto held = holdWith(handMadeRecord(4321, "/opt/zorv/zorv.exe"));
    const QByteArray dir = QFile::encodeName(FRuntime.ZorvDir());
    ASSERT_EQ(::chmod(dir.constData(), 0755), 0);
    EXPECT_FALSE(ZorvIsRunning());
    EXPECT_EQ(ZorvIdRecord(), TZorvID{});

    ASSERT_EQ(::chmod(dir.constData(), 0700), 0);
    ASSERT_EQ(::chown(dir.constData(), 65534, 65534), 0);
    EXPECT_FALSE(ZorvIsRunning());
    EXPECT_EQ(ZorvIdRecord(), TZorvID{});
    EXPECT_EQ(ZorvIdFilePath(), QString());

    ASSERT_EQ(::chown(dir.constData(), ::geteuid(), ::getegid()), 0);
    EXPECT_TRUE(ZorvIsRunning());
}
