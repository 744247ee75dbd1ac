// The parser: the whole input in memory, read character by character (1 byte in the first pass
// that finds the declared code page, 2 bytes in the main pass). Nesting is handled with an
// explicit stack, so any depth costs heap memory in proportion to the input, never call stack.
#include "xml/xml_document.h"
#include "xml/xml_node_private.h"

#include "platform/codepage.h"

#include <QFile>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>

namespace zk::xml {

namespace {

inline bool IsWhite(char16_t c) {
    return c <= 0x20 && ((quint64(1) << c) & ((quint64(1) << 0x09) | (quint64(1) << 0x0A) |
                                              (quint64(1) << 0x0D) | (quint64(1) << 0x20)));
}
inline bool IsQuote(char16_t c) {
    return c == '"' || c == '\'';
}

// What ends a token, by character: one bit per kind of token, so that a scan costs one table
// look-up per character. Every such character is ASCII.
enum : quint8 {
    kEndsName = 1,     // an element's name: white space, "/" or ">"
    kEndsAttrName = 2, // an attribute's name: white space, "=" or ">"
    kEndsEndName = 4,  // the name in an end tag: white space or ">"
    kEndsValue = 8,    // a quoted value: either quote
};
constexpr std::array<quint8, 128> kTokenEnds = [] {
    std::array<quint8, 128> t{};
    for (char c : {'\t', '\n', '\r', ' '})
        t[size_t(c)] = kEndsName | kEndsAttrName | kEndsEndName;
    t['/'] |= kEndsName;
    t['>'] |= kEndsName | kEndsAttrName | kEndsEndName;
    t['='] |= kEndsAttrName;
    t['"'] |= kEndsValue;
    t['\''] |= kEndsValue;
    return t;
}();
template <quint8 Kind> struct EndsToken {
    bool operator()(char16_t c) const { return c < 128 && (kTokenEnds[c] & Kind); }
};

// Removes every character up to U+0020 from both ends.
QString TrimLow(const QString& s) {
    qsizetype b = 0, e = s.size();
    while (b < e && s[b].unicode() <= 0x20)
        ++b;
    while (e > b && s[e - 1].unicode() <= 0x20)
        --e;
    if (b == 0 && e == s.size())
        return s;
    return s.mid(b, e - b);
}

// The stop of text content: the next tag.
struct IsTagStart {
    bool operator()(char16_t c) const { return c == '<'; }
};

inline char16_t AsciiUpper(char16_t c) {
    return (c >= 'a' && c <= 'z') ? char16_t(c - 32) : c;
}

// Each byte as its own code: the table of the first pass, before the code page is known.
const char16_t* Latin1Table() {
    static const auto table = [] {
        std::array<char16_t, 256> t{};
        for (int i = 0; i < 256; ++i)
            t[size_t(i)] = char16_t(i);
        return t;
    }();
    return table.data();
}

} // namespace

// Characters kept to the end of the process, in chunks that are never freed; the caller locks.
class KeptChars {
public:
    // A copy of s[0, len) (len at most kChunkChars).
    const char16_t* Keep(const char16_t* s, qsizetype len) {
        if (FChunkLeft < size_t(len)) {
            FChunks.push_back(std::make_unique<char16_t[]>(kChunkChars));
            FChunkNext = FChunks.back().get();
            FChunkLeft = kChunkChars;
        }
        char16_t* t = FChunkNext;
        std::memcpy(t, s, size_t(len) * 2);
        FChunkNext += len;
        FChunkLeft -= size_t(len);
        return t;
    }

private:
    static constexpr size_t kChunkChars = size_t(1) << 15;
    std::vector<std::unique_ptr<char16_t[]>> FChunks;
    char16_t* FChunkNext = nullptr;
    size_t FChunkLeft = 0;
};

// Short texts kept for the life of the process: the names and small values that documents repeat.
// Strings made of them point into this storage (QString::fromRawData), so copying or dropping one
// touches no reference count. The pool is bounded: once full it keeps nothing more, and callers
// make ordinary strings. Its storage is never freed, so such a string stays valid to the end.
class TokenPool {
public:
    static TokenPool& Instance() {
        static TokenPool* pool = new TokenPool; // never destroyed: kept strings may outlive statics
        return *pool;
    }

    // The kept string equal to s[0, len), kept now when new; a null string when the pool is full.
    QString Intern(const char16_t* s, qsizetype len, quint32 hash) {
        std::lock_guard<std::mutex> lock(FMutex);
        if (FEntries.empty())
            FEntries.resize(1024);
        size_t mask = FEntries.size() - 1;
        size_t i = hash & mask;
        for (;; i = (i + 1) & mask) {
            const Entry& e = FEntries[i];
            if (!e.text)
                break;
            if (e.hash == hash && e.len == len && std::memcmp(e.text, s, size_t(len) * 2) == 0)
                return Make(e);
        }
        if (FChars + size_t(len) > kMaxChars)
            return QString();
        const Entry e{FKept.Keep(s, len), len, hash};
        FChars += size_t(len);
        FEntries[i] = e;
        if (++FUsed * 2 > FEntries.size())
            Grow();
        return Make(e);
    }

private:
    struct Entry {
        const char16_t* text = nullptr;
        qsizetype len = 0;
        quint32 hash = 0;
    };
    static constexpr size_t kMaxChars = size_t(1) << 20; // 2 MB of text at most

    static QString Make(const Entry& e) {
        return QString::fromRawData(reinterpret_cast<const QChar*>(e.text), e.len);
    }
    void Grow() {
        std::vector<Entry> old(FEntries.size() * 2);
        old.swap(FEntries);
        const size_t mask = FEntries.size() - 1;
        for (const Entry& o : old) {
            if (!o.text)
                continue;
            size_t i = o.hash & mask;
            while (FEntries[i].text)
                i = (i + 1) & mask;
            FEntries[i] = o;
        }
    }

    std::mutex FMutex;
    std::vector<Entry> FEntries;
    size_t FUsed = 0;
    KeptChars FKept;
    size_t FChars = 0;
};

// Decimal numbers below kCount written without leading zeros, kept for the life of the process
// once seen: a data file names each command and each item by its number, and most of its values
// are small numbers, so a large file holds as many different numbers as commands. Looking one up
// costs a table read, where the token tables would hash it, and miss, once per command.
class NumberTexts {
public:
    static constexpr quint32 kCount = quint32(1) << 17;
    static constexpr qsizetype kMaxLen = 6; // 131071

    static NumberTexts& Instance() {
        static NumberTexts* numbers = new NumberTexts; // never destroyed, as the token pool
        return *numbers;
    }
    // The text of `value` (below kCount), `len` digits long.
    QString Get(quint32 value, qsizetype len) {
        const char16_t* t = FTexts[value].load(std::memory_order_acquire);
        if (Q_UNLIKELY(!t))
            t = Keep(value, len);
        return QString::fromRawData(reinterpret_cast<const QChar*>(t), len);
    }

private:
    Q_NEVER_INLINE const char16_t* Keep(quint32 value, qsizetype len) {
        std::lock_guard<std::mutex> lock(FMutex);
        if (const char16_t* t = FTexts[value].load(std::memory_order_relaxed))
            return t;
        char16_t digits[kMaxLen];
        for (qsizetype i = len - 1, rest = value; i >= 0; --i, rest /= 10)
            digits[i] = char16_t('0' + rest % 10);
        const char16_t* t = FKept.Keep(digits, len);
        FTexts[value].store(t, std::memory_order_release);
        return t;
    }

    // Zero from the start without being written: only the pages of the numbers seen are touched.
    static inline std::atomic<const char16_t*> FTexts[kCount];
    std::mutex FMutex;
    KeptChars FKept;
};

inline quint64 Load64(const uchar* p) {
    quint64 w;
    std::memcpy(&w, p, 8);
    return w;
}
inline quint32 Load32(const uchar* p) {
    quint32 w;
    std::memcpy(&w, p, 4);
    return w;
}

// A hash of a few bytes. Reads only [p, p + n), with overlapping loads at the end rather than a
// partial copy (which would stall on the store).
inline quint32 HashBytes(const uchar* p, std::size_t n) {
    constexpr quint64 kMul = 0xFF51AFD7ED558CCDull;
    quint64 h = 0x9E3779B97F4A7C15ull ^ n;
    if (n >= 8) {
        const uchar* last = p + n - 8;
        for (; p < last; p += 8)
            h = (h ^ Load64(p)) * kMul;
        h = (h ^ Load64(last)) * kMul;
    } else if (n >= 4) {
        h = (h ^ (quint64(Load32(p)) << 32 | Load32(p + n - 4))) * kMul;
    } else if (n > 0) {
        h = (h ^ (quint64(p[0]) << 16 | quint64(p[n / 2]) << 8 | p[n - 1])) * kMul;
    }
    h ^= h >> 29;
    h *= 0xC4CEB9FE1A85EC53ull;
    h ^= h >> 32;
    return quint32(h);
}

// Are the n bytes at a and b equal? (For a few bytes: no call.)
inline bool SameBytes(const uchar* a, const uchar* b, std::size_t n) {
    if (n >= 8) {
        for (std::size_t i = 0; i + 8 < n; i += 8)
            if (Load64(a + i) != Load64(b + i))
                return false;
        return Load64(a + n - 8) == Load64(b + n - 8);
    }
    if (n >= 4)
        return Load32(a) == Load32(b) && Load32(a + n - 4) == Load32(b + n - 4);
    for (std::size_t i = 0; i < n; ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

// FNV-1a over characters: the key of the process-wide pool.
inline quint32 HashChars(const char16_t* s, qsizetype len) {
    quint32 h = 2166136261u;
    for (qsizetype i = 0; i < len; ++i)
        h = (h ^ s[i]) * 16777619u;
    return h;
}

// Shares the short tokens of one parse (names, small values): equal texts get one QString, so the
// many repeated names and values of a document cost no allocation each. Tokens are looked up by
// their bytes in the input (one parse reads one encoding, so equal bytes are equal text): a hit
// converts nothing. Open addressing over a power-of-two table that grows up to a fixed size; once
// full, new texts are simply not shared.
class TokenTable {
public:
    static constexpr qsizetype kMaxLen = 32; // characters

    TokenTable() : FKeys(256), FTexts(256) {}

    // The shared text of the `bytes` input bytes at `raw` with this hash (HashBytes), or null when
    // there is none yet: `slot` is then where Add puts it.
    const QString* Find(const uchar* raw, quint32 bytes, quint32 hash, size_t& slot) const {
        // The probe reads the small keys only; a text's own slot is read on a match.
        const quint64 key = Key(bytes, hash);
        const size_t mask = FKeys.size() - 1;
        for (size_t i = hash & mask;; i = (i + 1) & mask) {
            const quint64 k = FKeys[i];
            if (!k) {
                slot = i;
                return nullptr;
            }
            if (k == key && SameBytes(FTexts[i].raw, raw, bytes))
                return &FTexts[i].text;
        }
    }
    // Shares the text `chars` of those bytes from now on (while there is room). `raw` must stay
    // valid for the table's life.
    Q_NEVER_INLINE QString Add(size_t slot, const uchar* raw, quint32 bytes, quint32 hash, const char16_t* chars,
                               qsizetype len) {
        QString t = TokenPool::Instance().Intern(chars, len, HashChars(chars, len));
        if (t.isNull())
            t = QString(reinterpret_cast<const QChar*>(chars), len);
        if (FUsed >= kMaxEntries)
            return t;
        FKeys[slot] = Key(bytes, hash);
        FTexts[slot] = Text{raw, t};
        if (++FUsed * 2 > FKeys.size())
            Grow();
        return t;
    }

private:
    struct Text {
        const uchar* raw = nullptr;
        QString text;
    };
    static constexpr size_t kMaxEntries = 8192;

    // Never 0 (the mark of a free slot): a token has at least one byte.
    static quint64 Key(quint32 bytes, quint32 hash) { return quint64(hash) << 32 | bytes; }

    void Grow() {
        if (FKeys.size() >= kMaxEntries * 2)
            return;
        std::vector<quint64> oldKeys(FKeys.size() * 2);
        std::vector<Text> oldTexts(FKeys.size() * 2);
        oldKeys.swap(FKeys);
        oldTexts.swap(FTexts);
        const size_t mask = FKeys.size() - 1;
        for (size_t o = 0; o < oldKeys.size(); ++o) {
            if (!oldKeys[o])
                continue;
            size_t i = quint32(oldKeys[o] >> 32) & mask;
            while (FKeys[i])
                i = (i + 1) & mask;
            FKeys[i] = oldKeys[o];
            FTexts[i] = std::move(oldTexts[o]);
        }
    }

    std::vector<quint64> FKeys;
    std::vector<Text> FTexts;
    size_t FUsed = 0;
};

// Reads the input in units of W bytes: 1 for a single-byte code page (each byte through its
// table), 2 for little-endian UTF-16. Positions are byte offsets into the buffer. The width is
// a template argument so that the inner loops carry no branch on it.
template <int W> class TqxXMLParser {
public:
    // `table`: the characters of the bytes when W is 1 (null: each byte is its own code).
    TqxXMLParser(const QByteArray& buf, qsizetype start, qsizetype end, TqxXML& doc,
                 const TqxXMLOnParseNode& cb, bool onlyInfo, const char16_t* table = nullptr)
        : FData(reinterpret_cast<const uchar*>(buf.constData())), FTable(table ? table : Latin1Table()),
          FPos(start), FEnd(end), FTrim(doc.TrimData()), FLenient(doc.AllowNoEndTag()), FCallback(cb),
          FOnlyInfo(onlyInfo), FLineFrom(start), FArena(*doc.FArena) {}

    // ParseNodeList(MainNode) of the document; false on malformed input or a requested stop.
    bool ParseMain(TqxXMLNode* root);
    bool Aborted() const { return FAbort; }
    bool TooDeep() const { return FTooDeep; }
    // Where malformed input was found: the byte position in the buffer (-1 when none) and the line
    // of that position (from 1; lines end at LF, binary content counts as no text).
    qsizetype ErrorPos() const { return FErrorPos; }
    int ErrorLine() const { return FErrorPos < 0 ? 0 : FErrorLine; }
    // The input ended inside an element: the line where it ended (0 when every element read was
    // closed, or the parse failed).
    int OpenAtEndLine() {
        if (!FOpenAtEnd)
            return 0;
        CountLinesUpTo(FEnd);
        return FLine;
    }
    // The line reached so far (during a node callback: that of the end of the node delivered).
    int LineNow() {
        CountLinesUpTo(FPos);
        return FLine;
    }

private:
    // --- reading primitives -------------------------------------------------------------------
    char16_t At(qsizetype p) const {
        if constexpr (W == 1)
            return FTable[FData[p]];
        else
            return char16_t(FData[p] | (FData[p + 1] << 8));
    }
    // The character at p where only its being a given ASCII character (or a control character or
    // space) matters: for a single byte the byte itself, as the code pages keep ASCII as it is and
    // map no other byte to it.
    char16_t Code(qsizetype p) const {
        if constexpr (W == 1)
            return FData[p];
        else
            return At(p);
    }
    bool ReadChar(char16_t& c) {
        if (FEnd - FPos < FWidth) {
            FEndFlag = true;
            FLastOk = false;
            return false;
        }
        c = Code(FPos);
        FPos += FWidth;
        FLastOk = true;
        return true;
    }
    // A character value that cannot appear: used when a read found nothing.
    char16_t ReadOrNone() {
        char16_t c = 0;
        return ReadChar(c) ? c : char16_t(0xFFFF);
    }
    void PushBack() {
        if (FLastOk) {
            FPos -= FWidth;
            FLastOk = false;
        }
    }
    void SkipWhite() {
        qsizetype p = FPos;
        while (FEnd - p >= FWidth && IsWhite(Code(p)))
            p += FWidth;
        FPos = p;
        FLastOk = false;
        if (FEnd - p < FWidth)
            FEndFlag = true;
    }
    // Position of the first character at or after FPos for which stop(c) holds, or the end.
    template <class Stop> qsizetype ScanTo(Stop stop) const {
        qsizetype p = FPos;
        if constexpr (W == 1 && std::is_same_v<Stop, IsTagStart>) {
            if (p < FEnd && FData[p] == '<') // no text between two tags: no call
                return p;
            const void* lt = p < FEnd ? std::memchr(FData + p, '<', size_t(FEnd - p)) : nullptr;
            return lt ? qsizetype(static_cast<const uchar*>(lt) - FData) : qMax(p, FEnd);
        } else if constexpr (W == 2) {
            while (FEnd - p >= 2 && !stop(char16_t(FData[p] | (FData[p + 1] << 8))))
                p += 2;
        } else {
            // Every stop character is ASCII, which the single-byte code pages keep as it is.
            while (p < FEnd && !stop(char16_t(FData[p])))
                ++p;
        }
        return p;
    }
    // The characters [from, from + len) as a string (shared when short).
    Q_ALWAYS_INLINE QString Text(qsizetype from, qsizetype len) {
        if (len <= 0)
            return QString();
        if (len <= TokenTable::kMaxLen) {
            if (len <= NumberTexts::kMaxLen && quint32(Code(from)) - u'0' < 10u) {
                quint32 value;
                if (NumberAt(from, len, value))
                    return NumberTexts::Instance().Get(value, len);
            }
            const quint32 bytes = quint32(len * W);
            const quint32 hash = HashBytes(FData + from, bytes);
            size_t slot;
            if (const QString* t = FTokens.Find(FData + from, bytes, hash, slot))
                return *t;
            return NewToken(from, len, slot, hash);
        }
        return LongText(from, len);
    }
    // Are the len characters at `from` a number NumberTexts keeps, written as it writes it?
    bool NumberAt(qsizetype from, qsizetype len, quint32& value) const {
        if (Code(from) == u'0' && len > 1)
            return false;
        value = 0;
        for (qsizetype i = 0; i < len; ++i) {
            const quint32 d = quint32(Code(from + i * FWidth)) - u'0';
            if (d >= 10)
                return false;
            value = value * 10 + d;
        }
        return value < NumberTexts::kCount;
    }
    Q_NEVER_INLINE QString NewToken(qsizetype from, qsizetype len, size_t slot, quint32 hash) {
        char16_t buf[TokenTable::kMaxLen];
        for (qsizetype i = 0; i < len; ++i)
            buf[i] = At(from + i * FWidth);
        return FTokens.Add(slot, FData + from, quint32(len * W), hash, buf, len);
    }
    Q_NEVER_INLINE QString LongText(qsizetype from, qsizetype len) {
        QString s(len, Qt::Uninitialized);
        char16_t* out = reinterpret_cast<char16_t*>(s.data());
        if constexpr (W == 2) {
            std::memcpy(out, FData + from, size_t(len) * 2);
            if constexpr (Q_BYTE_ORDER == Q_BIG_ENDIAN)
                for (qsizetype i = 0; i < len; ++i)
                    out[i] = char16_t(FData[from + 2 * i] | (FData[from + 2 * i + 1] << 8));
        } else {
            for (qsizetype i = 0; i < len; ++i)
                out[i] = FTable[FData[from + i]];
        }
        return s;
    }
    // Characters up to the first one for which stop(c) holds (that one stays unread) or the end,
    // optionally without the characters up to U+0020 at both ends.
    template <class Stop> QString ReadToken(Stop stop, bool trim) {
        const qsizetype start = FPos;
        const qsizetype p = ScanTo(stop);
        FPos = p;
        FLastOk = false;
        if (FEnd - p < FWidth)
            FEndFlag = true;
        qsizetype b = start, e = start + (p - start) / FWidth * FWidth;
        if (trim)
            TrimSpan(b, e);
        return Text(b, (e - b) / FWidth);
    }
    // Moves b and e past the characters up to U+0020 at both ends of [b, e).
    void TrimSpan(qsizetype& b, qsizetype& e) const {
        while (b < e && Code(b) <= 0x20)
            b += FWidth;
        while (e > b && Code(e - FWidth) <= 0x20)
            e -= FWidth;
    }
    // Are the characters from `from` up to FPos exactly `name`?
    bool SameAsRead(qsizetype from, const QString& name) const {
        if ((FPos - from) / FWidth != name.size())
            return false;
        const QChar* n = name.constData();
        for (qsizetype i = 0; i < name.size(); ++i) {
            const char16_t c = n[i].unicode();
            const qsizetype p = from + i * FWidth;
            if (c < 0x80 ? Code(p) != c : At(p) != c)
                return false;
        }
        return true;
    }
    // Text up to seq ("]]>" or "-->"); empty, with the input used up, when seq never comes. With
    // `trim`, without the characters up to U+0020 at both ends.
    QString ReadUpToSeq(const char* seq, bool trim = false) {
        const qsizetype m = qsizetype(std::strlen(seq));
        const qsizetype start = FPos;
        const char16_t first = char16_t(seq[0]);
        for (qsizetype p = FPos; FEnd - p >= m * FWidth; p += FWidth) {
            if (Code(p) != first)
                continue;
            bool hit = true;
            for (qsizetype k = 1; k < m && hit; ++k)
                hit = Code(p + k * FWidth) == char16_t(seq[k]);
            if (hit) {
                qsizetype b = start, e = p;
                if (trim)
                    TrimSpan(b, e);
                QString s = Text(b, (e - b) / FWidth);
                FPos = p + m * FWidth;
                FLastOk = true;
                return s;
            }
        }
        FPos = FEnd;
        FEndFlag = true;
        FLastOk = false;
        return {};
    }
    // Do the next n characters equal the ASCII text (letters without regard to case when noCase)?
    // Reads them when so; otherwise nothing is read. False as well when fewer than n are left,
    // after using up the input.
    bool ReadIf(const char* text, bool noCase, bool& short_) {
        const qsizetype n = qsizetype(std::strlen(text));
        short_ = false;
        if (FEnd - FPos < n * FWidth) {
            FPos = FEnd - (FEnd - FPos) % FWidth;
            FEndFlag = true;
            FLastOk = false;
            short_ = true;
            return false;
        }
        for (qsizetype k = 0; k < n; ++k) {
            const char16_t c = Code(FPos + k * FWidth);
            const char16_t t = char16_t(text[k]);
            if (c != t && !(noCase && AsciiUpper(c) == AsciiUpper(t)))
                return false;
        }
        FPos += n * FWidth;
        FLastOk = true;
        return true;
    }
    // Records malformed input at p, by default at the character just read (or the end).
    // Its line is counted at once: a node callback that asks for the line reached (LineNow) moves
    // the count past it, since the node around the error is still delivered.
    void Fail(qsizetype p = -1) {
        if (FErrorPos >= 0)
            return;
        FErrorPos = p >= 0 ? p : FLastOk ? FPos - FWidth : FPos;
        CountLinesUpTo(FErrorPos);
        FErrorLine = FLine;
    }
    // Adds the LFs from FLineFrom up to p (a text position) to FLine.
    void CountLinesUpTo(qsizetype p) {
        if constexpr (W == 1) {
            if (p > FLineFrom)
                FLine += int(std::count(FData + FLineFrom, FData + p, uchar('\n')));
        } else {
            for (qsizetype q = FLineFrom; p - q >= FWidth; q += FWidth)
                if (Code(q) == '\n')
                    ++FLine;
        }
        if (p > FLineFrom)
            FLineFrom = p;
    }

    // Input bytes: a name where it stands.
    struct Span {
        qsizetype at = 0;
        qsizetype bytes = 0;
        const QChar* name = nullptr; // the characters of the node's name made of them
    };

    bool ParseTag(TqxXMLNode* node, TqxXMLNode* parent, bool& closed, bool& noNode);
    bool Deliver(TqxXMLNode* parent); // step 5 for the last child of parent; false when aborted

    const uchar* FData;
    const char16_t* FTable;
    qsizetype FPos;
    qsizetype FEnd;
    static constexpr qsizetype FWidth = W;
    bool FEndFlag = false;
    bool FLastOk = false;
    bool FTrim;
    bool FLenient;
    const TqxXMLOnParseNode& FCallback;
    bool FOnlyInfo;
    bool FAbort = false;
    bool FTooDeep = false;
    bool FOpenAtEnd = false;
    QString FCloseName; // upper-cased name of an end tag that did not match
    TokenTable FTokens;
    Span FNameRead; // the name of the last start tag read
    qsizetype FErrorPos = -1;
    int FErrorLine = 0; // the line of FErrorPos
    qsizetype FLineFrom; // lines are counted up to here
    int FLine = 1;
    TqxXMLArena& FArena;
};

template <int W> bool TqxXMLParser<W>::ParseTag(TqxXMLNode* node, TqxXMLNode* parent, bool& closed, bool& noNode) {
    closed = false;
    noNode = false;
    char16_t c = ReadOrNone();
    if (c == '!') {
        bool tooShort = false;
        if (ReadIf("[CDATA[", true, tooShort)) {
            parent->SetCData(ReadUpToSeq("]]>"));
            noNode = true;
            return true;
        }
        if (tooShort) { // fewer than seven characters left
            Fail();
            return false;
        }
        if (ReadIf("--", false, tooShort)) {
            node->FNodeType = nComment;
            node->FValueRAW = ReadUpToSeq("-->", true);
            closed = true;
            return true;
        }
        node->FNodeType = nSpecEx;
        closed = true;
    } else if (c == '&') {
        node->FNodeType = nByteData;
    } else if (c == '?') {
        node->FNodeType = nSpec;
        closed = true;
    } else {
        PushBack();
    }

    // Name.
    FNameRead.at = FPos;
    node->FName = ReadToken(EndsToken<kEndsName>(), false);
    FNameRead.bytes = (FPos - FNameRead.at) / FWidth * FWidth;
    FNameRead.name = node->FName.constData();
    SkipWhite();
    bool ended = false;
    c = ReadOrNone();
    if (c == '/') {
        closed = true;
        if (ReadOrNone() != '>') {
            Fail();
            return false;
        }
        ended = true;
    } else if (c == '>') {
        ended = true;
    } else {
        PushBack();
    }

    // Attributes.
    if (!ended) {
        while (!FEndFlag) {
            SkipWhite();
            c = ReadOrNone();
            if (c == '/') {
                if (ReadOrNone() != '>') {
                    Fail();
                    return false;
                }
                closed = true;
                break;
            }
            if (c == '>')
                break;
            PushBack();
            QString name = ReadToken(EndsToken<kEndsAttrName>(), false);
            if (node->FNodeType == nSpec && name == QLatin1String("?")) {
                if (ReadOrNone() == '>')
                    break;
                Fail();
                return false;
            }
            SkipWhite();
            c = ReadOrNone();
            QString value;
            if (c == '=') {
                SkipWhite();
                if (!IsQuote(ReadOrNone())) {
                    Fail();
                    return false;
                }
                value = ReadToken(EndsToken<kEndsValue>(), false);
                SkipWhite();
                if (!IsQuote(ReadOrNone())) {
                    Fail();
                    return false;
                }
            } else {
                PushBack();
                // Read through a const string: a shared token must not be detached (copied).
                const QString& n = name;
                if (n.size() >= 2 && IsQuote(n.front().unicode()) && IsQuote(n.back().unicode())) {
                    value = name.mid(1, name.size() - 2);
                    name.clear();
                }
            }
            TqxXMLAttr* a = FArena.NewAttr();
            const QString& n = name;
            a->SetName(n.isEmpty() || (n.front().unicode() > 0x20 && n.back().unicode() > 0x20) ? n : TrimLow(n));
            a->SetValueRAW(value);
            FArena.GiveBranch(node);
            node->FBranch->Attrs.Add(a);
        }
    }

    // Content.
    if (node->FNodeType == nByteData) {
        // Binary content is no text: lines are counted before it and resume after it.
        CountLinesUpTo(FPos);
        if (node->HasRare())
            node->FBranch->Rare->Bytes.Clear();
        FLastOk = false;
        if (FEnd - FPos < 4) {
            FPos = FLineFrom = FEnd;
            FEndFlag = true;
            return true;
        }
        const quint32 n = qFromLittleEndian<quint32>(FData + FPos);
        FPos += 4;
        if (quint64(FEnd - FPos) < n) {
            FPos = FLineFrom = FEnd;
            FEndFlag = true;
            return true;
        }
        node->ByteStream().SetData(QByteArray(reinterpret_cast<const char*>(FData + FPos), qsizetype(n)));
        FPos += n;
        FLineFrom = FPos;
        return true;
    }
    if (FTrim)
        SkipWhite();
    node->FValueRAW = ReadToken(IsTagStart(), FTrim);
    return true;
}

template <int W> bool TqxXMLParser<W>::Deliver(TqxXMLNode* parent) {
    auto& kids = parent->FBranch->Kids;
    TqxXMLNode* child = kids.back().get();
    if (!FCallback)
        return true;
    bool skip = false, abort = false;
    FCallback(child, skip, abort);
    if (skip && !kids.empty() && kids.back().get() == child) {
        TqxXMLNode* gone = kids.back().release();
        kids.pop_back();
        FArena.Recycle(gone);
    }
    if (abort)
        FAbort = true;
    return !abort;
}

template <int W> bool TqxXMLParser<W>::ParseMain(TqxXMLNode* root) {
    // One frame per open element; the frame's node is the one whose content is being read. A child
    // is attached to its parent as soon as its tag was read, so a stop keeps everything read.
    struct Open {
        TqxXMLNode* node;
        Span name; // where its start tag has its name
    };
    std::vector<Open> stack{{root, Span{}}};
    FCloseName.clear();
    bool returning = false; // a child's content has just ended with `childResult`
    bool childResult = true;
    for (;;) {
        TqxXMLNode* node = stack.back().node;
        bool result = true;
        bool endLoop = false;
        if (returning) {
            returning = false;
            result = childResult;
            bool endAfterDeliver = false;
            if (!result && !FCloseName.isEmpty() && FLenient && node->FName.toUpper() == FCloseName) {
                node->FHasEndTag = true;
                result = true;
                endAfterDeliver = true;
                FErrorPos = -1;     // the end tag that did not match was this one's
                FCloseName.clear(); // used up: it must not close an outer element later
            }
            if (!Deliver(node))
                return false;
            if (endAfterDeliver || !result || FOnlyInfo)
                endLoop = true;
            else
                SkipWhite();
        }
        bool descended = false;
        while (!endLoop && !FEndFlag) {
            // 1. text up to "<"
            const QString text = ReadToken(IsTagStart(), FTrim);
            if (!FEndFlag)
                ReadOrNone(); // the "<"
            const qsizetype tagAt = FPos - FWidth;
            if (!text.isEmpty()) {
                if (node->FValueRAW.isEmpty())
                    node->FValueRAW = text;
                else
                    node->FValueRAW += text;
            }
            if (FEndFlag)
                break;
            // 2.-3. end tag
            char16_t c = ReadOrNone();
            if (c == '/') {
                // The usual end tag: the very bytes of the open element's name (unless a callback
                // renamed it since), then ">".
                const Span open = stack.back().name;
                if (open.bytes > 0 && node->FName.constData() == open.name &&
                    FEnd - FPos >= open.bytes + FWidth && FData[FPos + open.bytes] == '>' &&
                    (W == 1 || FData[FPos + open.bytes + 1] == 0) &&
                    std::memcmp(FData + FPos, FData + open.at, size_t(open.bytes)) == 0) {
                    FPos += open.bytes + FWidth;
                    FLastOk = true;
                    node->FHasEndTag = true;
                    break;
                }
                // Otherwise the end tag's name is compared where it stands; a text is made of it
                // only when it is not the very name of the open element.
                const qsizetype nameAt = FPos;
                FPos = ScanTo(EndsToken<kEndsEndName>());
                FLastOk = false;
                if (FEnd - FPos < FWidth)
                    FEndFlag = true;
                const bool same = SameAsRead(nameAt, node->FName);
                const QString name = same ? node->FName : Text(nameAt, (FPos - nameAt) / FWidth);
                SkipWhite();
                c = ReadOrNone();
                if (name.isEmpty() || (c == '>' && (same || SameXMLName(name, node->FName)))) {
                    node->FHasEndTag = true;
                } else {
                    Fail(tagAt);
                    result = false;
                    FCloseName = name.toUpper();
                }
                break;
            }
            // 4. a child
            PushBack();
            TqxXMLNodePtr child(FArena.NewNode());
            bool closed = false, noNode = false;
            if (!ParseTag(child.get(), node, closed, noNode)) {
                result = false;
                break;
            }
            if (!noNode) {
                // One depth rule for every kind of node, the one the writer applies: none lies
                // deeper than kMaxXMLDepth (the root holds the top level at depth 1), closed tags
                // included; a node that would is not attached. Without end tags required, the
                // nesting read is not the tree's (the fix-up rearranges it): not limited.
                if (!FLenient && stack.size() > size_t(kMaxXMLDepth)) {
                    Fail(tagAt);
                    FTooDeep = true;
                    result = false;
                    break;
                }
                TqxXMLNode* raw = child.get();
                FArena.GiveBranch(node);
                auto& kids = node->FBranch->Kids;
                if (kids.empty())
                    kids.reserve(4);
                kids.push_back(std::move(child));
                if (!closed && !FOnlyInfo) {
                    stack.push_back({raw, FNameRead});
                    FCloseName.clear();
                    descended = true;
                    break;
                }
                // 5.
                if (!Deliver(node))
                    return false;
            }
            // 6.
            if (FOnlyInfo)
                break;
            SkipWhite();
        }
        if (descended)
            continue;
        if (result && !node->FHasEndTag && stack.size() > 1 && !FOnlyInfo)
            FOpenAtEnd = true; // strict or not, only the end of the input leaves an element so
        stack.pop_back();
        if (stack.empty())
            return result;
        returning = true;
        childResult = result;
    }
}

// ---------------------------------------------------------------------------------------------
// TqxXML: loading

namespace {

// Moves the children of every element read without its end tag to directly after it, then does
// the same inside every child (the moved ones included). Iterative and linear.
void FixNoEndTag(TqxXMLNode* root) {
    std::vector<TqxXMLNode*> work{root};
    while (!work.empty()) {
        TqxXMLNode* n = work.back();
        work.pop_back();
        auto& kids = const_cast<TqxXMLNodeList&>(n->Children());
        bool any = false;
        for (const auto& k : kids)
            if (!k->HasEndTag() && k->Count() > 0) {
                any = true;
                break;
            }
        if (any) {
            TqxXMLNodeList out(kids.get_allocator());
            out.reserve(kids.size());
            for (auto& k : kids) {
                TqxXMLNode* kp = k.get();
                out.push_back(std::move(k));
                if (!kp->HasEndTag() && kp->Count() > 0) {
                    auto& moved = const_cast<TqxXMLNodeList&>(kp->Children());
                    for (auto& m : moved)
                        out.push_back(std::move(m));
                    moved.clear();
                }
            }
            kids = std::move(out);
        }
        for (auto it = kids.rbegin(); it != kids.rend(); ++it)
            if ((*it)->Count() > 0)
                work.push_back(it->get());
    }
}

} // namespace

namespace {

// The characters of a string as little-endian UTF-16 bytes: the string's own data where the
// machine is little-endian (the string must outlive the result), a converted copy otherwise.
QByteArray Utf16LeBytes(const QString& text) {
    if constexpr (Q_BYTE_ORDER == Q_LITTLE_ENDIAN) {
        return QByteArray::fromRawData(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    } else {
        QByteArray out(text.size() * 2, Qt::Uninitialized);
        const char16_t* in = reinterpret_cast<const char16_t*>(text.utf16());
        for (qsizetype i = 0; i < text.size(); ++i)
            qToLittleEndian<quint16>(quint16(in[i]), out.data() + 2 * i);
        return out;
    }
}

} // namespace

bool TqxXML::LoadFromBuf(const TqxXMLBuf& ABuf, bool ForceUnicodeWithoutID,
                         const TqxXMLOnParseNode& AOnParseNode, bool ParseOnlyInfoNode) {
    const QByteArray Buf = ABuf; // shared, not copied: the bytes may belong to this document
    FLastErrorOffset = -1;
    FLastErrorLine = 0;
    FLastErrorTooDeep = false;
    FLastOpenAtEndLine = 0;
    FXML->Clear();
    FArena->Reset(); // the tree is empty
    if (Buf.size() < 2)
        return false;
    qsizetype start = 0;
    qsizetype end = Buf.size();
    QString text; // the decoded single-byte or UTF-8 input
    QByteArray converted;
    const QByteArray* buf = &Buf;
    zk::platform::CodePage cp = zk::platform::CodePage::Ansi;
    const char16_t* table = nullptr;
    if (ForceUnicodeWithoutID) {
        // The end is not rounded down to an even count: a read needs two bytes anyway, and binary
        // content of odd length shifts the text after it to odd offsets.
        FBuildConfig.FUnicode = true;
    } else if (uchar(Buf[0]) == 0xFF && uchar(Buf[1]) == 0xFE) {
        FBuildConfig.FUnicode = true;
        start = 2;
    } else {
        // First pass: the first top-level node, byte by byte, to learn the declared code page.
        {
            TqxXMLParser<1> first(Buf, 0, Buf.size(), *this, AOnParseNode, true);
            first.ParseMain(FXML.get());
            if (first.Aborted())
                return false;
        }
        QString enc;
        if (TqxXMLNode* info = FirstInfoNode()) {
            enc = info->Attr().AttrValueDf(QStringLiteral("encoding"), QString());
            for (QChar& ch : enc)
                ch = QChar(AsciiUpper(ch.unicode()));
        }
        if (enc == QLatin1String("UTF-8"))
            cp = zk::platform::CodePage::Utf8;
        else if (enc == QLatin1String("WINDOWS-1251"))
            cp = zk::platform::CodePage::Windows1251;
        table = zk::platform::SingleByteTable(cp);
        if (!table) {
            // UTF-8: decoded as a whole, then read in UTF-16.
            text = zk::platform::ToUnicode(QByteArrayView(Buf), cp);
            converted = Utf16LeBytes(text);
            buf = &converted;
            end = converted.size();
        }
        FBuildConfig.FUnicode = true;
        FXML->Clear();
        FArena->Reset();
    }
    bool result = false;
    bool aborted = false;
    auto run = [&](auto&& main) {
        FLineNow = [&main] { return main.LineNow(); };
        result = main.ParseMain(FXML.get());
        FLineNow = nullptr;
        aborted = main.Aborted();
        if (!aborted && result)
            FLastOpenAtEndLine = main.OpenAtEndLine();
        if (aborted || result || main.ErrorPos() < 0)
            return;
        FLastErrorTooDeep = main.TooDeep();
        FLastErrorLine = main.ErrorLine();
        const qsizetype pos = main.ErrorPos();
        if (buf == &Buf)
            FLastErrorOffset = pos;
        else // UTF-8: exact where the input is valid
            FLastErrorOffset = qMin(QStringView(text).left(pos / 2).toUtf8().size(), Buf.size());
    };
    // A single-byte page is read in place, each byte through the page's table.
    if (table)
        run(TqxXMLParser<1>(*buf, start, end, *this, AOnParseNode, ParseOnlyInfoNode, table));
    else
        run(TqxXMLParser<2>(*buf, start, end, *this, AOnParseNode, ParseOnlyInfoNode));
    if (aborted)
        return false;
    if (ParseOnlyInfoNode && result)
        result = FirstInfoNode() != nullptr;
    if (FAllowNoEndTag)
        FixNoEndTag(FXML.get());
    return result;
}

bool TqxXML::LoadFromStream(QIODevice* AStream, bool ForceUnicodeWithoutID,
                            const TqxXMLOnParseNode& AOnParseNode, bool ParseOnlyInfoNode) {
    FLastErrorOffset = -1;
    FLastErrorLine = 0;
    FLastErrorTooDeep = false;
    FLastOpenAtEndLine = 0;
    if (!AStream)
        return false;
    if (!AStream->isOpen() && !AStream->open(QIODevice::ReadOnly))
        throw EqxXMLError("XML: cannot open the stream: " + AStream->errorString().toStdString());
    if (!AStream->isSequential() && AStream->pos() >= AStream->size())
        return false;
    const QByteArray bytes = AStream->readAll();
    if (bytes.isEmpty())
        return false;
    return LoadFromBuf(bytes, ForceUnicodeWithoutID, AOnParseNode, ParseOnlyInfoNode);
}

namespace {

// Opens a file to load: false when it does not exist, an error when it exists but cannot be opened.
bool OpenForLoad(QFile& f) {
    if (!f.exists())
        return false;
    if (!f.open(QIODevice::ReadOnly))
        throw EqxXMLError("Cannot open file " + f.fileName().toStdString() + ": " +
                          f.errorString().toStdString());
    return true;
}

} // namespace

bool TqxXML::LoadFromFile(const QString& FileName, bool ForceUnicodeWithoutID,
                          const TqxXMLOnParseNode& AOnParseNode, bool ParseOnlyInfoNode) {
    FLastErrorOffset = -1;
    FLastErrorLine = 0;
    FLastErrorTooDeep = false;
    FLastOpenAtEndLine = 0;
    QFile f(FileName);
    if (!OpenForLoad(f))
        return false;
    return LoadFromStream(&f, ForceUnicodeWithoutID, AOnParseNode, ParseOnlyInfoNode);
}

bool TqxXML::LoadFromFile_Buffered(const QString& FileName, bool ForceUnicodeWithoutID,
                                   const TqxXMLOnParseNode& AOnParseNode, bool ParseOnlyInfoNode) {
    FLastErrorOffset = -1;
    FLastErrorLine = 0;
    FLastErrorTooDeep = false;
    FLastOpenAtEndLine = 0;
    QFile f(FileName);
    if (!OpenForLoad(f))
        return false;
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        throw EqxXMLError("Cannot read file " + FileName.toStdString() + ": " +
                          f.errorString().toStdString());
    if (bytes.isEmpty())
        return false;
    return LoadFromBuf(bytes, ForceUnicodeWithoutID, AOnParseNode, ParseOnlyInfoNode);
}

bool TqxXML::LoadFromString(const QString& AString, bool ForceUnicodeWithoutID,
                            const TqxXMLOnParseNode& AOnParseNode, bool ParseOnlyInfoNode) {
    FLastErrorOffset = -1;
    FLastErrorLine = 0;
    FLastErrorTooDeep = false;
    FLastOpenAtEndLine = 0;
    const QString keep = AString; // the string may belong to this document, cleared by the load
    const QByteArray bytes = Utf16LeBytes(keep);
    if (bytes.isEmpty())
        return false;
    return LoadFromBuf(bytes, ForceUnicodeWithoutID, AOnParseNode, ParseOnlyInfoNode);
}

TqxXMLNode* TqxXML::LoadInfoFromFile(const QString& FileName) {
    return LoadFromFile(FileName, false, {}, true) ? FirstInfoNode() : nullptr;
}

TqxXMLNode* TqxXML::LoadInfoFromStream(QIODevice* AStream) {
    return LoadFromStream(AStream, false, {}, true) ? FirstInfoNode() : nullptr;
}

TqxXMLNode* TqxXML::LoadInfoFromString(const QString& AString) {
    return LoadFromString(AString, true, {}, true) ? FirstInfoNode() : nullptr;
}

} // namespace zk::xml
