#include "platform/codepage.h"

#include <QLocale>
#include <gtest/gtest.h>

using zk::platform::CodePage;
using zk::platform::FromUnicode;
using zk::platform::ToUnicode;

TEST(CodePage, AnsiIsWindows1250) {
    // Polish letters at their Windows-1250 positions (not ISO-8859-2, where ś/ź/ą differ).
    const QString text = QStringLiteral("Zażółć gęślą jaźń ŻÓŁĆ ĄŚŹ €");
    const QByteArray bytes("Za\xBF\xF3\xB3\xE6 g\xEA\x9Cl\xB9 ja\x9F\xF1 \xAF\xD3\xA3\xC6 \xA5\x8C\x8F \x80");
    EXPECT_EQ(FromUnicode(text), bytes);
    EXPECT_EQ(ToUnicode(bytes), text);
}

TEST(CodePage, Windows1251AndUtf8) {
    const QString text = QStringLiteral("Жук ё");
    EXPECT_EQ(FromUnicode(text, CodePage::Windows1251), QByteArray("\xC6\xF3\xEA \xB8"));
    EXPECT_EQ(ToUnicode(QByteArray("\xC6\xF3\xEA \xB8"), CodePage::Windows1251), text);
    EXPECT_EQ(FromUnicode(text, CodePage::Utf8), text.toUtf8());
    EXPECT_EQ(ToUnicode(text.toUtf8(), CodePage::Utf8), text);
}

TEST(CodePage, MissingCharactersBecomeQuestionMarks) {
    struct Case {
        QString text;
        CodePage cp;
        QByteArray expected;
    };
    const Case cases[] = {
        {QStringLiteral("aЖb"), CodePage::Ansi, "a?b"},
        {QStringLiteral("ąa"), CodePage::Windows1251, "?a"},
        // A character outside the BMP is one character: one '?'.
        {QStringLiteral("x") + QString::fromUcs4(U"\U0001F600") + QStringLiteral("Ж"), CodePage::Ansi, "x??"},
        // U+001A is a real character with the byte 0x1A; it must not turn into '?'.
        {QStringLiteral("a") + QChar(0x1A) + QStringLiteral("Ж"), CodePage::Ansi, QByteArray("a\x1A?")},
        {QStringLiteral("a") + QChar(0x1A) + QString::fromUcs4(U"\U0001F600"), CodePage::Ansi,
         QByteArray("a\x1A?")},
        // Characters an encoder may skip as ignorable are missing characters like any other.
        {QString(QChar(0xFEFF)), CodePage::Ansi, "?"},
        {QStringLiteral("a") + QChar(0xFEFF) + QChar(0x200B) + QChar(0x200D) + QStringLiteral("b"), CodePage::Ansi,
         "a???b"},
        {QString(QChar(0xFEFF)) + QChar(0x2060), CodePage::Windows1251, "??"},
        // The replacement character stands for undefined bytes: it has no byte of its own.
        {QString(QChar(0xFFFD)), CodePage::Ansi, "?"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FromUnicode(c.text, c.cp), c.expected) << c.text.toStdString();
        if (c.cp == CodePage::Ansi) {
            EXPECT_EQ(zk::platform::FitsAnsi(c.text), !c.expected.contains('?')) << c.text.toStdString();
        }
    }
}

// Each byte is written back as itself from the character it reads as: the encoder is the inverse
// of the decode table.
TEST(CodePage, EveryByteReadIsWrittenBackAsItself) {
    for (CodePage cp : {CodePage::Ansi, CodePage::Windows1251})
        for (int b = 0; b < 256; ++b) {
            const QByteArray one(1, char(b));
            const QString text = ToUnicode(one, cp);
            if (text != QString(QChar(0xFFFD))) {
                EXPECT_EQ(FromUnicode(text, cp), one) << b;
            }
        }
}

TEST(CodePage, LoneSurrogatesDoNotSwallowNeighbours) {
    const QString text = QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b") + QChar(0xDC00);
    EXPECT_EQ(FromUnicode(text), QByteArray("a?b?"));
}

TEST(CodePage, DecimalSeparatorFollowsLocale) {
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
    EXPECT_EQ(zk::platform::DecimalSeparator(), QChar(u','));
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(zk::platform::DecimalSeparator(), QChar(u'.'));
    QLocale::setDefault(saved);
}

// The table the single-byte pages decode through gives the system decoder's text for every byte,
// the undefined ones included, alone and in one run.
TEST(CodePage, TheByteTablesDecodeLikeTheSystem) {
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    for (CodePage cp : {CodePage::Ansi, CodePage::Windows1251}) {
        EXPECT_EQ(ToUnicode(all, cp), DecodeWithSystem(all, cp));
        for (int b = 0; b < 256; ++b) {
            const QByteArray one(1, char(b));
            EXPECT_EQ(ToUnicode(one, cp), DecodeWithSystem(one, cp)) << b;
        }
    }
    EXPECT_EQ(ToUnicode(QByteArray("\xaf\xf3\xb3w")), QString::fromUtf8("Żółw"));
}
