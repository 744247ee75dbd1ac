// ReadDataFile over arbitrary bytes: whatever it reads must write and read back the same.
#include "datafile/datafile.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1 << 20))
        return 0;
    TWszystkieDane d;
    zk::datafile::ReadDataBytes(d, QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    // What was read is a normal value: saved and read again it gives the same bytes.
    const QByteArray once = zk::datafile::DataFileBytes(d);
    TWszystkieDane again;
    zk::datafile::ReadDataBytes(again, once);
    if (zk::datafile::DataFileBytes(again) != once)
        std::abort();
    return 0;
}
