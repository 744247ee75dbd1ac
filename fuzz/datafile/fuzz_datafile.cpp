// ReadDataFile over arbitrary bytes: whatever it reads must write and read back the same; written
// command by command it gives the bytes of the whole document, and read into a consumer it hands
// over what the read keeps.
#include "datafile/datafile.h"

#include <cstdint>
#include <cstdlib>

namespace {

class Kept : public zk::datafile::TDataFileConsumer {
public:
    void Configuration(const TKonfiguracja& konf) override {
        if (++configurations > 1 || !data.Pol.isEmpty())
            std::abort();
        data.konf = konf;
    }
    void Command(TPolecenie&& pol) override {
        if (configurations != 1)
            std::abort();
        data.Pol.append(std::move(pol));
    }
    TWszystkieDane data;
    int configurations = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1 << 20))
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    TWszystkieDane d;
    zk::datafile::ReadDataBytes(d, bytes);
    Kept kept;
    try {
        zk::datafile::ReadDataFileBytes(kept, bytes, QString());
    } catch (const zk::datafile::EDataFileDamaged&) {
    }
    if (kept.configurations != 1 || !(kept.data == d))
        std::abort();
    // What was read is a normal value: saved and read again it gives the same bytes.
    const QByteArray once = zk::datafile::DataFileBytes(d);
    if (once != zk::datafile::BuildDataDocument(d)->SaveToBytes())
        std::abort();
    TWszystkieDane again;
    zk::datafile::ReadDataBytes(again, once);
    if (zk::datafile::DataFileBytes(again) != once)
        std::abort();
    return 0;
}
