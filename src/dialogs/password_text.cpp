/*
 * Turns a password into the hexadecimal text the data file keeps, and tests whether a text's
 * letters have case forms only within a-z and A-Z by comparing ASCII-only case mapping with the
 * system locale's.
 */
#include "dialogs/password_text.h"

#include "platform/codepage.h"

#include <QLocale>

namespace zk::dialogs {

namespace {

QString AsciiUpper(QString text) {
    for (QChar& c : text)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - u'a' + u'A');
    return text;
}

QString AsciiLower(QString text) {
    for (QChar& c : text)
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() - u'A' + u'a');
    return text;
}

} // namespace

QString ToInvertedHex(QByteArrayView bytes) {
    static constexpr char16_t digits[] = u"0123456789ABCDEF";
    QString out;
    out.reserve(bytes.size() * 2);
    for (const char b : bytes) {
        // Example: byte 0x41 gives 255 - 65 = 190, written "BE"; byte 0x00 gives "FF".
        const unsigned inverted = 255u - static_cast<unsigned char>(b);
        out += QChar(digits[inverted >> 4]);
        out += QChar(digits[inverted & 0xF]);
    }
    return out;
}

QString StoredPassword(const QString& password) {
    return ToInvertedHex(zk::platform::FromUnicode(password, zk::platform::CodePage::Ansi));
}

bool HasOnlyAsciiCaseForms(const QString& text) {
    const QLocale locale = QLocale::system();
    // "ą" fails: the ASCII rule leaves it as it is, while the locale upper-cases it to "Ą".
    return AsciiUpper(text) == locale.toUpper(text) && AsciiLower(text) == locale.toLower(text);
}

} // namespace zk::dialogs
