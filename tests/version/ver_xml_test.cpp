// The file version record stored in and read back from an XML node ("FileVer" with Mj/Mi/R/B).
#include "support/ver_info.h"
#include "xml/xml_document.h"

#include <gtest/gtest.h>

using zk::support::TWersjaPlikuVer;
using zk::xml::TqxXML;
using zk::xml::TqxXMLNode;

namespace {

// Builds a version from its four 16-bit parts, so each test can state an expected value as one
// literal.
TWersjaPlikuVer Ver(std::uint16_t mj, std::uint16_t mi, std::uint16_t r, std::uint16_t b) {
    TWersjaPlikuVer v;
    v.Major = mj;
    v.Minor = mi;
    v.Release = r;
    v.Build = b;
    return v;
}

TEST(VerXml, WritesFileVerElementWithFourAttributes) {
    TqxXML doc;
    TqxXMLNode* parent = doc.Append("Program");
    // Writing appends one FileVer child to the parent, with attributes Mj, Mi, R and B in that
    // order, each holding its part as decimal text.
    Ver(2, 1, 0, 35).ZapiszDoXML(parent);

    ASSERT_EQ(parent->Count(), 1);
    const TqxXMLNode* node = parent->NodeByIndex(0);
    EXPECT_EQ(node->Name(), "FileVer");
    EXPECT_EQ(node->NodeType(), zk::xml::nNormal);
    EXPECT_TRUE(node->ValueRAW().isEmpty());
    ASSERT_EQ(node->Attr().Count(), 4);
    const char* names[] = {"Mj", "Mi", "R", "B"};
    const char* values[] = {"2", "1", "0", "35"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(node->Attr().AttrByIndex(i)->Name(), names[i]);
        EXPECT_EQ(node->Attr().AttrByIndex(i)->ValueRAW(), values[i]);
    }
    // The zero attribute is not an empty one: it is written out.
    EXPECT_TRUE(doc.SaveToString().contains(QStringLiteral("<FileVer Mj=\"2\" Mi=\"1\" R=\"0\" B=\"35\"/>")))
        << doc.SaveToString().toStdString();
}

// A second save finds the existing FileVer element and overwrites its attributes rather than
// adding another element.
TEST(VerXml, SavingAgainReplacesTheValuesInPlace) {
    TqxXML doc;
    TqxXMLNode* parent = doc.Append("Program");
    parent->Append("FileVer", "note", zk::xml::nComment); // not an element: left alone
    Ver(1, 2, 3, 4).ZapiszDoXML(parent);
    Ver(65535, 0, 7, 65535).ZapiszDoXML(parent);

    // Two children means the comment plus a single FileVer element, so the second save appended
    // nothing.
    ASSERT_EQ(parent->Count(), 2);
    EXPECT_EQ(parent->NodeByIndex(0)->NodeType(), zk::xml::nComment);
    EXPECT_EQ(parent->NodeByIndex(1)->Attr().Count(), 4);
    // Starting from all nines makes a passing read prove that every field was overwritten.
    TWersjaPlikuVer back = Ver(9, 9, 9, 9);
    EXPECT_TRUE(back.CzytajZXML(parent));
    EXPECT_EQ(back, Ver(65535, 0, 7, 65535));
}

TEST(VerXml, RoundTripThroughTextKeepsTheVersion) {
    // The cases cover all zeros, a mixed value and 65535 in every part, which is the 16-bit
    // maximum, so no part is lost or truncated through text.
    for (const TWersjaPlikuVer& v : {Ver(0, 0, 0, 0), Ver(2, 1, 0, 35), Ver(65535, 65535, 65535, 65535)}) {
        TqxXML out;
        v.ZapiszDoXML(out.Append("Program"));
        TqxXML in;
        ASSERT_TRUE(in.LoadFromString(out.SaveToString()));
        // Starting from all ones means the zero case cannot pass on leftover values.
        TWersjaPlikuVer back = Ver(1, 1, 1, 1);
        ASSERT_TRUE(back.CzytajZXML(in.MainNode()->NodeByName("Program")));
        EXPECT_EQ(back, v);
    }
}

// Each attribute is parsed on its own, and text outside 0..65535 or not a plain integer becomes 0:
// "-1", "65537", "1.5", "" and " 7" all give 0, while "12" gives 12.
TEST(VerXml, MissingOrGarbledDataGivesZeros) {
    struct Case {
        const char* xml;
        bool found;
        TWersjaPlikuVer expected;
    };
    const Case cases[] = {
        {"<Program/>", false, Ver(0, 0, 0, 0)},
        {"<Program><!--FileVer--><Other Mj=\"1\"/></Program>", false, Ver(0, 0, 0, 0)},
        {"<Program><FileVer/></Program>", true, Ver(0, 0, 0, 0)},
        {"<Program><filever mj=\"3\" MI=\"4\"/></Program>", true, Ver(3, 4, 0, 0)}, // names ignore case
        {"<Program><FileVer Mj=\"x\" Mi=\"-1\" R=\"65537\" B=\"12\"/></Program>", true, Ver(0, 0, 0, 12)},
        {"<Program><FileVer Mj=\"99999999999999999999\" Mi=\"1.5\" R=\"\" B=\" 7\"/></Program>", true,
         Ver(0, 0, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        TqxXML doc;
        ASSERT_TRUE(doc.LoadFromString(QString::fromUtf8(c.xml), true));
        TqxXMLNode* parent = doc.MainNode()->NodeByName("Program", false);
        ASSERT_NE(parent, nullptr);
        const int before = parent->Count();
        // Starting from fives shows that a read clears all fields to zero, even when no FileVer
        // element is found.
        TWersjaPlikuVer v = Ver(5, 5, 5, 5);
        EXPECT_EQ(v.CzytajZXML(parent), c.found);
        EXPECT_EQ(v, c.expected);
        // Per these cases, IsEmpty is true exactly when all four parts are zero.
        EXPECT_EQ(v.IsEmpty(), c.expected == Ver(0, 0, 0, 0));
        EXPECT_EQ(parent->Count(), before); // reading creates nothing
    }
}

// With a null node, the write does nothing, and the read returns false and still resets the
// version to zeros.
TEST(VerXml, NullNodesAreHarmless) {
    Ver(1, 2, 3, 4).ZapiszDoXML(nullptr);
    TWersjaPlikuVer v = Ver(1, 2, 3, 4);
    EXPECT_FALSE(v.CzytajZXML(nullptr));
    EXPECT_TRUE(v.IsEmpty());
}

} // namespace
