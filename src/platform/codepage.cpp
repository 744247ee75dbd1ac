#include "platform/codepage.h"

#include <QLocale>
#include <array>
#include <QStringDecoder>
#include <QStringEncoder>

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

QByteArray FromUnicode(const QString& text, CodePage cp) {
    if (cp == CodePage::Utf8)
        return text.toUtf8();
    QStringEncoder enc(codecName(cp));
    QByteArray out = enc.encode(text);
    // ICU substitutes 0x1A for characters the code page lacks; the system's rule is '?'.
    // 0x1A is also the legitimate encoding of U+001A, so only replace where the source differs.
    if (out.contains('\x1a') && out.size() == text.size()) {
        for (qsizetype i = 0; i < out.size(); ++i)
            if (out[i] == '\x1a' && text[i] != QChar(0x1a))
                out[i] = '?';
    } else if (out.contains('\x1a')) {
        // Surrogate pairs make the lengths differ: encode character by character.
        out.clear();
        for (qsizetype i = 0; i < text.size(); ++i) {
            qsizetype len =
                (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ? 2 : 1;
            QStringView piece = QStringView(text).mid(i, len);
            QByteArray b = enc.encode(piece);
            if (b == "\x1a" && piece != QStringView(u"\x1a"))
                b = "?";
            out += b;
            i += len - 1;
        }
    }
    return out;
}

namespace {

// A single-byte code page as a table of its 256 characters, each taken from the system's decoder
// once. `exact` is false when some byte did not decode to exactly one UTF-16 unit; the decoder
// itself is then used for every text.
struct ByteTable {
    std::array<char16_t, 256> chars{};
    bool exact = true;
    explicit ByteTable(CodePage cp) {
        for (int b = 0; b < 256; ++b) {
            QStringDecoder dec(codecName(cp));
            const char byte = char(b);
            const QString c = dec.decode(QByteArrayView(&byte, 1));
            exact = exact && c.size() == 1;
            chars[std::size_t(b)] = c.isEmpty() ? u'\uFFFD' : c.front().unicode();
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

bool FitsAnsi(const QString& text) {
    for (QChar c : text)
        if (c.unicode() >= 0x80) // plain ASCII always fits: only the rest needs the round trip
            return ToUnicode(FromUnicode(text)) == text;
    return true;
}

QChar DecimalSeparator() {
    QString s = QLocale().decimalPoint();
    return s.isEmpty() ? QChar('.') : s.at(0);
}

} // namespace zk::platform
