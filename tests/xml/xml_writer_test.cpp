// Writer output checked byte for byte.
#include "xml/xml_document.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "test_util.h"

using namespace zk::xml;

namespace {

const QString kInfoAnsi =
    QStringLiteral("<?xml encoding=\"WINDOWS-1250\" parser=\"duROZ@%1\"?>\r\n").arg(kParserMakerAddress);

// The example document: a comment, then root (id=7) with a, b (empty), c (empty attribute k), d/e.
void BuildExample(TqxXML& doc) {
    doc.Append("generated", nComment)->SetValue("generated");
    TqxXMLNode* root = doc.Append("root");
    root->Attr().Append("id", qint64(7));
    root->Append("a", QStringLiteral("x & y"));
    root->Append("b");
    root->Append("c")->Attr().Append("k");
    TqxXMLNode* d = root->Append("d", qint64(1));
    d->Append("e", qint64(2));
}

QString ExampleText(const QString& info, const QString& bc) {
    return info + "<!-- generated -->\r\n<root id=\"7\">\r\n\t<a>x &amp; y</a>\r\n" + bc +
           "\t<d>1\r\n\t\t<e>2</e>\r\n\t</d>\r\n</root>\r\n";
}

QByteArray Utf16(const QString& s) {
    QByteArray b("\xFF\xFE", 2);
    for (QChar c : s) {
        b.append(char(c.unicode() & 0xFF));
        b.append(char(c.unicode() >> 8));
    }
    return b;
}

// A device that accepts a given number of bytes and then fails.
class FailingDevice : public QIODevice {
public:
    explicit FailingDevice(qint64 limit) : FLimit(limit) { open(QIODevice::WriteOnly); }
    QByteArray written;

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 len) override {
        const qint64 room = FLimit - written.size();
        if (room <= 0)
            return -1;
        const qint64 n = qMin(room, len);
        written.append(data, n);
        return n;
    }

private:
    qint64 FLimit;
};

} // namespace

TEST(XmlWriter, ExampleSingleByteAndUtf16WithVariants) {
    struct Case {
        const char* what;
        bool saveEmptyNode, saveEmptyAttr, useShortNode;
        QString bc;
    } cases[] = {
        {"defaults", false, false, true, ""},
        {"SaveEmptyNode", true, false, true, "\t<b/>\r\n\t<c/>\r\n"},
        {"SaveEmptyNode+SaveEmptyAttr", true, true, true, "\t<b/>\r\n\t<c k=\"\"/>\r\n"},
        {"UseShortNode off", false, false, false, "\t<b></b>\r\n\t<c></c>\r\n"},
        {"UseShortNode off, both on", true, true, false, "\t<b></b>\r\n\t<c k=\"\"></c>\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TqxXML doc;
        BuildExample(doc);
        doc.SetSaveEmptyNode(c.saveEmptyNode);
        doc.SetSaveEmptyAttr(c.saveEmptyAttr);
        doc.SetUseShortNode(c.useShortNode);
        doc.SetUnicode(false);
        EXPECT_EQ(doc.SaveToBytes(), ExampleText(kInfoAnsi, c.bc).toLatin1());
        doc.SetUnicode(true);
        const QString infoU =
            QStringLiteral("<?xml encoding=\"UTF-16\" parser=\"duROZ@%1\"?>\r\n").arg(kParserMakerAddress);
        EXPECT_EQ(doc.SaveToBytes(), Utf16(ExampleText(infoU, c.bc)));
        // Without the mark the label follows the mark, not the encoding.
        const QByteArray noMark = doc.SaveToBytes(true);
        EXPECT_EQ(noMark, Utf16(ExampleText(kInfoAnsi, c.bc)).mid(2));
    }
}

TEST(XmlWriter, SmallOutputSettingsGiveOneLine) {
    TqxXML doc(true);
    BuildExample(doc);
    doc.SetUnicode(false);
    EXPECT_EQ(doc.SaveToBytes(),
              QByteArray("<!-- generated --><root id=\"7\"><a>x &amp; y</a><d>1<e>2</e></d></root>"));
    EXPECT_EQ(doc.Count(), 2); // no info node was added
}

TEST(XmlWriter, InfoNodeIsMovedFirstAndKeepsItsAttributes) {
    TqxXML doc;
    doc.SetUnicode(false);
    EXPECT_EQ(doc.SaveToBytes(), kInfoAnsi.toLatin1()); // empty document: the info line only
    EXPECT_EQ(doc.SaveToBytes(), kInfoAnsi.toLatin1()); // a second save adds no second info node
    EXPECT_EQ(doc.Count(), 1);

    TqxXML loaded;
    ASSERT_TRUE(loaded.LoadFromString("<r>1</r><?xml version=\"1.0\" encoding=\"x\"?>", true));
    loaded.SetUnicode(false);
    EXPECT_EQ(loaded.SaveToBytes(),
              QByteArray("<?xml version=\"1.0\" encoding=\"WINDOWS-1250\" parser=\"duROZ@") +
                  kParserMakerAddress + "\"?>\r\n<r>1</r>\r\n");

    TqxXMLBuildConfig cfg = TqxXMLBuildConfig::Create();
    cfg.SetAddInfoNode(false);
    TqxXML none;
    none.SetBuildConfig(cfg);
    EXPECT_EQ(none.SaveToBytes(), QByteArray("\xFF\xFE", 2));
    none.SetUnicode(false);
    EXPECT_EQ(none.SaveToBytes(), QByteArray());
}

TEST(XmlWriter, EscapingCommentsCDataAndDroppedNodes) {
    TqxXML doc(true);
    doc.SetUnicode(false);
    TqxXMLNode* n = doc.Append("n");
    n->Attr().Append("Q", QStringLiteral("say \"hi\""));
    n->SetValue("line1\nline2");
    doc.Append("empty")->Attr().Append("k", QString()); // only empty attributes: dropped
    doc.Append("c", nComment);                          // empty comment: dropped
    doc.Append("x", nComment)->SetValue("a < b");       // comment text written decoded
    doc.Append("cd")->SetCData("A]]>B<![cdata[C");
    EXPECT_EQ(doc.SaveToBytes(), QByteArray("<n Q=\"say &quot;hi&quot;\">line1&#10;line2</n>"
                                            "<!-- a < b -->"
                                            "<cd><![CDATA[A__>B<!_CDATA_C]]></cd>"));
}

TEST(XmlWriter, IndentationPerLevelAndCDataLine) {
    TqxXML doc;
    doc.SetUnicode(false);
    doc.SetBuildConfig([] {
        TqxXMLBuildConfig c;
        c.SetIndentStr("..");
        c.SetNewLineStr("\n");
        c.SetAddInfoNode(false);
        c.SetUnicode(false);
        return c;
    }());
    TqxXMLNode* a = doc.Append("a");
    a->SetCData("raw");
    a->Append("b")->Append("c", "v");
    EXPECT_EQ(doc.SaveToBytes(), QByteArray("<a>\n..<![CDATA[raw]]>\n..<b>\n....<c>v</c>\n..</b>\n</a>\n"));
}

TEST(XmlWriter, ByteDataLengthAndBytes) {
    TqxXML doc(true);
    doc.SetUnicode(false);
    TqxXMLNode* b = doc.Append("bin", nByteData);
    b->ByteStream().Write(QByteArrayView("\x01\x00\xFF<>", 5));
    TqxXMLNode* raw = doc.Append("raw", nOutputXMLRawData);
    raw->ByteStream().Write(QByteArrayView("RAW", 3));
    doc.Append("zero", nByteData);
    static const char expected[] = "<&bin>\x05\x00\x00\x00\x01\x00\xFF<></bin><raw>RAW</raw>"
                                   "<&zero>\x00\x00\x00\x00</zero>";
    EXPECT_EQ(doc.SaveToBytes(), QByteArray(expected, sizeof(expected) - 1));
    // A callback writes the content of a binary node without bytes itself.
    const QByteArray withCb = doc.SaveToBytes(
        false, [](TqxXMLNode* node, QIODevice* dev) { dev->write(node->Name().toLatin1() + "!"); });
    EXPECT_TRUE(withCb.endsWith("<&zero>zero!</zero>"));
}

TEST(XmlWriter, AnsiOutputReplacesMissingCharacters) {
    TqxXML doc(true);
    doc.SetUnicode(false);
    doc.Append("p", QString::fromUtf8("zażółć 日"));
    EXPECT_EQ(doc.SaveToBytes(), QByteArray("<p>za\xBF\xF3\xB3\xE6 ?</p>"));
}

TEST(XmlWriter, StringAndFileTargets) {
    TqxXML doc;
    doc.Append("a", "1");
    const QString s = doc.SaveToString();
    ASSERT_FALSE(s.isEmpty());
    EXPECT_EQ(s.at(0), QChar(0xFEFF));
    EXPECT_TRUE(s.endsWith("<a>1</a>\r\n"));

    QTemporaryDir tmp;
    const QString deep = tmp.path() + "/x/y/z.xml";
    doc.SaveToFile(deep);
    QFile f(deep);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), doc.SaveToBytes());
    const QString deep2 = tmp.path() + "/q/z.xml";
    doc.SaveToFile_Buffered(deep2);
    QFile f2(deep2);
    ASSERT_TRUE(f2.open(QIODevice::ReadOnly));
    EXPECT_EQ(f2.readAll(), doc.SaveToBytes());

    // A folder that cannot be made: the file creation fails and raises.
    QFile blocker(tmp.path() + "/file");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_THROW(doc.SaveToFile(tmp.path() + "/file/sub/z.xml"), EqxXMLError);
    EXPECT_THROW(doc.SaveToFile_Buffered(tmp.path() + "/file/sub/z.xml"), EqxXMLError);
}

TEST(XmlWriter, StreamWriteErrorIsRaised) {
    TqxXML doc;
    for (int i = 0; i < 20000; ++i)
        doc.Append("item", qint64(i));
    FailingDevice dev(1000);
    EXPECT_THROW(doc.SaveToStream(&dev), EqxXMLError);
    EXPECT_EQ(dev.written.size(), 1000);
}

// A tree as deep as a document may be is written; a deeper one, built in memory, is refused before
// a byte is written (its indentation alone would grow with the square of the depth). Copying and
// freeing any depth uses no recursion.
TEST(XmlWriter, TreesDeeperThanTheLimitAreNotWritten) {
    auto build = [](TqxXML& doc, int depth) {
        TqxXMLNode* n = doc.MainNode();
        for (int i = 0; i < depth; ++i)
            n = n->Append("a");
        n->SetValue("x");
    };
    TqxXML ok(true);
    ok.SetUnicode(false);
    build(ok, kMaxXMLDepth);
    const QByteArray out = ok.SaveToBytes();
    EXPECT_EQ(out.size(), qsizetype(kMaxXMLDepth) * 7 + 1);
    EXPECT_EQ(out.indexOf("<a>x</a></a>"), qsizetype(kMaxXMLDepth - 1) * 3);

    for (int depth : {kMaxXMLDepth + 1, 1000000}) {
        TqxXML deep(true);
        build(deep, depth);
        FailingDevice dev(1 << 30);
        EXPECT_THROW(deep.SaveToStream(&dev), EqxXMLError) << depth;
        EXPECT_EQ(dev.written.size(), 0) << depth;
        if (depth > kMaxXMLDepth + 1) {
            TqxXMLNode copy;
            copy.Assign(*deep.MainNode());
            EXPECT_EQ(copy.Count(), 1);
        }
    }
}
