#pragma once
// Reader of Windows version resources (the VS_VERSIONINFO structure): found in the resource
// section (type 16) of 32- and 64-bit PE executables, and in the ".zkver" section of our own ELF
// executables, which the build fills with the program's version. Values are queried with paths
// like VerQueryValue's: "\", "\VarFileInfo\Translation", "\StringFileInfo\041504E2\FileVersion".
// Every input is treated as untrusted: malformed files give "no version information".

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>

namespace zk::platform {

// The VS_FIXEDFILEINFO block ("\" value), 52 bytes, little-endian.
struct FixedFileInfo {
    static constexpr std::uint32_t kSignature = 0xFEEF04BD;
    static constexpr qsizetype kSize = 52;
    std::uint32_t dwSignature = 0;
    std::uint32_t dwStrucVersion = 0;
    std::uint32_t dwFileVersionMS = 0;
    std::uint32_t dwFileVersionLS = 0;
    std::uint32_t dwProductVersionMS = 0;
    std::uint32_t dwProductVersionLS = 0;
    std::uint32_t dwFileFlagsMask = 0;
    std::uint32_t dwFileFlags = 0;
    std::uint32_t dwFileOS = 0;
    std::uint32_t dwFileType = 0;
    std::uint32_t dwFileSubtype = 0;
    std::uint32_t dwFileDateMS = 0;
    std::uint32_t dwFileDateLS = 0;

    // Decodes the first 52 bytes of `bytes`; nullopt when shorter or the signature is wrong.
    static std::optional<FixedFileInfo> FromBytes(QByteArrayView bytes);
};

// Finds the version block inside the bytes of a PE or ELF file; empty when there is none or the
// file is malformed. The result is at most 65535 bytes (a block's length is 16-bit).
QByteArray FindVersionInfo(QByteArrayView image);

// GetFileVersionInfoSize: the size of the file's version block, 0 when it has none (missing file,
// not a regular file, no resource, malformed). `handle` is set to 0, as Windows does.
std::uint32_t GetFileVersionInfoSize(const QString& fileName, std::uint32_t* handle = nullptr);

// GetFileVersionInfo: reads the version block into `data` (at most `len` bytes). False when the
// file has none.
bool GetFileVersionInfo(const QString& fileName, std::uint32_t handle, std::uint32_t len, QByteArray& data);

// VerQueryValue: the value of the node at `subBlock`, as a view into `block`. "\" gives the fixed
// file information (only when it carries the VS_FIXEDFILEINFO signature); binary nodes give their
// bytes; text nodes give their UTF-16LE characters without the terminating zero. Key names compare
// without regard to letter case. False when the path does not exist.
bool VerQueryValue(QByteArrayView block, QStringView subBlock, QByteArrayView& value);

// The text value at `subBlock` (a string of a StringTable); false when absent or not text.
bool VerQueryString(QByteArrayView block, QStringView subBlock, QString& value);

} // namespace zk::platform
