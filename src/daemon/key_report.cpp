/*
 * Converts between the 13-byte key report blocks and TKeyCopyData, and relays each block a window
 * receives as a keyReported signal. Encode writes down as 1 or 0, so an encoded report decodes
 * back to the same key.
 */
#include "daemon/key_report.h"

#include <QtEndian>

namespace zk::daemon {

std::optional<TKeyCopyData> DecodeKeyReport(QByteArrayView block) {
    if (block.size() < KeyReportSize)
        return std::nullopt;
    TKeyCopyData key;
    // Offsets 0, 4, 8 and 12 follow the packed layout; qFromLittleEndian reads through a byte
    // pointer, so the block needs no alignment.
    key.Key.vkCode = qFromLittleEndian<uint32_t>(block.data());
    key.Key.ScanCode = qFromLittleEndian<uint32_t>(block.data() + 4);
    key.flags = qFromLittleEndian<uint32_t>(block.data() + 8);
    key.down = block[12] != 0;
    return key;
}

QByteArray EncodeKeyReport(const TKeyCopyData& key) {
    QByteArray out(KeyReportSize, '\0');
    qToLittleEndian(key.Key.vkCode, out.data());
    qToLittleEndian(key.Key.ScanCode, out.data() + 4);
    qToLittleEndian(key.flags, out.data() + 8);
    out[12] = key.down ? 1 : 0;
    return out;
}

KeyReportReceiver::KeyReportReceiver(uint32_t windowHandle, QObject* parent)
    : QObject(parent), FReceiver(new platform::WindowMessageReceiver(windowHandle, this)) {
    connect(FReceiver, &platform::WindowMessageReceiver::copyData, this,
            [this](quint64, quint64, const QByteArray& data) {
                if (const auto key = DecodeKeyReport(data))
                    emit keyReported(*key);
            });
}

} // namespace zk::daemon
