// The parser: the whole input in memory, read character by character (1 byte in the first pass
// that finds the declared code page, 2 bytes in the main pass). Nesting is handled with an
// explicit stack, so any depth costs heap memory in proportion to the input, never call stack.
#include "xml/xml_document.h"

#include "platform/codepage.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <cstring>
#include <string_view>
#include <unordered_map>

namespace zk::xml {

namespace {

inline bool IsWhite(char16_t c) {
    return c == 0x09 || c == 0x0A || c == 0x0D || c == 0x20;
}
inline bool IsQuote(char16_t c) {
    return c == '"' || c == '\'';
}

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

inline char16_t AsciiUpper(char16_t c) {
    return (c >= 'a' && c <= 'z') ? char16_t(c - 32) : c;
}

} // namespace

class TqxXMLParser {
public:
    TqxXMLParser(const QByteArray& buf, qsizetype start, qsizetype end, int width, TqxXML& doc,
                 const TqxXMLOnParseNode& cb, bool onlyInfo)
        : FData(reinterpret_cast<const uchar*>(buf.constData())), FPos(start), FEnd(end), FWidth(width),
          FTrim(doc.TrimData()), FLenient(doc.AllowNoEndTag()), FCallback(cb), FOnlyInfo(onlyInfo) {}

    // ParseNodeList(MainNode) of the document; false on malformed input or a requested stop.
    bool ParseMain(TqxXMLNode* root);
    bool Aborted() const { return FAbort; }

private:
    // --- reading primitives -------------------------------------------------------------------
    bool ReadChar(char16_t& c) {
        if (FEnd - FPos < FWidth) {
            FEndFlag = true;
            FLastOk = false;
            return false;
        }
        c = FWidth == 1 ? char16_t(FData[FPos]) : char16_t(FData[FPos] | (FData[FPos + 1] << 8));
        FPos += FWidth;
        FLastOk = true;
        return true;
    }
    // A character value that cannot appear: used when a read found nothing.
    char16_t ReadOrNone() {
        char16_t c = 0;
        return ReadChar(c) ? c : char16_t(0xFFFF);
    }
    bool Ok() const { return FLastOk; }
    void PushBack() {
        if (FLastOk) {
            FPos -= FWidth;
            FLastOk = false;
        }
    }
    void SkipWhite() {
        char16_t c;
        while (ReadChar(c)) {
            if (!IsWhite(c)) {
                PushBack();
                return;
            }
        }
    }
    char16_t At(qsizetype p) const {
        return FWidth == 1 ? char16_t(FData[p]) : char16_t(FData[p] | (FData[p + 1] << 8));
    }
    // Collects characters until stop(c) holds (that character stays unread) or the input ends.
    template <class Stop> QString ReadUpTo(Stop stop) {
        const qsizetype start = FPos;
        qsizetype p = FPos;
        while (FEnd - p >= FWidth && !stop(At(p)))
            p += FWidth;
        const qsizetype n = (p - start) / FWidth;
        QString s(n, Qt::Uninitialized);
        QChar* out = s.data();
        for (qsizetype i = 0; i < n; ++i)
            out[i] = QChar(At(start + i * FWidth));
        if (FEnd - p >= FWidth) {
            FPos = p; // the stop character: read and pushed back
            FLastOk = false;
        } else {
            FPos = p;
            FEndFlag = true;
            FLastOk = false;
        }
        return s;
    }
    // Like ReadUpTo, optionally trimmed; short tokens are shared through a small table, so the
    // many repeated names and values of a document cost no allocation each.
    template <class Stop> QString ReadToken(Stop stop, bool trim) {
        const qsizetype start = FPos;
        qsizetype p = FPos;
        while (FEnd - p >= FWidth && !stop(At(p)))
            p += FWidth;
        const qsizetype n = (p - start) / FWidth;
        FPos = p;
        FLastOk = false;
        if (FEnd - p < FWidth)
            FEndFlag = true;
        qsizetype b = 0, e = n;
        if (trim) {
            while (b < e && At(start + b * FWidth) <= 0x20)
                ++b;
            while (e > b && At(start + (e - 1) * FWidth) <= 0x20)
                --e;
        }
        const qsizetype len = e - b;
        if (len == 0)
            return QString();
        if (len <= kInternMax) {
            char16_t buf[kInternMax];
            for (qsizetype i = 0; i < len; ++i)
                buf[i] = At(start + (b + i) * FWidth);
            const std::u16string_view key(buf, size_t(len));
            auto it = FIntern.find(key);
            if (it != FIntern.end())
                return it->second;
            QString s(reinterpret_cast<const QChar*>(buf), len);
            if (FIntern.size() < 8192)
                FIntern.emplace(
                    std::u16string_view(reinterpret_cast<const char16_t*>(s.utf16()), size_t(len)), s);
            return s;
        }
        QString s(len, Qt::Uninitialized);
        QChar* out = s.data();
        for (qsizetype i = 0; i < len; ++i)
            out[i] = QChar(At(start + (b + i) * FWidth));
        return s;
    }
    // Text up to seq ("]]>" or "-->"); empty, with the input used up, when seq never comes.
    QString ReadUpToSeq(const char* seq) {
        const qsizetype m = qsizetype(std::strlen(seq));
        const qsizetype start = FPos;
        for (qsizetype p = FPos; FEnd - p >= m * FWidth; p += FWidth) {
            bool hit = true;
            for (qsizetype k = 0; k < m && hit; ++k)
                hit = At(p + k * FWidth) == char16_t(seq[k]);
            if (hit) {
                const qsizetype n = (p - start) / FWidth;
                QString s(n, Qt::Uninitialized);
                for (qsizetype i = 0; i < n; ++i)
                    s[i] = QChar(At(start + i * FWidth));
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
    bool ReadN(qsizetype n, QString& out) {
        if (FEnd - FPos < n * FWidth) {
            FPos = FEnd - (FEnd - FPos) % FWidth;
            FEndFlag = true;
            FLastOk = false;
            return false;
        }
        out = QString(n, Qt::Uninitialized);
        for (qsizetype i = 0; i < n; ++i)
            out[i] = QChar(At(FPos + i * FWidth));
        FPos += n * FWidth;
        FLastOk = true;
        return true;
    }
    void PushBackN(qsizetype n) {
        FPos -= n * FWidth;
        FLastOk = false;
    }

    bool ParseTag(TqxXMLNode* node, TqxXMLNode* parent, bool& closed, bool& noNode);
    bool Deliver(TqxXMLNode* parent); // step 5 for the last child of parent; false when aborted

    const uchar* FData;
    qsizetype FPos;
    qsizetype FEnd;
    qsizetype FWidth;
    bool FEndFlag = false;
    bool FLastOk = false;
    bool FTrim;
    bool FLenient;
    const TqxXMLOnParseNode& FCallback;
    bool FOnlyInfo;
    bool FAbort = false;
    QString FCloseName; // upper-cased name of an end tag that did not match
    static constexpr qsizetype kInternMax = 24;
    std::unordered_map<std::u16string_view, QString> FIntern;
};

bool TqxXMLParser::ParseTag(TqxXMLNode* node, TqxXMLNode* parent, bool& closed, bool& noNode) {
    closed = false;
    noNode = false;
    char16_t c = ReadOrNone();
    if (c == '!') {
        QString s;
        if (!ReadN(7, s))
            return false;
        if (s.compare(QLatin1String("[CDATA["), Qt::CaseInsensitive) == 0) {
            parent->FCData = ReadUpToSeq("]]>");
            noNode = true;
            return true;
        }
        PushBackN(7);
        if (!ReadN(2, s))
            return false;
        if (s == QLatin1String("--")) {
            node->FNodeType = nComment;
            node->FValueRAW = TrimLow(ReadUpToSeq("-->"));
            closed = true;
            return true;
        }
        PushBackN(2);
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
    node->FName = ReadToken([](char16_t ch) { return IsWhite(ch) || ch == '/' || ch == '>'; }, false);
    SkipWhite();
    bool ended = false;
    c = ReadOrNone();
    if (c == '/') {
        closed = true;
        if (ReadOrNone() != '>')
            return false;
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
                if (ReadOrNone() != '>')
                    return false;
                closed = true;
                break;
            }
            if (c == '>')
                break;
            PushBack();
            QString name =
                ReadToken([](char16_t ch) { return IsWhite(ch) || ch == '=' || ch == '>'; }, false);
            if (node->FNodeType == nSpec && name == QLatin1String("?")) {
                if (ReadOrNone() == '>')
                    break;
                return false;
            }
            SkipWhite();
            c = ReadOrNone();
            QString value;
            if (c == '=') {
                SkipWhite();
                if (!IsQuote(ReadOrNone()))
                    return false;
                value = ReadToken([](char16_t ch) { return IsQuote(ch); }, false);
                SkipWhite();
                if (!IsQuote(ReadOrNone()))
                    return false;
            } else {
                PushBack();
                if (name.size() >= 2 && IsQuote(name.front().unicode()) && IsQuote(name.back().unicode())) {
                    value = name.mid(1, name.size() - 2);
                    name.clear();
                }
            }
            auto* a = new TqxXMLAttr();
            a->SetName(name.isEmpty() || (name.front().unicode() > 0x20 && name.back().unicode() > 0x20)
                           ? name
                           : TrimLow(name));
            a->SetValueRAW(value);
            node->FqxXMLAttrs.Add(a);
        }
    }

    // Content.
    if (node->FNodeType == nByteData) {
        node->FByteStream.Clear();
        if (FEnd - FPos < 4) {
            FPos = FEnd;
            FEndFlag = true;
            FLastOk = false;
            return true;
        }
        const quint32 n = qFromLittleEndian<quint32>(FData + FPos);
        FPos += 4;
        if (quint64(FEnd - FPos) < n) {
            FPos = FEnd;
            FEndFlag = true;
            FLastOk = false;
            return true;
        }
        node->FByteStream.SetData(QByteArray(reinterpret_cast<const char*>(FData + FPos), qsizetype(n)));
        FPos += n;
        FLastOk = false;
        return true;
    }
    if (FTrim)
        SkipWhite();
    node->FValueRAW = ReadToken([](char16_t ch) { return ch == '<'; }, FTrim);
    return true;
}

bool TqxXMLParser::Deliver(TqxXMLNode* parent) {
    auto& kids = parent->FChildNodeList;
    TqxXMLNode* child = kids.back().get();
    if (!FCallback)
        return true;
    bool skip = false, abort = false;
    FCallback(child, skip, abort);
    if (skip && !kids.empty() && kids.back().get() == child) {
        std::unique_ptr<TqxXMLNode> gone = std::move(kids.back());
        kids.pop_back();
        std::vector<std::unique_ptr<TqxXMLNode>> v;
        v.push_back(std::move(gone));
        DestroyNodes(std::move(v));
    }
    if (abort)
        FAbort = true;
    return !abort;
}

bool TqxXMLParser::ParseMain(TqxXMLNode* root) {
    // One frame per open element; the frame's node is the one whose content is being read. A child
    // is attached to its parent as soon as its tag was read, so a stop keeps everything read.
    std::vector<TqxXMLNode*> stack{root};
    FCloseName.clear();
    bool returning = false; // a child's content has just ended with `childResult`
    bool childResult = true;
    for (;;) {
        TqxXMLNode* node = stack.back();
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
            const QString text = ReadToken([](char16_t ch) { return ch == '<'; }, FTrim);
            if (!FEndFlag)
                ReadOrNone(); // the "<"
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
                const QString name = ReadToken([](char16_t ch) { return IsWhite(ch) || ch == '>'; }, false);
                SkipWhite();
                c = ReadOrNone();
                if (name.isEmpty() || (c == '>' && SameXMLName(name, node->FName))) {
                    node->FHasEndTag = true;
                } else {
                    result = false;
                    FCloseName = name.toUpper();
                }
                break;
            }
            // 4. a child
            PushBack();
            auto child = std::make_unique<TqxXMLNode>();
            bool closed = false, noNode = false;
            if (!ParseTag(child.get(), node, closed, noNode)) {
                result = false;
                break;
            }
            if (!noNode) {
                TqxXMLNode* raw = child.get();
                node->FChildNodeList.push_back(std::move(child));
                if (!closed && !FOnlyInfo) {
                    stack.push_back(raw);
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
        auto& kids = const_cast<std::vector<std::unique_ptr<TqxXMLNode>>&>(n->Children());
        bool any = false;
        for (const auto& k : kids)
            if (!k->HasEndTag() && k->Count() > 0) {
                any = true;
                break;
            }
        if (any) {
            std::vector<std::unique_ptr<TqxXMLNode>> out;
            out.reserve(kids.size());
            for (auto& k : kids) {
                TqxXMLNode* kp = k.get();
                out.push_back(std::move(k));
                if (!kp->HasEndTag()) {
                    auto& moved = const_cast<std::vector<std::unique_ptr<TqxXMLNode>>&>(kp->Children());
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

bool TqxXML::LoadFromBuf(const TqxXMLBuf& Buf, bool ForceUnicodeWithoutID,
                         const TqxXMLOnParseNode& AOnParseNode, bool ParseOnlyInfoNode) {
    FXML->Clear();
    if (Buf.size() < 2)
        return false;
    qsizetype start = 0;
    qsizetype end = Buf.size();
    QByteArray converted;
    const QByteArray* buf = &Buf;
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
            TqxXMLParser first(Buf, 0, Buf.size(), 1, *this, AOnParseNode, true);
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
        zk::platform::CodePage cp = zk::platform::CodePage::Ansi;
        if (enc == QLatin1String("UTF-8"))
            cp = zk::platform::CodePage::Utf8;
        else if (enc == QLatin1String("WINDOWS-1251"))
            cp = zk::platform::CodePage::Windows1251;
        const QString text = zk::platform::ToUnicode(QByteArrayView(Buf), cp);
        converted.resize(text.size() * 2);
        const char16_t* in = reinterpret_cast<const char16_t*>(text.utf16());
        for (qsizetype i = 0; i < text.size(); ++i)
            qToLittleEndian<quint16>(quint16(in[i]), converted.data() + 2 * i);
        buf = &converted;
        end = converted.size();
        FBuildConfig.FUnicode = true;
        FXML->Clear();
    }
    TqxXMLParser main(*buf, start, end, 2, *this, AOnParseNode, ParseOnlyInfoNode);
    bool result = main.ParseMain(FXML.get());
    if (main.Aborted())
        return false;
    if (ParseOnlyInfoNode && result)
        result = FirstInfoNode() != nullptr;
    if (FAllowNoEndTag)
        FixNoEndTag(FXML.get());
    return result;
}

bool TqxXML::LoadFromStream(QIODevice* AStream, bool ForceUnicodeWithoutID,
                            const TqxXMLOnParseNode& AOnParseNode, bool ParseOnlyInfoNode) {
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

bool TqxXML::LoadFromFile(const QString& FileName, bool ForceUnicodeWithoutID,
                          const TqxXMLOnParseNode& AOnParseNode, bool ParseOnlyInfoNode) {
    if (!QFileInfo::exists(FileName))
        return false;
    QFile f(FileName);
    if (!f.open(QIODevice::ReadOnly))
        throw EqxXMLError("Cannot open file " + FileName.toStdString() + ": " +
                          f.errorString().toStdString());
    return LoadFromStream(&f, ForceUnicodeWithoutID, AOnParseNode, ParseOnlyInfoNode);
}

bool TqxXML::LoadFromFile_Buffered(const QString& FileName, bool ForceUnicodeWithoutID,
                                   const TqxXMLOnParseNode& AOnParseNode, bool ParseOnlyInfoNode) {
    if (!QFileInfo::exists(FileName))
        return false;
    QFile f(FileName);
    if (!f.open(QIODevice::ReadOnly))
        throw EqxXMLError("Cannot open file " + FileName.toStdString() + ": " +
                          f.errorString().toStdString());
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
    QByteArray bytes(AString.size() * 2, Qt::Uninitialized);
    const char16_t* in = reinterpret_cast<const char16_t*>(AString.utf16());
    for (qsizetype i = 0; i < AString.size(); ++i)
        qToLittleEndian<quint16>(quint16(in[i]), bytes.data() + 2 * i);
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
