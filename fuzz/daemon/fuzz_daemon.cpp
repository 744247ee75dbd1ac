// Any bytes as an ID record, a key report block, a thread message and a copy-data datagram:
// decoding never reads outside the input, and what decodes survives a round trip.
#include "daemon/key_report.h"
#include "daemon/zorv_id.h"
#include "platform/messaging.h"

#include <cstdint>
#include <cstdlib>

namespace {

void check(bool ok) {
    if (!ok)
        std::abort();
}

void keyReport(QByteArrayView block) {
    const auto key = zk::daemon::DecodeKeyReport(block);
    check(key.has_value() == (block.size() >= zk::daemon::KeyReportSize));
    if (!key)
        return;
    QByteArray expected = block.first(zk::daemon::KeyReportSize).toByteArray();
    expected[12] = expected[12] != 0 ? 1 : 0;
    check(zk::daemon::EncodeKeyReport(*key) == expected);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    if (const auto id = zk::daemon::DecodeZorvID(bytes)) {
        check(bytes.size() >= zk::daemon::ZorvIdSize && id->magic == zk::daemon::ZorvIdMagic);
        const QByteArray again = zk::daemon::EncodeZorvID(id->threadId, id->exePath);
        check(again.size() == zk::daemon::ZorvIdSize);
        const auto id2 = zk::daemon::DecodeZorvID(again);
        check(id2 && id2->threadId == id->threadId);
        // Characters the code page lacks became '?'; after that the path is stable.
        const auto id3 = zk::daemon::DecodeZorvID(zk::daemon::EncodeZorvID(id2->threadId, id2->exePath));
        check(id3 && *id3 == *id2);
    } else {
        check(bytes.size() < zk::daemon::ZorvIdSize || bytes[0] != 'Z' || bytes[1] != 'Q');
    }

    keyReport(bytes);

    if (const auto msg = zk::platform::DecodeThreadMessage(bytes))
        check(zk::platform::EncodeThreadMessage(*msg) == bytes.first(zk::platform::ThreadMessageSize));

    if (const auto copy = zk::platform::DecodeCopyData(bytes)) {
        check(zk::platform::EncodeCopyData(*copy) == bytes);
        keyReport(copy->data);
    }
    return 0;
}
