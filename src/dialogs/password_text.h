#pragma once
// The computer-lock password as the data file keeps it, and the rule that decides which passwords
// can be typed on a locked computer. No widgets: the editor and the tools use these directly.

#include <QByteArrayView>
#include <QString>

namespace zk::dialogs {

// Every byte b as the two upper-case hexadecimal digits of 255 - b, in order, without separators.
QString ToInvertedHex(QByteArrayView bytes);

// The stored form of a password (pwd_Pwd): the text in the ANSI code page (characters the code
// page lacks become '?'), then ToInvertedHex. The empty password is stored as the empty text.
QString StoredPassword(const QString& password);

// True when the text has no letter with a case form outside a-z and A-Z: upper-casing with ASCII
// rules gives the same as with the user's locale rules, and the same for lower-casing. Such
// letters need Shift, AltGr or a national layout, which the locked computer does not offer.
// Digits, punctuation and the empty text pass.
bool HasOnlyAsciiCaseForms(const QString& text);

} // namespace zk::dialogs
