/*
 * Checks the field tables that describe each record type: triggers, conditions, actions,
 * placements, commands and the configuration. Helper functions gather every table of one record
 * type into a flat list of pointers. Generic checks then walk that list. Setting one field alone
 * must change only that field. Copying every field must rebuild the whole record. Numeric fields
 * must have widths, ranges and fallbacks that fit their kind, and must wrap like members of that
 * many bits. Names within one element must differ even when case is ignored. Placement fields nest
 * a group of their own, so the helpers that read, set and copy values recurse into it through
 * group and mutableGroup.
 */
#include "model/field_table.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <climits>
#include <vector>

using namespace zk::model;

namespace {

// Every field that can be found in a record of type R, whatever its type.
template <typename R> using FieldList = std::vector<const TField<R>*>;

// Stores the addresses of the span's elements, not copies, so each pointer stays usable only as
// long as the table behind the span.
template <typename R> void Append(FieldList<R>& list, std::span<const TField<R>> fields) {
    for (const TField<R>& f : fields)
        list.push_back(&f);
}

// Takes the fields shared by every trigger first, then the fields of each trigger type from 0 to
// TTypKlawiszaCount - 1. The checks therefore see every field a trigger record can carry, whatever
// its type.
FieldList<TKlawisz> AllTriggerFields() {
    FieldList<TKlawisz> list;
    Append(list, TriggerCommonFields());
    for (int t = 0; t < TTypKlawiszaCount; ++t)
        Append(list, TriggerFields(t));
    return list;
}
// Conditions have no shared list, so only the per-type lists are gathered.
FieldList<TWarunek> AllConditionFields() {
    FieldList<TWarunek> list;
    for (int t = 0; t < TTypWarunkuCount; ++t)
        Append(list, ConditionFields(t));
    return list;
}
// Actions are gathered the same way as conditions, type by type with no shared list.
FieldList<TRozkaz> AllActionFields() {
    FieldList<TRozkaz> list;
    for (int t = 0; t < TTypRozkazuCount; ++t)
        Append(list, ActionFields(t));
    return list;
}
// The configuration has no types; its two tables, OkienkoFields and PwdFields, are joined into one
// list.
FieldList<TKonfiguracja> AllConfigurationFields() {
    FieldList<TKonfiguracja> list;
    Append(list, OkienkoFields());
    Append(list, PwdFields());
    return list;
}
// Wraps a single table, such as placements or commands, so it can go through the same list-based
// checks.
template <typename R> FieldList<R> ListOf(std::span<const TField<R>> fields) {
    FieldList<R> list;
    Append(list, fields);
    return list;
}

// A field's value as text, for comparing and for messages.
template <typename R> QString ValueText(const TField<R>& f, const R& r) {
    // Strings compare as their text, placements as their nested fields' texts joined by commas,
    // and every numeric kind as its decimal value.
    switch (f.kind) {
    case TFieldKind::String:
        return f.getText(r);
    case TFieldKind::Placement: {
        QStringList parts;
        // Recurses with the placement group of r as the record, so each nested field is read
        // through this same switch.
        for (const TField<TUstOkienka>& p : PlacementFields())
            parts << ValueText(p, f.group(r));
        return parts.join(u',');
    }
    default:
        return QString::number(f.get(r));
    }
}

// Gives the field a value other than a new record's.
template <typename R> void SetOther(const TField<R>& f, R& r) {
    // A string gets a fixed non-empty text and a number gets its highest allowed value hi. The
    // independence check then asserts that this really differs from a new record's value.
    switch (f.kind) {
    case TFieldKind::String:
        f.setText(r, QStringLiteral("inny"));
        return;
    case TFieldKind::Placement:
        for (const TField<TUstOkienka>& p : PlacementFields())
            SetOther(p, f.mutableGroup(r));
        return;
    default:
        f.set(r, f.hi);
        return;
    }
}

// What copy and paste does with one field.
template <typename R> void CopyField(const TField<R>& f, const R& from, R& to) {
    // Skipping alternatives loses nothing, because the field an alternative decides is copied on
    // its own; the coverage test's record equality depends on this.
    if (f.IsAlternative()) // a second form of another field
        return;
    switch (f.kind) {
    case TFieldKind::String:
        f.setText(to, f.getText(from));
        return;
    case TFieldKind::Placement:
        for (const TField<TUstOkienka>& p : PlacementFields())
            CopyField(p, f.group(from), f.mutableGroup(to));
        return;
    default:
        f.set(to, f.get(from));
        return;
    }
}

// Each field set alone changes the record, reads back what it got, and leaves every other field of
// every type as it was: no two fields share a member, none writes beside its own.
template <typename R> void ExpectFieldsIndependent(const FieldList<R>& fields) {
    // fresh is a value-initialised record and the baseline for every field. Each field works on
    // its own copy r, so one field's change cannot carry over into the next field's check.
    const R fresh{};
    for (const TField<R>* f : fields) {
        // Alternatives are skipped both as the field that is set and as the fields that are
        // compared, because setting one writes the member of the field it decides.
        if (f->IsAlternative())
            continue;
        R r = fresh;
        SetOther(*f, r);
        // Compares whole records through R's operator==, so a setter that writes nothing fails
        // here even if the field's text reading were to differ.
        EXPECT_FALSE(r == fresh) << f->name << " changed nothing";
        EXPECT_NE(ValueText(*f, r), ValueText(*f, fresh)) << f->name;
        for (const TField<R>* g : fields)
            if (g != f && !g->IsAlternative()) {
                // Every other field in the list must read as in fresh. For triggers the list holds
                // every type's fields, so two types' fields sharing one member are caught here.
                EXPECT_EQ(ValueText(*g, r), ValueText(*g, fresh))
                    << "setting " << f->name << " changed " << g->name;
            }
    }
}

// A number stored into `bits` bits and read back as `isSigned` says.
qint64 Wrap(qint64 v, int bits, bool isSigned) {
    // Masks v to its low bits. For a signed reading it then subtracts 2^bits when the top bit is
    // set. For example, v = 200 with 8 signed bits gives u = 200, bit 7 is set, and the result is
    // 200 - 256 = -56. Unsigned, it stays 200. v = -2 with 16 unsigned bits gives 65534.
    const quint64 u = quint64(v) & ((quint64(1) << bits) - 1);
    return isSigned && (u >> (bits - 1)) ? qint64(u) - qint64(quint64(1) << bits) : qint64(u);
}

template <typename R> void ExpectWidthsAndRanges(const FieldList<R>& fields) {
    for (const TField<R>* f : fields) {
        SCOPED_TRACE(f->name);
        const bool number = f->IsNumber();
        // Exactly the accessors of the field's kind.
        EXPECT_EQ(f->get != nullptr && f->set != nullptr, number);
        EXPECT_EQ(f->getText != nullptr && f->setText != nullptr, f->kind == TFieldKind::String);
        EXPECT_EQ(f->group != nullptr && f->mutableGroup != nullptr, f->kind == TFieldKind::Placement);
        if (!number) {
            // Strings and placements have no numeric width.
            EXPECT_EQ(f->bits, 0);
            continue;
        }
        // An ASSERT failure returns from this whole function, ending the checks for the remaining
        // fields too. The shifts below assume one of these three widths.
        ASSERT_TRUE(f->bits == 8 || f->bits == 16 || f->bits == 32) << int(f->bits);
        EXPECT_TRUE(f->Contains(f->fallback));
        // min and max are the limits of a member of that many bits. For example, 8 signed bits
        // give -128 to 127, and 8 unsigned bits give 0 to 255.
        const qint64 min = f->isSigned ? -(qint64(1) << (f->bits - 1)) : 0;
        const qint64 max = f->isSigned ? (qint64(1) << (f->bits - 1)) - 1 : (qint64(1) << f->bits) - 1;
        R r{};
        switch (f->kind) {
        case TFieldKind::Bool:
            EXPECT_EQ(f->lo, 0);
            EXPECT_EQ(f->hi, 1);
            // A Bool's fallback text is the letter T or F, not a number.
            EXPECT_STREQ(f->fallbackText, f->fallback ? "T" : "F");
            // Both values are written and read back. The continue then skips the fallback-text and
            // wrapping checks below.
            for (qint64 v : {1, 0}) {
                f->set(r, v);
                EXPECT_EQ(f->get(r), v);
            }
            continue;
        case TFieldKind::Enum:
            // An enumeration is an unsigned byte starting at 0 with at least two values.
            EXPECT_FALSE(f->isSigned);
            EXPECT_EQ(f->bits, 8);
            EXPECT_EQ(f->lo, 0);
            EXPECT_GE(f->hi, 1);
            EXPECT_LT(f->hi, max); // a real enumeration, not the whole byte
            break;
        case TFieldKind::Color: // both readings of the bits
            EXPECT_TRUE(f->isSigned);
            EXPECT_EQ(f->lo, min);
            // A colour spans from the signed minimum to the unsigned maximum. For 32 bits that is
            // -2^31 to 2^32 - 1, so either reading of the bits is accepted.
            EXPECT_EQ(f->hi, (qint64(1) << f->bits) - 1);
            break;
        default: // the member's whole range
            EXPECT_EQ(f->lo, min);
            EXPECT_EQ(f->hi, max);
            break;
        }
        // How messages name the fallback (a colour may have a word for it).
        if (f->kind == TFieldKind::Char) {
            // A Char's fallback text is the character itself; for example, fallback 68 gives "D".
            EXPECT_EQ(QString(QChar(char16_t(f->fallback))), QLatin1String(f->fallbackText));
        } else if (f->kind != TFieldKind::Color) {
            // Every other numeric kind names its fallback as its decimal digits; colours are left
            // unchecked here.
            EXPECT_EQ(QString::number(f->fallback), QLatin1String(f->fallbackText));
        }
        // The member keeps the low `bits` bits of whatever is stored, read with the stated sign.
        const qint64 probes[] = {f->lo,
                                 f->hi,
                                 f->lo - 1,
                                 f->hi + 1,
                                 (qint64(1) << f->bits) + 1,
                                 qint64(1) << (f->bits - 1),
                                 -2,
                                 qint64(0x123456789)};
        // The probes are each edge, one past each edge, a value just over 2^bits, the top bit
        // alone, -2, and a value wider than 32 bits. Each must read back as Wrap predicts. For an
        // 8-bit unsigned field of the default kind, hi + 1 = 256 reads 0 and -2 reads 254.
        for (qint64 v : probes) {
            f->set(r, v);
            EXPECT_EQ(f->get(r), Wrap(v, f->bits, f->isSigned)) << "stored " << v;
        }
    }
}

} // namespace

// Type numbers outside 0 to Count - 1 must give empty spans. These include negative numbers and
// the extremes of int. Count itself is the first invalid value and Count - 1 the last valid one.
TEST(FieldTable, TypesOutsideTheirEnumerationHaveNoFields) {
    const int outside[] = {-1, INT_MIN, 255, 256, INT_MAX};
    for (int typ : outside) {
        EXPECT_TRUE(TriggerFields(typ).empty()) << typ;
        EXPECT_TRUE(ConditionFields(typ).empty()) << typ;
        EXPECT_TRUE(ActionFields(typ).empty()) << typ;
    }
    EXPECT_TRUE(TriggerFields(TTypKlawiszaCount).empty());
    EXPECT_TRUE(ConditionFields(TTypWarunkuCount).empty());
    EXPECT_TRUE(ActionFields(TTypRozkazuCount).empty());
    // The last type of each enumeration still has its own fields.
    EXPECT_FALSE(TriggerFields(TTypKlawiszaCount - 1).empty());
    EXPECT_FALSE(ConditionFields(TTypWarunkuCount - 1).empty());
    EXPECT_FALSE(ActionFields(TTypRozkazuCount - 1).empty());
}

// Placements and commands are checked as records of their own, besides the record types that hold
// them.
TEST(FieldTable, EveryFieldHoldsItsOwnValue) {
    ExpectFieldsIndependent(AllTriggerFields());
    ExpectFieldsIndependent(AllConditionFields());
    ExpectFieldsIndependent(AllActionFields());
    ExpectFieldsIndependent(ListOf(PlacementFields()));
    ExpectFieldsIndependent(ListOf(CommandFields()));
    ExpectFieldsIndependent(AllConfigurationFields());
}

// Copying every field of every type through the table copies the whole record: no member is left
// out, nested ones (keys, points, placements) included.
TEST(FieldTable, TheFieldsOfAllTypesCoverEveryMember) {
    // Every member gets a non-default value, some near the limits of their types, such as the two
    // large numbers in the key. A member that no field reaches, or that a field copies only in
    // part, makes the copy differ.
    TKlawisz kl;
    kl.DzialajGdyKompBl = true;
    kl.k_Key = {0xFFFFFFF1u, 4000000000u};
    kl.dm_Msg = -7;
    kl.p_Nazwa = QStringLiteral("proc");
    kl.kom_Tekst = QStringLiteral("komentarz");
    kl.m_Mouse = kmWheelBk;
    kl.e_TypEventu = teScreenSaver_On;
    kl.i_CzasS = 60;
    kl.int_CzasS = 3600;

    TWarunek w;
    w.skd_KeyDown = kdNumLock;
    w.skd_StanOn = true;
    w.ip_Path = QStringLiteral("notepad");
    w.iv_Nazwa = QStringLiteral("x");
    w.iv_Por = tpMnRow;
    w.iv_Wart = -9;
    w.icb_Blocked = true;
    w.ikd_Key = {65, 30};
    w.ikd_StanOn = true;
    w.ipm_Maska = QStringLiteral("255.0.0.0");
    w.ipm_Wart = QStringLiteral("10.0.0.0");
    w.ipm_Neg = true;
    w.ssr_Running = true;

    TRozkaz r;
    r.k_vkCode = 300;
    r.k_OperMapKey = tmkDown;
    r.sk_TypKeySpec = ksRAlt;
    r.sk_OperMapKey = tmkUp;
    r.r_Path = QStringLiteral("run");
    r.w2_Rozk = w2Stop;
    r.w2_Path = QStringLiteral("w2");
    r.p_Nazwa = QStringLiteral("proc");
    r.cd_Cmd = cdcToggle;
    r.cd_Dysk = u'D';
    r.m_Mouse = mrWheel;
    r.m_OperMapKey = tmkPress;
    r.m_pt = {-3, 4};
    r.m_wheel = 120;
    r.sw_Path = QStringLiteral("a.bmp");
    r.sw_Ust = {uhCenter, uvBottom, {5, -6}, true, 7};
    r.sv_Nazwa = QStringLiteral("v");
    r.sv_Wart = 8;
    r.sct_Tekst = QStringLiteral("clip");
    r.wos_Tekst = QStringLiteral("wos");
    r.wos_KolorTla = TColor(0xFF00000Fu);
    r.wos_KolorLiter = 0x00FF00;
    r.wos_Ust = {uhRight, uvCenter, {-1, 2}, true, 9};
    r.cz_CzasMS = 500;
    r.wtm_Mode = wtmMaximizeMain;
    r.sbr_Value = -50;
    r.sbr_ValueAbs = true;
    r.spf_Ster = spfs_Prev;

    TKonfiguracja konf;
    konf.ok_Pokazuj = true;
    konf.ok_Ust = {uhRight, uvBottom, {11, 12}, true, 13};
    konf.pwd_Pwd = QStringLiteral("hasło");

    TPolecenie pol;
    pol.expanded = true;

    // Copies field by field into a default record, with alternatives skipped. Equality with the
    // source then shows that the non-alternative fields reach every member that operator==
    // compares.
    auto copyAll = [](const auto& fields, const auto& from, auto& to) {
        for (const auto* f : fields)
            CopyField(*f, from, to);
    };
    TKlawisz klCopy;
    copyAll(AllTriggerFields(), kl, klCopy);
    EXPECT_EQ(klCopy, kl);
    TWarunek wCopy;
    copyAll(AllConditionFields(), w, wCopy);
    EXPECT_EQ(wCopy, w);
    TRozkaz rCopy;
    copyAll(AllActionFields(), r, rCopy);
    EXPECT_EQ(rCopy, r);
    TKonfiguracja konfCopy;
    copyAll(AllConfigurationFields(), konf, konfCopy);
    EXPECT_EQ(konfCopy, konf);
    TPolecenie polCopy;
    copyAll(ListOf(CommandFields()), pol, polCopy);
    EXPECT_EQ(polCopy, pol);
}

// Runs the width, range and wrapping checks over the same lists as the independence test.
TEST(FieldTable, WidthsAndRangesMatchTheMembers) {
    ExpectWidthsAndRanges(AllTriggerFields());
    ExpectWidthsAndRanges(AllConditionFields());
    ExpectWidthsAndRanges(AllActionFields());
    ExpectWidthsAndRanges(ListOf(PlacementFields()));
    ExpectWidthsAndRanges(ListOf(CommandFields()));
    ExpectWidthsAndRanges(AllConfigurationFields());
}

// The reader finds elements by name in any letter case, and the writer appends without looking:
// the names within one element must differ even ignoring case.
TEST(FieldTable, NamesDifferWithinEachElement) {
    // Rejects empty names, and compares each name without regard to case against the names already
    // seen in this element.
    auto expectUnique = [](const auto& fields, const QString& where) {
        QStringList names;
        for (const auto* f : fields) {
            const QString name = QString::fromLatin1(f->name);
            EXPECT_FALSE(name.isEmpty()) << where.toStdString();
            EXPECT_FALSE(names.contains(name, Qt::CaseInsensitive)) << where.toStdString() << ": " << f->name;
            names << name;
        }
    };
    // A trigger element holds the common fields plus its type's fields, so each type is checked
    // with the common ones placed first.
    for (int t = 0; t < TTypKlawiszaCount; ++t) {
        FieldList<TKlawisz> trigger = ListOf(TriggerCommonFields());
        Append(trigger, TriggerFields(t));
        expectUnique(trigger, QStringLiteral("trigger %1").arg(t));
    }
    for (int t = 0; t < TTypWarunkuCount; ++t)
        expectUnique(ListOf(ConditionFields(t)), QStringLiteral("condition %1").arg(t));
    for (int t = 0; t < TTypRozkazuCount; ++t)
        expectUnique(ListOf(ActionFields(t)), QStringLiteral("action %1").arg(t));
    expectUnique(ListOf(PlacementFields()), QStringLiteral("placement"));
    expectUnique(AllConfigurationFields(), QStringLiteral("configuration"));
}

// A read-only alternative form follows the field it decides, sets that field's member (true and
// false give different values), and touches nothing else.
TEST(FieldTable, AlternativeFormsDecideTheFieldBeforeThem) {
    // Counts the alternatives found so that the test fails if there are none at all.
    int alternatives = 0;
    for (int t = 0; t < TTypRozkazuCount; ++t) {
        const auto fields = ActionFields(t);
        for (size_t i = 0; i < fields.size(); ++i) {
            const TField<TRozkaz>& alt = fields[i];
            if (!alt.IsAlternative())
                continue;
            ++alternatives;
            SCOPED_TRACE(alt.name);
            // decides is the index of the decided field within the same action type's list; that
            // field must come before the alternative.
            ASSERT_LT(size_t(alt.decides), i);
            EXPECT_TRUE(alt.optional);
            EXPECT_EQ(alt.kind, TFieldKind::Bool);
            const TField<TRozkaz>& decided = fields[size_t(alt.decides)];
            ASSERT_TRUE(decided.IsNumber());
            // Both records start with the decided field at hi, so any difference after the
            // alternative is set comes from the alternative alone.
            TRozkaz yes, no; // from the same value
            decided.set(yes, decided.hi);
            decided.set(no, decided.hi);
            alt.set(yes, 1);
            alt.set(no, 0);
            // True and false must give two different values, both inside the decided field's
            // range, and the alternative must read back exactly what was set.
            EXPECT_NE(decided.get(yes), decided.get(no));
            EXPECT_TRUE(decided.Contains(decided.get(yes)));
            EXPECT_TRUE(decided.Contains(decided.get(no)));
            EXPECT_EQ(alt.get(yes), 1);
            EXPECT_EQ(alt.get(no), 0);
            TRozkaz rest = yes;
            // Restoring only the decided member to its default must yield a default record;
            // otherwise the alternative wrote to some other member.
            decided.set(rest, decided.get(TRozkaz{}));
            EXPECT_EQ(rest, TRozkaz{}) << "the alternative wrote beside its field";
        }
    }
    EXPECT_GT(alternatives, 0);
    // Triggers and conditions have none.
    for (const auto* f : AllTriggerFields())
        EXPECT_FALSE(f->IsAlternative()) << f->name;
    for (const auto* f : AllConditionFields())
        EXPECT_FALSE(f->IsAlternative()) << f->name;
}
