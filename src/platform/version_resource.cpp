/*
 * Finds the version-information block in a PE or ELF executable image and answers queries on it by
 * a backslash-separated path. FindVersionInfo picks the format by its magic bytes. The PE search
 * follows the resource directory down to RT_VERSION, and the ELF search looks for the section
 * named .zkver. Both cut the block with takeBlock, limited to its own wLength and to 0xFFFF bytes.
 * Offsets taken from the file are checked against the data through Bytes, and a failed check ends
 * in an empty result. VerQueryValue and VerQueryString walk the VS_VERSIONINFO tree with parseNode
 * and findNode.
 */
#include "platform/version_resource.h"

#include <QFile>
#include <QFileInfo>

#include <cstring>

namespace zk::platform {

namespace {

// The upper bound on a block: the most a 16-bit wLength can express.
constexpr qsizetype kMaxBlock = 0xFFFF;

// Bounds-checked little/big-endian reads; every offset is 64-bit so sums cannot wrap.
struct Bytes {
    QByteArrayView v;
    bool bigEndian = false;

    // off is compared first, so size minus off cannot underflow. For example, with size 100, off
    // 98 and len 4, the check fails because 4 > 2.
    bool has(std::uint64_t off, std::uint64_t len) const {
        return off <= std::uint64_t(v.size()) && len <= std::uint64_t(v.size()) - off;
    }
    // Assembles len bytes, lowest first unless bigEndian: bytes 34 12 give 0x1234 little-endian
    // and 0x3412 big-endian. Callers check has first.
    std::uint64_t get(std::uint64_t off, int len) const {
        std::uint64_t r = 0;
        const auto* p = reinterpret_cast<const unsigned char*>(v.data()) + off;
        for (int i = 0; i < len; ++i)
            r |= std::uint64_t(p[bigEndian ? len - 1 - i : i]) << (8 * i);
        return r;
    }
    // The value, or nullopt when it lies outside the data.
    std::optional<std::uint64_t> u(std::uint64_t off, int len) const {
        if (!has(off, std::uint64_t(len)))
            return std::nullopt;
        return get(off, len);
    }
};

// Cuts a version block out at `off`, limited to `available` bytes and to its own wLength.
QByteArray takeBlock(QByteArrayView image, std::uint64_t off, std::uint64_t available) {
    const Bytes b{image};
    if (!b.has(off, 6))
        return {};
    // Clips available to what the image still holds past off, so a size field larger than the file
    // cannot stretch the slice.
    available = std::min<std::uint64_t>(available, std::uint64_t(image.size()) - off);
    const std::uint64_t wLength = b.get(off, 2);
    // A block shorter than its 6-byte header (wLength, wValueLength, wType) is rejected.
    if (wLength < 6 || available < 6)
        return {};
    // The smallest of the three wins: for example, wLength 900 with 600 bytes available gives 600.
    const auto len = std::min<std::uint64_t>({wLength, available, std::uint64_t(kMaxBlock)});
    // toByteArray copies, so the block outlives the image view.
    return image.sliced(qsizetype(off), qsizetype(len)).toByteArray();
}

// ---- PE ----

struct PeSection {
    // The section's virtual address and virtual size, then the size and file offset of its raw
    // data.
    std::uint64_t va, vsize, rawSize, rawPtr;
};

QByteArray findInPe(QByteArrayView image) {
    const Bytes b{image};
    // e_lfanew at 0x3C locates the PE signature. The 24 bytes checked cover the signature and the
    // 20-byte COFF header, which makes the reads at coff+2 and coff+16 in bounds.
    const auto lfanew = b.u(0x3C, 4);
    if (!lfanew || !b.has(*lfanew, 24) || b.get(*lfanew, 4) != 0x00004550) // "PE\0\0"
        return {};
    const std::uint64_t coff = *lfanew + 4;
    const std::uint64_t numSections = b.get(coff + 2, 2);
    const std::uint64_t optSize = b.get(coff + 16, 2);
    const std::uint64_t opt = coff + 20;
    const auto magic = b.u(opt, 2);
    if (!magic)
        return {};
    std::uint64_t rvaCountAt, dirAt;
    // 0x10B is PE32 and 0x20B is PE32+. The wider image base of PE32+ moves NumberOfRvaAndSizes
    // and the data directories 16 bytes further on.
    if (*magic == 0x10B) {
        rvaCountAt = opt + 92;
        dirAt = opt + 96;
    } else if (*magic == 0x20B) {
        rvaCountAt = opt + 108;
        dirAt = opt + 112;
    } else {
        return {};
    }
    const auto rvaCount = b.u(rvaCountAt, 4);
    // The resource directory is entry 2 and must lie inside the optional header.
    if (!rvaCount || *rvaCount < 3 || dirAt + 3 * 8 > opt + optSize || !b.has(dirAt, 3 * 8))
        return {};
    // Data directory entries are 8 bytes each (RVA, size), so entry 2's RVA sits at dirAt+16.
    const std::uint64_t resRva = b.get(dirAt + 16, 4);
    if (resRva == 0)
        return {};

    std::vector<PeSection> sections;
    // Section headers follow the optional header, 40 bytes each. Any header lying outside the file
    // fails the whole search.
    const std::uint64_t secAt = opt + optSize;
    for (std::uint64_t i = 0; i < numSections; ++i) {
        const std::uint64_t s = secAt + 40 * i;
        if (!b.has(s, 40))
            return {};
        sections.push_back({b.get(s + 12, 4), b.get(s + 8, 4), b.get(s + 16, 4), b.get(s + 20, 4)});
    }
    // File offset of `rva` and the bytes of its section's raw data from there on.
    auto map = [&](std::uint64_t rva) -> std::optional<std::pair<std::uint64_t, std::uint64_t>> {
        for (const auto& s : sections) {
            // Only bytes present in the file count, through rawSize. For example, va 0x1000,
            // rawPtr 0x400 and rva 0x1200 give offset 0x600 with rawSize-0x200 bytes available,
            // cut again at the file's end.
            if (rva >= s.va && rva - s.va < s.rawSize) {
                const std::uint64_t off = s.rawPtr + (rva - s.va);
                if (off >= std::uint64_t(image.size()))
                    return std::nullopt;
                const std::uint64_t avail =
                    std::min<std::uint64_t>(s.rawSize - (rva - s.va), std::uint64_t(image.size()) - off);
                return std::make_pair(off, avail);
            }
        }
        return std::nullopt;
    };
    const auto res = map(resRva);
    if (!res)
        return {};
    // Offsets inside the resource tree are relative to the resource directory's start, so rb views
    // from there and is limited to that section's raw data.
    const Bytes rb{image.sliced(qsizetype(res->first), qsizetype(res->second))};

    // One level of the resource tree: the entry wanted, as (is subdirectory, offset).
    auto entry = [&](std::uint64_t dir, auto pick) -> std::optional<std::pair<bool, std::uint64_t>> {
        // A directory has a 16-byte header whose last two 16-bit counts (named and ID entries) add
        // up to the 8-byte entries that follow: name or ID, then target, whose high bit marks a
        // subdirectory. pick ranks each name: 0 skips it, 1 takes it unless a better one comes, 2
        // takes it and stops.
        if (!rb.has(dir, 16))
            return std::nullopt;
        const std::uint64_t count = rb.get(dir + 12, 2) + rb.get(dir + 14, 2);
        std::optional<std::pair<bool, std::uint64_t>> found;
        for (std::uint64_t i = 0; i < count; ++i) {
            const std::uint64_t e = dir + 16 + 8 * i;
            // A count running past the section stops at the last whole entry.
            if (!rb.has(e, 8))
                break;
            const std::uint64_t name = rb.get(e, 4), target = rb.get(e + 4, 4);
            const int rank = pick(name);
            if (rank > 0) {
                found = std::make_pair((target & 0x80000000u) != 0, target & 0x7FFFFFFFu);
                if (rank > 1)
                    break;
            }
        }
        return found;
    };
    // Type: RT_VERSION (16) by number. Name: ID 1 preferred, else the first. Language: the first.
    const auto type = entry(0, [](std::uint64_t n) { return n == 16 ? 2 : 0; });
    if (!type || !type->first)
        return {};
    bool seen = false;
    // ID 1 gets rank 2, the first other entry rank 1, later ones 0. So entries 3 then 1 give 1,
    // and entries 3 and 5 give 3.
    const auto name = entry(type->second, [&](std::uint64_t n) {
        if (n == 1)
            return 2;
        if (seen)
            return 0;
        seen = true;
        return 1;
    });
    if (!name || !name->first)
        return {};
    const auto lang = entry(name->second, [](std::uint64_t) { return 2; });
    // The language entry must be a leaf: a 16-byte data entry whose first fields are the data RVA
    // and size.
    if (!lang || lang->first || !rb.has(lang->second, 16))
        return {};
    // The data RVA is relative to the image, not the resource section, so it is mapped again. The
    // block is limited by both the declared size and the section's raw bytes.
    const std::uint64_t dataRva = rb.get(lang->second, 4), dataSize = rb.get(lang->second + 4, 4);
    const auto data = map(dataRva);
    if (!data)
        return {};
    return takeBlock(image, data->first, std::min(dataSize, data->second));
}

// ---- ELF ----

QByteArray findInElf(QByteArrayView image) {
    // 16 bytes cover e_ident. Byte 4 is the class (1: 32-bit, 2: 64-bit) and byte 5 the encoding
    // (1: little-endian, 2: big-endian).
    if (image.size() < 16)
        return {};
    const auto cls = static_cast<unsigned char>(image[4]);
    const auto enc = static_cast<unsigned char>(image[5]);
    if ((cls != 1 && cls != 2) || (enc != 1 && enc != 2))
        return {};
    const Bytes b{image, enc == 2};
    const bool is64 = cls == 2;
    const int addr = is64 ? 8 : 4;
    // e_shoff, e_shentsize, e_shnum and e_shstrndx sit at these offsets in each class's header.
    // minEnt is a section header's size, the least an entry may declare.
    const auto shoff = b.u(is64 ? 0x28 : 0x20, addr);
    const auto shentsize = b.u(is64 ? 0x3A : 0x2E, 2);
    const auto shnum = b.u(is64 ? 0x3C : 0x30, 2);
    const auto shstrndx = b.u(is64 ? 0x3E : 0x32, 2);
    const std::uint64_t minEnt = is64 ? 64 : 40;
    if (!shoff || !shentsize || !shnum || !shstrndx || *shentsize < minEnt || *shstrndx >= *shnum)
        return {};
    // The whole section header table must lie inside the file.
    if (!b.has(*shoff, *shnum * *shentsize))
        return {};
    struct Sec {
        std::uint64_t name, type, offset, size;
    };
    auto section = [&](std::uint64_t i) -> std::optional<Sec> {
        const std::uint64_t at = *shoff + i * *shentsize;
        if (*shoff > std::uint64_t(image.size()) || !b.has(at, minEnt))
            return std::nullopt;
        // sh_name and sh_type, then the address-sized sh_offset and sh_size.
        return Sec{b.get(at, 4), b.get(at + 4, 4), b.get(at + (is64 ? 0x18 : 0x10), addr),
                   b.get(at + (is64 ? 0x20 : 0x14), addr)};
    };
    // The section-name string table: each sh_name is an offset into it, and the name ends at a
    // zero byte.
    const auto strtab = section(*shstrndx);
    if (!strtab || !b.has(strtab->offset, strtab->size))
        return {};
    const QByteArrayView names = image.sliced(qsizetype(strtab->offset), qsizetype(strtab->size));
    static constexpr char kName[] = ".zkver";
    for (std::uint64_t i = 0; i < *shnum; ++i) {
        const auto s = section(i);
        if (!s)
            return {};
        constexpr std::uint64_t kNoBits = 8;
        // SHT_NOBITS sections have no bytes in the file. A name offset past the table is skipped
        // as well.
        if (s->type == kNoBits || s->name >= std::uint64_t(names.size()))
            continue;
        const QByteArrayView rest = names.sliced(qsizetype(s->name));
        const qsizetype nul = rest.indexOf('\0');
        if (nul < 0 || rest.first(nul) != QByteArrayView(kName))
            continue;
        if (!b.has(s->offset, s->size))
            return {};
        // The first section named exactly .zkver wins; its size and the block's own wLength both
        // limit the result.
        return takeBlock(image, s->offset, s->size);
    }
    return {};
}

// ---- the VS_VERSIONINFO tree ----

struct Node {
    qsizetype end = 0;        // one past the node
    qsizetype valueAt = 0;    // start of the value
    qsizetype valueLen = 0;   // bytes of the value
    qsizetype childrenAt = 0; // first child
    // Set when wType is 1: the value is text in 16-bit characters.
    bool text = false;
    QString key;
};

// Rounds up to a multiple of 4: 13 gives 16, and 16 stays 16.
qsizetype align4(qsizetype x) {
    return (x + 3) & ~qsizetype(3);
}

// Never reads past limit, which is the parent's end. The zero-terminated UTF-16 key follows the
// 6-byte header, the value starts at the next 4-byte boundary, and the children start at the
// boundary after the value. For example, a 15-character key at 0 has its zero at 36, so the value
// starts at align4(38) = 40. Every position is clipped to end.
std::optional<Node> parseNode(QByteArrayView block, qsizetype at, qsizetype limit) {
    const Bytes b{block};
    if (at < 0 || at + 6 > limit)
        return std::nullopt;
    const auto wLength = qsizetype(b.get(std::uint64_t(at), 2));
    const auto wValueLength = qsizetype(b.get(std::uint64_t(at) + 2, 2));
    const auto wType = b.get(std::uint64_t(at) + 4, 2);
    if (wLength < 6)
        return std::nullopt;
    Node n;
    n.end = std::min(at + wLength, limit);
    n.text = wType == 1;
    qsizetype p = at + 6;
    for (;; p += 2) {
        if (p + 2 > n.end)
            return std::nullopt; // key without its terminating zero
        const auto c = char16_t(b.get(std::uint64_t(p), 2));
        if (c == 0)
            break;
        n.key.append(QChar(c));
    }
    n.valueAt = std::min(align4(p + 2), n.end);
    // Text values count characters; some compilers write bytes, which the clipping absorbs.
    n.valueLen = std::min(n.text ? 2 * wValueLength : wValueLength, n.end - n.valueAt);
    n.childrenAt = std::min(align4(n.valueAt + n.valueLen), n.end);
    return n;
}

// For each backslash-separated part, scans the current node's children in order, stepping to the
// 4-byte boundary past each child's end, and takes the first key equal ignoring case. An empty
// path or "\" gives the root. A child that fails to parse ends that level with no match.
std::optional<Node> findNode(QByteArrayView block, QStringView path) {
    auto node = parseNode(block, 0, block.size());
    if (!node)
        return std::nullopt;
    for (const QStringView part : path.tokenize(u'\\', Qt::SkipEmptyParts)) {
        std::optional<Node> next;
        qsizetype at = node->childrenAt;
        while (at + 6 <= node->end) {
            const auto child = parseNode(block, at, node->end);
            if (!child)
                break;
            if (child->key.compare(part, Qt::CaseInsensitive) == 0) {
                next = child;
                break;
            }
            at = align4(child->end);
        }
        if (!next)
            return std::nullopt;
        node = next;
    }
    return node;
}

} // namespace

// Reads 13 little-endian 32-bit fields in declaration order and accepts them only when the first
// matches kSignature.
std::optional<FixedFileInfo> FixedFileInfo::FromBytes(QByteArrayView bytes) {
    if (bytes.size() < kSize)
        return std::nullopt;
    const Bytes b{bytes};
    FixedFileInfo f;
    std::uint32_t* fields[] = {&f.dwSignature,     &f.dwStrucVersion,     &f.dwFileVersionMS,
                               &f.dwFileVersionLS, &f.dwProductVersionMS, &f.dwProductVersionLS,
                               &f.dwFileFlagsMask, &f.dwFileFlags,        &f.dwFileOS,
                               &f.dwFileType,      &f.dwFileSubtype,      &f.dwFileDateMS,
                               &f.dwFileDateLS};
    for (int i = 0; i < 13; ++i)
        *fields[i] = std::uint32_t(b.get(std::uint64_t(4 * i), 4));
    if (f.dwSignature != kSignature)
        return std::nullopt;
    return f;
}

QByteArray FindVersionInfo(QByteArrayView image) {
    if (image.size() >= 2 && image[0] == 'M' && image[1] == 'Z')
        return findInPe(image);
    if (image.size() >= 4 && image.first(4) == QByteArrayView("\x7f"
                                                              "ELF"))
        return findInElf(image);
    return {};
}

namespace {

QByteArray readBlockFromFile(const QString& fileName) {
    const QFileInfo info(fileName);
    // Only regular files: a FIFO or device could block or never end.
    if (fileName.isEmpty() || !info.isFile())
        return {};
    QFile f(fileName);
    // An empty file cannot be mapped and holds no block.
    if (!f.open(QIODevice::ReadOnly) || f.size() <= 0)
        return {};
    // Mapping keeps memory use independent of the executable's size.
    const qint64 size = f.size();
    const uchar* mapped = f.map(0, size);
    if (!mapped)
        return {};
    QByteArray block =
        FindVersionInfo(QByteArrayView(reinterpret_cast<const char*>(mapped), qsizetype(size)));
    // The result was copied out by takeBlock, so it stays valid after the unmapping.
    f.unmap(const_cast<uchar*>(mapped));
    return block;
}

} // namespace

// The size is the block's length, found by reading the file again on each call. handle is set to 0
// whenever it is given.
std::uint32_t GetFileVersionInfoSize(const QString& fileName, std::uint32_t* handle) {
    if (handle)
        *handle = 0;
    return std::uint32_t(readBlockFromFile(fileName).size());
}

// The handle argument is ignored. A longer block is cut to len bytes, and the call fails when
// there is no block or len is 0.
bool GetFileVersionInfo(const QString& fileName, std::uint32_t, std::uint32_t len, QByteArray& data) {
    QByteArray block = readBlockFromFile(fileName);
    if (block.isEmpty() || len == 0)
        return false;
    if (std::uint64_t(block.size()) > len)
        block.truncate(qsizetype(len));
    data = block;
    return true;
}

// The root gives the fixed-info structure, checked by signature and cut to kSize. A text node
// gives its characters up to the first zero character. Any other node gives its raw value bytes.
bool VerQueryValue(QByteArrayView block, QStringView subBlock, QByteArrayView& value) {
    const auto node = findNode(block, subBlock);
    if (!node)
        return false;
    QByteArrayView v = block.sliced(node->valueAt, node->valueLen);
    // Only a path made of backslashes, or an empty one, names the root.
    if (subBlock.count(u'\\') == subBlock.size()) { // the root: "\" (or "")
        if (!FixedFileInfo::FromBytes(v))
            return false;
        v = v.first(FixedFileInfo::kSize);
    } else if (node->text) {
        // Up to the terminating zero character.
        qsizetype chars = 0;
        // Counts 16-bit characters while a whole pair remains and its two bytes are not both zero.
        while (2 * chars + 1 < v.size() && (v[2 * chars] != 0 || v[2 * chars + 1] != 0))
            ++chars;
        v = v.first(2 * chars);
    }
    value = v;
    return true;
}

// Fails for a binary node. Otherwise it converts the value pair by pair, low byte first, into
// UTF-16 code units.
bool VerQueryString(QByteArrayView block, QStringView subBlock, QString& value) {
    const auto node = findNode(block, subBlock);
    if (!node || !node->text)
        return false;
    QByteArrayView v;
    if (!VerQueryValue(block, subBlock, v))
        return false;
    QString s;
    s.reserve(v.size() / 2);
    for (qsizetype i = 0; i + 1 < v.size(); i += 2)
        s.append(QChar(char16_t(std::uint8_t(v[i]) | (std::uint8_t(v[i + 1]) << 8))));
    value = s;
    return true;
}

} // namespace zk::platform
