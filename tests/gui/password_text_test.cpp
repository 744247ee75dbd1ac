// The stored form of the lock password and the rule for passwords that can be typed on a locked
// computer; all expected texts are worked out by hand from the character codes.

#include "dialogs/password_text.h"

#include <gtest/gtest.h>

#include <QByteArray>

using zk::dialogs::HasOnlyAsciiCaseForms;
using zk::dialogs::StoredPassword;
using zk::dialogs::ToInvertedHex;

namespace {

TEST(PasswordTextTest, InvertedHexOfBytes) {
    struct Case {
        QByteArray bytes;
        const char* hex;
    };
    for (const Case& c : {Case{QByteArray(), ""}, Case{"abc", "9E9D9C"}, Case{"A1", "BECE"},
                          Case{QByteArray(1, '\0'), "FF"}, Case{"\xff", "00"},
                          // leading zeros kept, letters upper-case
                          Case{"\xf0\x0f", "0FF0"}, Case{"\x01\xa0", "FE5F"}}) {
        SCOPED_TRACE(c.bytes.toHex().constData());
        EXPECT_EQ(ToInvertedHex(c.bytes), QString::fromLatin1(c.hex));
    }
}

TEST(PasswordTextTest, StoredFormGoesThroughTheAnsiCodePage) {
    struct Case {
        QString password;
        const char* stored;
    };
    for (const Case& c : {
             Case{"", ""},
             Case{"Haslo12345", "B79E8C9390CECDCCCBCA"}, // 10 characters, 20 digits
             Case{"K2!-_ .", "B4CDDED2A0DFD1"},
             // Windows-1250: Ł A3, ó F3, d 64, ź 9F; ą B9; € 80
             Case{"Łódź", "5C0C9B60"},
             Case{"ą", "46"},
             Case{"€", "7F"},
             // Outside the code page: one '?' (3F) per character, also beyond the BMP
             Case{"a中b", "9EC09D"},
             Case{"ж", "C0"},
             Case{"x\U0001F600y", "87C086"},
         }) {
        SCOPED_TRACE(c.password.toStdString());
        EXPECT_EQ(StoredPassword(c.password), QString::fromLatin1(c.stored));
    }
}

TEST(PasswordTextTest, OnlyAsciiLettersHaveCaseForms) {
    struct Case {
        QString text;
        bool typable;
    };
    for (const Case& c : {
             Case{"", true}, Case{"abcXYZ0189", true}, Case{"!@#$%^&*()-_=+[]{};:'\",.<>/? ", true},
             Case{"中€", true}, // no case forms: allowed here, stored as '?' and 80
             Case{"haslo", true}, Case{"hasło", false}, Case{"Ą", false}, Case{"é", false},
             Case{"ß", false},      // upper case is "SS"
             Case{"ı", false},      // dotless i: upper case is I
             Case{"\u212A", false}, // Kelvin sign: lower case is k
             Case{"µ", false},      // micro sign: upper case is Greek Mu
         }) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(HasOnlyAsciiCaseForms(c.text), c.typable);
    }
}

} // namespace
