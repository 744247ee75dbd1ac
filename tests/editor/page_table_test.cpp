// The page table: every type of every kind has exactly one page, the page an item shows follows
// from it, and its controls agree with the field table and with each other (fields that exist for
// every type a page serves, of a kind the control can edit; browse targets; rules).

#include "every_item.h"

#include "editor/operations.h"
#include "editor/pages/page_table.h"
#include "model/field_table.h"
#include "model/rules.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

using namespace zk::editor;
using namespace zk::editor::pages;
using zk::model::TFieldInfo;
using zk::model::TFieldKind;

namespace {

struct Kind {
    TTypNode kind;
    int count;
    const char* name;
};
// Each row gives an item kind, the number of types in its enumeration and a label for trace
// messages; every test walks types 0 to count-1 of each row.
constexpr Kind kKinds[] = {{tnPol, TTypKlawiszaCount, "trigger"},
                           {tnWar, TTypWarunkuCount, "condition"},
                           {tnRozk, TTypRozkazuCount, "action"}};

// The field of type `typ` of `kind` named `name`, as its plain description; null when there is none.
const TFieldInfo* FieldInfo(TTypNode kind, int typ, const char* name) {
    // Scans one field table by name with qstrcmp and returns the first match, or null when no
    // entry has that name.
    auto find = [name](auto table) -> const TFieldInfo* {
        for (const auto& f : table)
            if (qstrcmp(f.name, name) == 0)
                return &f;
        return nullptr;
    };
    switch (kind) {
    case tnPol:
        // For triggers the common fields are searched first, so a name in both tables resolves to
        // the common entry; only then the type's own table.
        if (const TFieldInfo* common = find(zk::model::TriggerCommonFields()))
            return common;
        return find(zk::model::TriggerFields(typ));
    case tnWar:
        return find(zk::model::ConditionFields(typ));
    case tnRozk:
        return find(zk::model::ActionFields(typ));
    }
    // Reached only for a kind other than the three handled above.
    return nullptr;
}

// The field kinds a control kind can show and store.
const std::map<Ctl, std::set<TFieldKind>> kEditable = {
    {Ctl::Check, {TFieldKind::Bool}},
    {Ctl::Radio, {TFieldKind::Bool}},
    {Ctl::List, {TFieldKind::Enum, TFieldKind::Bool}},
    {Ctl::ItemText, {TFieldKind::Enum}},
    {Ctl::Edit, {TFieldKind::String}},
    {Ctl::NameCombo, {TFieldKind::String}},
    {Ctl::NumEdit, {TFieldKind::Integer}},
    {Ctl::Spin, {TFieldKind::Integer, TFieldKind::Cardinal}},
    {Ctl::Drive, {TFieldKind::Char}},
    {Ctl::Color, {TFieldKind::Color}},
    {Ctl::PlaceText, {TFieldKind::Placement}},
};

TEST(PageTable, EveryTypeOfEveryKindHasExactlyOnePage) {
    for (const Kind& k : kKinds) {
        for (int typ = 0; typ < k.count; ++typ) {
            SCOPED_TRACE(testing::Message() << k.name << " type " << typ);
            std::vector<const PageDef*> serving;
            for (const PageDef& page : PageTable())
                if (page.serves.Has(k.kind, typ))
                    serving.push_back(&page);
            // ASSERT ends this type's checks at once, so serving[0] is never read when no page or
            // two pages claim the type.
            ASSERT_EQ(serving.size(), 1u);
            EXPECT_EQ(&PageFor(k.kind, typ), serving[0]);
            EXPECT_EQ(serving[0]->Owner(), k.kind);
            EXPECT_FALSE(serving[0]->empty);
        }
        // A type outside the enumeration (a newer file) is served by no page: it shows the empty one.
        for (int typ : {-1, k.count, 31, 32, 255}) {
            SCOPED_TRACE(testing::Message() << k.name << " type " << typ);
            EXPECT_EQ(&PageFor(k.kind, typ), &EmptyPage());
            for (const PageDef& page : PageTable())
                EXPECT_FALSE(page.serves.Has(k.kind, typ)) << "page " << page.index;
        }
    }
}

// The page of each type as the user knows it (the page stack's numbers are part of the window).
TEST(PageTable, AnItemShowsThePageOfItsType) {
    const std::vector<int> triggerPages{1, 7, 8, 10, 13, 19, 23, 31};
    const std::vector<int> conditionPages{4, 11, 18, 20, 21, 29, 30};
    // Positions are types, values are page-stack indexes: actions 8, 10 and 11 all map to page 16,
    // so a page may serve several types of one kind.
    const std::vector<int> actionPages{2, 3, 5, 6, 9, 12, 14, 15, 16, 17, 16, 16, 22, 24, 25, 26, 27, 28};
    // Each list must have exactly one entry per type, or the loops below would index past a list
    // or leave types unchecked.
    ASSERT_EQ(int(triggerPages.size()), TTypKlawiszaCount);
    ASSERT_EQ(int(conditionPages.size()), TTypWarunkuCount);
    ASSERT_EQ(int(actionPages.size()), TTypRozkazuCount);
    const TWszystkieDane dane = zk::editor::test::EveryType();
    for (int t = 0; t < TTypKlawiszaCount; ++t)
        EXPECT_EQ(PageIndexFor(dane, CommandItem(t)), triggerPages[std::size_t(t)]) << "trigger " << t;
    for (int t = 0; t < TTypWarunkuCount; ++t)
        EXPECT_EQ(PageIndexFor(dane, ConditionItem(0, t)), conditionPages[std::size_t(t)]) << "condition " << t;
    for (int t = 0; t < TTypRozkazuCount; ++t)
        EXPECT_EQ(PageIndexFor(dane, ActionItem(0, t)), actionPages[std::size_t(t)]) << "action " << t;

    // Nothing, stale indexes and types outside their enumerations show the empty page.
    TWszystkieDane newer = dane;
    // Each change pushes one item's type out of its enumeration: command 1's trigger, condition 2
    // of command 0 and action 5 of command 0.
    newer.Pol[1].kl.typ = TTypKlawisza(TTypKlawiszaCount);
    newer.Pol[0].war[2].typ = TTypWarunku(200);
    newer.Pol[0].rozk[5].typ = TTypRozkazu(TTypRozkazuCount);
    const int empty = EmptyPage().index;
    // The empty optional stands for no selection; the other entries name the altered items or
    // indexes that no longer point at an item, and the trace prints iPol, or -99 when there is no
    // item.
    for (const std::optional<TNodeData>& item :
         {std::optional<TNodeData>{}, std::optional(CommandItem(1)), std::optional(ConditionItem(0, 2)),
          std::optional(ActionItem(0, 5)), std::optional(CommandItem(-1)),
          std::optional(CommandItem(TTypKlawiszaCount)), std::optional(ConditionItem(0, TTypWarunkuCount)),
          std::optional(ActionItem(1, 0)), std::optional(ActionItem(0, -1))})
        EXPECT_EQ(PageIndexFor(newer, item), empty) << (item ? item->iPol : -99);
    // 9 is actionPages[4], so changing action 5 of command 0 leaves action 4 of the same command
    // on its own page.
    EXPECT_EQ(PageIndexFor(newer, ActionItem(0, 4)), 9); // the neighbours keep their pages
}

TEST(PageTable, PagesAreInStackOrderWithOneEmptyPageAndUniqueControlNames) {
    const auto table = PageTable();
    int empties = 0;
    // One set spans all pages, so control names must be unique across the whole table, not only
    // within a page.
    std::set<std::string> names;
    for (std::size_t i = 0; i < table.size(); ++i) {
        const PageDef& page = table[i];
        SCOPED_TRACE(testing::Message() << "page " << i);
        // A page's index must equal its position in the table, and FindPage must return that same
        // row; out-of-range indexes return null.
        EXPECT_EQ(page.index, int(i));
        EXPECT_EQ(FindPage(int(i)), &page);
        if (page.empty) {
            ++empties;
            EXPECT_EQ(&EmptyPage(), &page);
            // The empty page serves no type and carries no rule; every other page must be reached
            // by at least one type.
            EXPECT_EQ(page.serves.types, 0u);
            EXPECT_EQ(page.rule, Rule::None);
        } else {
            EXPECT_NE(page.serves.types, 0u) << "a page no item reaches";
        }
        for (const CtlDef& def : page.controls)
            EXPECT_TRUE(names.insert(def.name).second) << def.name << " twice";
    }
    EXPECT_EQ(empties, 1);
    EXPECT_EQ(FindPage(-1), nullptr);
    EXPECT_EQ(FindPage(int(table.size())), nullptr);
}

TEST(PageTable, EveryControlEditsAFieldOfEveryTypeItsPageServes) {
    std::size_t bound = 0;
    for (const PageDef& page : PageTable()) {
        // Types 0..31 are tried for the page's owner kind; only those the page serves are checked
        // against the field tables.
        for (int typ = 0; typ < 32; ++typ) {
            if (!page.serves.Has(page.Owner(), typ))
                continue;
            for (const CtlDef& def : page.controls) {
                SCOPED_TRACE(testing::Message() << "page " << page.index << " type " << typ << " " << def.name);
                const auto editable = kEditable.find(def.kind);
                if (def.kind == Ctl::Note) {
                    EXPECT_EQ(def.field, nullptr);
                    continue;
                }
                // Notes and buttons that neither place nor set a key carry no field; Placement and
                // Key buttons must name a field that exists for every served type.
                if (def.kind == Ctl::Button && def.click != Click::Placement && def.click != Click::Key) {
                    EXPECT_EQ(def.field, nullptr);
                    continue;
                }
                ASSERT_NE(def.field, nullptr);
                const TFieldInfo* f = FieldInfo(page.Owner(), typ, def.field);
                ASSERT_NE(f, nullptr) << "no field " << def.field;
                ++bound;
                if (def.kind == Ctl::Button) {
                    // A button places exactly when its field is of Placement kind.
                    EXPECT_EQ(f->kind == TFieldKind::Placement, def.click == Click::Placement);
                }
                // Controls with no kEditable entry, such as buttons, are checked only for their
                // field existing.
                if (editable == kEditable.end())
                    continue;
                EXPECT_TRUE(editable->second.count(f->kind)) << "field kind " << int(f->kind);
                if (def.kind == Ctl::Spin) {
                    // The spin's range must lie inside the field's, so the control never produces
                    // a value the field refuses.
                    EXPECT_LE(f->lo, def.lo);
                    EXPECT_GE(f->hi, def.hi);
                }
                if (def.kind == Ctl::List || def.kind == Ctl::ItemText) {
                    ASSERT_NE(def.items, nullptr);
                    // An enum field with lo 0 and hi 3 needs exactly 4 list items, one per value.
                    EXPECT_EQ(def.items().size(), f->hi - f->lo + 1) << "an item for each value";
                }
            }
        }
    }
    // Guards against a vacuous pass in which the loops bound no field at all.
    EXPECT_GT(bound, 50u); // the loop reached the pages' fields
}

TEST(PageTable, ButtonsAndRulesReachWhatTheyName) {
    for (const PageDef& page : PageTable()) {
        bool ruled = false;
        for (std::size_t i = 0; i < page.controls.size(); ++i) {
            const CtlDef& def = page.controls[i];
            SCOPED_TRACE(testing::Message() << "page " << page.index << " " << def.name);
            if (def.click == Click::BrowseExe || def.click == Click::BrowsePicture) {
                // The edit receiving the path stands before its button on the same page.
                bool found = false;
                // Only controls before the button are searched, so the Edit receiving the path
                // must precede it on the page.
                for (std::size_t j = 0; j < i; ++j)
                    found = found || (qstrcmp(page.controls[j].name, def.target) == 0 &&
                                      page.controls[j].kind == Ctl::Edit);
                EXPECT_TRUE(found) << "target " << (def.target ? def.target : "none");
            }
            if (def.click == Click::Key) {
                bool keyText = false;
                for (const CtlDef& other : page.controls)
                    keyText = keyText || other.kind == Ctl::KeyText;
                EXPECT_TRUE(keyText) << "a key button shows its key";
            }
            // A control has a click action exactly when it is a Button, and applies a rule exactly
            // when it names one.
            EXPECT_EQ(def.kind == Ctl::Button, def.click != Click::None);
            EXPECT_EQ(def.then == Then::ApplyRule, def.rule != Rule::None);
            if (def.then == Then::ApplyRule) {
                // Every rule a control applies must be carried by some page.
                EXPECT_NE(PageWithRule(def.rule), nullptr) << "a rule no page carries";
            }
            // A control enabled by a condition needs its page to carry a rule; ruled records that
            // the page's rule enables something.
            if (def.enabledWhen) {
                EXPECT_NE(page.rule, Rule::None) << "enabled by a rule the page does not carry";
                ruled = true;
            }
        }
        if (page.rule != Rule::None) {
            SCOPED_TRACE(testing::Message() << "page " << page.index);
            EXPECT_TRUE(ruled) << "a rule enabling nothing";
            EXPECT_EQ(page.Owner(), tnRozk) << "the rules read the current action";
            // PageWithRule must map back to this page, so no two pages share one rule.
            EXPECT_EQ(PageWithRule(page.rule), &page) << "one page per rule";
        }
    }
    // Rule::None is carried by no page.
    EXPECT_EQ(PageWithRule(Rule::None), nullptr);
}

} // namespace
