// Parser rules: encodings, text placement, CDATA, comments, binary nodes, lenient mode, callbacks,
// failures that keep what was read, and input shapes that must stay linear and stack-safe.
#include "xml/xml_document.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "input_shapes.h"
#include "test_util.h"
#include "work_count.h"

using namespace zk::xml;
using zk::xml::test::Dump;

namespace {

// Loads UTF-16 text (as a caller does with a QString) and returns the result.
bool Load(TqxXML& doc, const QString& s) {
    return doc.LoadFromString(s, true);
}

QByteArray Utf16Bytes(const QString& s, bool mark) {
    QByteArray b = mark ? QByteArray("\xFF\xFE", 2) : QByteArray();
    for (QChar c : s) {
        b.append(char(c.unicode() & 0xFF));
        b.append(char(c.unicode() >> 8));
    }
    return b;
}

} // namespace

TEST(XmlParser, EncodingChoice) {
    const QString body = QString::fromUtf8("<p>zażółć</p>");
    struct Case {
        const char* what;
        QByteArray bytes;
        bool force;
    } cases[] = {
        {"ansi declaration", "<?xml encoding=\"WINDOWS-1250\"?><p>za\xBF\xF3\xB3\xE6</p>", false},
        {"no declaration: ansi", "<p>za\xBF\xF3\xB3\xE6</p>", false},
        {"unknown name: ansi", "<?xml encoding=\"latin-9\"?><p>za\xBF\xF3\xB3\xE6</p>", false},
        {"utf-8, any case", "<?xml encoding=\"utf-8\"?>" + body.toUtf8(), false},
        {"bom utf-16", Utf16Bytes("<?xml encoding=\"UTF-16\"?>" + body, true), false},
        {"forced utf-16", Utf16Bytes(body, false), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TqxXML doc;
        doc.SetUnicode(false);
        ASSERT_TRUE(doc.LoadFromBuf(c.bytes, c.force));
        EXPECT_TRUE(doc.Unicode());
        const TqxXMLNode* p = doc.MainNode()->NodeByName("P");
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->Value(), QString::fromUtf8("zażółć"));
    }
    // Windows-1251 named in the declaration.
    TqxXML cyr;
    ASSERT_TRUE(cyr.LoadFromBuf("<?xml encoding=\"WINDOWS-1251\"?><p>\xCF\xF0\xE8</p>"));
    EXPECT_EQ(cyr.MainNode()->NodeValueDf("p", ""), QString::fromUtf8("При"));
}

TEST(XmlParser, WrittenFilesLoadWithOneDeclaration) {
    for (bool unicode : {false, true}) {
        SCOPED_TRACE(unicode);
        TqxXML doc;
        doc.SetUnicode(unicode);
        doc.Append("r")->Append("a", QString::fromUtf8("ł & ń"));
        TqxXML back;
        ASSERT_TRUE(back.LoadFromBuf(doc.SaveToBytes()));
        EXPECT_EQ(back.Count(), 2);
        EXPECT_EQ(back.NodeByIndex(0)->NodeType(), nSpec);
        EXPECT_EQ(back.NodeByIndex(0)->Attr().AttrValueDf("encoding", ""),
                  unicode ? "UTF-16" : "WINDOWS-1250");
        EXPECT_EQ(back.NodeByPath("r\\a", false)->Value(), QString::fromUtf8("ł & ń"));
    }
}

TEST(XmlParser, TextPlacementTrimmingAndReferences) {
    struct Case {
        const char* what;
        QString input;
        bool trim;
        QString dump;
    } cases[] = {
        {"text after a tag", "<a>x<b/>y</a>", true, "0a=x /(0b=y;);"},
        {"text after a closing tag goes to the parent", "<a>x<b></b>y</a>", true, "0a=xy /(0b /;);"},
        {"trimmed", "<a>\r\n\t<b>1</b>\r\n</A>", true, "0a /(0b=1 /;);"},
        {"untrimmed", "<a>\r\n\t<b>1</b>\r\n</A>", false, "0a=\r\n\t /(0b=1 /;);"},
        {"quotes", "<a x='1' y=\"2\"/>", true, "0a @x=1 @y=2;"},
        {"references stay escaped", "<a>1 &amp; 2 &#65;</a>", true, "0a=1 &amp; 2 &#65; /;"},
        {"attribute values are not trimmed", "<a x=' v '>  v  </a>", true, "0a=v @x= v  /;"},
        {"cdata", "<r><![CDATA[<x>]]></r>", true, "0r cdata=<x> /;"},
        {"comment", "<!-- note -->", true, "3=note;"},
        {"unterminated comment", "<!-- note", true, "3;"},
        {"doctype", "<!DOCTYPE html \"q\">", true, "2DOCTYPE @html= @=q;"},
        {"declaration without attributes", "<?abc?>", true, "1abc?;"},
        {"declaration", "<?xml version=\"1.0\" ?><r/>", true, "1xml @version=1.0;0r;"},
        {"empty end tag closes", "<a><b>t</ ></a>", true, "0a /(0b=t /;);"},
        {"input ends in text", "<a><b>text", true, "0a(0b=text;);"},
        {"input ends after attribute name", "<a x", true, "0a @x=;"},
        // Either quote ends a value; the rest of the word becomes a further attribute name.
        {"apostrophe ends a value", "<a x=\"it's\"></a>", true, "0a @x=it @s\"= /;"},
        {"names with digits", "<0><1 typ=\"2\">v</1></0>", true, "00 /(01=v @typ=2 /;);"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TqxXML doc;
        doc.SetTrimData(c.trim);
        EXPECT_TRUE(Load(doc, c.input));
        EXPECT_EQ(Dump(doc.MainNode()), c.dump);
    }
    TqxXML doc;
    ASSERT_TRUE(Load(doc, "<a>1 &amp; 2</a>"));
    EXPECT_EQ(doc.MainNode()->NodeByName("a")->Value(), "1 & 2");
}

TEST(XmlParser, FailuresKeepWhatWasRead) {
    struct Case {
        const char* what;
        QString input;
        QString dump;
    } cases[] = {
        {"wrong end tag", "<a></b>", "0a;"},
        {"'/' not followed by '>'", "<r><a/ ></r>", "0r;"},
        {"'?' not followed by '>'", "<?xml a=\"1\"? >", ""},
        {"value without quote", "<r><a x=1/></r>", "0r;"},
        {"input ends in a value", "<r><a x=\"1", "0r;"},
        {"short <!", "<r><!x", "0r;"},
        {"anything between end tag name and '>'", "<r><a></a x></r>", "0r(0a;);"},
        {"nested failure", "<r><s><t>1</t><u></x></s></r>", "0r(0s(0t=1 /;0u;););"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TqxXML doc;
        EXPECT_FALSE(Load(doc, c.input));
        EXPECT_EQ(Dump(doc.MainNode()), c.dump);
    }
}

TEST(XmlParser, FailedLoadTellsWhereTheInputIsMalformed) {
    // Each input has one fault at the first "@" of `marked` (removed before loading).
    struct Case {
        const char* what;
        QByteArray marked;
        int line;
    } cases[] = {
        {"single-byte, value without quote",
         "<?xml encoding=\"WINDOWS-1250\"?>\n<r>\n\xB9\xEA\n<a x=@1/>\n</r>\n", 4},
        {"UTF-8, wrong end tag after multi-byte text",
         "<?xml encoding=\"UTF-8\"?>\r\n<r>\xC4\x85\xC4\x99\r\n<a>@</b>\r\n</r>", 3},
        {"input ends inside a tag", "<r>\n\n<a x=\"1@", 3},
        {"wrong end tag over three lines", "<r>\n<a>@</b\n\n>\n</r>", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const qsizetype at = c.marked.indexOf('@');
        QByteArray bytes = c.marked;
        bytes.remove(at, 1);
        TqxXML doc;
        EXPECT_FALSE(doc.LoadFromBuf(bytes));
        EXPECT_EQ(doc.LastErrorLine(), c.line);
        EXPECT_EQ(doc.LastErrorOffset(), at);

        // The element around the error is still delivered: a callback that asks there for the line
        // reached, past the error, leaves the error's line as it is.
        TqxXML asking;
        int reached = 0;
        EXPECT_FALSE(asking.LoadFromBuf(bytes, false, [&](TqxXMLNode*, bool&, bool&) {
            reached = qMax(reached, asking.ParseLineNow());
        }));
        EXPECT_EQ(asking.LastErrorLine(), c.line);
        EXPECT_GE(reached, c.line - 1);

        // The same text as UTF-16: offsets count bytes, the mark included.
        const QString text = QString::fromLatin1(bytes.left(at));
        TqxXML wide;
        EXPECT_FALSE(wide.LoadFromBuf(Utf16Bytes(QString::fromLatin1(bytes), true)));
        EXPECT_EQ(wide.LastErrorLine(), c.line);
        EXPECT_EQ(wide.LastErrorOffset(), 2 + 2 * text.size());

        // A later successful load clears the position.
        EXPECT_TRUE(wide.LoadFromBuf(Utf16Bytes("<r/>", true)));
        EXPECT_EQ(wide.LastErrorLine(), 0);
        EXPECT_EQ(wide.LastErrorOffset(), -1);
    }

    // Line feeds inside binary content are no lines of text.
    const QByteArray head = Utf16Bytes("<r>\n<&b>", true) + QByteArray("\x03\x00\x00\x00\n\x00\n", 7);
    const QByteArray tail = Utf16Bytes("\n<a></b></r>", false);
    TqxXML bin;
    EXPECT_FALSE(bin.LoadFromBuf(head + tail));
    EXPECT_EQ(bin.LastErrorLine(), 3);
    EXPECT_EQ(bin.LastErrorOffset(), head.size() + 2 * 4);

    // A stop requested by the callback and a missing file are no malformed input.
    TqxXML stop;
    EXPECT_FALSE(
        stop.LoadFromString("<x/>\n<y/>", true, [](TqxXMLNode*, bool&, bool& abort) { abort = true; }));
    EXPECT_EQ(stop.LastErrorLine(), 0);
    EXPECT_EQ(stop.LastErrorOffset(), -1);
}

TEST(XmlParser, LenientModeFixesMissingEndTags) {
    const QString html = "<p><br><i>x</i></p>";
    TqxXML strict;
    EXPECT_FALSE(Load(strict, html));
    TqxXML lenient;
    lenient.SetAllowNoEndTag(true);
    EXPECT_TRUE(Load(lenient, html));
    EXPECT_EQ(Dump(lenient.MainNode()), "0p /(0br;0i=x /;);");

    // An end tag of an element further up closes everything in between.
    TqxXML deep;
    deep.SetAllowNoEndTag(true);
    EXPECT_TRUE(Load(deep, "<r><a><b>t</r><z/>"));
    EXPECT_EQ(Dump(deep.MainNode()), "0r /(0a;0b=t;);0z;");
    // An end tag that matches nothing open still fails.
    TqxXML bad;
    bad.SetAllowNoEndTag(true);
    EXPECT_FALSE(Load(bad, "<r><a></q></r>"));
}

TEST(XmlParser, ByteDataInUtf16Input) {
    TqxXML doc(true);
    TqxXMLNode* b = doc.Append("bin", nByteData);
    b->ByteStream().Write(QByteArrayView("\x00\x01<\xFF\x3C", 5)); // odd length shifts what follows
    doc.Append("after", "ok");
    const QByteArray bytes = doc.SaveToBytes();
    TqxXML back;
    ASSERT_TRUE(back.LoadFromBuf(bytes));
    const TqxXMLNode* nb = back.MainNode()->NodeByName("bin");
    ASSERT_NE(nb, nullptr);
    EXPECT_EQ(nb->NodeType(), nByteData);
    EXPECT_EQ(nb->ByteStream().Data(), QByteArray("\x00\x01<\xFF\x3C", 5));
    EXPECT_EQ(nb->ByteStream().Position(), 0);
    EXPECT_EQ(back.MainNode()->NodeValueDf("after", ""), "ok");

    // A length beyond the input: nothing copied, the input counts as ended.
    TqxXML cut;
    QByteArray trunc = Utf16Bytes("<&b>", true) + QByteArray("\x10\x00\x00\x00"
                                                             "ab",
                                                             6);
    cut.LoadFromBuf(trunc);
    ASSERT_EQ(cut.Count(), 1);
    EXPECT_EQ(cut.NodeByIndex(0)->ByteStream().Size(), 0);
}

TEST(XmlParser, CallbackSkipsAndAborts) {
    TqxXML doc;
    int calls = 0;
    EXPECT_TRUE(
        doc.LoadFromString("<r><i/><k><i>1</i></k><i>2</i></r>", true, [&](TqxXMLNode* n, bool& skip, bool&) {
            ++calls;
            skip = n->Name() == "i";
        }));
    EXPECT_EQ(Dump(doc.MainNode()), "0r /(0k /;);");
    EXPECT_EQ(calls, 5);

    TqxXML ab;
    EXPECT_FALSE(ab.LoadFromString("<x/><y/><z/>", true,
                                   [](TqxXMLNode* n, bool&, bool& abort) { abort = n->Name() == "y"; }));
    EXPECT_EQ(Dump(ab.MainNode()), "0x;0y;");

    // Single-byte input: the first pass reports the first node as well.
    TqxXML twice;
    QStringList seen;
    twice.LoadFromBuf("<?xml a=\"1\"?><r/>", false, [&](TqxXMLNode* n, bool&, bool&) { seen << n->Name(); });
    EXPECT_EQ(seen, QStringList({"xml", "xml", "r"}));
}

TEST(XmlParser, LoadInfoAndSmallInputs) {
    QTemporaryDir tmp;
    const QString path = tmp.path() + "/f.xml";
    TqxXML w;
    w.Append("data", "1");
    w.SaveToFile(path);

    TqxXML r;
    TqxXMLNode* info = r.LoadInfoFromFile(path);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(r.Count(), 1);
    EXPECT_EQ(info->Attr().Count(), 2);
    EXPECT_EQ(info->Attr().AttrByIndex(0)->Name(), "encoding");
    EXPECT_EQ(info->Attr().AttrByIndex(1)->Name(), "parser");
    EXPECT_EQ(r.LoadInfoFromString("<data/>"), nullptr);
    EXPECT_NE(r.LoadInfoFromString("<?xml a=\"b\"?><data/>"), nullptr);
    QBuffer buf;
    buf.setData(w.SaveToBytes());
    buf.open(QIODevice::ReadOnly);
    EXPECT_NE(r.LoadInfoFromStream(&buf), nullptr);

    // One byte: false and empty. Missing file or empty stream: false and unchanged.
    TqxXML d;
    d.Append("keep");
    EXPECT_FALSE(d.LoadFromFile(tmp.path() + "/missing.xml"));
    EXPECT_FALSE(d.LoadFromFile_Buffered(tmp.path() + "/missing.xml"));
    QBuffer empty;
    empty.open(QIODevice::ReadOnly);
    EXPECT_FALSE(d.LoadFromStream(&empty));
    EXPECT_EQ(d.Count(), 1);
    EXPECT_FALSE(d.LoadFromBuf("<"));
    EXPECT_EQ(d.Count(), 0);

    TqxXML f;
    EXPECT_TRUE(f.LoadFromFile_Buffered(path));
    EXPECT_EQ(f.MainNode()->NodeValueDf("data", ""), "1");
    // The stream is read from its position on.
    QBuffer tail;
    tail.setData("xx<a>1</a>");
    tail.open(QIODevice::ReadOnly);
    tail.seek(2);
    EXPECT_TRUE(f.LoadFromStream(&tail));
    EXPECT_EQ(Dump(f.MainNode()), "0a=1 /;");
}

// Nesting: as deep as the limit loads; one level deeper fails at the tag that passes the limit,
// however deep the rest goes, and says so.
TEST(XmlParser, NestingDeeperThanTheLimitFailsAtTheTagThatPassesIt) {
    auto nest = [](int depth) {
        return QByteArray("<a>").repeated(depth) + "x" + QByteArray("</a>").repeated(depth);
    };
    TqxXML doc;
    ASSERT_TRUE(doc.LoadFromBuf(nest(kMaxXMLDepth)));
    const TqxXMLNode* n = doc.MainNode();
    int levels = 0;
    while (n->Count() == 1) {
        n = n->NodeByIndex(0);
        ++levels;
    }
    EXPECT_EQ(levels, kMaxXMLDepth);
    EXPECT_EQ(n->ValueRAW(), "x");
    EXPECT_FALSE(doc.LastErrorTooDeep());

    for (const QByteArray& in : {nest(kMaxXMLDepth + 1), "<r>\n" + QByteArray("<a>").repeated(1000000)}) {
        TqxXML deep;
        EXPECT_FALSE(deep.LoadFromBuf(in));
        EXPECT_TRUE(deep.LastErrorTooDeep());
        const qsizetype at = in.startsWith("<r>") ? 4 + 3 * (kMaxXMLDepth - 1) : 3 * kMaxXMLDepth;
        EXPECT_EQ(deep.LastErrorOffset(), at);
        EXPECT_EQ(deep.LastErrorLine(), in.startsWith("<r>") ? 2 : 1);
    }
    // A malformed document that is not too deep says no such thing.
    TqxXML bad;
    EXPECT_FALSE(bad.LoadFromBuf("<a><b></a>"));
    EXPECT_FALSE(bad.LastErrorTooDeep());

    // Unclosed, and lenient: not limited, and the fix-up is iterative.
    TqxXML open;
    open.SetAllowNoEndTag(true);
    EXPECT_TRUE(open.LoadFromBuf(QByteArray("<a>").repeated(1000000)));
    EXPECT_FALSE(open.LastErrorTooDeep());
    EXPECT_EQ(open.Count(), 2);
}

// Input that ends inside an element still loads (the end tags are taken as read), but the document
// tells where the input ended, so a reader can tell a cut copy from a whole one.
TEST(XmlParser, InputEndingInsideAnElementIsToldApart) {
    const struct {
        const char* in;
        int line; // LastOpenAtEndLine
    } cases[] = {
        {"<a>x</a>", 0},   {"<a/>\n", 0},          {"<a>x", 1},          {"<a>\n<b>\n</b>\n", 4},
        {"<a>\n<Dzia", 2}, {"<a><b x=\"1\" y", 1}, {"<a><!-- uwaga", 1}, {"<a>x</", 0},
        {"<a x=\"1", 0},   {"<a>\n</b>", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        TqxXML doc;
        doc.LoadFromBuf(QByteArray(c.in));
        EXPECT_EQ(doc.LastOpenAtEndLine(), c.line);
    }
    // The line counts in the decoded text, also for UTF-16 input.
    TqxXML wide;
    EXPECT_TRUE(wide.LoadFromString(QStringLiteral("<a>\n\n<b>"), true));
    EXPECT_EQ(wide.LastOpenAtEndLine(), 3);
}

// Parser and writer count depth alike for every kind of node: a closed tag, a declaration, a
// comment or a "<!" tag one level below the deepest element loads only as far as the writer
// writes, so whatever a load leaves can be saved (also the input the fuzzer found).
TEST(XmlParser, WhatALoadLeavesCanBeWritten) {
    auto inside = [](int depth, const QByteArray& node) {
        return QByteArray("<a>").repeated(depth) + node + QByteArray("</a>").repeated(depth);
    };
    for (const char* node : {"<b/>", "<?x?>", "<!-- c -->", "<!x>", "<b></b>", "<></>"}) {
        SCOPED_TRACE(node);
        TqxXML fits;
        EXPECT_TRUE(fits.LoadFromBuf(inside(kMaxXMLDepth - 1, node)));
        EXPECT_NO_THROW(fits.SaveToBytes());
        TqxXML deep;
        EXPECT_FALSE(deep.LoadFromBuf(inside(kMaxXMLDepth, node)));
        EXPECT_TRUE(deep.LastErrorTooDeep());
        EXPECT_EQ(deep.LastErrorOffset(), 3 * kMaxXMLDepth);
        EXPECT_NO_THROW(deep.SaveToBytes());
    }
    QFile f(QStringLiteral(ZK_TEST_DATA_DIR "/findings/xml-loads-but-cannot-be-saved.bin"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray found = f.readAll().mid(1); // the fuzzer's first byte chose the settings
    TqxXML doc;
    doc.LoadFromBuf(found);
    EXPECT_NO_THROW(doc.SaveToBytes());
}

// Short names and values are shared between documents and threads: a copy taken from a tree stays
// valid after its document is gone, changing it leaves the tree alone, and documents read at the
// same time in two threads come out whole (the sanitizer builds catch a dangling or racy text).
TEST(XmlParser, SharedShortTextsOutliveTheirDocumentAndThreads) {
    const QByteArray in = "<?xml version=\"1.0\" encoding=\"windows-1250\"?><Polecenia><k typ=\"3\">"
                          "<vkCode>112</vkCode><nazwa>\xB9\xE6</nazwa></k></Polecenia>";
    QString name, value, attr;
    {
        TqxXML doc;
        ASSERT_TRUE(doc.LoadFromBuf(in));
        const TqxXMLNode* k = doc.MainNode()->NodeByName(QStringLiteral("Polecenia"))->NodeByIndex(0);
        name = k->NodeByIndex(1)->Name();
        value = k->NodeByIndex(1)->ValueRAW();
        attr = k->Attr().AttrByIndex(0)->Name();
        QString changed = k->NodeByIndex(0)->Name();
        changed[0] = 'V';
        EXPECT_EQ(changed, "VkCode");
        EXPECT_EQ(k->NodeByIndex(0)->Name(), "vkCode");
    }
    TqxXML other; // reuses what the first one freed
    ASSERT_TRUE(other.LoadFromBuf("<a><b>xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx</b></a>"));
    EXPECT_EQ(name, "nazwa");
    EXPECT_EQ(value, QString::fromUtf8("ąć"));
    EXPECT_EQ(attr, "typ");
    EXPECT_EQ(QString::fromUtf16(reinterpret_cast<const char16_t*>(name.utf16())), "nazwa");

    QByteArray many = "<r>";
    for (int i = 0; i < 20000; ++i)
        many += "<n" + QByteArray::number(i % 5000) + " v=\"" + QByteArray::number(i) + "\">" +
                QByteArray::number(i * 7) + "</n" + QByteArray::number(i % 5000) + ">";
    many += "</r>";
    QString dumps[2];
    std::thread t([&] {
        TqxXML d;
        if (d.LoadFromBuf(many))
            dumps[1] = Dump(d.MainNode()->NodeByIndex(0));
    });
    TqxXML d;
    if (d.LoadFromBuf(many))
        dumps[0] = Dump(d.MainNode()->NodeByIndex(0));
    t.join();
    EXPECT_TRUE(dumps[0].startsWith("0n0=0 @v=0 /;0n1=7 @v=1 /;"));
    EXPECT_TRUE(dumps[0].endsWith("0n4999=139993 @v=19999 /;"));
    EXPECT_EQ(dumps[0], dumps[1]);
}

// Two documents parsed at once on two threads, both made of names and values no document of the
// process had before: both threads add the same new texts to the shared ones at the same time, and
// the shared table grows while the other thread looks up in it. Each tree comes out as when parsed
// alone, and a tree's texts stay whole when another thread reads them after the parse. The thread
// sanitizer build checks the sharing itself.
TEST(XmlParser, TwoThreadsParseAtOnceSharingNewTexts) {
    const auto document = [](int from, int step) {
        QByteArray d = "<?xml encoding=\"WINDOWS-1250\"?><lista>";
        for (int i = from; i < 6000; i += step) {
            const QByteArray n = QByteArray::number(i % 3000);
            d += "<dwa_" + n + " typ=\"w" + n + "\"><pole_" + n + ">\xB9" + n + "</pole_" + n + "></dwa_" + n + ">";
            // Numbers, as a data file names its items: new to the process, and met by both at once.
            const QByteArray m = QByteArray::number(100000 + i % 3000);
            d += "<" + m + ">" + QByteArray::number(110000 + i % 3000) + "</" + m + ">";
        }
        return d + "</lista>";
    };
    const QByteArray inputs[2] = {document(0, 1), document(1, 2)};
    QString dumps[2];
    QString names[2];
    const auto parse = [&](int k) {
        TqxXML doc;
        if (!doc.LoadFromBuf(inputs[k]))
            return;
        const TqxXMLNode* list = doc.MainNode()->NodeByName(QStringLiteral("lista"));
        dumps[k] = Dump(list);
        names[k] = list->NodeByIndex(list->Count() - 1)->Name();
    };
    std::thread other(parse, 1);
    parse(0);
    other.join();
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        TqxXML alone;
        ASSERT_TRUE(alone.LoadFromBuf(inputs[k]));
        EXPECT_EQ(dumps[k], Dump(alone.MainNode()->NodeByName(QStringLiteral("lista"))));
    }
    EXPECT_TRUE(dumps[0].startsWith(QString::fromUtf8("0dwa_0 @typ=w0 /(0pole_0=ą0 /;);0100000=110000 /;")));
    EXPECT_EQ(names[0], "102999");
    EXPECT_EQ(names[1], "102999");
}

// Numbers are texts like any other, however they are kept: every digit, leading zeros, signs and
// the largest ones, in either width.
TEST(XmlParser, NumbersReadAsTheirText) {
    const QByteArray body =
        "<r><0>0</0><00>007</00><9>  42  </9><131071>131071</131071><131072>1310720</131072>"
        "<5 a=\"12\" b=\"012\">-5</5><x1>1x</x1><99999>+1</99999><1>00</1></r>";
    const std::pair<QString, QString> want[] = {{"0", "0"},           {"00", "007"},         {"9", "42"},
                                                {"131071", "131071"}, {"131072", "1310720"}, {"5", "-5"},
                                                {"x1", "1x"},         {"99999", "+1"},       {"1", "00"}};
    for (const bool wide : {false, true}) {
        SCOPED_TRACE(wide);
        TqxXML doc;
        doc.SetTrimData(true);
        ASSERT_TRUE(wide ? doc.LoadFromString(QString::fromLatin1(body), true) : doc.LoadFromBuf(body));
        const TqxXMLNode* r = doc.MainNode()->NodeByName(QStringLiteral("r"));
        ASSERT_EQ(r->Count(), int(std::size(want)));
        for (int i = 0; i < r->Count(); ++i) {
            EXPECT_EQ(r->NodeByIndex(i)->Name(), want[i].first);
            EXPECT_EQ(r->NodeByIndex(i)->Value(), want[i].second);
        }
        EXPECT_EQ(r->NodeByIndex(5)->Attr().AttrValueDf(QStringLiteral("a"), QString()), "12");
        EXPECT_EQ(r->NodeByIndex(5)->Attr().AttrValueDf(QStringLiteral("b"), QString()), "012");
    }
}

namespace {

// 10 times the input may cost at most this many times the work: a linear parse costs about 10
// times, a quadratic step about 100 times.
constexpr double kMaxGrowth = 30;

// Nodes, attributes and characters of node values in the whole tree.
qsizetype Items(const TqxXMLNode* root) {
    qsizetype items = 0;
    std::vector<const TqxXMLNode*> work{root};
    while (!work.empty()) {
        const TqxXMLNode* n = work.back();
        work.pop_back();
        for (const auto& c : n->Children()) {
            items += 1 + c->Attr().Count() + c->ValueRAW().size();
            work.push_back(c.get());
        }
    }
    return items;
}

} // namespace

TEST(XmlParser, LinearInEveryShape) {
    // The work is counted, not timed (see work_count.h): allocations always, instructions where
    // the kernel allows. Each load must read the whole input, or a parse that stops early would
    // look linear.
    using namespace zk::xml::shapes;
    const int n = 10000;
    for (const InputShape& shape : kInputShapes) {
        SCOPED_TRACE(shape.name);
        zk::test::Work work[2];
        for (int k = 0; k < 2; ++k) {
            const int size = k == 0 ? n : 10 * n;
            const QByteArray in = shape.make(size);
            TqxXML doc;
            doc.SetAllowNoEndTag(shape.lenient);
            bool loaded = false;
            work[k] = zk::test::CountWork([&] { loaded = doc.LoadFromBuf(in); });
            ASSERT_TRUE(loaded);
            ASSERT_EQ(Items(doc.MainNode()), shape.items(size));
        }
        // Each count may grow at most kMaxGrowth times. The counts that must grow with the input
        // (the decoded input alone takes bytes in proportion to it) show that the counter sees the
        // parse at all, so the bound does not hold for no reason.
        const auto check = [&](const char* what, std::uint64_t small, std::uint64_t big, bool scales) {
            const double g = double(big) / double(small);
            ::testing::Test::RecordProperty(std::string(shape.name) + "_" + what,
                                            QString::number(g, 'f', 2).toStdString());
            EXPECT_LT(g, kMaxGrowth) << what << ": 10 times the input cost " << g << " times as much";
            if (scales) {
                EXPECT_GT(g, 5) << what << " do not follow the input";
            }
        };
        ASSERT_GT(work[0].allocations, 0u);
        check("allocations", work[0].allocations, work[1].allocations, false);
        check("allocated_bytes", work[0].allocatedBytes, work[1].allocatedBytes, true);
        if (work[0].instructions && work[1].instructions)
            check("instructions", *work[0].instructions, *work[1].instructions, true);
    }
}
