// Writer output checked byte for byte.
#include "xml/xml_document.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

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

namespace {

// The pieces of the piecewise examples: the head's own nodes, and the children written one by one
// into `list` (each a subtree: text, attributes, a nested level, an empty one left out, a comment,
// CDATA, and in the middle a long text that fills the writer's blocks).
void BuildPieceHead(TqxXML& doc) {
    doc.Append("about", nComment)->SetValue("pieces");
    doc.Append("ver", qint64(3));
}

std::vector<std::unique_ptr<TqxXMLNode>> BuildPieceItems(int count) {
    std::vector<std::unique_ptr<TqxXMLNode>> items;
    for (int i = 0; i < count; ++i) {
        auto item = std::make_unique<TqxXMLNode>(QString::number(i));
        switch (i % 5) {
        case 0:
            item->Attr().Append("typ", qint64(i));
            item->Append("t", QStringLiteral("a < b & \"c\" \u017C\u00F3\u0142w"));
            break;
        case 1:
            item->Append("empty"); // left out; the item around it stays
            break;
        case 2:
            item->Append("", nComment)->SetValue("note");
            item->Append("inner")->Append("deeper", qint64(-i));
            break;
        case 3:
            item->SetCData("raw ]]> text");
            item->SetValue("v");
            break;
        default:
            item->Append("long", QString(i == 4 ? 40000 : 3, QChar(u'x')));
            break;
        }
        items.push_back(std::move(item));
    }
    return items;
}

} // namespace

// A document written in pieces (the head, then an opened element around children written one at a
// time, one of them inside a nested open element) gives the bytes of the one tree holding every
// piece in place, in every output setting, to a device or kept.
TEST(XmlWriter, PiecesGiveTheBytesOfTheWholeTree) {
    struct Case {
        const char* name;
        std::function<void(TqxXML&)> set;
        bool withoutMark;
    };
    const Case cases[] = {
        {"utf-16", [](TqxXML&) {}, false},
        {"utf-16 without mark", [](TqxXML&) {}, true},
        {"single-byte", [](TqxXML& d) { d.SetUnicode(false); }, false},
        {"small output", [](TqxXML& d) {
             TqxXMLBuildConfig c = d.BuildConfig();
             c.FIndentStr.clear();
             c.FNewLineStr.clear();
             d.SetBuildConfig(c);
             d.SetUnicode(false);
         }, false},
        {"empty nodes kept, no info, own layout", [](TqxXML& d) {
             TqxXMLBuildConfig c = d.BuildConfig();
             c.FSaveEmptyNode = true;
             c.FSaveEmptyAttr = true;
             c.FAddInfoNode = false;
             c.FIndentStr = QStringLiteral("  ");
             c.FNewLineStr = QStringLiteral("\n");
             d.SetBuildConfig(c);
         }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int count = 2000;
        TqxXML whole;
        c.set(whole);
        BuildPieceHead(whole);
        TqxXMLNode* list = whole.Append("list");
        list->Attr().Append("n", qint64(count));
        list->SetValue("list text");
        TqxXMLNode* nested = nullptr;
        for (auto& item : BuildPieceItems(count)) {
            if (item->Name() == QStringLiteral("7"))
                nested = list->Append("nested");
            (nested ? nested : list)->Add(item.release());
            if (nested && nested->Count() == 2)
                nested = nullptr;
        }
        const QByteArray expected = whole.SaveToBytes(c.withoutMark);

        for (const bool toDevice : {false, true}) {
            SCOPED_TRACE(toDevice ? "device" : "kept");
            QByteArray onDevice;
            QBuffer buffer(&onDevice);
            buffer.open(QIODevice::WriteOnly);
            TqxXML head;
            c.set(head);
            BuildPieceHead(head);
            TqxXMLStreamWriter w(toDevice ? &buffer : nullptr, head.BuildConfig());
            head.WriteTo(w, c.withoutMark);
            TqxXMLNode open(QStringLiteral("list"));
            open.Attr().Append("n", qint64(count));
            open.SetValue("list text");
            w.Open(open);
            EXPECT_EQ(w.Depth(), 1);
            int inNested = 0;
            for (const auto& item : BuildPieceItems(count)) {
                if (item->Name() == QStringLiteral("7")) {
                    w.Open(TqxXMLNode(QStringLiteral("nested")));
                    inNested = 2;
                }
                w.Write(*item);
                if (inNested > 0 && --inNested == 0)
                    w.Close();
            }
            w.Finish(); // closes the list
            EXPECT_EQ(w.Depth(), 0);
            EXPECT_EQ(toDevice ? onDevice : w.TakeBytes(), expected);
        }
    }
}

// The depth limit holds for pieces as for a whole tree: a node that would lie deeper than
// kMaxXMLDepth is refused before any of it is written, and what was written before stays whole.
TEST(XmlWriter, PiecesDeeperThanTheLimitAreNotWritten) {
    TqxXML head(true);
    head.SetUnicode(false);
    TqxXMLStreamWriter w(nullptr, head.BuildConfig());
    head.WriteTo(w);
    for (int i = 1; i < kMaxXMLDepth; ++i)
        w.Open(TqxXMLNode(QStringLiteral("a")));
    TqxXMLNode leaf(QStringLiteral("b"));
    leaf.SetValue("x");
    w.Write(leaf); // at the limit itself
    TqxXMLNode parent(QStringLiteral("c"));
    parent.Append("d", QStringLiteral("y"));
    EXPECT_THROW(w.Write(parent), EqxXMLError);
    w.Open(TqxXMLNode(QStringLiteral("e")));
    EXPECT_THROW(w.Open(TqxXMLNode(QStringLiteral("f"))), EqxXMLError);
    EXPECT_THROW(w.Write(leaf), EqxXMLError);
    w.Close();
    EXPECT_THROW(w.Open(TqxXMLNode(QStringLiteral("g"), nComment)), EqxXMLError);
    w.Finish();
    EXPECT_THROW(w.Close(), EqxXMLError);

    // The same as the tree that holds what was accepted.
    TqxXML tree(true);
    tree.SetUnicode(false);
    TqxXMLNode* n = tree.MainNode();
    for (int i = 1; i < kMaxXMLDepth; ++i)
        n = n->Append("a");
    n->Append("b", QStringLiteral("x"));
    // An element opened is written whole even when no child came (a tree would leave it out).
    EXPECT_EQ(w.TakeBytes(), tree.SaveToBytes().replace("<b>x</b>", "<b>x</b><e></e>"));
}
