// Feeds arbitrary bytes to the version reader: as a whole PE/ELF file, and as a version block.
#include "platform/version_resource.h"

#include <cstddef>
#include <cstdint>

namespace {

void queryAll(QByteArrayView block) {
    QByteArrayView v;
    QString s;
    zk::platform::VerQueryValue(block, u"\\", v);
    if (zk::platform::VerQueryValue(block, u"\\VarFileInfo\\Translation", v) && v.size() >= 4) {
        const auto* t = reinterpret_cast<const std::uint8_t*>(v.data());
        const QString table =
            QString::asprintf("\\StringFileInfo\\%.4X%.4X\\", t[0] | t[1] << 8, t[2] | t[3] << 8);
        for (const char* key : {"CompanyName", "FileVersion", "ProductName", "Comments"})
            zk::platform::VerQueryString(block, QString(table + QLatin1String(key)), s);
    }
    zk::platform::VerQueryString(block, u"\\StringFileInfo\\041504E2\\FileDescription", s);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QByteArray block = zk::platform::FindVersionInfo(bytes);
    if (block.size() > 0xFFFF)
        __builtin_trap();
    // A copy of exactly the block's size, so reads past it are caught.
    queryAll(QByteArray(block.constData(), block.size()));
    queryAll(bytes);
    return 0;
}
