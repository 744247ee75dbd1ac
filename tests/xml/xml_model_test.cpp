// Document model: lookups, creation, editing, escaping and typed values.
#include "xml/xml_document.h"

#include <QLocale>

#include <gtest/gtest.h>

#include "test_util.h"

using namespace zk::xml;
using namespace zk::xml::test;

TEST(XmlModel, NodeLookupsIgnoreCaseAndCountOccurrences) {
    TqxXMLNode n;
    n.Append("item", "1");
    n.Append("xml", nNormal);
    n.Append("xml", nSpec);
    EXPECT_EQ(n.NodeByName("ITEM", false, nNormal, false)->Value(), "1");
    // The number counts same-named children from zero, so 1 asks for a second "item"; there is
    // none, and with creation off nothing is added.
    EXPECT_EQ(n.NodeByName("item", 1u, false), nullptr);
    // With creation and one such child: exactly one new child, whatever the number.
    TqxXMLNode* second = n.NodeByName("item", 5u, true);
    EXPECT_EQ(n.Count(), 4);
    EXPECT_EQ(n.NodeByName("Item", 1u, false), second);
    // With the second argument true the type narrows the match, so the nSpec child at index 2 is
    // returned rather than the nNormal one before it.
    EXPECT_EQ(n.NodeByName("xml", true, nSpec, true), n.NodeByIndex(2));
    // With the second argument false the passed type does not filter, and the first "xml" child,
    // the nNormal one at index 1, wins.
    EXPECT_EQ(n.NodeByName("xml", false, nSpec, false), n.NodeByIndex(1));
    EXPECT_EQ(n.FindIndex(n.NodeByIndex(3)), 3);
    TqxXMLNode stranger;
    // A node that is not a direct child gives -1 rather than an index.
    EXPECT_EQ(n.FindIndex(&stranger), -1);
    // Unicode names: full upper-case mapping.
    n.Append(QString::fromUtf8("Żółw"));
    EXPECT_NE(n.NodeByName(QString::fromUtf8("żÓŁW"), false), nullptr);
    // Indexes past the end or below zero return null instead of failing.
    EXPECT_EQ(n.NodeByIndex(99), nullptr);
    EXPECT_EQ(n.NodeByIndex(-1), nullptr);
}

TEST(XmlModel, NodeByPath) {
    TqxXML doc;
    // Backslash separates names and ">N" picks the N-th same-named child, counted from zero;
    // without creation nothing is added to the empty document.
    EXPECT_EQ(doc.NodeByPath("a\\b>2\\c", false), nullptr);
    EXPECT_EQ(doc.Count(), 0);
    TqxXMLNode* c = doc.NodeByPath("a\\b>2\\c", true);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->Name(), "c");
    EXPECT_EQ(doc.Count(), 1);
    // Creating "b>2" under a new "a" made just one "b", as NodeByName does when asked for a
    // missing occurrence.
    EXPECT_EQ(Names(doc.NodeByIndex(0)), QStringList{"b"});
    EXPECT_EQ(doc.NodeByPath("A\\B\\C\\", false), c); // trailing separator ignored, number 0
    TqxXMLNode* a = doc.NodeByIndex(0);
    a->Append("b");
    a->Append("b")->Append("z");
    // After two more appends "a" holds b, b, b, and ">2" selects the third one, the one holding
    // "z".
    EXPECT_EQ(doc.NodeByPath("a\\b>2\\z", false), a->NodeByIndex(2)->NodeByIndex(0));
    EXPECT_EQ(doc.NodeByPath("a\\b>x\\c", false), c); // a number that does not parse is 0
    EXPECT_EQ(doc.NodeByPath("\\a", false), nullptr); // leading separator: an empty first name
}

TEST(XmlModel, NodeByAttrAndFindNode) {
    TqxXMLNode n;
    // Two attribute names but only one value: nothing is found or created even with creation on.
    EXPECT_EQ(n.NodeByAttr("a", {"x", "y"}, {"1"}, true), nullptr);
    EXPECT_EQ(n.Count(), 0);
    TqxXMLNode* made = n.NodeByAttr("a", {"x", "y", "x"}, {"1", "v", "2"}, true);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Attr().Count(), 2);
    EXPECT_EQ(made->Attr().AttrValueDf("x", ""), "2"); // a name given twice keeps the later value
    // Node name, attribute name and attribute value are all matched without regard to case.
    EXPECT_EQ(n.NodeByAttr("A", {"Y"}, {"V"}, false), made);
    // A differing value makes no match, and with creation off nothing is added.
    EXPECT_EQ(n.NodeByAttr("a", {"y"}, {"w"}, false), nullptr);
    // Empty name and value lists match the first child with the node name.
    EXPECT_EQ(n.NodeByAttr("a", {}, {}, false), made);

    // FindNode checks a whole level before descending into its first child.
    TqxXMLNode root;
    TqxXMLNode* l1 = root.Append("l1");
    l1->Append("t")->Attr().Append("k", "deep");
    TqxXMLNode* l1b = root.Append("l1b");
    TqxXMLNode* shallow = l1b->Append("t");
    shallow->Attr().Append("k", "x");
    // With the last argument false only direct children are searched, and "t" sits one level
    // lower.
    EXPECT_EQ(root.FindNode("t", {}, {}, false), nullptr);
    EXPECT_EQ(root.FindNode("t", {}, {}, true), l1->NodeByIndex(0));
    // The value "X" matches the stored "x", so case is ignored here too.
    EXPECT_EQ(root.FindNode("t", {"k"}, {"X"}, true), shallow);
    // A name with no value to compare against matches nothing.
    EXPECT_EQ(root.FindNode("t", {"k"}, {}, true), nullptr);
}

TEST(XmlModel, EditingChildren) {
    TqxXMLNode n;
    for (const char* s : {"a", "b", "c", "d"})
        n.Append(s);
    n.Append("a");
    // Only the first child matching "A" is removed; the later "a" at the end stays.
    n.DeleteByName("A");
    EXPECT_EQ(Names(&n), QStringList({"b", "c", "d", "a"}));
    TqxXMLNode* last = n.NodeByIndex(3);
    // Count() is one past the last index, so this move is ignored.
    n.MoveToIndex(last, n.Count()); // out of range: nothing
    TqxXMLNode stranger;
    // A node that is not a child is not moved and not inserted.
    n.MoveToIndex(&stranger, 0);
    EXPECT_EQ(Names(&n), QStringList({"b", "c", "d", "a"}));
    n.MoveToIndex(last, 0);
    EXPECT_EQ(Names(&n), QStringList({"a", "b", "c", "d"}));
    // The node ends at index 2 of the resulting list: b c a d.
    n.MoveToIndex(n.NodeByIndex(0), 2);
    EXPECT_EQ(Names(&n), QStringList({"b", "c", "a", "d"}));
    n.Exchange(0, 3);
    // Only indexes inside the list are swapped; index 9 makes this call do nothing.
    n.Exchange(0, 9);
    EXPECT_EQ(Names(&n), QStringList({"d", "c", "a", "b"}));
    // An index past the end deletes nothing; Delete(1) then removes "c".
    n.Delete(9);
    n.Delete(1);
    EXPECT_EQ(Names(&n), QStringList({"d", "a", "b"}));
    // Add appends an already built node at the end and keeps its type.
    n.Add(new TqxXMLNode("own", nComment));
    EXPECT_EQ(n.NodeByIndex(3)->NodeType(), nComment);
}

TEST(XmlModel, ClearKeepsIdentityAndAssignCopiesDeeply) {
    TqxXMLNode n("keep", nSpecEx);
    n.SetCData("cd");
    n.SetValue("v");
    n.SetHasEndTag(true);
    n.ByteStream().Write("bytes");
    n.Attr().Append("a", "1");
    n.Append("child")->Append("grand", "g");

    TqxXMLNode copy;
    copy.Assign(n);
    // The original's grandchild changes after the copy; the copy's "grand" still reads "g", so
    // Assign copies the whole subtree.
    n.NodeByIndex(0)->NodeByIndex(0)->SetValue("changed");
    EXPECT_EQ(copy.Name(), "keep");
    EXPECT_EQ(copy.NodeType(), nSpecEx);
    EXPECT_EQ(copy.ValueRAW(), "v");
    EXPECT_EQ(copy.CData(), "cd");
    EXPECT_TRUE(copy.HasEndTag());
    EXPECT_EQ(copy.ByteStream().Data(), "bytes");
    EXPECT_EQ(copy.Attr().AttrValueDf("a", ""), "1");
    EXPECT_EQ(copy.NodeByPath("child\\grand", false)->Value(), "g");

    // Clear drops children, value and attributes but keeps name, type, CDATA, byte stream and the
    // end-tag flag, as checked below.
    n.Clear();
    EXPECT_EQ(n.Count(), 0);
    EXPECT_EQ(n.ValueRAW(), "");
    EXPECT_EQ(n.Attr().Count(), 0);
    EXPECT_EQ(n.Name(), "keep");
    EXPECT_EQ(n.NodeType(), nSpecEx);
    EXPECT_EQ(n.CData(), "cd");
    EXPECT_EQ(n.ByteStream().Data(), "bytes");
    EXPECT_TRUE(n.HasEndTag());

    // Assigning a node from its own subtree.
    TqxXMLNode* child = copy.NodeByIndex(0);
    // The source is a child of the target itself; the target afterwards carries that child's name
    // and its "grand" child.
    copy.Assign(*child);
    EXPECT_EQ(copy.Name(), "child");
    EXPECT_EQ(copy.NodeValueDf("grand", ""), "g");
}

TEST(XmlModel, Attributes) {
    TqxXMLAttrs a;
    a.Append("x", "1");
    a.Append("X", true);
    a.Append("y");
    // Occurrences count from zero and ignore case, so "X" is occurrence 1 of "x".
    EXPECT_EQ(a.FindIndex("x", 1), 1);
    EXPECT_EQ(a.FindIndex("x", 2), -1);
    // A boolean appended as true is stored as the text "T".
    EXPECT_EQ(a.AttrByName("X", 1u, false)->ValueRAW(), "T");
    // Creation adds one "z" whatever the occurrence asked for, giving four attributes.
    EXPECT_EQ(a.AttrByName("z", 3u, true)->Name(), "z");
    EXPECT_EQ(a.Count(), 4);
    EXPECT_EQ(a.AttrByIndex(4), nullptr);
    EXPECT_EQ(a.AttrValueDf("missing", qint64(7)), 7);
    EXPECT_EQ(a.AttrValueDf("missing", "df"), "df");
    // An attribute that exists returns its value even when that value is empty; the default is
    // used only when the name is missing.
    EXPECT_EQ(a.AttrValueDf("y", "df"), ""); // exists: its (empty) value
    EXPECT_TRUE(a.AttrValueDf("x", false));
    TqxXMLAttr* second = a.AttrByIndex(1);
    TqxXMLAttr* last = a.AttrByIndex(3);
    // DeleteByName removes the first case-insensitive match, the "x" holding "1".
    a.DeleteByName("X");
    EXPECT_EQ(a.Count(), 3);
    EXPECT_TRUE(a.AttrByIndex(0)->ValueBool());
    EXPECT_EQ(a.AttrByIndex(0), second); // the others keep their objects and order
    EXPECT_EQ(a.AttrByIndex(2), last);
    // Removing "y" at index 1 moves "z" down to index 1.
    a.Delete(1);
    EXPECT_EQ(a.AttrByIndex(1), last);
    TqxXMLAttrs b;
    b.Assign(a);
    // b was filled by Assign before this change and keeps "T", so the attributes were copied and
    // are not shared.
    a.AttrByIndex(0)->SetValue("changed");
    EXPECT_EQ(b.AttrByIndex(0)->ValueRAW(), "T");
    EXPECT_EQ(b.Count(), 2);
    EXPECT_EQ(b["z"], b.AttrByIndex(1));
    TqxXMLAttr made("n", "<&>");
    // The constructor escapes the value it is given.
    EXPECT_EQ(made.ValueRAW(), "&lt;&amp;&gt;");
}

TEST(XmlModel, EscapingRoundTripsAndKnowsOnlyItsReferences) {
    TqxXMLNode n;
    n.SetValue("a<b & 'c'");
    // SetValue escapes markup characters and apostrophes; Value returns the plain text.
    EXPECT_EQ(n.ValueRAW(), "a&lt;b &amp; &apos;c&apos;");
    EXPECT_EQ(n.Value(), "a<b & 'c'");
    n.SetValue("tab\there\r\nq\"");
    // Tab, CR and LF become numeric references and the double quote a named one.
    EXPECT_EQ(n.ValueRAW(), "tab&#9;here&#13;&#10;q&quot;");
    EXPECT_EQ(n.Value(), "tab\there\r\nq\"");
    struct {
        const char* raw;
        const char* decoded;
    } cases[] = {
        {"&amp;apos;", "&apos;"}, {"&#65;", "&#65;"}, {"&AMP;", "&"},       {"&Lt;&gT;", "<>"},
        {"&#x41;", "&#x41;"},     {"&#09;", "&#09;"}, {"&#31;", "\x1f"},    {"&#32;", "&#32;"},
        {"&nbsp;", "&nbsp;"},     {"&#1", "&#1"},     {"&amp;#9;", "&#9;"}, {"a&", "a&"},
    };
    // Decoding is a single pass: named references in any case and the numeric forms tested for
    // control characters are decoded, while unknown names, hex, zero-padded or unterminated forms
    // and a lone "&" stay as written.
    for (const auto& c : cases) {
        n.SetValueRAW(c.raw);
        EXPECT_EQ(n.Value(), QString(c.decoded)) << c.raw;
    }
    // NUL and non-ASCII characters pass through the encoder unchanged.
    EXPECT_EQ(EncodeXMLText(QString(QChar(0)) + QString::fromUtf8("ż")),
              QString(QChar(0)) + QString::fromUtf8("ż"));
}

TEST(XmlModel, TypedValues) {
    TqxXMLNode n;
    struct {
        const char* text;
        bool df;
        bool expected;
    } bools[] = {{"true", false, true}, {"1", false, true},     {"T", false, true},
                 {"f", true, false},    {"FALSE", true, false}, {"0", true, false},
                 {" T", false, false},  {"yes", true, true},    {"", true, true}};
    // true, 1 and T read as true, and f, FALSE and 0 as false, in any case; " T" with its leading
    // space, "yes" and "" give the default.
    for (const auto& b : bools) {
        n.SetValueRAW(b.text);
        EXPECT_EQ(n.ValueDf(b.df), b.expected) << b.text;
    }
    n.SetValueBool(true);
    EXPECT_EQ(n.ValueRAW(), "T");
    n.SetValueBool(false);
    EXPECT_EQ(n.ValueRAW(), "F");

    struct {
        const char* text;
        qint64 expected;
    } ints[] = {{"-5", -5},
                {"4294967296", 4294967296LL},
                {"12x", 99},
                {"", 99},
                {"+3", 3},
                {"9223372036854775807", 9223372036854775807LL},
                {"9223372036854775808", 99},
                {"-9223372036854775808", qint64(-9223372036854775807LL - 1)},
                {" 1", 99},
                {"-", 99}};
    // Whole signed 64-bit range with an optional "+"; trailing text, a leading space, a lone sign,
    // empty text or a value one past the maximum give the default 99.
    for (const auto& i : ints) {
        n.SetValueRAW(i.text);
        EXPECT_EQ(n.GetValueIntDf(99), i.expected) << i.text;
    }
    n.SetValueInt(-42);
    EXPECT_EQ(n.ValueRAW(), "-42");
    EXPECT_EQ(n.ValueInt(), -42);

    // Both point and comma are taken as the decimal separator when reading.
    for (const char* s : {"2.5", "2,5"}) {
        n.SetValueRAW(s);
        EXPECT_DOUBLE_EQ(n.ValueExt(), 2.5) << s;
    }
    // Incomplete exponents, doubled signs, inf and nan give the default.
    for (const char* s : {"", "x", "1e", "--1", "1.2.3x", "inf", "nan"}) {
        n.SetValueRAW(s);
        EXPECT_DOUBLE_EQ(n.GetValueExtDf(-1.0), -1.0) << s;
    }
    n.SetValueRAW("-1.5E3");
    EXPECT_DOUBLE_EQ(n.ValueExt(), -1500);
    {
        // SetValueExt writes with the current locale's separator, here a comma.
        LocaleGuard pl(QLocale(QLocale::Polish, QLocale::Poland));
        n.SetValueExt(2.5);
        EXPECT_EQ(n.ValueRAW(), "2,5");
        EXPECT_DOUBLE_EQ(n.ValueExt(), 2.5);
        // 0.1 + 0.2 is 0.30000000000000004; rounded to 15 significant digits it is
        // 0.300000000000000, written as "0,3".
        n.SetValueExt(0.1 + 0.2);
        EXPECT_EQ(n.ValueRAW(), "0,3"); // up to 15 significant digits
    }
    {
        // In the C locale a point is written, yet a comma is still accepted on reading.
        LocaleGuard c(QLocale::c());
        n.SetValueExt(2.5);
        EXPECT_EQ(n.ValueRAW(), "2.5");
        n.SetValueRAW("2,5");
        EXPECT_DOUBLE_EQ(n.ValueExt(), 2.5);
    }
}

TEST(XmlModel, ReadersWithDefaultsNeverCreate) {
    TqxXML doc;
    TqxXMLNode* r = doc.GetByName("r");
    r->Append("n", qint64(3));
    r->Append("s", "a&b");
    // NodeValueDf matches names ignoring case and returns the type of its default: integer 3 here,
    // unescaped text for "s".
    EXPECT_EQ(r->NodeValueDf("N", 0), 3);
    EXPECT_EQ(r->NodeValueDf("s", ""), "a&b");
    EXPECT_EQ(r->NodeValueDf("none", "df"), "df");
    EXPECT_DOUBLE_EQ(r->NodeValueDf("none", 1.5), 1.5);
    EXPECT_TRUE(r->NodeValueDf("none", true));
    // None of the default reads added a child.
    EXPECT_EQ(r->Count(), 2);
    EXPECT_EQ(doc.Count(), 1);
    // Reads through ByName/GetByName create.
    EXPECT_EQ(r->ByName("new")->Count(), 0);
    EXPECT_EQ(r->Count(), 3);
    // InfoNode adds a missing declaration as an nSpec node after the existing "r".
    EXPECT_EQ(doc.InfoNode("encoding")->Value(), "");
    EXPECT_EQ(doc.Count(), 2);
    EXPECT_EQ(doc.NodeByIndex(1)->NodeType(), nSpec);
    // AddInfoNode returns the declaration node that already exists at index 1.
    EXPECT_EQ(doc.AddInfoNode(), doc.NodeByIndex(1));
}
