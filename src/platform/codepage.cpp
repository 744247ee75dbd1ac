#include "platform/codepage.h"

#include <QLocale>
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

QString ToUnicode(QByteArrayView bytes, CodePage cp) {
    if (cp == CodePage::Utf8)
        return QString::fromUtf8(bytes);
    QStringDecoder dec(codecName(cp));
    return dec.decode(bytes);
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
