/*
 * Builds the field tables of every record type at compile time. A chain of member pointers (Path)
 * gives a typed reference into a record, and the function templates below turn that into get/set,
 * text or group accessors. The builders Field, Enum, Color and Alternative fill an entry's
 * TFieldInfo part from the member's type and attach the matching accessors; Optional and
 * WithFallback then adjust a finished entry. The entries form constexpr arrays, gathered per item
 * family into arrays of spans indexed by type ordinal, and the exported functions hand out those
 * spans, with ByType giving an empty span for an ordinal outside the enumeration.
 */
#include "model/field_table.h"

#include <iterator>
#include <limits>
#include <type_traits>

namespace zk::model {

namespace {

// ---------------------------------------------------------------- accessors from member pointers

template <typename P> struct MemberOf;
// The partial specialization splits a pointer-to-data-member type `M C::*` into its owning class
// and its member type; the primary template has no definition, so any other type fails to compile.
template <typename C, typename M> struct MemberOf<M C::*> {
    using Owner = C;
    using Type = M;
};

// A chain of member pointers from a record down to one value: <&TRozkaz::m_pt, &TPoint::X>.
template <auto... Members> struct Path;
// With a single member, Ref applies the pointer to the record and returns a reference into it, so
// setters write the record itself.
template <auto M> struct Path<M> {
    using Owner = typename MemberOf<decltype(M)>::Owner;
    using Type = typename MemberOf<decltype(M)>::Type;
    static Type& Ref(Owner& r) { return r.*M; }
    static const Type& Ref(const Owner& r) { return r.*M; }
};
// A longer chain applies its first member pointer and recurses on the sub-object, e.g.
// Path<&TRozkaz::m_pt, &TPoint::X>::Ref(r) is r.m_pt.X.
template <auto M, auto N, auto... Rest> struct Path<M, N, Rest...> {
    using Inner = Path<N, Rest...>;
    using Owner = typename MemberOf<decltype(M)>::Owner;
    using Type = typename Inner::Type;
    // Each link must point into the type the previous link yields: m_pt is a TPoint, so &TPoint::X
    // may follow it, while a mismatched chain stops compilation here.
    static_assert(std::is_same_v<typename MemberOf<decltype(M)>::Type, typename Inner::Owner>);
    static Type& Ref(Owner& r) { return Inner::Ref(r.*M); }
    static const Type& Ref(const Owner& r) { return Inner::Ref(r.*M); }
};

// Widens any numeric member to qint64: a QChar gives its UTF-16 code, an enumeration its
// underlying value, and other integers (bool included, as 0/1) convert directly, so the sign
// follows the member's own type.
template <typename P> qint64 GetNumber(const typename P::Owner& r) {
    using T = typename P::Type;
    const T& v = P::Ref(r);
    if constexpr (std::is_same_v<T, QChar>)
        return v.unicode();
    else if constexpr (std::is_enum_v<T>)
        return qint64(std::underlying_type_t<T>(v));
    else
        return qint64(v);
}

// The inverse of GetNumber. No range check is made here (lo and hi describe the accepted range); a
// bool takes any nonzero as true, and narrower types keep the low bits, e.g. 65537 stored into a
// 16-bit unsigned member becomes 1.
template <typename P> void SetNumber(typename P::Owner& r, qint64 value) {
    using T = typename P::Type;
    T& v = P::Ref(r);
    if constexpr (std::is_same_v<T, bool>)
        v = value != 0;
    else if constexpr (std::is_same_v<T, QChar>)
        v = QChar(char16_t(value));
    else if constexpr (std::is_enum_v<T>)
        v = T(std::underlying_type_t<T>(value)); // any byte is a valid value
    else
        v = T(value); // the low bits
}

// Field uses the text accessors only for QString members, so this is a plain read and assignment
// of the member.
template <typename P> QString GetText(const typename P::Owner& r) {
    return P::Ref(r);
}
template <typename P> void SetText(typename P::Owner& r, const QString& value) {
    P::Ref(r) = value;
}
// The group accessors return references into the record, so edits made through MutableGroup change
// the record's TUstOkienka in place.
template <typename P> const TUstOkienka& GetGroup(const typename P::Owner& r) {
    return P::Ref(r);
}
template <typename P> TUstOkienka& MutableGroup(typename P::Owner& r) {
    return P::Ref(r);
}

// An alternative Boolean form of an enumeration member: true stores IfTrue, false IfFalse.
template <typename P, auto IfTrue, auto IfFalse> qint64 GetAlternative(const typename P::Owner& r) {
    // Any stored value other than IfTrue reads as 0, not only IfFalse.
    return P::Ref(r) == IfTrue;
}
template <typename P, auto IfTrue, auto IfFalse> void SetAlternative(typename P::Owner& r, qint64 value) {
    P::Ref(r) = value != 0 ? IfTrue : IfFalse;
}

// ---------------------------------------------------------------- table entries

template <typename T> constexpr TFieldInfo NumberInfo(const char* name, TFieldKind kind) {
    // Describes a number of type T: its width in bits, its signedness and its whole range, e.g.
    // int16_t gives bits 16, lo -32768, hi 32767; the fallback stays 0, named "0". Callers narrow
    // hi for Booleans, enumerations and colors.
    TFieldInfo f;
    f.name = name;
    f.kind = kind;
    f.bits = uint8_t(sizeof(T) * 8);
    f.isSigned = std::is_signed_v<T>;
    f.lo = qint64(std::numeric_limits<T>::min());
    f.hi = qint64(std::numeric_limits<T>::max());
    f.fallbackText = "0";
    return f;
}

// A field whose kind follows from its member's type (use Enum and Color for those kinds).
template <auto... Members> constexpr auto Field(const char* name) {
    using P = Path<Members...>;
    using T = typename P::Type;
    // Enumerations are refused because their range comes from a member count that only Enum
    // receives.
    static_assert(!std::is_enum_v<T>, "enumerations: Enum<...>(name, count)");
    // Only the accessors of the field's kind are assigned; the others keep their null defaults.
    TField<typename P::Owner> f;
    if constexpr (std::is_same_v<T, QString>) {
        f.name = name;
        f.kind = TFieldKind::String;
        f.getText = &GetText<P>;
        f.setText = &SetText<P>;
        return f;
    } else if constexpr (std::is_same_v<T, TUstOkienka>) {
        f.name = name;
        f.kind = TFieldKind::Placement;
        f.group = &GetGroup<P>;
        f.mutableGroup = &MutableGroup<P>;
        return f;
    } else {
        if constexpr (std::is_same_v<T, bool>) {
            // Assigning to the TFieldInfo base replaces the description only and leaves f's
            // accessor pointers as they are; a bool is described as an 8-bit unsigned number
            // limited to 0..1, whose fallback is named "F".
            static_cast<TFieldInfo&>(f) = NumberInfo<uint8_t>(name, TFieldKind::Bool);
            f.hi = 1;
            f.fallbackText = "F";
        } else if constexpr (std::is_same_v<T, QChar>) {
            // A QChar reads as its UTF-16 code: 16 bits, unsigned, range 0..65535.
            static_cast<TFieldInfo&>(f) = NumberInfo<char16_t>(name, TFieldKind::Char);
        } else {
            // Any other member must be an integer, and its signedness picks the kind, e.g. a
            // uint16_t gives Cardinal with range 0..65535.
            static_assert(std::is_integral_v<T>);
            static_cast<TFieldInfo&>(f) =
                NumberInfo<T>(name, std::is_signed_v<T> ? TFieldKind::Integer : TFieldKind::Cardinal);
        }
        f.get = &GetNumber<P>;
        f.set = &SetNumber<P>;
        return f;
    }
}

template <auto... Members> constexpr auto Enum(const char* name, int count) {
    using P = Path<Members...>;
    using T = typename P::Type;
    static_assert(std::is_enum_v<T>);
    TField<typename P::Owner> f;
    // The width and signedness come from the underlying type while the range is 0..count-1, e.g. a
    // count of 6 accepts 0..5.
    static_cast<TFieldInfo&>(f) = NumberInfo<std::underlying_type_t<T>>(name, TFieldKind::Enum);
    f.hi = count - 1;
    f.get = &GetNumber<P>;
    f.set = &SetNumber<P>;
    return f;
}

template <auto... Members> constexpr auto Color(const char* name) {
    using P = Path<Members...>;
    static_assert(std::is_same_v<typename P::Type, TColor>);
    TField<typename P::Owner> f;
    // The width, signedness and lo come from TColor itself; raising hi lets Contains accept the
    // unsigned reading of the same bits as well as the signed one.
    static_cast<TFieldInfo&>(f) = NumberInfo<TColor>(name, TFieldKind::Color);
    f.hi = qint64(std::numeric_limits<uint32_t>::max()); // the same bits read unsigned
    f.get = &GetNumber<P>;
    f.set = &SetNumber<P>;
    return f;
}

// A Boolean element that, when a file holds it, sets the enumeration member `Member` to IfTrue or
// IfFalse and so decides the field at index `decides` (which reads that member).
template <auto Member, auto IfTrue, auto IfFalse> constexpr auto Alternative(const char* name, int decides) {
    using P = Path<Member>;
    // The entry is described as a Boolean, but its accessors read and write the enumeration
    // member; optional marks a file without it as normal, and decides is stored as an int8_t, so
    // the index must fit in one.
    TField<typename P::Owner> f;
    static_cast<TFieldInfo&>(f) = NumberInfo<uint8_t>(name, TFieldKind::Bool);
    f.hi = 1;
    f.fallbackText = "F";
    f.optional = true;
    f.decides = int8_t(decides);
    f.get = &GetAlternative<P, IfTrue, IfFalse>;
    f.set = &SetAlternative<P, IfTrue, IfFalse>;
    return f;
}

// Takes and returns the entry by value so that it nests inside constexpr table initializers.
template <typename F> constexpr F Optional(F f) {
    f.optional = true;
    return f;
}

// Replaces both the value read for a missing or unreadable element and the name messages give it,
// e.g. cd_Dysk gets u'A' (65), named "A".
template <typename F> constexpr F WithFallback(F f, qint64 value, const char* text) {
    f.fallback = value;
    f.fallbackText = text;
    return f;
}

// ---------------------------------------------------------------- the tables

constexpr TField<TUstOkienka> kPlacement[] = {
    Enum<&TUstOkienka::pozH>("pozH", TUstOkienkaHCount),
    Enum<&TUstOkienka::pozV>("pozV", TUstOkienkaVCount),
    Field<&TUstOkienka::margines, &TPoint::X>("margines.X"),
    Field<&TUstOkienka::margines, &TPoint::Y>("margines.Y"),
    Field<&TUstOkienka::Transparent>("Transparent"),
    Field<&TUstOkienka::CzasWysw>("CzasWysw"),
};

constexpr TField<TPolecenie> kCommand[] = {Field<&TPolecenie::expanded>("expanded")};

constexpr TField<TKonfiguracja> kOkienko[] = {
    Field<&TKonfiguracja::ok_Pokazuj>("ok_Pokazuj"),
    Field<&TKonfiguracja::ok_Ust>("ok_Ust"),
};
// The element is named "Pwd", not after its member pwd_Pwd: element names are given explicitly and
// need not match the members.
constexpr TField<TKonfiguracja> kPwd[] = {Field<&TKonfiguracja::pwd_Pwd>("Pwd")};

// Triggers. The key group is written straight into the trigger's element.
constexpr TField<TKlawisz> kTriggerCommon[] = {Field<&TKlawisz::DzialajGdyKompBl>("DzialajGdyKompBl")};
constexpr TField<TKlawisz> kTkKey[] = {
    Field<&TKlawisz::k_Key, &TKey::vkCode>("vkCode"),
    Field<&TKlawisz::k_Key, &TKey::ScanCode>("ScanCode"),
};
constexpr TField<TKlawisz> kTkZorvMsg[] = {Field<&TKlawisz::dm_Msg>("dm_Msg")};
constexpr TField<TKlawisz> kTkProc[] = {Field<&TKlawisz::p_Nazwa>("p_Nazwa")};
constexpr TField<TKlawisz> kTkKoment[] = {Field<&TKlawisz::kom_Tekst>("kom_Tekst")};
constexpr TField<TKlawisz> kTkMouse[] = {Enum<&TKlawisz::m_Mouse>("m_Mouse", TKeyMouseCount)};
constexpr TField<TKlawisz> kTkEvent[] = {Enum<&TKlawisz::e_TypEventu>("e_TypEventu", TTypEventuCount)};
constexpr TField<TKlawisz> kTkUserIdle[] = {Field<&TKlawisz::i_CzasS>("i_CzasS")};
constexpr TField<TKlawisz> kTkInterval[] = {Field<&TKlawisz::int_CzasS>("int_CzasS")};

// Indexed by TTypKlawisza ordinal, so the entries must follow the enumeration's order; the
// static_assert below checks only their count.
constexpr std::span<const TField<TKlawisz>> kTriggers[] = {
    kTkKey, kTkZorvMsg, kTkProc, kTkKoment, kTkMouse, kTkEvent, kTkUserIdle, kTkInterval,
};
static_assert(std::size(kTriggers) == TTypKlawiszaCount);

// Conditions.
constexpr TField<TWarunek> kTwSysKeyDown[] = {
    Enum<&TWarunek::skd_KeyDown>("skd_KeyDown", TTypKeyDownCount),
    Field<&TWarunek::skd_StanOn>("skd_StanOn"),
};
constexpr TField<TWarunek> kTwIfProgram[] = {Field<&TWarunek::ip_Path>("ip_Path")};
constexpr TField<TWarunek> kTwIfVar[] = {
    Field<&TWarunek::iv_Nazwa>("iv_Nazwa"),
    Enum<&TWarunek::iv_Por>("iv_Por", TTypPorownaniaCount),
    Field<&TWarunek::iv_Wart>("iv_Wart"),
};
constexpr TField<TWarunek> kTwIfCompBlocked[] = {Field<&TWarunek::icb_Blocked>("icb_Blocked")};
constexpr TField<TWarunek> kTwIfKeyDown[] = {
    Field<&TWarunek::ikd_Key, &TKey::vkCode>("vkCode"),
    Field<&TWarunek::ikd_Key, &TKey::ScanCode>("ScanCode"),
    Field<&TWarunek::ikd_StanOn>("ikd_StanOn"),
};
constexpr TField<TWarunek> kTwIPMask[] = {
    Field<&TWarunek::ipm_Maska>("ipm_Maska"),
    Field<&TWarunek::ipm_Wart>("ipm_Wart"),
    Optional(Field<&TWarunek::ipm_Neg>("ipm_Neg")),
};
constexpr TField<TWarunek> kTwScreenSaverRunning[] = {Optional(Field<&TWarunek::ssr_Running>("ssr_Running"))};

// Indexed by TTypWarunku ordinal in the same way; ipm_Neg and ssr_Running are optional, so files
// without them read normally.
constexpr std::span<const TField<TWarunek>> kConditions[] = {
    kTwSysKeyDown, kTwIfProgram, kTwIfVar, kTwIfCompBlocked, kTwIfKeyDown, kTwIPMask, kTwScreenSaverRunning,
};
static_assert(std::size(kConditions) == TTypWarunkuCount);

// Actions.
constexpr TField<TRozkaz> kTrMapKey[] = {
    Field<&TRozkaz::k_vkCode>("k_vkCode"),
    Enum<&TRozkaz::k_OperMapKey>("k_OperMapKey", TOperMapKeyCount),
};
constexpr TField<TRozkaz> kTrMapSysKey[] = {
    Enum<&TRozkaz::sk_TypKeySpec>("sk_TypKeySpec", TTypKeySpecCount),
    Enum<&TRozkaz::sk_OperMapKey>("sk_OperMapKey", TOperMapKeyCount),
};
constexpr TField<TRozkaz> kTrRun[] = {Field<&TRozkaz::r_Path>("r_Path")};
constexpr TField<TRozkaz> kTrWinamp2[] = {
    Enum<&TRozkaz::w2_Rozk>("w2_Rozk", TRozk_Winamp2Count),
    Field<&TRozkaz::w2_Path>("w2_Path"),
};
constexpr TField<TRozkaz> kTrProc[] = {Field<&TRozkaz::p_Nazwa>("p_Nazwa")};
// The drive letter: 'A' for an empty or missing text, and written for a drive never chosen (the
// character 0). "cd_Open" is the older form of the operation: open (true) or close.
constexpr TField<TRozkaz> kTrCD[] = {
    WithFallback(Field<&TRozkaz::cd_Dysk>("cd_Dysk"), u'A', "A"),
    Enum<&TRozkaz::cd_Cmd>("cd_Cmd", TCDCommandCount),
    Alternative<&TRozkaz::cd_Cmd, cdcOpen, cdcClose>("cd_Open", 1),
};
constexpr TField<TRozkaz> kTrMouse[] = {
    Enum<&TRozkaz::m_Mouse>("m_Mouse", TMouseRozkCount),
    Enum<&TRozkaz::m_OperMapKey>("m_OperMapKey", TOperMapKeyCount),
    Field<&TRozkaz::m_pt, &TPoint::X>("m_pt.x"),
    Field<&TRozkaz::m_pt, &TPoint::Y>("m_pt.y"),
    Field<&TRozkaz::m_wheel>("m_wheel"),
};
constexpr TField<TRozkaz> kTrShowWindow[] = {
    Field<&TRozkaz::sw_Path>("sw_Path"),
    Field<&TRozkaz::sw_Ust>("sw_Ust"),
};
constexpr TField<TRozkaz> kTrSetVar[] = {
    Field<&TRozkaz::sv_Nazwa>("sv_Nazwa"),
    Field<&TRozkaz::sv_Wart>("sv_Wart"),
};
constexpr TField<TRozkaz> kTrSetClprText[] = {Field<&TRozkaz::sct_Tekst>("sct_Tekst")};
// The background is white unless a number is given.
constexpr TField<TRozkaz> kTrWriteOnScreen[] = {
    Field<&TRozkaz::wos_Tekst>("wos_Tekst"),
    WithFallback(Color<&TRozkaz::wos_KolorTla>("wos_KolorTla"), 0xFFFFFF, "white"),
    Color<&TRozkaz::wos_KolorLiter>("wos_KolorLiter"),
    Field<&TRozkaz::wos_Ust>("wos_Ust"),
};
constexpr TField<TRozkaz> kTrCzekaj[] = {Optional(Field<&TRozkaz::cz_CzasMS>("cz_CzasMS"))};
constexpr TField<TRozkaz> kTrWindowToMonitor[] = {
    Optional(Enum<&TRozkaz::wtm_Mode>("wtm_Mode", TWindowToMonitorCount)),
};
constexpr TField<TRozkaz> kTrScreenBrightness[] = {
    Optional(Field<&TRozkaz::sbr_Value>("sbr_Value")),
    Optional(Field<&TRozkaz::sbr_ValueAbs>("sbr_ValueAbs")),
};
constexpr TField<TRozkaz> kTrSpotify[] = {Optional(Enum<&TRozkaz::spf_Ster>("spf_Ster", TSpotifySterCount))};

// The empty spans are action types without parameters; they get an empty table just as an unknown
// type does. The order must follow TTypRozkazu, and only the count is checked.
constexpr std::span<const TField<TRozkaz>> kActions[] = {
    kTrMapKey,
    kTrMapSysKey,
    kTrRun,
    kTrWinamp2,
    kTrProc,
    kTrCD,
    kTrMouse,
    kTrShowWindow,
    {}, // trHideWindow
    kTrSetVar,
    {}, // trCompBlock
    {}, // trUnblockKey
    kTrSetClprText,
    kTrWriteOnScreen,
    kTrCzekaj,
    kTrWindowToMonitor,
    kTrScreenBrightness,
    kTrSpotify,
};
static_assert(std::size(kActions) == TTypRozkazuCount);

// One table per type, in the order of the enumeration.
template <typename R, std::size_t N>
std::span<const TField<R>> ByType(const std::span<const TField<R>> (&tables)[N], int typ) {
    // Negative or too large ordinals give an empty span, e.g. ActionFields(-1) and
    // ActionFields(TTypRozkazuCount) yield no fields, just as the trHideWindow slot does.
    return typ >= 0 && typ < int(N) ? tables[std::size_t(typ)] : std::span<const TField<R>>();
}

} // namespace

// The same table for every trigger type, independent of typ.
std::span<const TField<TKlawisz>> TriggerCommonFields() {
    return kTriggerCommon;
}
std::span<const TField<TKlawisz>> TriggerFields(int typ) {
    return ByType(kTriggers, typ);
}
std::span<const TField<TWarunek>> ConditionFields(int typ) {
    return ByType(kConditions, typ);
}
std::span<const TField<TRozkaz>> ActionFields(int typ) {
    return ByType(kActions, typ);
}
std::span<const TField<TUstOkienka>> PlacementFields() {
    return kPlacement;
}
std::span<const TField<TPolecenie>> CommandFields() {
    return kCommand;
}
std::span<const TField<TKonfiguracja>> OkienkoFields() {
    return kOkienko;
}
std::span<const TField<TKonfiguracja>> PwdFields() {
    return kPwd;
}

} // namespace zk::model
