#pragma once
// Conversion between in-memory text (UTF-16) and the single-byte code pages the files use.
// The system "ANSI" code page is Windows-1250; characters a code page lacks become '?'.

#include <QByteArray>
#include <QChar>
#include <QString>

namespace zk::platform {

enum class CodePage { Ansi, Utf8, Windows1251 };

// A single-byte page writes each character as the byte its table decodes to it, '?' for any other.
QByteArray FromUnicode(const QString& text, CodePage cp = CodePage::Ansi);
// The same for a single-byte page (not UTF-8) into `out`, which has room for text.size() bytes;
// returns the number of bytes written.
qsizetype FromUnicode(QStringView text, char* out, CodePage cp = CodePage::Ansi);
// The single-byte code pages decode through a table of their 256 characters, taken once from the
// system's decoder (DecodeWithSystem), which gives the same text.
QString ToUnicode(QByteArrayView bytes, CodePage cp = CodePage::Ansi);
QString DecodeWithSystem(QByteArrayView bytes, CodePage cp);
// The 256 characters of a single-byte code page, or null (UTF-8, or a page whose bytes do not
// each decode to one character).
const char16_t* SingleByteTable(CodePage cp);

// True when every character of `text` is in the ANSI code page (nothing would become "?").
bool FitsAnsi(QStringView text);

// The user's decimal separator (from the locale).
QChar DecimalSeparator();

} // namespace zk::platform
