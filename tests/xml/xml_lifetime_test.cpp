// Editing parsed trees: adding, removing and moving nodes between documents, reloading and
// destroying documents. Every case ends by destroying what is left, so a node kept in memory that
// another document freed shows up under the address sanitizer.
#include "xml/xml_document.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "test_util.h"

using namespace zk::xml;

namespace {

// name=value @attr=value (children), siblings separated by spaces.
QString Outline(const TqxXMLNode* n) {
    // Each child becomes one part, and the parts join with spaces; kA, for example, gives "r
    // @k=1(x=1 y @j=2(z=3))".
    QStringList parts;
    for (const auto& c : n->Children()) {
        QString s = c->Name();
        // A node with an empty value shows only its name, as "y" does above.
        if (!c->ValueRAW().isEmpty())
            s += "=" + c->ValueRAW();
        for (int i = 0; i < c->Attr().Count(); ++i)
            s += " @" + c->Attr().AttrByIndex(i)->Name() + "=" + c->Attr().AttrByIndex(i)->ValueRAW();
        // The recursion adds brackets only for nodes that have children, so a childless node such
        // as "z=3" stays flat.
        if (c->Count())
            s += "(" + Outline(c.get()) + ")";
        parts << s;
    }
    return parts.join(' ');
}

// Each case gets a fresh pair. The documents are held by unique_ptr so that an edit can destroy
// one early by resetting it. A(i) and B(i) index the top-level nodes, so A(0) is kA's root "r".
struct Docs {
    std::unique_ptr<TqxXML> a = std::make_unique<TqxXML>();
    std::unique_ptr<TqxXML> b = std::make_unique<TqxXML>();
    TqxXMLNode* A(int i) const { return a->NodeByIndex(i); }
    TqxXMLNode* B(int i) const { return b->NodeByIndex(i); }
};

// Drops every node named "skip" while loading.
void SkipNamedSkip(TqxXMLNode* n, bool& skip, bool&) {
    // The second flag is left alone. In the skipping case, "skip" nodes at any depth vanish: the
    // nested one under x goes too, giving "r(x(n) y)".
    skip = n->Name() == "skip";
}

// wantA and wantB are Outline strings of each document after the edit.
struct Case {
    const char* name;
    std::function<void(Docs&)> edit; // may destroy a document (reset its pointer)
    const char* wantA;               // ignored when the edit destroyed the document
    const char* wantB;
};

// kA reads as "r @k=1(x=1 y @j=2(z=3))" and kB as "s(t=4)"; every wanted string starts from these.
constexpr const char* kA = "<r k=\"1\"><x>1</x><y j=\"2\"><z>3</z></y></r>";
constexpr const char* kB = "<s><t>4</t></s>";

TEST(XmlLifetime, EditsOfParsedTrees) {
    const Case cases[] = {
        {"a new node joins a parsed tree and dies with it",
         [](Docs& d) {
             // Index 1 of r is y, so "n" lands after z, as wantA shows.
             d.A(0)->NodeByIndex(1)->Add(new TqxXMLNode("n"));
             d.A(0)->Append("m", "5")->Attr().Append("q", "6");
         },
         "r @k=1(x=1 y @j=2(z=3 n) m=5 @q=6)", "s(t=4)"},
        {"parsed nodes and attributes are removed",
         [](Docs& d) {
             d.A(0)->NodeByIndex(1)->Attr().Delete(0);
             // Deleting x shifts y to index 0, so the Clear below empties y of z, leaving "r(y)".
             d.A(0)->Delete(0);
             d.A(0)->NodeByIndex(0)->Clear();
             d.A(0)->Attr().DeleteByName("k");
         },
         "r(y)", "s(t=4)"},
        {"a copy moves to another document, which outlives the source",
         [](Docs& d) {
             auto* copy = new TqxXMLNode;
             // Assign copies y into a node that belongs to no document, so b still holds it after
             // a is destroyed below.
             copy->Assign(*d.A(0)->NodeByIndex(1));
             d.B(0)->Add(copy);
             d.A(0)->Delete(1);
             d.a.reset();
         },
         "", "s(t=4 y @j=2(z=3))"},
        {"a whole tree is assigned across documents and the source reloads",
         [](Docs& d) {
             // b's root takes a copy of a's whole tree; a then reloads kB, and neither result may
             // depend on the other.
             d.b->MainNode()->Assign(*d.a->MainNode());
             d.a->LoadFromString(kB, true);
         },
         "s(t=4)", "r @k=1(x=1 y @j=2(z=3))"},
        {"a parsed node of another document is refused",
         [](Docs& d) {
             EXPECT_THROW(d.B(0)->Add(d.A(0)->NodeByIndex(1)), EqxXMLError);
             EXPECT_THROW(d.b->Add(d.A(0)), EqxXMLError);
             d.a.reset();
         },
         "", "s(t=4)"},
        {"a parsed attribute of another document is refused",
         [](Docs& d) {
             EXPECT_THROW(d.B(0)->Attr().Add(d.A(0)->Attr().AttrByIndex(0)), EqxXMLError);
             d.a.reset();
         },
         "", "s(t=4)"},
        {"another document's root is refused",
         [](Docs& d) {
             EXPECT_THROW(d.B(0)->Add(d.a->MainNode()), EqxXMLError);
             d.a.reset();
         },
         "", "s(t=4)"},
        {"a node the same tree holds is refused",
         [](Docs& d) {
             // Append has already put "new" into r, so adding it again throws, and it stays there
             // once.
             EXPECT_THROW(d.a->Add(d.A(0)->NodeByIndex(1)->NodeByIndex(0)), EqxXMLError);
             EXPECT_THROW(d.A(0)->Add(d.A(0)->Append("new")), EqxXMLError);
         },
         "r @k=1(x=1 y @j=2(z=3) new)", "s(t=4)"},
        {"a free node is refused below itself",
         [](Docs& d) {
             auto free = std::make_unique<TqxXMLNode>("free");
             TqxXMLNode* inner = free->Append("c")->Append("d");
             // Adding an ancestor below its own descendant, or a node below itself, would make a
             // cycle; both calls throw. release then hands the subtree to r.
             EXPECT_THROW(inner->Add(free.get()), EqxXMLError);
             EXPECT_THROW(free->Add(free.get()), EqxXMLError);
             d.A(0)->Add(free.release());
         },
         "r @k=1(x=1 y @j=2(z=3) free(c(d)))", "s(t=4)"},
        {"a parsed node is given thousands of children, more than the document read",
         [](Docs& d) {
             TqxXMLNode* y = d.A(0)->NodeByIndex(1); // its list of children came with the parse
             for (int i = 0; i < 6000; ++i)
                 y->Append(QStringLiteral("c%1").arg(i));
             // z plus 6000 appended children gives 6001. Deleting index 1 until two remain keeps z
             // and the last one, c5999.
             ASSERT_EQ(y->Count(), 6001);
             EXPECT_EQ(y->NodeByIndex(6000)->Name(), "c5999");
             while (y->Count() > 2)
                 y->Delete(1);
         },
         "r @k=1(x=1 y @j=2(z=3 c5999))", "s(t=4)"},
        {"nodes move and swap inside a parsed tree",
         [](Docs& d) {
             TqxXMLNode* r = d.A(0);
             // y moves to the front. "w" follows z, and Exchange swaps them into "w z=3".
             r->MoveToIndex(r->NodeByIndex(1), 0);
             r->NodeByIndex(0)->Add(new TqxXMLNode("w"));
             r->NodeByIndex(0)->Exchange(0, 1);
         },
         "r @k=1(y @j=2(w z=3) x=1)", "s(t=4)"},
        {"added nodes go with a reload",
         [](Docs& d) {
             d.A(0)->Add(new TqxXMLNode("gone"));
             d.B(0)->NodeByIndex(0)->Add(new TqxXMLNode("also"));
             ASSERT_TRUE(d.a->LoadFromString(kB, true));
             ASSERT_TRUE(d.b->LoadFromString(kA, true));
         },
         "s(t=4)", "r @k=1(x=1 y @j=2(z=3))"},
        {"a failed reload keeps what it read, which can be edited",
         [](Docs& d) {
             // "</q>" does not match "<z>", so the load fails. The tree read so far, r(x=1 y(z)),
             // stays in place; adding "n" and deleting x gives "r(y(z) n)".
             ASSERT_FALSE(d.a->LoadFromString("<r><x>1</x><y><z></q>", true));
             d.A(0)->Add(new TqxXMLNode("n"));
             d.A(0)->Delete(0);
         },
         "r(y(z) n)", "s(t=4)"},
        {"a reload whose callback skips nodes is edited and reloaded again",
         [](Docs& d) {
             ASSERT_TRUE(
                 d.a->LoadFromString("<r><skip>1</skip><x><skip/></x><skip/><y/></r>", true, SkipNamedSkip));
             d.A(0)->NodeByIndex(0)->Add(new TqxXMLNode("n"));
             auto* copy = new TqxXMLNode;
             copy->Assign(*d.A(0));
             d.b->Add(copy);
             // b's copy sits at the document level beside "s", so reloading a must not touch it.
             ASSERT_TRUE(d.a->LoadFromString(kA, true, SkipNamedSkip));
         },
         "r @k=1(x=1 y @j=2(z=3))", "s(t=4) r(x(n) y)"},
        {"a node kept from a callback is refused by another document",
         [](Docs& d) {
             // The callback sees z while a is still loading it; b must refuse it as a's node.
             ASSERT_TRUE(d.a->LoadFromString(kA, true, [&d](TqxXMLNode* n, bool&, bool&) {
                 if (n->Name() == "z") {
                     EXPECT_THROW(d.B(0)->Add(n), EqxXMLError);
                 }
             }));
             d.a.reset();
         },
         "", "s(t=4)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Docs d;
        ASSERT_TRUE(d.a->LoadFromString(kA, true));
        ASSERT_TRUE(d.b->LoadFromString(kB, true));
        c.edit(d);
        // A document the edit destroyed has no outline to check.
        if (d.a) {
            EXPECT_EQ(Outline(d.a->MainNode()), c.wantA);
        }
        if (d.b) {
            EXPECT_EQ(Outline(d.b->MainNode()), c.wantB);
            // Writing walks every node: nothing a destroyed document freed may be in this tree.
            EXPECT_FALSE(d.b->SaveToBytes().isEmpty());
        }
        // a goes first, then b reloads and frees its own tree, so any node of a that b still held
        // is touched after it was freed.
        d.a.reset();
        if (d.b)
            d.b->LoadFromString(kA, true);
    }
}

} // namespace
