// The reader of `zorvdat check` over arbitrary bytes.
#include "datafile/datafile_check.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1 << 20))
        return 0;
    const auto issues =
        zk::datafile::CheckDataBytes(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    for (const auto& i : issues)
        (void)i.Text();
    return 0;
}
