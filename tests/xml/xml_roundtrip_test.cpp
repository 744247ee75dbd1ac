// Writer -> parser round trips in both encodings, and a differential test against pugixml over a
// small corpus of well-formed files.
#include "xml/xml_document.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include "test_util.h"

using namespace zk::xml;

namespace {

// Everything the round trip must keep: kind, name, raw value (comments: decoded text), attributes
// in order, CDATA.
QString Shape(const TqxXMLNode* n, int depth = 0) {
    // Each child adds one line: its indent, numeric kind, name, value and attributes, followed by
    // the lines of its own subtree. Two trees with equal output can therefore be compared line by
    // line.
    QString out;
    for (const auto& c : n->Children()) {
        out += QString(depth, ' ') + QString::number(int(c->NodeType())) + "|" + c->Name() + "|" +
               (c->NodeType() == nComment ? c->Value() : c->ValueRAW());
        for (int i = 0; i < c->Attr().Count(); ++i)
            out += " @" + c->Attr().AttrByIndex(i)->Name() + "=" + c->Attr().AttrByIndex(i)->ValueRAW();
        out += " cdata=" + c->CData() + "\n" + Shape(c.get(), depth + 1);
    }
    return out;
}

QString RandomText(QRandomGenerator& rng, bool ansiOnly, bool forValue) {
    static const QString pool =
        QString::fromUtf8("abcXYZ019 &<>\"'\t\n\r;#zażółćĄŚ") + QChar(0x4E2D) + QChar(0x1);
    // The length runs from 1 to 12, because bounded(12) yields 0 to 11.
    const int len = 1 + rng.bounded(12);
    QString s;
    while (s.size() < len) {
        // With ansiOnly the bound leaves out the pool's last two characters, U+4E2D and U+0001, so
        // neither can be drawn.
        QChar c = pool.at(rng.bounded(int(pool.size()) - (ansiOnly ? 2 : 0)));
        s += c;
    }
    if (forValue) { // the parser trims blanks at the ends of element text
        while (!s.isEmpty() && s.front() == QLatin1Char(' '))
            s.remove(0, 1);
        while (!s.isEmpty() && s.back() == QLatin1Char(' '))
            s.chop(1);
        // A value made only of blanks trims to nothing, so "v" is used to keep the value
        // non-empty.
        if (s.isEmpty())
            s = "v";
    }
    return s;
}

void Grow(TqxXMLNode* n, QRandomGenerator& rng, bool ansiOnly, int depth) {
    // Nodes deeper than 4 get no children and the rest get 0 to 4, which keeps each random tree
    // small.
    const int kids = depth > 4 ? 0 : rng.bounded(5);
    for (int i = 0; i < kids; ++i) {
        // Kind 0 (one draw in ten) makes a comment, kind 1 an element with CDATA, and any other
        // kind a plain element.
        const int kind = rng.bounded(10);
        // One name in three is just the loop index, so a name can start with a digit. Unicode runs
        // also append a non-ASCII letter.
        const QString name =
            (rng.bounded(3) == 0 ? QString::number(i) : "n" + QString::number(rng.bounded(100))) +
            (ansiOnly ? "" : QString::fromUtf8("ż"));
        if (kind == 0) {
            // A comment's name is never written and its text is written decoded.
            n->Append(QString(), nComment)->SetValue(QString::fromUtf8("note ż\t<%1>").arg(i));
            continue;
        }
        TqxXMLNode* c = n->Append(name);
        const int attrs = rng.bounded(4);
        for (int a = 0; a < attrs; ++a)
            c->Attr().Append("a" + QString::number(a), RandomText(rng, ansiOnly, false));
        if (kind == 1)
            c->SetCData(RandomText(rng, ansiOnly, false).remove("]]>") + "x");
        Grow(c, rng, ansiOnly, depth + 1);
        // A value is forced whenever the element would otherwise hold nothing. With default
        // settings the writer drops such an element, and the shapes would then differ.
        if (rng.bounded(2) || (c->Count() == 0 && attrs == 0 && c->CData().isEmpty()))
            c->SetValue(RandomText(rng, ansiOnly, true));
    }
}

} // namespace

TEST(XmlRoundTrip, WrittenTreesReadBackUnchanged) {
    for (bool unicode : {false, true}) {
        // Fixed seeds make any failure reproducible, and the trace names the encoding and seed.
        for (quint32 seed = 1; seed <= 40; ++seed) {
            SCOPED_TRACE(testing::Message() << "unicode " << unicode << " seed " << seed);
            QRandomGenerator rng(seed);
            TqxXML doc;
            doc.SetUnicode(unicode);
            Grow(doc.MainNode(), rng, !unicode, 0);
            const QByteArray bytes = doc.SaveToBytes();
            TqxXML back;
            ASSERT_TRUE(back.LoadFromBuf(bytes));
            const QStringList got = Shape(back.MainNode()).split('\n'),
                              want = Shape(doc.MainNode()).split('\n');
            // QStringList::value gives an empty string past the end, so one tree having more lines
            // than the other also counts as a difference. Only the first differing line is
            // reported.
            for (qsizetype i = 0; i < std::max(got.size(), want.size()); ++i)
                if (got.value(i) != want.value(i)) {
                    ADD_FAILURE() << "line " << i << "\n got: " << got.value(i).toStdString()
                                  << "\nwant: " << want.value(i).toStdString();
                    break;
                }
            // And the parsed tree writes the same bytes again.
            back.SetUnicode(unicode);
            EXPECT_EQ(back.SaveToBytes(), bytes);
        }
    }
}

TEST(XmlRoundTrip, SmallOutputAndStrings) {
    TqxXML doc(true);
    // The value mixes a tab, markup characters and both quote kinds, so escaping must survive the
    // string round trip.
    doc.Append("r")->Append("x", QString::fromUtf8("ł\t<\"'>"))->Attr().Append("k", "a b");
    TqxXML back;
    ASSERT_TRUE(back.LoadFromString(doc.SaveToString()));
    EXPECT_EQ(Shape(back.MainNode()), Shape(doc.MainNode()));
}

namespace {

// Any code unit up to 0x20 counts as blank, so "\t a\r\n" becomes "a".
QString Trimmed(const QString& s) {
    qsizetype b = 0, e = s.size();
    while (b < e && s[b].unicode() <= 0x20)
        ++b;
    while (e > b && s[e - 1].unicode() <= 0x20)
        --e;
    return s.mid(b, e - b);
}

// Compares one of our nodes with pugixml's, apart from the documented differences: our element
// text is trimmed and stored escaped (compared decoded), a CDATA section is the element's CDATA
// text, comments are trimmed, document type declarations are our own kind of node.
void Compare(const TqxXMLNode* ours, const pugi::xml_node& ref, const QString& path) {
    QString text, cdata;
    std::vector<pugi::xml_node> refKids;
    // Pugixml's text pieces are trimmed and joined to match our single element text. Kinds not
    // listed, such as a doctype, are ignored.
    for (pugi::xml_node c : ref.children()) {
        switch (c.type()) {
        case pugi::node_pcdata:
            text += Trimmed(QString::fromUtf8(c.value()));
            break;
        case pugi::node_cdata:
            // When there are several CDATA sections, only the last one is kept.
            cdata = QString::fromUtf8(c.value());
            break;
        case pugi::node_element:
        case pugi::node_comment:
        case pugi::node_pi:
        case pugi::node_declaration:
            refKids.push_back(c);
            break;
        default:
            break;
        }
    }
    // The document node has no value or attributes, so only elements are checked here.
    if (ref.type() == pugi::node_element) {
        EXPECT_EQ(ours->Value(), text) << path.toStdString();
        EXPECT_EQ(ours->CData(), cdata) << path.toStdString();
        std::vector<std::pair<QString, QString>> refAttrs, ourAttrs;
        for (pugi::xml_attribute a : ref.attributes())
            refAttrs.emplace_back(QString::fromUtf8(a.name()), QString::fromUtf8(a.value()));
        for (int i = 0; i < ours->Attr().Count(); ++i)
            ourAttrs.emplace_back(ours->Attr().AttrByIndex(i)->Name(), ours->Attr().AttrByIndex(i)->Value());
        // Attributes are compared as ordered lists, so a change in order fails.
        EXPECT_EQ(ourAttrs, refAttrs) << path.toStdString();
    }
    std::vector<const TqxXMLNode*> ourKids;
    for (const auto& c : ours->Children())
        if (c->NodeType() != nSpecEx)
            ourKids.push_back(c.get());
    // ASSERT ends this call on a count mismatch, which keeps refKids[i] below in range.
    ASSERT_EQ(ourKids.size(), refKids.size()) << path.toStdString();
    for (size_t i = 0; i < ourKids.size(); ++i) {
        const TqxXMLNode* o = ourKids[i];
        const pugi::xml_node r = refKids[i];
        const QString sub = path + "/" + o->Name();
        switch (r.type()) {
        case pugi::node_element:
            EXPECT_EQ(o->NodeType(), nNormal) << sub.toStdString();
            break;
        case pugi::node_comment:
            EXPECT_EQ(o->NodeType(), nComment) << sub.toStdString();
            EXPECT_EQ(o->ValueRAW(), Trimmed(QString::fromUtf8(r.value()))) << sub.toStdString();
            // A comment has no name or children to check, so the loop moves on.
            continue;
        default: // processing instructions and the declaration
            EXPECT_EQ(o->NodeType(), nSpec) << sub.toStdString();
            break;
        }
        EXPECT_EQ(o->Name(), QString::fromUtf8(r.name())) << sub.toStdString();
        // Our attributes are rebuilt as name="value" joined by single spaces. For example, a=1 and
        // b=2 give a="1" b="2".
        if (r.type() == pugi::node_pi) {
            // pugixml keeps a PI's content as one text; ours are its attributes.
            QStringList parts;
            for (int a = 0; a < o->Attr().Count(); ++a)
                parts << o->Attr().AttrByIndex(a)->Name() + "=\"" + o->Attr().AttrByIndex(a)->ValueRAW() +
                             "\"";
            EXPECT_EQ(parts.join(' '), QString::fromUtf8(r.value())) << sub.toStdString();
            continue;
        }
        // Elements and the declaration recurse, and the path grows by each name for the failure
        // message.
        Compare(o, r, sub);
    }
}

} // namespace

TEST(XmlRoundTrip, SameTreeAsPugixmlOverTheCorpus) {
    const QDir dir(QStringLiteral(ZK_TEST_DATA_DIR "/corpus"));
    // Sorting by name gives a stable order.
    const QStringList files = dir.entryList({"*.xml"}, QDir::Files, QDir::Name);
    ASSERT_FALSE(files.isEmpty());
    for (const QString& f : files) {
        SCOPED_TRACE(f.toStdString());
        TqxXML ours;
        ASSERT_TRUE(ours.LoadFromFile(dir.filePath(f)));
        pugi::xml_document ref;
        // Clearing parse_eol leaves line endings as found. Comments, processing instructions and
        // the declaration are enabled so they appear as nodes that match ours.
        ASSERT_TRUE(ref.load_file(dir.filePath(f).toLocal8Bit().constData(),
                                  (pugi::parse_default & ~pugi::parse_eol) | pugi::parse_comments |
                                      pugi::parse_pi | pugi::parse_declaration));
        Compare(ours.MainNode(), ref, QString());
    }
}
