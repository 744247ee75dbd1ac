#pragma once
// The fields of every record type, described once: the data file's reader, writer and checker loop
// over these tables, and so do the property pages, copy and paste, and search.
//
// Usage:
//   for (const TField<TRozkaz>& f : ActionFields(r.typ))
//       if (f.IsNumber()) qDebug() << f.name << f.get(r);
//
// A table lists the fields of one item type in the order of the data file. Each entry has a plain
// description (TFieldInfo: element name, kind, width in the record, accepted range, the value read
// when the element is missing or unreadable) and typed access to the record it belongs to
// (TField<R>). The accessors are generated from member pointers, nested members included, so no
// field has hand-written code. A `typ` outside its enumeration gives an empty table, so a
// hand-edited file can never read past a table's end.

#include "model/model.h"

#include <QString>

#include <cstdint>
#include <span>

namespace zk::model {

enum class TFieldKind : uint8_t {
    Bool,      // "T" / "F"
    Integer,   // signed number (Integer, ShortInt)
    Cardinal,  // unsigned number (Cardinal, Word)
    Enum,      // ordinal of an enumeration, 0..count-1
    Color,     // TColor: written signed; the unsigned reading of the same bits is accepted too
    Char,      // one character, as its UTF-16 code
    String,    // text
    Placement, // a group element holding a TUstOkienka (its fields: PlacementFields())
};

struct TFieldInfo {
    const char* name = ""; // element name in the data file (Latin-1)
    TFieldKind kind = TFieldKind::Integer;
    uint8_t bits = 0;      // width of the member: 8, 16 or 32; 0 for strings and groups
    bool isSigned = false; // how the member's bits read as a number
    qint64 lo = 0;         // numbers accepted for the field (enumerations: 0..count-1)
    qint64 hi = 0;
    qint64 fallback = 0;           // read when the element is missing, empty or not a number
    const char* fallbackText = ""; // that value as messages name it: "0", "F", "A", "white"
    bool optional = false;         // looked up without creating it: a missing element is normal
    // A read-only alternative form: when present in a file it decides the field at this index of
    // the same table (which it follows), and is never written. -1 for ordinary fields.
    int8_t decides = -1;

    // Read and written through get/set (Booleans as 0/1, characters as their code).
    constexpr bool IsNumber() const { return kind != TFieldKind::String && kind != TFieldKind::Placement; }
    constexpr bool Contains(qint64 v) const { return v >= lo && v <= hi; }
    constexpr bool IsAlternative() const { return decides >= 0; }
};

// A field of record type R with its accessors. Only those of the field's kind are set.
template <typename R> struct TField : TFieldInfo {
    // Numbers, Booleans and characters. set keeps the low `bits` bits of the value, as the member
    // holds them (the low 8 for an ordinal or ShortInt, the low 16 for a Word); get gives them
    // back read as `isSigned` says.
    qint64 (*get)(const R&) = nullptr;
    void (*set)(R&, qint64) = nullptr;
    // Strings.
    QString (*getText)(const R&) = nullptr;
    void (*setText)(R&, const QString&) = nullptr;
    // Placement groups.
    const TUstOkienka& (*group)(const R&) = nullptr;
    TUstOkienka& (*mutableGroup)(R&) = nullptr;
};

// DzialajGdyKompBl, which every trigger has (unknown types included), before its type's fields.
std::span<const TField<TKlawisz>> TriggerCommonFields();
// The fields of a trigger, condition or action type; empty outside the enumeration.
std::span<const TField<TKlawisz>> TriggerFields(int typ);
std::span<const TField<TWarunek>> ConditionFields(int typ);
std::span<const TField<TRozkaz>> ActionFields(int typ);
// The fields of a placement group.
std::span<const TField<TUstOkienka>> PlacementFields();
// The command's own fields ("expanded"); its trigger, conditions and actions are its parts.
std::span<const TField<TPolecenie>> CommandFields();
// The configuration's groups: "Okienko" (ok_Pokazuj, ok_Ust) and "Pwd" (the password).
std::span<const TField<TKonfiguracja>> OkienkoFields();
std::span<const TField<TKonfiguracja>> PwdFields();

} // namespace zk::model
