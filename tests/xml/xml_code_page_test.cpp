// Single-byte input is read in place, its structure from the bytes and its text through the code
// page's table: every document must read exactly as the same text read as UTF-16 does, with the
// same failures at the same characters and lines.
#include "xml/xml_document.h"

#include "platform/codepage.h"

#include <gtest/gtest.h>

#include "test_util.h"

using namespace zk::xml;
using zk::xml::test::Dump;
using zk::platform::CodePage;

namespace {

struct LoadOutcome {
    bool ok = false;
    QString tree;
    qint64 errorChar = -1; // the error offset as a character index of the text
    int errorLine = 0;
    bool tooDeep = false;
    int openAtEndLine = 0;
};

// `prefixChars`: characters before the text (the declaration); `width`: bytes per character.
LoadOutcome LoadBytes(const QByteArray& bytes, bool lenient, bool trim, qint64 skipBytes, int width) {
    TqxXML doc;
    doc.SetAllowNoEndTag(lenient);
    doc.SetTrimData(trim);
    LoadOutcome r;
    r.ok = doc.LoadFromBuf(bytes);
    r.tree = Dump(doc.MainNode());
    r.errorChar = doc.LastErrorOffset() < 0 ? -1 : (doc.LastErrorOffset() - skipBytes) / width;
    r.errorLine = doc.LastErrorLine();
    r.tooDeep = doc.LastErrorTooDeep();
    r.openAtEndLine = doc.LastOpenAtEndLine();
    return r;
}

QByteArray Utf16WithMark(const QString& s) {
    QByteArray b("\xFF\xFE", 2);
    for (QChar c : s) {
        b.append(char(c.unicode() & 0xFF));
        b.append(char(c.unicode() >> 8));
    }
    return b;
}

// Many distinct short names and values: more than one parse shares, so the later ones are made
// one by one.
QString ManyNames(const QString& letter) {
    QString s = "<lista>";
    for (int i = 0; i < 20000; ++i)
        s += QString("<n%1%3 a%2=\"w%1\">%2%3</n%1%3>").arg(i).arg(i % 7).arg(letter);
    return s + "</lista>";
}

struct CodePageCase {
    const char* name;
    QString body; // after the declaration
    bool lenient = false;
    bool trim = true;
};

} // namespace

TEST(XmlCodePage, SingleByteInputReadsAsItsUtf16Text) {
    const struct {
        CodePage cp;
        const char* encoding;
        QString letters; // non-ASCII letters of the page, upper then lower case
    } pages[] = {
        {CodePage::Ansi, "windows-1250", QString::fromUtf8("ĄŻŚĆążśćół")},
        {CodePage::Windows1251, "WINDOWS-1251", QString::fromUtf8("ЖШЯЙжшяйёю")},
    };
    for (const auto& page : pages) {
        const QString L = page.letters;
        const QString up = L.left(4), low = L.mid(4, 4);
        const std::vector<CodePageCase> cases = {
            {"names, values and attributes",
             "<r" + up + " a" + low + "=\"" + L + "\" b='" + low + "'>\r\n\t<" + low + ">  " + L + "  </" + low +
                 ">\r\n\t<x" + up + "/>\r\n</r" + up + ">"},
            {"names differing only in case", "<r><" + up + ">1</" + up + "><" + low + ">2</" + low + "></r>"},
            {"end tag in another letter case", "<r><" + up + ">1</" + low + "></r>"},
            {"comment, CDATA and references",
             "<r><!--  " + L + "  --><c><![CDATA[" + low + "<b>]]></c><v>&lt;" + up + "&amp;</v></r>"},
            {"untrimmed text", "<r>\n  " + low + "  \n<t> " + up + " </t></r>", false, false},
            {"end tag that does not match", "<r>\n<" + low + ">1\n</" + up + "x>\n</r>"},
            {"lenient end tags", "<r>\n<" + low + ">1\n<" + up + ">2\n</" + low + ">\n</r>", true},
            {"malformed attribute on a later line", "<r>\n<" + low + " a=" + up + "/>\n</r>"},
            {"input ending inside elements", "<r>\n<" + low + ">\n<b>" + up},
            {"processing instruction and declaration",
             "<r><?" + low + " a=\"" + up + "\"?><!DOCTYPE " + up + "><q/></r>"},
            {"distinct names beyond sharing", ManyNames(low.left(1))},
        };
        for (const CodePageCase& c : cases) {
            SCOPED_TRACE(std::string(page.encoding) + ": " + c.name);
            const QString decl = QString("<?xml version=\"1.0\" encoding=\"%1\"?>").arg(page.encoding);
            const QString text = decl + c.body;
            const QByteArray single = zk::platform::FromUnicode(text, page.cp);
            ASSERT_EQ(zk::platform::ToUnicode(single, page.cp), text) << "the page holds every letter";
            const LoadOutcome a = LoadBytes(single, c.lenient, c.trim, 0, 1);
            const LoadOutcome b = LoadBytes(Utf16WithMark(text), c.lenient, c.trim, 2, 2);
            EXPECT_EQ(a.ok, b.ok);
            EXPECT_EQ(a.tree, b.tree);
            EXPECT_EQ(a.errorChar, b.errorChar);
            EXPECT_EQ(a.errorLine, b.errorLine);
            EXPECT_EQ(a.tooDeep, b.tooDeep);
            EXPECT_EQ(a.openAtEndLine, b.openAtEndLine);
            EXPECT_TRUE(!a.ok || a.tree.contains(up.left(1)) || a.tree.contains(low.left(1)))
                << "letters read as the page's";
        }
    }
}
