#include "platform/codepage.h"

#include <QLocale>
#include <array>
#include <QStringDecoder>

namespace zk::platform {

namespace {

const char* codecName(CodePage cp) {
    switch (cp) {
    case CodePage::Ansi:
        return "windows-1250";
    case CodePage::Windows1251:
        return "windows-1251";
    case CodePage::Utf8:
        break;
    }
    return "UTF-8";
}

} // namespace

namespace {

// A single-byte code page as a table of its 256 characters, each taken from the system's decoder
// once. `exact` is false when some byte did not decode to exactly one UTF-16 unit; the decoder
// itself is then used for every text.
struct ByteTable {
    std::array<char16_t, 256> chars{};
    bool exact = true;
    // The inverse: for each UTF-16 unit the byte that decodes to it alone, kNoByte when none does.
    // A character is written only as a byte that reads back as that character, so a text written
    // and read again is written the same.
    static constexpr int16_t kNoByte = -1;
    std::array<int16_t, 0x10000> bytes;
    explicit ByteTable(CodePage cp) {
        bytes.fill(kNoByte);
        for (int b = 0; b < 256; ++b) {
            QStringDecoder dec(codecName(cp));
            const char byte = char(b);
            const QString c = dec.decode(QByteArrayView(&byte, 1));
            exact = exact && c.size() == 1;
            chars[std::size_t(b)] = c.isEmpty() ? u'\uFFFD' : c.front().unicode();
            // U+FFFD stands for an undefined byte: it does not read back as itself.
            if (c.size() == 1 && c.front() != QChar(QChar::ReplacementCharacter) &&
                bytes[c.front().unicode()] == kNoByte)
                bytes[c.front().unicode()] = int16_t(b);
        }
    }
};

const ByteTable& TableOf(CodePage cp) {
    static const ByteTable ansi(CodePage::Ansi);
    static const ByteTable cyrillic(CodePage::Windows1251);
    return cp == CodePage::Windows1251 ? cyrillic : ansi;
}

} // namespace

const char16_t* SingleByteTable(CodePage cp) {
    if (cp == CodePage::Utf8)
        return nullptr;
    const ByteTable& table = TableOf(cp);
    return table.exact ? table.chars.data() : nullptr;
}

qsizetype FromUnicode(QStringView text, char* d, CodePage cp) {
    Q_ASSERT(cp != CodePage::Utf8);
    // Every character the page lacks becomes one '?': a surrogate pair is one character, a lone
    // surrogate one more. No character is dropped, so a text of such characters is not written empty.
    const ByteTable& table = TableOf(cp);
    const char16_t* s = text.utf16();
    const qsizetype n = text.size();
    qsizetype len = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const int16_t b = table.bytes[s[i]];
        if (b != ByteTable::kNoByte) {
            d[len++] = char(b);
            continue;
        }
        if (QChar::isHighSurrogate(s[i]) && i + 1 < n && QChar::isLowSurrogate(s[i + 1]))
            ++i;
        d[len++] = '?';
    }
    return len;
}

QByteArray FromUnicode(const QString& text, CodePage cp) {
    if (cp == CodePage::Utf8)
        return text.toUtf8();
    QByteArray out(text.size(), Qt::Uninitialized);
    out.truncate(FromUnicode(QStringView(text), out.data(), cp));
    return out;
}

QString DecodeWithSystem(QByteArrayView bytes, CodePage cp) {
    if (cp == CodePage::Utf8)
        return QString::fromUtf8(bytes);
    QStringDecoder dec(codecName(cp));
    return dec.decode(bytes);
}

QString ToUnicode(QByteArrayView bytes, CodePage cp) {
    if (cp == CodePage::Utf8)
        return QString::fromUtf8(bytes);
    const ByteTable& table = TableOf(cp);
    if (!table.exact)
        return DecodeWithSystem(bytes, cp);
    QString out(bytes.size(), Qt::Uninitialized);
    char16_t* d = reinterpret_cast<char16_t*>(out.data());
    const auto* s = reinterpret_cast<const uchar*>(bytes.data());
    for (qsizetype i = 0; i < bytes.size(); ++i)
        d[i] = table.chars[s[i]];
    return out;
}

bool FitsAnsi(QStringView text) {
    const ByteTable& table = TableOf(CodePage::Ansi);
    for (QChar c : text)
        if (table.bytes[c.unicode()] == ByteTable::kNoByte)
            return false;
    return true;
}

QChar DecimalSeparator() {
    QString s = QLocale().decimalPoint();
    return s.isEmpty() ? QChar('.') : s.at(0);
}

} // namespace zk::platform
