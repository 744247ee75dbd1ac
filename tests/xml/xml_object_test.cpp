// Published properties of objects to and from nodes.
#include "xml/xml_document.h"
#include "xml/xml_object.h"

#include <QLocale>
#include <QRect>

#include <gtest/gtest.h>

#include "test_util.h"

using namespace zk::xml;
using namespace zk::xml::test;

// A single int property, used as the object stored under Sample's Child property.
class Inner : public QObject {
    Q_OBJECT
    Q_PROPERTY(int Depth MEMBER Depth)
public:
    int Depth = 0;
};

// Holds one property of each kind the object writer is tested with: numbers, bool, enum, flags,
// chars, strings, bytes, variant, string list, object pointer and a rect that the writer leaves
// out.
class Sample : public QObject {
    Q_OBJECT
public:
    enum Color { clRed, clGreen, clBlue };
    Q_ENUM(Color)
    enum Opt { a = 1, b = 2, c = 4, big = 0x40000000 };
    Q_DECLARE_FLAGS(Opts, Opt)
    Q_FLAG(Opts)

    Q_PROPERTY(int Width MEMBER Width)
    Q_PROPERTY(bool Visible MEMBER Visible)
    Q_PROPERTY(Color Colour MEMBER Colour)
    Q_PROPERTY(Opts Options READ options WRITE setOptions)
    Q_PROPERTY(double Ratio MEMBER Ratio)
    Q_PROPERTY(float Small MEMBER Small)
    Q_PROPERTY(qint64 Big MEMBER Big)
    Q_PROPERTY(uint Count MEMBER Count)
    Q_PROPERTY(QChar Letter MEMBER Letter)
    Q_PROPERTY(QString Caption MEMBER Caption)
    Q_PROPERTY(QByteArray Ansi MEMBER Ansi)
    Q_PROPERTY(QVariant Any MEMBER Any)
    Q_PROPERTY(QStringList Lines MEMBER Lines)
    Q_PROPERTY(QObject* Child MEMBER Child)
    Q_PROPERTY(QRect Skipped MEMBER Skipped)

public:
    int Width = 0;
    bool Visible = false;
    Color Colour = clRed;
    Opts Options;
    Opts options() const { return Options; }
    void setOptions(Opts o) { Options = o; }
    double Ratio = 0;
    float Small = 0;
    qint64 Big = 0;
    uint Count = 0;
    QChar Letter;
    QString Caption;
    QByteArray Ansi;
    QVariant Any;
    QStringList Lines;
    QObject* Child = nullptr;
    QRect Skipped;
};
Q_DECLARE_OPERATORS_FOR_FLAGS(Sample::Opts)

// Writes its own value besides (or instead of) its properties.
class SelfStoring : public TqxXMLStorageObject {
    Q_OBJECT
    Q_PROPERTY(int Prop MEMBER Prop)
public:
    int Prop = 5;
    bool props = true;
    QString own = "mine";
    bool StorePropertiesInXML() override { return props; }
    void SaveToXMLNode(TqxXMLNode* Node) override { Node->NodeByName("Own", true)->SetValue(own); }
    void LoadFromXMLNode(TqxXMLNode* Node) override { own = Node->NodeValueDf("Own", "?"); }
};

TEST(XmlObject, WritesOneChildPerPropertyInheritedFirst) {
    Sample s;
    s.Width = 120;
    s.Visible = true;
    TqxXMLNode n;
    n.WriteObject(&s);
    EXPECT_EQ(n.NodeValueDf("Width", ""), "120");
    // A bool property is written as "True", not the "T" used by SetValueBool.
    EXPECT_EQ(n.NodeValueDf("Visible", ""), "True");
    // objectName, inherited from QObject, comes first, then the properties in declaration order;
    // Skipped is missing.
    EXPECT_EQ(Names(&n), QStringList({"objectName", "Width", "Visible", "Colour", "Options", "Ratio", "Small",
                                      "Big", "Count", "Letter", "Caption", "Ansi", "Any", "Lines", "Child"}));
    // Writing again replaces in place and keeps other children.
    n.Append("other", "x");
    s.Width = 7;
    n.WriteObject(&s);
    EXPECT_EQ(n.NodeValueDf("Width", ""), "7");
    // The 15 property children are replaced in place, plus the unrelated "other": 16.
    EXPECT_EQ(n.Count(), 16);
    // A null object leaves the node as it is.
    n.WriteObject(nullptr);
    EXPECT_EQ(n.Count(), 16);
}

TEST(XmlObject, SetsAndEnumerations) {
    Sample s;
    s.Options = Sample::a | Sample::c;
    TqxXMLNode n;
    n.WriteObject(&s);
    // A flag set is written as a bracketed, comma-separated list of its member names; an empty set
    // gives "[]".
    EXPECT_EQ(n.NodeValueDf("Options", ""), "[a,c]");
    s.Options = {};
    n.WriteObject(&s);
    EXPECT_EQ(n.NodeValueDf("Options", ""), "[]");

    struct {
        const char* text;
        Sample::Opts expected;
    } sets[] = {{" [ A , c , ] ", Sample::a | Sample::c},
                {"[]", {}},
                {"b,zz c", Sample::b | Sample::c},
                {"BIG", Sample::big}};
    for (const auto& c : sets) {
        s.Options = Sample::b | Sample::big; // members not named are cleared
        n.NodeByName("Options", true)->SetValue(c.text);
        n.ReadObject(&s);
        EXPECT_EQ(int(s.Options), int(c.expected)) << c.text;
    }

    s.Colour = Sample::clRed;
    // Enumerator names match without regard to case; an unknown name leaves the value unchanged.
    n.NodeByName("Colour", true)->SetValue("CLBLUE");
    n.ReadObject(&s);
    EXPECT_EQ(s.Colour, Sample::clBlue);
    n.NodeByName("Colour", true)->SetValue("clPurple");
    n.ReadObject(&s);
    EXPECT_EQ(s.Colour, Sample::clBlue);
    n.NodeByName("Visible", true)->SetValue("tRUE");
    n.ReadObject(&s);
    EXPECT_TRUE(s.Visible);
    n.NodeByName("Visible", true)->SetValue("yes");
    n.ReadObject(&s);
    EXPECT_TRUE(s.Visible);
    s.Width = 9;
    n.NodeByName("Width", true)->SetValue("x");
    n.ReadObject(&s);
    // An integer property whose text is no number is set to 0, with no exception.
    EXPECT_EQ(s.Width, 0);
}

TEST(XmlObject, FloatsUseThePointInEveryLocale) {
    Sample s;
    s.Ratio = 1.5;
    s.Small = 0.1f;
    TqxXMLNode n;
    {
        LocaleGuard pl(QLocale(QLocale::Polish, QLocale::Poland));
        n.WriteObject(&s);
        // Floats are written with a point even under a comma locale.
        EXPECT_EQ(n.NodeValueDf("Ratio", ""), "1.5");
        EXPECT_EQ(n.NodeValueDf("Small", ""), "0.1");
        Sample r;
        n.ReadObject(&r);
        EXPECT_DOUBLE_EQ(r.Ratio, 1.5);
        EXPECT_FLOAT_EQ(r.Small, 0.1f);
    }
    {
        LocaleGuard c(QLocale::c());
        Sample r;
        n.ReadObject(&r);
        EXPECT_DOUBLE_EQ(r.Ratio, 1.5);
    }
    // A text that is no number stops the read; properties before it keep their new values.
    n.NodeByName("Ratio", true)->SetValue("abc");
    n.NodeByName("Width", true)->SetValue("3");
    n.NodeByName("Big", true)->SetValue("5");
    Sample r;
    // Width comes before Ratio in declaration order and Big after it, which is why one changed and
    // the other did not.
    EXPECT_THROW(n.ReadObject(&r), EConvertError);
    EXPECT_EQ(r.Width, 3);
    EXPECT_EQ(r.Big, 0);
}

TEST(XmlObject, OtherKindsRoundTrip) {
    Inner inner;
    inner.Depth = 4;
    Sample s;
    s.Big = -9000000000LL;
    s.Count = 4000000000u;
    s.Letter = QChar(0x17C);
    s.Caption = "a<b>";
    s.Ansi = "za\xBF\xF3\xB3\xE6"; // Windows-1250 bytes
    s.Any = QVariant(12);
    s.Lines = {"x", "y"};
    s.Child = &inner;
    s.setObjectName("obj");
    TqxXMLNode n;
    n.WriteObject(&s);
    EXPECT_EQ(n.NodeValueDf("Big", ""), "-9000000000");
    EXPECT_EQ(n.NodeValueDf("Count", ""), "4000000000");
    EXPECT_EQ(n.NodeValueDf("Ansi", ""), QString::fromUtf8("zażółć"));
    // Strings are stored escaped in the node.
    EXPECT_EQ(n.NodeByName("Caption")->ValueRAW(), "a&lt;b&gt;");
    // An object property becomes a child holding that object's own properties.
    EXPECT_EQ(n.NodeByPath("Child\\Depth", false)->Value(), "4");
    // A string list goes under an "Items" child, one child per string.
    EXPECT_EQ(n.NodeByPath("Lines\\Items", false)->Count(), 2);

    Inner inner2;
    Sample r;
    r.Child = &inner2;
    r.Lines = {"first"};
    n.ReadObject(&r);
    EXPECT_EQ(r.objectName(), "obj");
    EXPECT_EQ(r.Big, s.Big);
    EXPECT_EQ(r.Count, s.Count);
    EXPECT_EQ(r.Letter, s.Letter);
    EXPECT_EQ(r.Caption, s.Caption);
    EXPECT_EQ(r.Ansi, s.Ansi);
    // The variant comes back as the string "12", not the int it was written as.
    EXPECT_EQ(r.Any, QVariant(QString("12")));
    EXPECT_EQ(r.Lines, QStringList({"first", "x", "y"})); // appended
    // Reading fills the object r.Child already points to.
    EXPECT_EQ(inner2.Depth, 4);

    // A node without children changes nothing.
    Sample untouched;
    untouched.Width = 77;
    TqxXMLNode empty;
    empty.ReadObject(&untouched);
    EXPECT_EQ(untouched.Width, 77);
    EXPECT_EQ(empty.Count(), 0);

    // A reference cycle ends.
    Sample loop;
    loop.Child = &loop;
    TqxXMLNode ln;
    ln.WriteObject(&loop);
    ln.ReadObject(&loop);
    // The self-reference is written as an empty Child node, and reading it back ends.
    EXPECT_EQ(ln.NodeByName("Child")->Count(), 0);
}

TEST(XmlObject, StorageObjects) {
    SelfStoring o;
    TqxXMLNode n;
    n.WriteObject(&o);
    // SaveToXMLNode's "Own" comes before objectName and the properties.
    EXPECT_EQ(Names(&n), QStringList({"Own", "objectName", "Prop"}));
    o.props = false;
    TqxXMLNode only;
    only.WriteObject(&o);
    EXPECT_EQ(Names(&only), QStringList({"Own"}));
    SelfStoring r;
    r.props = false;
    r.Prop = 1;
    // With props false, Prop is not read and stays 1, while LoadFromXMLNode still restores "mine".
    n.ReadObject(&r);
    EXPECT_EQ(r.own, "mine");
    EXPECT_EQ(r.Prop, 1);
}

TEST(XmlObject, StringLists) {
    TqxXMLStringList list;
    list.Strings = {"a", "", "b"};
    TqxXML doc;
    TqxXMLNode* n = doc.Append("list");
    n->WriteObject(&list);
    const TqxXMLNode* items = n->NodeByName("Items");
    ASSERT_NE(items, nullptr);
    EXPECT_EQ(Names(items), QStringList({"i", "i", "i"}));
    // WriteStrings adds below the existing Items node instead of making a second one.
    n->WriteStrings({"c"}); // appended below the same Items
    EXPECT_EQ(items->Count(), 4);

    TqxXML back;
    ASSERT_TRUE(back.LoadFromBuf(doc.SaveToBytes()));
    TqxXMLStringList read;
    read.Strings = {"old"};
    back.NodeByName("list", false)->ReadObject(&read);
    // The list was already three entries long before the reload, yet the empty one does not come
    // back.
    EXPECT_EQ(read.Strings, QStringList({"old", "a", "b", "c"})); // the empty string was not written

    TqxXMLNode bare;
    QStringList ss{"keep"};
    // A node with no Items leaves the list as it is, but gains an empty Items child.
    bare.ReadStrings(ss);
    EXPECT_EQ(ss, QStringList{"keep"});
    EXPECT_EQ(Names(&bare), QStringList{"Items"});
}

#include "xml_object_test.moc"
