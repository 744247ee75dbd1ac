/*
 * Copies a QObject's properties into child nodes and back, using Qt's meta-object system.
 * WriteObject classifies each property with KindOf and stores its text in a child named after the
 * property, creating that child if needed. A QObject-valued property recurses into its child, and
 * a string list goes into an "Items" child holding "i" nodes. ReadObject finds the same children
 * by index and converts their text back, writing only writable properties. A set of the objects on
 * the current recursion chain stops reference cycles, and PropertyValueText and
 * SetPropertyValueText apply the same conversions to a single property.
 */
#include "xml/xml_object.h"

#include "platform/codepage.h"

#include <QMetaEnum>
#include <QMetaProperty>
#include <QRegularExpression>
#include <QSet>
#include <QVariant>

#include <algorithm>
#include <cstring>

namespace zk::xml {

// Parses s into out, using sep as the decimal separator; a false result is turned into
// EConvertError by the Float reader below.
bool ParseXMLDecimal(const QString& s, QChar sep, double& out); // xml_node.cpp

namespace {

// Property kinds handled by the object operations; everything else is skipped.
enum class Kind {
    Skip,
    Integer,
    Int64,
    Char,
    Enum,
    Bool,
    Set,
    Float,
    String,
    AnsiString,
    Variant,
    Object,
    Strings
};

// Enum types are checked before the meta type id, so a flag enumeration becomes Set and any other
// becomes Enum. floatDigits is set only for Float: 7 for float and 15 for double. Callers preset
// it to 15.
Kind KindOf(const QMetaProperty& p, int& floatDigits) {
    if (p.isEnumType())
        return p.enumerator().isFlag() ? Kind::Set : Kind::Enum;
    const QMetaType t = p.metaType();
    if (t.flags() & QMetaType::PointerToQObject)
        return Kind::Object;
    switch (t.id()) {
    case QMetaType::Bool:
        return Kind::Bool;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return Kind::Integer;
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return Kind::Int64;
    case QMetaType::Char:
    case QMetaType::Char16:
    case QMetaType::QChar:
        return Kind::Char;
    case QMetaType::Float:
        floatDigits = 7;
        return Kind::Float;
    case QMetaType::Double:
        floatDigits = 15;
        return Kind::Float;
    case QMetaType::QString:
        return Kind::String;
    case QMetaType::QByteArray:
        return Kind::AnsiString;
    case QMetaType::QVariant:
        return Kind::Variant;
    case QMetaType::QStringList:
        return Kind::Strings;
    default:
        return Kind::Skip;
    }
}

// Enumerations and flags travel as raw integers of the property's own size.
qint64 EnumBits(const QVariant& v) {
    // Reads the variant's storage as a signed integer of the type's size, so a one-byte value 0xFF
    // gives -1. Sizes other than 1, 2 and 8 are read as 4 bytes.
    const QMetaType t = v.metaType();
    const void* d = v.constData();
    switch (t.sizeOf()) {
    case 1:
        return *static_cast<const qint8*>(d);
    case 2:
        return *static_cast<const qint16*>(d);
    case 8: {
        qint64 x;
        std::memcpy(&x, d, 8);
        return x;
    }
    default: {
        qint32 x;
        std::memcpy(&x, d, 4);
        return x;
    }
    }
}

// Builds a default value of the property's type and overwrites its storage with bits truncated to
// that size. Returns the result of QMetaProperty::write.
bool WriteEnumBits(QObject* obj, const QMetaProperty& p, qint64 bits) {
    const QMetaType t = p.metaType();
    QVariant v(t);
    void* d = v.data();
    switch (t.sizeOf()) {
    case 1: {
        const qint8 x = qint8(bits);
        std::memcpy(d, &x, 1);
        break;
    }
    case 2: {
        const qint16 x = qint16(bits);
        std::memcpy(d, &x, 2);
        break;
    }
    case 8:
        std::memcpy(d, &bits, 8);
        break;
    default: {
        const qint32 x = qint32(bits);
        std::memcpy(d, &x, 4);
        break;
    }
    }
    return p.write(obj, v);
}

// Lengths must match exactly, and only ASCII a–z is folded. So "true" matches "True", but a
// non-ASCII letter matches only itself.
bool SameAsciiNoCase(const QString& a, const char* b) {
    const qsizetype n = qsizetype(std::strlen(b));
    if (a.size() != n)
        return false;
    for (qsizetype i = 0; i < n; ++i) {
        char16_t x = a[i].unicode(), y = char16_t(uchar(b[i]));
        if (x >= 'a' && x <= 'z')
            x -= 32;
        if (y >= 'a' && y <= 'z')
            y -= 32;
        if (x != y)
            return false;
    }
    return true;
}

// Members of an enumeration from the lowest value up.
std::vector<std::pair<int, const char*>> SortedMembers(const QMetaEnum& e) {
    // The stable sort keeps declaration order among keys that share a value.
    std::vector<std::pair<int, const char*>> m;
    for (int i = 0; i < e.keyCount(); ++i)
        m.emplace_back(e.value(i), e.key(i));
    std::stable_sort(m.begin(), m.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return m;
}

// The set's element of ordinal `bit` is the flag whose value is exactly 1 << bit.
const char* SetMemberName(const QMetaEnum& e, int bit) {
    // Only flags of exactly one bit name a set element: a combined flag such as 3 is never
    // returned. The first matching key in declaration order wins.
    for (int i = 0; i < e.keyCount(); ++i)
        if (quint32(e.value(i)) == (quint32(1) << bit))
            return e.key(i);
    return nullptr;
}

// With flags A=1, B=2 and C=4, bits 5 give "[A,C]" and 0 gives "[]". A set bit with no single-bit
// flag is dropped.
QString SetToText(const QMetaEnum& e, quint32 bits) {
    QString s = QStringLiteral("[");
    bool first = true;
    for (int bit = 0; bit < 32; ++bit) {
        if (!(bits & (quint32(1) << bit)))
            continue;
        const char* name = SetMemberName(e, bit);
        if (!name)
            continue;
        if (!first)
            s += QLatin1Char(',');
        s += QLatin1String(name);
        first = false;
    }
    return s + QLatin1Char(']');
}

// Splits on runs of spaces, commas and brackets, so "[A, c]" with A=1 and C=4 gives 5. Words that
// match no flag are ignored.
quint32 TextToSet(const QMetaEnum& e, const QString& text) {
    quint32 bits = 0;
    const QStringList words =
        text.split(QRegularExpression(QStringLiteral("[ ,\\[\\]]+")), Qt::SkipEmptyParts);
    for (const QString& w : words) {
        for (int bit = 0; bit < 32; ++bit) {
            const char* name = SetMemberName(e, bit);
            if (name && SameAsciiNoCase(w, name)) {
                bits |= quint32(1) << bit;
                break;
            }
        }
    }
    return bits;
}

void WriteObjectImpl(TqxXMLNode* N, QObject* obj, QSet<QObject*>& path);
void ReadObjectImpl(TqxXMLNode* N, QObject* obj, QSet<QObject*>& path);

// Returns the text stored for one property; kinds with no text form give an empty string.
QString PropertyText(QObject* obj, const QMetaProperty& p, Kind kind, int digits) {
    const QVariant v = p.read(obj);
    switch (kind) {
    case Kind::Integer:
    case Kind::Int64:
        // Unsigned 64-bit values go through toULongLong so that values above INT64_MAX are not
        // printed as negative.
        if (p.metaType().id() == QMetaType::ULongLong || p.metaType().id() == QMetaType::ULong)
            return QString::number(v.toULongLong());
        return QString::number(v.toLongLong());
    case Kind::Char:
        // An 8-bit character is a byte of the ANSI code page.
        if (p.metaType().id() == QMetaType::Char)
            return zk::platform::ToUnicode(QByteArray(1, v.value<char>()), zk::platform::CodePage::Ansi);
        return QString(QChar(char16_t(v.toChar().unicode())));
    case Kind::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case Kind::Enum: {
        const qint64 bits = EnumBits(v);
        // A value with no key, for example a combination, is written as its decimal number.
        const char* key = p.enumerator().valueToKey(int(bits));
        return key ? QString::fromLatin1(key) : QString::number(bits);
    }
    case Kind::Set:
        return SetToText(p.enumerator(), quint32(EnumBits(v)));
    case Kind::Float: {
        // Uses digits significant digits in 'g' form, then replaces the locale separator with '.'.
        // The stored text then does not depend on the locale; with a comma locale, 1,5 becomes
        // "1.5".
        QString s = QString::number(v.toDouble(), 'g', digits);
        const QChar sep = zk::platform::DecimalSeparator();
        if (sep != QLatin1Char('.'))
            s.replace(sep, QLatin1Char('.'));
        return s;
    }
    case Kind::String:
        return v.toString();
    case Kind::AnsiString:
        return zk::platform::ToUnicode(v.toByteArray(), zk::platform::CodePage::Ansi);
    case Kind::Variant:
        return v.value<QVariant>().toString();
    default:
        return {};
    }
}

// Text that is not understood leaves Bool and Enum properties unchanged. For Integer, a value
// outside the 32-bit range of the type's signedness becomes 0: "-1" into a UInt gives 0, and
// "3000000000" into an Int gives 0.
void SetPropertyText(QObject* obj, const QMetaProperty& p, Kind kind, const QString& text) {
    switch (kind) {
    case Kind::Integer: {
        qint64 v = XMLTextToInt(text, 0);
        const int id = p.metaType().id();
        const bool isUnsigned = id == QMetaType::UInt || id == QMetaType::UShort || id == QMetaType::UChar;
        const qint64 lo = isUnsigned ? 0 : qint64(INT32_MIN),
                     hi = isUnsigned ? qint64(UINT32_MAX) : INT32_MAX;
        if (v < lo || v > hi)
            v = 0;
        QVariant var(v);
        var.convert(p.metaType());
        p.write(obj, var);
        break;
    }
    case Kind::Int64: {
        QVariant var;
        // Unsigned 64-bit text is parsed with toULongLong. A failed parse or a leading '+' stores
        // 0.
        if (p.metaType().id() == QMetaType::ULongLong || p.metaType().id() == QMetaType::ULong) {
            bool ok = false;
            const qulonglong u = text.toULongLong(&ok);
            var = QVariant(ok && !text.startsWith(QLatin1Char('+')) ? u : qulonglong(0));
        } else {
            var = QVariant(XMLTextToInt(text, 0));
        }
        var.convert(p.metaType());
        p.write(obj, var);
        break;
    }
    case Kind::Char: {
        // Only the first character of the text is used; empty text stores code 0.
        const char16_t code = text.isEmpty() ? 0 : text.at(0).unicode();
        if (p.metaType().id() == QMetaType::Char)
            p.write(obj, QVariant::fromValue(text.isEmpty() ? char(0)
                                                            : zk::platform::FromUnicode(text.left(1)).at(0)));
        else if (p.metaType().id() == QMetaType::Char16)
            p.write(obj, QVariant::fromValue(code));
        else
            p.write(obj, QVariant::fromValue(QChar(code)));
        break;
    }
    case Kind::Bool:
        if (SameAsciiNoCase(text, "False"))
            p.write(obj, QVariant(false));
        else if (SameAsciiNoCase(text, "True"))
            p.write(obj, QVariant(true));
        break;
    case Kind::Enum:
        // Keys are compared in ASCII case-insensitive form, in value order; the first match is
        // written.
        for (const auto& [value, key] : SortedMembers(p.enumerator()))
            if (SameAsciiNoCase(text, key)) {
                WriteEnumBits(obj, p, value);
                break;
            }
        break;
    case Kind::Set:
        WriteEnumBits(obj, p, qint64(TextToSet(p.enumerator(), text)));
        break;
    // Only the first '.' is turned into the locale separator before parsing, the inverse of
    // PropertyText: "1.5" becomes "1,5" under a comma locale.
    case Kind::Float: {
        const QChar sep = zk::platform::DecimalSeparator();
        QString t = text;
        const qsizetype dot = t.indexOf(QLatin1Char('.'));
        if (dot >= 0)
            t[dot] = sep;
        double v = 0;
        if (!ParseXMLDecimal(t, sep, v))
            throw EConvertError("'" + text.toStdString() + "' is not a valid floating point value");
        QVariant var(v);
        var.convert(p.metaType());
        p.write(obj, var);
        break;
    }
    case Kind::String:
        p.write(obj, QVariant(text));
        break;
    case Kind::AnsiString:
        p.write(obj, QVariant(zk::platform::FromUnicode(text, zk::platform::CodePage::Ansi)));
        break;
    case Kind::Variant:
        p.write(obj, QVariant::fromValue(QVariant(text)));
        break;
    default:
        break;
    }
}

// A null object writes nothing. path holds only the objects on the current chain and each is
// removed on return, so an object reached by two branches is written twice. A storage object
// writes itself and writes its properties only when StorePropertiesInXML is true. The child for a
// property is found or created before the value is known, so a null object property still leaves
// an empty child.
void WriteObjectImpl(TqxXMLNode* N, QObject* obj, QSet<QObject*>& path) {
    if (!obj || path.contains(obj)) // a reference cycle is written once
        return;
    if (auto* sl = qobject_cast<TqxXMLStringList*>(obj)) {
        N->WriteStrings(sl->Strings);
        return;
    }
    if (auto* so = qobject_cast<TqxXMLStorageObject*>(obj)) {
        so->SaveToXMLNode(N);
        if (!so->StorePropertiesInXML())
            return;
    }
    path.insert(obj);
    const QMetaObject* mo = obj->metaObject();
    for (int i = 0; i < mo->propertyCount(); ++i) {
        const QMetaProperty p = mo->property(i);
        int digits = 15;
        const Kind kind = KindOf(p, digits);
        if (kind == Kind::Skip || !p.isReadable())
            continue;
        const QString name = QString::fromLatin1(p.name());
        TqxXMLNode* child = N->NodeByName(name, true, nNormal, false);
        if (kind == Kind::Object)
            WriteObjectImpl(child, p.read(obj).value<QObject*>(), path);
        else if (kind == Kind::Strings)
            child->WriteStrings(p.read(obj).toStringList());
        else
            child->SetValue(PropertyText(obj, p, kind, digits));
    }
    path.remove(obj);
}

// A property's child is looked up with FindIndex and NodeByIndex, not the creating NodeByName.
// When no child comes back, the property keeps its value. An object property is read into the
// object it currently points to, and the pointer itself is never written.
void ReadObjectImpl(TqxXMLNode* N, QObject* obj, QSet<QObject*>& path) {
    if (!obj || path.contains(obj))
        return;
    if (auto* sl = qobject_cast<TqxXMLStringList*>(obj)) {
        N->ReadStrings(sl->Strings);
        return;
    }
    if (auto* so = qobject_cast<TqxXMLStorageObject*>(obj)) {
        so->LoadFromXMLNode(N);
        if (!so->StorePropertiesInXML())
            return;
    }
    path.insert(obj);
    const QMetaObject* mo = obj->metaObject();
    for (int i = 0; i < mo->propertyCount(); ++i) {
        const QMetaProperty p = mo->property(i);
        int digits = 15;
        const Kind kind = KindOf(p, digits);
        if (kind == Kind::Skip)
            continue;
        const int idx = N->FindIndex(QString::fromLatin1(p.name()), 0, nNormal, false);
        TqxXMLNode* child = N->NodeByIndex(idx);
        if (!child)
            continue;
        if (kind == Kind::Object) {
            ReadObjectImpl(child, p.read(obj).value<QObject*>(), path);
        } else if (kind == Kind::Strings) {
            // ReadStrings appends to the list the property already holds. The result is written
            // back only if the property is writable.
            QStringList list = p.read(obj).toStringList();
            child->ReadStrings(list);
            if (p.isWritable())
                p.write(obj, list);
        } else if (p.isWritable()) {
            SetPropertyText(obj, p, kind, child->Value());
        }
    }
    path.remove(obj);
}

} // namespace

// Skip, Object and Strings kinds and unreadable properties give nullopt.
std::optional<QString> PropertyValueText(QObject* obj, const QMetaProperty& p) {
    int digits = 15;
    const Kind kind = KindOf(p, digits);
    if (kind == Kind::Skip || kind == Kind::Object || kind == Kind::Strings || !p.isReadable())
        return std::nullopt;
    QString text = PropertyText(obj, p, kind, digits);
    // Only characters and strings are values when empty; an empty variant is nothing.
    if (text.isEmpty() && kind == Kind::Variant)
        return std::nullopt;
    return text;
}

// Returns false without touching the object when the kind cannot be set or the property is not
// writable. true means a write was attempted: the write's own result is not checked, and Bool or
// Enum text that matches nothing changes nothing.
bool SetPropertyValueText(QObject* obj, const QMetaProperty& p, const QString& text) {
    int digits = 15;
    const Kind kind = KindOf(p, digits);
    if (kind == Kind::Skip || kind == Kind::Object || kind == Kind::Strings || !p.isWritable())
        return false;
    SetPropertyText(obj, p, kind, text);
    return true;
}

void TqxXMLNode::WriteObject(QObject* obj) {
    // Each call starts with an empty path, so cycle detection covers only this call's recursion.
    QSet<QObject*> path;
    WriteObjectImpl(this, obj, path);
}

void TqxXMLNode::ReadObject(QObject* obj) {
    QSet<QObject*> path;
    ReadObjectImpl(this, obj, path);
}

void TqxXMLNode::WriteStrings(const QStringList& ss) {
    // Finds or creates "Items" and appends one "i" child per string. Items already there stay, so
    // writing twice into the same node doubles the list.
    TqxXMLNode* items = NodeByName(QStringLiteral("Items"), true, nNormal, false);
    for (const QString& s : ss)
        items->Append(QStringLiteral("i"), nNormal)->SetValue(s);
}

void TqxXMLNode::ReadStrings(QStringList& ss) {
    // "Items" is created when missing, so reading can add a node. The value of every child is
    // appended, whatever its name.
    TqxXMLNode* items = NodeByName(QStringLiteral("Items"), true, nNormal, false);
    ss.reserve(ss.size() + items->Count());
    for (const auto& c : items->Children())
        ss.append(c->Value());
}

} // namespace zk::xml
