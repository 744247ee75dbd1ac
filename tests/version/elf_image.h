#pragma once
// Builds minimal ELF files (header, section headers, a name table and one data section) of either
// class and byte order, for reading the ".zkver" section without a toolchain for each kind.

#include <QByteArray>

#include <cstdint>

namespace zk::test {

struct ElfImage {
    QByteArray bytes;
    int dataSectionHeader = 0; // offset of the data section's header
    int dataOffset = 0;        // offset of the data section's bytes
};

inline void putUint(QByteArray& b, int at, std::uint64_t v, int len, bool bigEndian) {
    for (int i = 0; i < len; ++i)
        b[at + (bigEndian ? len - 1 - i : i)] = char((v >> (8 * i)) & 0xFF);
}

// Sections: 0 null, 1 ".shstrtab", 2 `sectionName` holding `data` (type PROGBITS or `type`).
inline ElfImage makeElf(bool is64, bool bigEndian, const QByteArray& data,
                        const QByteArray& sectionName = ".zkver", std::uint32_t type = 1) {
    const int ehSize = is64 ? 64 : 52, shEntSize = is64 ? 64 : 40, addr = is64 ? 8 : 4;
    const QByteArray names = QByteArray("\0.shstrtab\0", 11) + sectionName + QByteArray(1, '\0');
    const int namesAt = ehSize;
    const int dataAt = namesAt + int(names.size());
    const int shAt = (dataAt + int(data.size()) + 7) & ~7;
    QByteArray b(shAt + 3 * shEntSize, '\0');
    b[0] = 0x7f;
    b[1] = 'E';
    b[2] = 'L';
    b[3] = 'F';
    b[4] = char(is64 ? 2 : 1);
    b[5] = char(bigEndian ? 2 : 1);
    b[6] = 1;
    putUint(b, 16, 2, 2, bigEndian); // executable
    putUint(b, 18, 62, 2, bigEndian);
    putUint(b, 20, 1, 4, bigEndian);
    putUint(b, is64 ? 0x28 : 0x20, std::uint64_t(shAt), addr, bigEndian);
    putUint(b, is64 ? 0x34 : 0x28, std::uint64_t(ehSize), 2, bigEndian);
    putUint(b, is64 ? 0x3A : 0x2E, std::uint64_t(shEntSize), 2, bigEndian);
    putUint(b, is64 ? 0x3C : 0x30, 3, 2, bigEndian);
    putUint(b, is64 ? 0x3E : 0x32, 1, 2, bigEndian);
    b.replace(namesAt, names.size(), names);
    b.replace(dataAt, data.size(), data);
    auto header = [&](int i, std::uint32_t name, std::uint32_t shType, int offset, int size) {
        const int at = shAt + i * shEntSize;
        putUint(b, at, name, 4, bigEndian);
        putUint(b, at + 4, shType, 4, bigEndian);
        putUint(b, at + (is64 ? 0x18 : 0x10), std::uint64_t(offset), addr, bigEndian);
        putUint(b, at + (is64 ? 0x20 : 0x14), std::uint64_t(size), addr, bigEndian);
    };
    header(1, 1, 3, namesAt, int(names.size()));
    header(2, 11, type, dataAt, int(data.size()));
    return {b, shAt + 2 * shEntSize, dataAt};
}

} // namespace zk::test
