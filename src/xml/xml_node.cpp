/*
 * Escapes and unescapes XML text, converts between XML text and bool, integer and Extended values,
 * and compares names without regard to case. It also implements attribute lists, an in-memory byte
 * stream, and tree nodes whose children, attributes and rare data sit in a branch object. Nodes,
 * branches and attributes may come from the heap or from a TqxXMLArena of bump blocks with free
 * lists. FAlloc flags record where each object lives, so the deleters, FreeBranch and Recycle know
 * whether to run the destructor in place or call delete. A held flag is set when a node or
 * attribute joins a tree or list, and adding one that is already held throws. Destroying, copying,
 * cycle checking and searching use explicit stacks, so a deep tree cannot exhaust the call stack.
 */
#include "xml/xml_node.h"

#include "xml/xml_document.h"
#include "xml/xml_node_private.h"

#include "platform/codepage.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace zk::xml {

// ---------------------------------------------------------------------------------------------
// Text helpers

QString EncodeXMLText(const QString& text) {
    // Acts as a flag. The first scan returns the text unchanged when nothing needs escaping, which
    // skips building a new string.
    qsizetype extra = 0;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u == '&' || u == '<' || u == '>' || u == '"' || u == '\'' || (u >= 1 && u <= 31)) {
            extra = 1;
            break;
        }
    }
    if (!extra)
        return text;
    QString out;
    // The 16 extra characters are only a starting guess; the string still grows as needed.
    out.reserve(text.size() + 16);
    for (QChar c : text) {
        switch (c.unicode()) {
        case '&':
            out += QLatin1String("&amp;");
            break;
        case '<':
            out += QLatin1String("&lt;");
            break;
        case '>':
            out += QLatin1String("&gt;");
            break;
        case '"':
            out += QLatin1String("&quot;");
            break;
        case '\'':
            out += QLatin1String("&apos;");
            break;
        default:
            // Control codes 1 to 31 become decimal references; for example, a tab (9) becomes
            // "&#9;", which DecodeXMLText turns back into a tab.
            if (c.unicode() >= 1 && c.unicode() <= 31) {
                out += QLatin1String("&#");
                out += QString::number(c.unicode());
                out += QLatin1Char(';');
            } else {
                out += c;
            }
        }
    }
    return out;
}

namespace {

// Only a-z are shifted, by 32. Every other code, including non-ASCII, comes back unchanged.
inline char16_t asciiUpper(char16_t c) {
    return (c >= 'a' && c <= 'z') ? char16_t(c - 32) : c;
}

// Does raw at i start with the ASCII pattern (letters compared without regard to case)?
bool startsWithNoCase(const QChar* p, qsizetype left, const char* pat) {
    // left counts the characters from p to the end. Returning early when fewer remain than the
    // pattern needs keeps the loop inside the string.
    const qsizetype n = qsizetype(std::strlen(pat));
    if (left < n)
        return false;
    for (qsizetype k = 0; k < n; ++k)
        if (asciiUpper(p[k].unicode()) != asciiUpper(char16_t(pat[k])))
            return false;
    return true;
}

} // namespace

QString DecodeXMLText(const QString& raw) {
    // The references are replaced one kind after another (numeric 1..31, apos, quot, gt, lt, amp),
    // each over the result of the previous one; "&amp;" last, so "&amp;lt;" gives "&lt;".
    if (!raw.contains(QLatin1Char('&')))
        return raw;
    // Every pass below rebuilds cur from the previous pass's output.
    QString cur = raw;
    // The matcher gets a pointer at an '&' and the number of characters left. On a match it sets
    // len to the characters consumed and repl to the replacement. An unmatched '&' is copied
    // through.
    auto replaceAll = [&cur](auto matcher) {
        // A pass is skipped once earlier passes have removed every '&'.
        if (!cur.contains(QLatin1Char('&')))
            return;
        QString out;
        out.reserve(cur.size());
        const QChar* p = cur.constData();
        const qsizetype n = cur.size();
        for (qsizetype i = 0; i < n;) {
            if (p[i] == QLatin1Char('&')) {
                qsizetype len = 0;
                QChar repl;
                if (matcher(p + i, n - i, len, repl)) {
                    out += repl;
                    i += len;
                    continue;
                }
            }
            out += p[i];
            ++i;
        }
        cur = out;
    };
    // Numeric references for the codes 1 to 31, decimal, no leading zeros ("&#9;").
    replaceAll([](const QChar* p, qsizetype left, qsizetype& len, QChar& repl) {
        // The shortest reference, like "&#9;", is 4 characters.
        if (left < 4 || p[1] != QLatin1Char('#'))
            return false;
        int v = 0;
        qsizetype k = 2;
        // At most two digits are read (positions 2 and 3). "&#123;" stops at 4 with '3' where ';'
        // is needed, so it is rejected.
        while (k < left && k < 4 && p[k].unicode() >= '0' && p[k].unicode() <= '9') {
            v = v * 10 + (p[k].unicode() - '0');
            ++k;
        }
        // Rejects no digits, a missing ';', a leading zero ("&#09;") and values outside 1..31
        // ("&#32;"). Matching is strict, so any such text is copied literally.
        if (k == 2 || k >= left || p[k] != QLatin1Char(';') || p[2] == QLatin1Char('0') || v < 1 || v > 31)
            return false;
        len = k + 1;
        repl = QChar(char16_t(v));
        return true;
    });
    // The array order is the pass order. The patterns are compared without case, so "&LT;" also
    // decodes to '<'.
    static const struct {
        const char* pat;
        char16_t ch;
    } named[] = {{"&apos;", '\''}, {"&quot;", '"'}, {"&gt;", '>'}, {"&lt;", '<'}, {"&amp;", '&'}};
    for (const auto& e : named) {
        replaceAll([&e](const QChar* p, qsizetype left, qsizetype& len, QChar& repl) {
            if (!startsWithNoCase(p, left, e.pat))
                return false;
            len = qsizetype(std::strlen(e.pat));
            repl = QChar(e.ch);
            return true;
        });
    }
    return cur;
}

// XMLTextToBool reads "T" and "F" back, along with TRUE, FALSE, 1 and 0.
QString BoolToXMLText(bool v) {
    return v ? QStringLiteral("T") : QStringLiteral("F");
}

QString IntToXMLText(qint64 v) {
    return QString::number(v);
}

QString ExtToXMLText(Extended v) {
    // Writes 15 significant digits, then swaps '.' for the platform separator. With ',' as the
    // separator, 2.5 becomes "2,5"; XMLTextToExt accepts either form back.
    QString s = QString::number(v, 'g', 15);
    const QChar sep = zk::platform::DecimalSeparator();
    if (sep != QLatin1Char('.'))
        s.replace(QLatin1Char('.'), sep);
    return s;
}

bool XMLTextToBool(const QString& s, bool df) {
    // Upper-casing makes "true" and "True" match. Empty or any other text gives df.
    const QString u = s.toUpper();
    if (u == QLatin1String("T") || u == QLatin1String("TRUE") || u == QLatin1String("1"))
        return true;
    if (u == QLatin1String("F") || u == QLatin1String("FALSE") || u == QLatin1String("0"))
        return false;
    return df;
}

qint64 XMLTextToInt(const QString& s, qint64 df) {
    const qsizetype n = s.size();
    // The longest qint64 with its sign is 20 characters, so 40 only rejects absurd input early;
    // leading zeros up to that length are still accepted.
    if (n == 0 || n > 40)
        return df;
    qsizetype i = 0;
    bool neg = false;
    if (s[0] == QLatin1Char('-') || s[0] == QLatin1Char('+')) {
        neg = s[0] == QLatin1Char('-');
        ++i;
    }
    // A lone sign is not a number.
    if (i == n)
        return df;
    // Accumulate as a negative number so that the minimum value fits.
    qint64 acc = 0;
    for (; i < n; ++i) {
        const char16_t c = s[i].unicode();
        if (c < '0' || c > '9')
            return df;
        const int d = c - '0';
        // Rejects when acc*10 - d would fall below the minimum. For "-9223372036854775808", acc is
        // -922337203685477580 before the last digit 8. (min+8)/10 equals acc, so the step passes
        // and yields exactly the minimum.
        if (acc < (std::numeric_limits<qint64>::min() + d) / 10)
            return df;
        acc = acc * 10 - d;
    }
    if (!neg) {
        // The unsigned text "9223372036854775808" accumulates to the minimum, which has no
        // positive counterpart, so it gives df.
        if (acc == std::numeric_limits<qint64>::min())
            return df;
        return -acc;
    }
    return acc;
}

// A decimal number: optional sign, digits with an optional fraction (separator sep), optional
// exponent. Returns false for anything else.
bool ParseXMLDecimal(const QString& s, QChar sep, double& out) {
    // The 400-character limit bounds the copy.
    const qsizetype n = s.size();
    if (n == 0 || n > 400)
        return false;
    QByteArray a;
    a.reserve(n);
    qsizetype i = 0;
    if (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-'))
        a += char(s[i++].unicode());
    int digits = 0;
    while (i < n && s[i].unicode() >= '0' && s[i].unicode() <= '9') {
        a += char(s[i++].unicode());
        ++digits;
    }
    // Only sep starts a fraction. "1." and ".5" both pass, because digits on either side of the
    // separator count.
    if (i < n && s[i] == sep) {
        a += '.';
        ++i;
        while (i < n && s[i].unicode() >= '0' && s[i].unicode() <= '9') {
            a += char(s[i++].unicode());
            ++digits;
        }
    }
    if (digits == 0)
        return false;
    // An exponent must have at least one digit, so "1e" and "1e+" are rejected.
    if (i < n && (s[i] == QLatin1Char('e') || s[i] == QLatin1Char('E'))) {
        a += 'e';
        ++i;
        if (i < n && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-')))
            a += char(s[i++].unicode());
        int ed = 0;
        while (i < n && s[i].unicode() >= '0' && s[i].unicode() <= '9') {
            a += char(s[i++].unicode());
            ++ed;
        }
        if (ed == 0)
            return false;
    }
    // Any trailing character, as in "1.5x", rejects the whole text.
    if (i != n)
        return false;
    bool ok = false;
    const double v = a.toDouble(&ok);
    // Taken together with the next check, a value is accepted only when the conversion reports
    // success and the result is finite.
    if (!ok && !std::isinf(v))
        return false;
    if (std::isinf(v) || std::isnan(v))
        return false;
    out = v;
    return true;
}

Extended XMLTextToExt(const QString& s, Extended df) {
    // When the local separator is '.' or ',', the other of the two is rewritten to it. With ','
    // local, "2.5" becomes "2,5" and parses as 2.5. Any other separator gets no rewrite.
    const QChar sep = zk::platform::DecimalSeparator();
    QString t = s;
    if (sep == QLatin1Char(','))
        t.replace(QLatin1Char('.'), QLatin1Char(','));
    else if (sep == QLatin1Char('.'))
        t.replace(QLatin1Char(','), QLatin1Char('.'));
    double v = 0;
    return ParseXMLDecimal(t, sep, v) ? v : df;
}

namespace {

// Full Unicode upper-casing, the slow path SameName falls back to for non-ASCII text.
QString Upper(QStringView s) {
    return s.toString().toUpper();
}
QString Upper(QLatin1String s) {
    return QString(s).toUpper();
}

// SameXMLName over either kind of text: ASCII letters compared here, anything else upper-cased.
template <class A, class B> bool SameName(A a, B b) {
    const qsizetype na = a.size(), nb = b.size();
    const qsizetype n = na < nb ? na : nb;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t x = a[i].unicode(), y = b[i].unicode();
        // A non-ASCII character at any compared position hands the whole comparison to full
        // upper-casing, since its case mapping may differ from the ASCII rule.
        if (x >= 0x80 || y >= 0x80)
            return Upper(a) == Upper(b);
        if (x != y && asciiUpper(x) != asciiUpper(y))
            return false;
    }
    if (na == nb)
        return true;
    // Only ASCII so far: a longer name still matches when its rest upper-cases to nothing, which
    // no character does; a non-ASCII rest might change length when upper-cased.
    for (qsizetype i = n; i < na; ++i)
        if (a[i].unicode() >= 0x80)
            return Upper(a) == Upper(b);
    for (qsizetype i = n; i < nb; ++i)
        if (b[i].unicode() >= 0x80)
            return Upper(a) == Upper(b);
    // All-ASCII names of different lengths never match.
    return false;
}

} // namespace

bool SameXMLName(const QString& a, const QString& b) {
    return SameName(QStringView(a), QStringView(b));
}

// Lets callers compare against a Latin-1 literal without building a QString first.
bool SameXMLName(QLatin1String a, const QString& b) {
    return SameName(a, QStringView(b));
}

// ---------------------------------------------------------------------------------------------
// TqxXMLAttr / TqxXMLAttrs

TqxXMLAttr::TqxXMLAttr(const QString& AName, const QString& AValue) : TqxXMLNamedValue(AName) {
    SetValue(AValue);
}

// Copies only the name and raw value. FAlloc is left alone, so the target keeps its own arena and
// held flags.
void TqxXMLAttr::Assign(const TqxXMLAttr& src) {
    FName = src.FName;
    FValueRAW = src.FValueRAW;
}

void TqxXMLAttrs::Assign(const TqxXMLAttrs& src) {
    // Without this guard, Clear would empty src before it is read.
    if (&src == this)
        return;
    Clear();
    const int n = src.Count();
    // Element 0 lives in FFirst, so the rest vector needs one slot fewer.
    if (n > 1)
        Rest().reserve(size_t(n - 1));
    for (int i = 0; i < n; ++i) {
        auto* c = new TqxXMLAttr();
        // The list owns the new attribute before Assign runs, so an exception in Assign cannot
        // leak it.
        Push(c);
        c->Assign(*src.At(size_t(i)));
    }
}

void TqxXMLAttrs::Push(TqxXMLAttr* a) {
    // The held flag makes Add refuse this attribute a second time. The first attribute goes into
    // FFirst and later ones into the rest vector.
    a->FAlloc |= kAllocHeld;
    if (!FFirst)
        FFirst.reset(a);
    else
        Rest().emplace_back(a);
}

void TqxXMLAttrs::Add(TqxXMLAttr* attr) {
    if (!attr)
        return;
    if (attr->FAlloc & kAllocHeld)
        throw EqxXMLError("XML attribute already belongs to a list");
    Push(attr);
}

// Out-of-range indexes, including -1 from a failed FindIndex, do nothing, which makes DeleteByName
// a no-op for a missing name.
void TqxXMLAttrs::Delete(int index) {
    if (index < 0 || index >= Count())
        return;
    if (index == 0) {
        // Removing element 0 promotes the rest vector's front into FFirst. It is released before
        // the erase, so the erase only drops an empty pointer.
        FFirst.reset(RestSize() == 0 ? nullptr : FRest->front().release());
        if (RestSize() > 0)
            FRest->erase(FRest->begin());
    } else {
        // The rest vector starts at list index 1, hence index - 1.
        FRest->erase(FRest->begin() + (index - 1));
    }
}

void TqxXMLAttrs::DeleteByName(const QString& AttrName) {
    Delete(FindIndex(AttrName, 0));
}

// Always adds, even beside an attribute of the same name. FindIndex's AttrNumber then chooses
// among duplicates.
TqxXMLAttr* TqxXMLAttrs::Append(const QString& AttrName) {
    auto* a = new TqxXMLAttr();
    a->SetName(AttrName);
    Push(a);
    return a;
}

TqxXMLAttr* TqxXMLAttrs::Append(const QString& AttrName, const QString& Value) {
    TqxXMLAttr* a = Append(AttrName);
    a->SetValue(Value);
    return a;
}

TqxXMLAttr* TqxXMLAttrs::Append(const QString& AttrName, bool Value) {
    TqxXMLAttr* a = Append(AttrName);
    a->SetValueBool(Value);
    return a;
}

TqxXMLAttr* TqxXMLAttrs::Append(const QString& AttrName, Extended Value) {
    TqxXMLAttr* a = Append(AttrName);
    a->SetValueExt(Value);
    return a;
}

TqxXMLAttr* TqxXMLAttrs::Append(const QString& AttrName, qint64 Value) {
    TqxXMLAttr* a = Append(AttrName);
    a->SetValueInt(Value);
    return a;
}

// AttrNumber is the zero-based occurrence among same-named attributes. Because of &&, seen only
// counts name matches; with names a, b, a, FindIndex("A", 1) returns 2.
int TqxXMLAttrs::FindIndex(const QString& AttrName, quint32 AttrNumber) const {
    quint32 seen = 0;
    const size_t n = size_t(Count());
    for (size_t i = 0; i < n; ++i)
        if (SameXMLName(At(i)->Name(), AttrName) && seen++ == AttrNumber)
            return int(i);
    return -1;
}

// When creating, a single attribute is appended whatever AttrNumber was asked for.
TqxXMLAttr* TqxXMLAttrs::AttrByName(const QString& AttrName, quint32 AttrNumber, bool CreateIfNotExists) {
    const int i = FindIndex(AttrName, AttrNumber);
    if (i >= 0)
        return At(size_t(i));
    return CreateIfNotExists ? Append(AttrName) : nullptr;
}

const TqxXMLAttr* TqxXMLAttrs::AttrByName(const QString& AttrName) const {
    const int i = FindIndex(AttrName, 0);
    return i >= 0 ? At(size_t(i)) : nullptr;
}

TqxXMLAttr* TqxXMLAttrs::AttrByIndex(int index) const {
    return index >= 0 && index < Count() ? At(size_t(index)) : nullptr;
}

// df is returned for a missing attribute and also passed on to the attribute's own ValueDf.
bool TqxXMLAttrs::AttrValueDf(const QString& AttrName, bool df) const {
    const TqxXMLAttr* a = AttrByName(AttrName);
    return a ? a->ValueDf(df) : df;
}

qint64 TqxXMLAttrs::AttrValueDf(const QString& AttrName, qint64 df) const {
    const TqxXMLAttr* a = AttrByName(AttrName);
    return a ? a->ValueDf(df) : df;
}

Extended TqxXMLAttrs::AttrValueDf(const QString& AttrName, Extended df) const {
    const TqxXMLAttr* a = AttrByName(AttrName);
    return a ? a->ValueDf(df) : df;
}

// A present attribute with an empty value returns the empty value, not df.
QString TqxXMLAttrs::AttrValueDf(const QString& AttrName, const QString& df) const {
    const TqxXMLAttr* a = AttrByName(AttrName);
    return a ? a->Value() : df;
}

// ---------------------------------------------------------------------------------------------
// TqxXMLByteStream

void TqxXMLByteStream::Write(QByteArrayView bytes) {
    // Writes at FPos, overwriting and growing as needed, then leaves FPos after the data. With 10
    // bytes and FPos 8, writing 4 bytes gives 12 bytes and FPos 12.
    if (bytes.isEmpty())
        return;
    const qint64 end = FPos + bytes.size();
    if (end > FData.size())
        FData.resize(end);
    std::memcpy(FData.data() + FPos, bytes.data(), size_t(bytes.size()));
    FPos = end;
}

// Returns at most n bytes from FPos, fewer near the end. It returns none at the end or for n <= 0.
QByteArray TqxXMLByteStream::Read(qint64 n) {
    if (n <= 0 || FPos >= FData.size())
        return {};
    const qint64 k = qMin(n, qint64(FData.size()) - FPos);
    QByteArray out = FData.mid(FPos, k);
    FPos += k;
    return out;
}

// ---------------------------------------------------------------------------------------------
// TqxXMLNode

void DestroyNodes(TqxXMLNodeList&& nodes) {
    // Frees the nodes in document order, which is mostly the order they were allocated in (cheaper
    // for the allocator than the reverse). A node is freed only after its children, so no
    // destructor recurses; the extra memory is one entry per level.
    TqxXMLNodeList top = std::move(nodes);
    // Leaves the caller's moved-from list empty.
    nodes.clear();
    // list is the child list being walked; next is the index of its first entry not yet freed.
    struct Level {
        TqxXMLNodeList* list;
        size_t next;
    };
    std::vector<Level> path{{&top, 0}};
    while (!path.empty()) {
        Level& level = path.back();
        if (level.next == level.list->size()) {
            // Swapping with an empty list of the same allocator releases the buffer. It also
            // leaves the parent's Kids empty, so the parent's destructor does not walk them again.
            TqxXMLNodeList(level.list->get_allocator()).swap(*level.list);
            path.pop_back();
            if (!path.empty())
                (*path.back().list)[path.back().next++].reset(); // the node whose children these were
            continue;
        }
        TqxXMLNodePtr& n = (*level.list)[level.next];
        TqxXMLNode::Branch* b = n->FBranch;
        // A node with no children is freed at once. Otherwise the walk descends without advancing,
        // so the node is freed only when its level is popped.
        if (!b || b->Kids.empty()) {
            n.reset();
            ++level.next;
        } else {
            // Pushing may reallocate path; level is not used again in this iteration, so the
            // dangling reference is never read.
            path.push_back({&b->Kids, 0});
        }
    }
}

TqxXMLNode::TqxXMLNode() = default;

// Const getters return these shared empty objects when a node has no rare data or branch, so
// reading never allocates.
const TqxXMLNode::RareData& TqxXMLNode::EmptyRare() {
    static const RareData empty;
    return empty;
}

const TqxXMLNode::Branch& TqxXMLNode::EmptyBranch() {
    static const Branch empty;
    return empty;
}

// A branch placed in an arena only has its destructor run; its memory stays with the arena.
// Clearing the flag keeps a later heap branch from being mistaken for arena memory.
void TqxXMLNode::FreeBranch() noexcept {
    if (FAlloc & kAllocBranchInArena)
        FBranch->~Branch();
    else
        delete FBranch;
    FBranch = nullptr;
    FAlloc &= quint8(~kAllocBranchInArena);
}

// Called before a node is linked in, so a node already in a tree is rejected before anything
// changes.
void TqxXMLNode::Adopt() {
    if (FAlloc & kAllocHeld)
        throw EqxXMLError("XML node already belongs to a tree");
    FAlloc |= kAllocHeld;
}

TqxXMLAttrs& TqxXMLNode::Attr() {
    return Br().Attrs;
}
const TqxXMLAttrs& TqxXMLNode::Attr() const {
    return BrC().Attrs;
}
const QString& TqxXMLNode::CData() const {
    return HasRare() ? FBranch->Rare->CData : EmptyRare().CData;
}
// Setting an empty CData on a node without rare data does not create it.
void TqxXMLNode::SetCData(const QString& v) {
    if (HasRare() || !v.isEmpty())
        Rare().CData = v;
}
// The non-const accessor creates rare data on first use; the const one below falls back to the
// shared empty stream.
TqxXMLByteStream& TqxXMLNode::ByteStream() {
    return Rare().Bytes;
}
const TqxXMLByteStream& TqxXMLNode::ByteStream() const {
    return HasRare() ? FBranch->Rare->Bytes : EmptyRare().Bytes;
}
int TqxXMLNode::Count() const {
    return FBranch ? int(FBranch->Kids.size()) : 0;
}
TqxXMLNode* TqxXMLNode::NodeByIndex(int index) const {
    return index >= 0 && index < Count() ? FBranch->Kids[size_t(index)].get() : nullptr;
}
const TqxXMLNodeList& TqxXMLNode::Children() const {
    return BrC().Kids;
}

TqxXMLNode::TqxXMLNode(const QString& AName, TqxXMLNodeType ANodeType)
    : TqxXMLNamedValue(AName) {
    FNodeType = ANodeType;
}

// Arena objects only have their destructor run, because their memory belongs to the arena's
// blocks. Heap objects are deleted.
void TqxXMLDeleter::operator()(TqxXMLNode* p) const noexcept {
    if (p->FAlloc & kAllocInArena)
        p->~TqxXMLNode();
    else
        delete p;
}

void TqxXMLDeleter::operator()(TqxXMLAttr* p) const noexcept {
    if (p->FAlloc & kAllocInArena)
        p->~TqxXMLAttr();
    else
        delete p;
}

void* TqxXMLArena::BumpNewBlock(std::size_t size) {
    // Blocks grow with the document, from 4 KB to 1 MB, and hold at least what is asked for (a large
    // child list may be asked for early: children added to a parsed node need not come from here).
    const std::size_t block = std::max(size, std::clamp<std::size_t>(FCapacity / 2, 4096, 1 << 20));
    // The block's bytes are left uninitialised; objects are constructed into them in place.
    FBlocks.push_back(std::make_unique_for_overwrite<std::byte[]>(block));
    FNext = FBlocks.back().get();
    FLeft = block;
    FCapacity += block;
    return Bump(size);
}

int TqxXMLArena::ListClass(std::size_t bytes) {
    // Rounds up to a power of two no smaller than the minimum class; for example, 40 bytes gives
    // shift 6 (64 bytes) when kListMinShift is at most 6.
    int shift = kListMinShift;
    while ((std::size_t(1) << shift) < bytes)
        ++shift;
    return shift;
}

void* TqxXMLArena::AllocateList(std::size_t bytes) {
    const int c = ListClass(bytes);
    // Lists too large for any class go to the global heap, and FreeList sends them back there.
    if (c > kListMaxShift)
        return ::operator new(bytes);
    // Freed lists form an intrusive stack: the first word of each free block holds the next one.
    if (void* p = FListFree[c]) {
        FListFree[c] = *static_cast<void**>(p);
        return p;
    }
    // The full class size is taken, so once freed the block can serve any later request of that
    // class.
    return Bump(std::size_t(1) << c);
}

void TqxXMLArena::FreeList(void* p, std::size_t bytes) noexcept {
    // The caller must pass the byte count used to allocate, or the block lands in the wrong class.
    const int c = ListClass(bytes);
    if (c > kListMaxShift) {
        ::operator delete(p);
        return;
    }
    *static_cast<void**>(p) = FListFree[c];
    FListFree[c] = p;
}

// Without an arena, list memory comes from the global heap.
void* AllocateListMemory(TqxXMLArena* arena, std::size_t bytes) {
    return arena ? arena->AllocateList(bytes) : ::operator new(bytes);
}

void FreeListMemory(TqxXMLArena* arena, void* p, std::size_t bytes) noexcept {
    if (arena)
        arena->FreeList(p, bytes);
    else
        ::operator delete(p);
}

void TqxXMLArena::MakeBranch(TqxXMLNode* node) {
    if (!(node->FAlloc & kAllocInArena)) { // a node of the heap (the root) lives on after the arena's reset
        node->Br();
        return;
    }
    static_assert(alignof(TqxXMLNode::Branch) <= alignof(void*));
    // The branch is constructed in arena memory and given the arena.
    node->FBranch = new (Allocate(sizeof(TqxXMLNode::Branch))) TqxXMLNode::Branch(this);
    // Tells FreeBranch and Recycle to destroy this branch in place instead of deleting it.
    node->FAlloc |= kAllocBranchInArena;
}

TqxXMLAttr* TqxXMLArena::NewAttr() {
    auto* a = new (Allocate(sizeof(TqxXMLAttr))) TqxXMLAttr();
    // Sets only the arena flag; the held flag is added when a list takes the attribute.
    a->FAlloc = kAllocInArena;
    return a;
}

void TqxXMLArena::Free(void* p, std::size_t size) noexcept {
    constexpr std::size_t kAlign = alignof(void*);
    // Rounds up to a multiple of the pointer size; for example, with 8-byte pointers, 20 bytes
    // becomes 24 and goes to list 3.
    size = (size + kAlign - 1) / kAlign * kAlign;
    if (size / kAlign >= kFreeLists)
        return; // kept until the reset
    *static_cast<void**>(p) = FFree[size / kAlign];
    FFree[size / kAlign] = p;
}

// Tears down a subtree without recursion. Children are released from their lists onto work,
// attributes are destroyed, and arena branches and nodes go to the free lists while heap ones are
// deleted.
void TqxXMLArena::Recycle(TqxXMLNode* node) noexcept {
    auto dropAttr = [this](TqxXMLAttrPtr& owned) {
        TqxXMLAttr* a = owned.release();
        if (!a)
            return;
        if (a->FAlloc & kAllocInArena) {
            a->~TqxXMLAttr();
            Free(a, sizeof(TqxXMLAttr));
        } else {
            delete a;
        }
    };
    std::vector<TqxXMLNode*> work;
    if (node)
        work.push_back(node);
    while (!work.empty()) {
        TqxXMLNode* n = work.back();
        work.pop_back();
        if (TqxXMLNode::Branch* b = n->FBranch) {
            for (TqxXMLNodePtr& k : b->Kids)
                work.push_back(k.release());
            // The entries are already released, so clearing only drops empty pointers.
            b->Kids.clear();
            dropAttr(b->Attrs.FFirst);
            if (b->Attrs.FRest)
                for (TqxXMLAttrPtr& a : *b->Attrs.FRest)
                    dropAttr(a);
            b->Attrs.FRest.reset();
            // A heap branch is left in place; deleting the node runs its destructor, whose
            // FreeBranch deletes it, and its Kids are empty by then.
            if (n->FAlloc & kAllocBranchInArena) {
                // The pointer is cleared before the node's destructor runs, so that destructor
                // does not touch the freed branch.
                n->FBranch = nullptr;
                n->FAlloc &= quint8(~kAllocBranchInArena);
                b->~Branch();
                Free(b, sizeof(TqxXMLNode::Branch));
            }
        }
        if (n->FAlloc & kAllocInArena) {
            n->~TqxXMLNode();
            Free(n, sizeof(TqxXMLNode));
        } else {
            delete n;
        }
    }
}

// Dropping the blocks ends every arena object at once. The free lists point into those blocks, so
// they are emptied first.
void TqxXMLArena::Reset() {
    std::fill(std::begin(FFree), std::end(FFree), nullptr);
    std::fill(std::begin(FListFree), std::end(FListFree), nullptr);
    FBlocks.clear();
    FNext = nullptr;
    FLeft = 0;
    FCapacity = 0;
}

TqxXMLNode::~TqxXMLNode() {
    if (!FBranch)
        return;
    // Children are freed by DestroyNodes, without recursion, before the branch that holds their
    // list.
    if (!FBranch->Kids.empty())
        DestroyNodes(std::move(FBranch->Kids));
    FreeBranch();
}

// Drops the value, children and attributes. The name, node type, rare data and branch itself are
// kept.
void TqxXMLNode::Clear() {
    FValueRAW.clear();
    if (!FBranch)
        return;
    DestroyNodes(std::move(FBranch->Kids));
    FBranch->Kids.clear();
    FBranch->Attrs.Clear();
}

void TqxXMLNode::Assign(const TqxXMLNode& src) {
    if (&src == this)
        return;
    // Copy first (src may be a descendant of this node), then replace.
    auto copyOwn = [](TqxXMLNode& dst, const TqxXMLNode& s) {
        if (s.Attr().Count() > 0 || dst.Attr().Count() > 0)
            dst.Attr().Assign(s.Attr());
        dst.FName = s.FName;
        dst.FValueRAW = s.FValueRAW;
        // Rare data is copied whole or removed, so the target never keeps stale CData or bytes.
        if (s.HasRare())
            dst.Rare() = *s.FBranch->Rare;
        else if (dst.FBranch)
            dst.FBranch->Rare.reset();
        dst.FNodeType = s.FNodeType;
        dst.FHasEndTag = s.FHasEndTag;
    };
    // The whole copy is built under a temporary heap root before this node is cleared. If copying
    // throws, this node is unchanged and root frees the partial copy.
    auto root = TqxXMLNodePtr(new TqxXMLNode());
    copyOwn(*root, src);
    std::vector<std::pair<const TqxXMLNode*, TqxXMLNode*>> work{{&src, root.get()}};
    while (!work.empty()) {
        auto [s, d] = work.back();
        work.pop_back();
        if (s->Count() == 0)
            continue;
        d->Kids().reserve(s->Children().size());
        for (const auto& c : s->Children()) {
            auto n = TqxXMLNodePtr(new TqxXMLNode());
            // Marked held because it goes straight into a child list without Adopt.
            n->FAlloc |= kAllocHeld;
            copyOwn(*n, *c);
            // n points to a heap object, so the pointer stays valid after the unique_ptr moves
            // into Kids.
            work.emplace_back(c.get(), n.get());
            d->Kids().push_back(std::move(n));
        }
    }
    Clear();
    copyOwn(*this, *root);
    // The copied children, already heap nodes flagged held, move over as one list.
    if (root->Count() > 0)
        Kids() = std::move(root->Kids());
}

void TqxXMLNode::Add(TqxXMLNode* node) {
    if (!node)
        return;
    // A free node may still be this node or one of its ancestors: that would make a cycle.
    for (std::vector<const TqxXMLNode*> work{node}; !work.empty();) {
        const TqxXMLNode* n = work.back();
        work.pop_back();
        if (n == this)
            throw EqxXMLError("XML node cannot hold itself");
        for (const auto& k : n->Children())
            work.push_back(k.get());
    }
    // Adopt throws for a node already in a tree before anything is linked.
    node->Adopt();
    try {
        Kids().emplace_back(node);
    } catch (...) {
        node->FAlloc &= quint8(~kAllocHeld); // still the caller's
        throw;
    }
}

void TqxXMLNode::Delete(int index) {
    if (index < 0 || index >= Count())
        return;
    // The node is moved out first, so the erase only removes an empty slot. The node is destroyed
    // when n goes out of scope, after the list is consistent.
    TqxXMLNodePtr n = std::move(Kids()[size_t(index)]);
    Kids().erase(Kids().begin() + index);
}

void TqxXMLNode::DeleteByName(const QString& NodeName) {
    Delete(FindIndex(NodeName, 0, nNormal, false));
}

void TqxXMLNode::MoveToIndex(TqxXMLNode* nChild, int DestIndex) {
    if (DestIndex < 0 || DestIndex >= Count())
        return;
    // A node that is not a direct child, or is already at DestIndex, leaves the order unchanged.
    const int from = FindIndex(nChild);
    if (from < 0 || from == DestIndex)
        return;
    auto b = Kids().begin();
    // For [A,B,C,D], moving D to 1 rotates [1,4) to give [A,D,B,C]. Moving B to 3 rotates [1,4) to
    // give [A,C,D,B].
    if (from > DestIndex)
        std::rotate(b + DestIndex, b + from, b + from + 1);
    else
        std::rotate(b + from, b + from + 1, b + DestIndex + 1);
}

void TqxXMLNode::Exchange(int Index1, int Index2) {
    if (Index1 < 0 || Index1 >= Count() || Index2 < 0 || Index2 >= Count())
        return;
    std::swap(Kids()[size_t(Index1)], Kids()[size_t(Index2)]);
}

// Always appends a new heap node, even beside one of the same name.
TqxXMLNode* TqxXMLNode::Append(const QString& NodeName, TqxXMLNodeType NodeType) {
    auto* n = new TqxXMLNode(NodeName, NodeType);
    n->FAlloc |= kAllocHeld;
    Kids().emplace_back(n);
    return n;
}

TqxXMLNode* TqxXMLNode::Append(const QString& NodeName, const QString& Value, TqxXMLNodeType NodeType) {
    TqxXMLNode* n = Append(NodeName, NodeType);
    n->SetValue(Value);
    return n;
}

TqxXMLNode* TqxXMLNode::Append(const QString& NodeName, bool Value, TqxXMLNodeType NodeType) {
    TqxXMLNode* n = Append(NodeName, NodeType);
    n->SetValueBool(Value);
    return n;
}

TqxXMLNode* TqxXMLNode::Append(const QString& NodeName, Extended Value, TqxXMLNodeType NodeType) {
    TqxXMLNode* n = Append(NodeName, NodeType);
    n->SetValueExt(Value);
    return n;
}

TqxXMLNode* TqxXMLNode::Append(const QString& NodeName, qint64 Value, TqxXMLNodeType NodeType) {
    TqxXMLNode* n = Append(NodeName, NodeType);
    n->SetValueInt(Value);
    return n;
}

int TqxXMLNode::FindIndex(const QString& NodeName, quint32 NodeNumber, TqxXMLNodeType NodeType,
                          bool CheckNodeType) const {
    // Children skipped by the type filter do not count toward NodeNumber; only name matches
    // advance seen.
    quint32 seen = 0;
    for (size_t i = 0; i < Children().size(); ++i) {
        const TqxXMLNode* c = Children()[i].get();
        if (CheckNodeType && c->FNodeType != NodeType)
            continue;
        if (SameXMLName(c->FName, NodeName) && seen++ == NodeNumber)
            return int(i);
    }
    return -1;
}

int TqxXMLNode::FindIndex(const TqxXMLNode* Node) const {
    for (size_t i = 0; i < Children().size(); ++i)
        if (Children()[i].get() == Node)
            return int(i);
    return -1;
}

TqxXMLNode* TqxXMLNode::NodeByName(const QString& NodeName, quint32 NodeNumber, bool CreateIfNotExists,
                                   TqxXMLNodeType NodeType, bool CheckNodeType) {
    // When creating, a single node is appended whatever NodeNumber was asked for.
    const int i = FindIndex(NodeName, NodeNumber, NodeType, CheckNodeType);
    if (i >= 0)
        return FBranch->Kids[size_t(i)].get();
    return CreateIfNotExists ? Append(NodeName, NodeType) : nullptr;
}

const TqxXMLNode* TqxXMLNode::NodeByName(const QString& NodeName) const {
    // Finds the first child of that name, of any type.
    return NodeByIndex(FindIndex(NodeName, 0, nNormal, false));
}

namespace {

// Each listed attribute must appear on c with a value equal when upper-cased. Attributes on c that
// are not listed are ignored, and a same-named attribute with another value does not stop the
// search.
bool NodeMatchesAttrs(const TqxXMLNode* c, const QString& NodeName, const QStringList& names,
                      const QStringList& valuesUpper) {
    if (!SameXMLName(c->Name(), NodeName))
        return false;
    const TqxXMLAttrs& attrs = c->Attr();
    for (qsizetype j = 0; j < names.size(); ++j) {
        bool found = false;
        for (int k = 0; k < attrs.Count() && !found; ++k) {
            const TqxXMLAttr* a = attrs.AttrByIndex(k);
            found = SameXMLName(a->Name(), names[j]) && a->Value().toUpper() == valuesUpper[j];
        }
        if (!found)
            return false;
    }
    return true;
}

} // namespace

TqxXMLNode* TqxXMLNode::NodeByAttr(const QString& NodeName, const QStringList& tblAttrName,
                                   const QStringList& tblAttrValue, bool CreateIfNotExists) {
    // Mismatched name and value lists give null, even when creation was asked for.
    if (tblAttrName.size() != tblAttrValue.size())
        return nullptr;
    if (tblAttrName.isEmpty())
        return NodeByName(NodeName, CreateIfNotExists, nNormal, false);
    // The wanted values are upper-cased once here, not for every child compared.
    QStringList upper;
    upper.reserve(tblAttrValue.size());
    for (const QString& v : tblAttrValue)
        upper.append(v.toUpper());
    for (const auto& c : Children())
        if (NodeMatchesAttrs(c.get(), NodeName, tblAttrName, upper))
            return c.get();
    if (!CreateIfNotExists)
        return nullptr;
    TqxXMLNode* n = Append(NodeName, nNormal);
    for (qsizetype j = 0; j < tblAttrName.size(); ++j)
        n->Attr().AttrByName(tblAttrName[j], true)->SetValue(tblAttrValue[j]);
    return n;
}

TqxXMLNode* TqxXMLNode::FindNode(const QString& NodeName, const QStringList& tblAttrName,
                                 const QStringList& tblAttrValue, bool Recursive) const {
    if (tblAttrName.size() != tblAttrValue.size())
        return nullptr;
    // Every level checks all its direct children before descending into the first of them;
    // done with an explicit stack so that deep trees cannot exhaust the call stack.
    QStringList upper;
    for (const QString& v : tblAttrValue)
        upper.append(v.toUpper());
    auto checkChildren = [&](const TqxXMLNode* n) -> TqxXMLNode* {
        for (const auto& c : n->Children())
            if (NodeMatchesAttrs(c.get(), NodeName, tblAttrName, upper))
                return c.get();
        return nullptr;
    };
    // This node's own children are checked first.
    if (TqxXMLNode* r = checkChildren(this))
        return r;
    if (!Recursive)
        return nullptr;
    // Each entry holds a node and the index of its next child to descend into. Entering a child
    // checks that child's direct children first.
    std::vector<std::pair<const TqxXMLNode*, size_t>> stack{{this, 0}};
    while (!stack.empty()) {
        // emplace_back below may invalidate this reference; n and next are not used after it.
        auto& [n, next] = stack.back();
        if (next >= n->Children().size()) {
            stack.pop_back();
            continue;
        }
        const TqxXMLNode* c = n->Children()[next++].get();
        if (TqxXMLNode* r = checkChildren(c))
            return r;
        stack.emplace_back(c, 0);
    }
    return nullptr;
}

// Segments are split by '\\', and "name>k" picks the zero-based k-th same-named child; text after
// '>' that is not a number means 0. For example, "a\\b>1\\c" finds child a, its second b, then
// that node's c.
TqxXMLNode* TqxXMLNode::NodeByPath(const QString& NodePath, bool CreateIfNotExists) {
    TqxXMLNode* cur = this;
    qsizetype i = 0;
    const qsizetype n = NodePath.size();
    for (;;) {
        qsizetype j = i;
        while (j < n && NodePath[j] != QLatin1Char('\\') && NodePath[j] != QLatin1Char('>'))
            ++j;
        const QString name = NodePath.mid(i, j - i);
        quint32 number = 0;
        if (j < n && NodePath[j] == QLatin1Char('>')) {
            qsizetype k = j + 1;
            while (k < n && NodePath[k] != QLatin1Char('\\'))
                ++k;
            bool ok = false;
            const uint v = NodePath.mid(j + 1, k - j - 1).toUInt(&ok);
            number = ok ? v : 0;
            j = k;
        }
        cur = cur->NodeByName(name, number, CreateIfNotExists, nNormal, false);
        if (!cur)
            return nullptr;
        // j is at the separator that ended the segment (or the end).
        if (j >= n || j + 1 >= n)
            return cur;
        i = j + 1;
    }
}

bool TqxXMLNode::NodeValueDf(const QString& NodeName, bool df) const {
    // df is returned for a missing child and also passed on to the child's own ValueDf.
    const TqxXMLNode* c = NodeByName(NodeName);
    return c ? c->ValueDf(df) : df;
}

qint64 TqxXMLNode::NodeValueDf(const QString& NodeName, qint64 df) const {
    const TqxXMLNode* c = NodeByName(NodeName);
    return c ? c->ValueDf(df) : df;
}

Extended TqxXMLNode::NodeValueDf(const QString& NodeName, Extended df) const {
    const TqxXMLNode* c = NodeByName(NodeName);
    return c ? c->ValueDf(df) : df;
}

QString TqxXMLNode::NodeValueDf(const QString& NodeName, const QString& df) const {
    const TqxXMLNode* c = NodeByName(NodeName);
    return c ? c->Value() : df;
}

} // namespace zk::xml
