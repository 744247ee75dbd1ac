// The writer: one node per line, indentation accumulated from the parent, empty elements dropped
// by default, values written in their stored (escaped) form.
#include "xml/xml_document.h"
#include "xml/xml_node_private.h"

#include "platform/codepage.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <string>

#include <cstring>
#include <memory>

namespace zk::xml {

// Collects the output in memory and hands it to the device (if any) in large blocks; text pieces are
// converted to the output encoding a block at a time (the code pages are stateless, and blocks
// always end between pieces).
class TqxXMLWriter {
public:
    // Holds only a reference to the config, so the config must outlive the writer; a null device
    // keeps every byte in FBytes for TakeBytes.
    TqxXMLWriter(QIODevice* dev, const TqxXMLBuildConfig& cfg) : FDev(dev), FCfg(cfg) {}
    ~TqxXMLWriter() = default;

    // Copies a piece into the UTF-16 text block; a piece that does not fit first flushes the
    // block. For example, with 16000 units held and a 500-unit piece, 384 units are left, so the
    // block is converted and the piece starts a fresh block. A piece of 16384 units or more
    // bypasses the block.
    void Put(QStringView s) {
        const qsizetype n = s.size();
        if (n == 0)
            return;
        if (kTextBlock - FTextLen < n) {
            FlushText();
            if (n >= kTextBlock) { // a long text goes out at once
                Convert(s);
                return;
            }
        }
        std::memcpy(FText + FTextLen, s.utf16(), size_t(n) * 2);
        FTextLen += n;
    }
    // Pending text is converted first so that the raw bytes land after it in output order; raw
    // bytes are never re-encoded.
    void PutRaw(QByteArrayView b) {
        FlushText();
        FBytes.append(b.data(), b.size());
        if (FBytes.size() >= kByteBlock)
            FlushBytes();
    }
    // Must be called once writing is over; until then up to a text block and a byte block may
    // still be held in memory.
    void Finish() {
        FlushText();
        FlushBytes();
    }
    // Without a device the whole output stays here.
    QByteArray TakeBytes() { return std::move(FBytes); }

    // Writes a whole subtree under the line start LineBegin, using the callback only for binary
    // nodes without stored data.
    void WriteNode(const TqxXMLNode* root, const QString& LineBegin, const TqxXMLOnSaveNodeData& cb);

private:
    // Both sizes are counts: char16_t units for the text block and bytes for the byte block.
    static constexpr qsizetype kTextBlock = 1 << 14;
    static constexpr qsizetype kByteBlock = 1 << 18;

    // Text pieces collect here and are converted to the output encoding a block at a time.
    void FlushText() {
        if (FTextLen == 0)
            return;
        Convert(QStringView(FText, FTextLen));
        FTextLen = 0;
    }
    // Unicode output is UTF-16 little-endian: two bytes per unit, copied directly on little-endian
    // hosts and swapped unit by unit otherwise.
    void Convert(QStringView text) {
        if (FCfg.FUnicode) {
            const qsizetype at = FBytes.size();
            FBytes.resize(at + text.size() * 2);
            char* out = FBytes.data() + at;
            if constexpr (Q_BYTE_ORDER == Q_LITTLE_ENDIAN) {
                std::memcpy(out, text.utf16(), size_t(text.size()) * 2);
            } else {
                const char16_t* in = text.utf16();
                for (qsizetype i = 0; i < text.size(); ++i)
                    qToLittleEndian<quint16>(quint16(in[i]), out + 2 * i);
            }
        } else {
            // The ANSI path reserves one byte per UTF-16 unit, then truncates to the byte count
            // FromUnicode reports.
            const qsizetype at = FBytes.size();
            FBytes.resize(at + text.size());
            FBytes.truncate(at + zk::platform::FromUnicode(text, FBytes.data() + at, zk::platform::CodePage::Ansi));
        }
        // Bytes are handed on once 256 KiB have accumulated, so output to a device never waits for
        // the end in full.
        if (FBytes.size() >= kByteBlock)
            FlushBytes();
    }
    // Loops because a device may accept only part of a request; a zero or negative return throws
    // and leaves the unwritten bytes in FBytes.
    void FlushBytes() {
        if (FBytes.isEmpty() || !FDev)
            return;
        const char* p = FBytes.constData();
        qint64 left = FBytes.size();
        while (left > 0) {
            const qint64 w = FDev->write(p, left);
            if (w <= 0)
                throw EqxXMLError("XML: cannot write the output: " + FDev->errorString().toStdString());
            p += w;
            left -= w;
        }
        // resize(0) keeps the allocation, whereas clear() would release it.
        FBytes.resize(0); // the block's memory serves the next one
    }

    // `childrenFollow`: the node's children are written after it by the caller, not from the node.
    bool OpenNode(const TqxXMLNode* n, const QString& lineBegin, const TqxXMLOnSaveNodeData& cb,
                  bool& isShort, bool childrenFollow = false);
    void CloseNode(const QString& name, TqxXMLNodeType type, bool hasInner, const QString& lineBegin,
                   bool isShort);

    friend class TqxXMLStreamWriter;

    QIODevice* FDev;
    const TqxXMLBuildConfig& FCfg;
    // Fixed-size text block of kTextBlock units; FText points into it and FTextLen counts the
    // units used.
    std::unique_ptr<char16_t[]> FTextBuf{new char16_t[kTextBlock]};
    char16_t* FText = FTextBuf.get();
    qsizetype FTextLen = 0;
    QByteArray FBytes;
};

namespace {

// Case-insensitive, so "[cdata[" and "]]>" in any case are both caught.
QString ReplaceNoCase(QString s, const QString& what, const QString& with) {
    return s.replace(what, with, Qt::CaseInsensitive);
}

} // namespace

// Writes the opening line of a node (steps up to its CDATA section). Returns false when the node
// is left out or is complete (a comment).
bool TqxXMLWriter::OpenNode(const TqxXMLNode* n, const QString& lineBegin, const TqxXMLOnSaveNodeData& cb,
                            bool& isShort, bool childrenFollow) {
    const TqxXMLNodeType type = n->NodeType();
    // Binary nodes are never written in short form and carry bytes rather than a text value.
    const bool binary = type == nByteData || type == nOutputXMLRawData;
    const bool hasInner = !n->CData().isEmpty() || n->Count() > 0 || childrenFollow;
    // A stored value decodes to an empty text only when it is empty itself.
    const bool valueEmpty = n->ValueRAW().isEmpty();
    // Short form ("<name/>") needs no value, no CDATA, no children and no binary payload. A short
    // node is still dropped unless FSaveEmptyNode is set, some attribute has a value, or it has
    // attributes and FSaveEmptyAttr is set.
    isShort = valueEmpty && !hasInner && FCfg.FUseShortNode && !binary;
    const TqxXMLAttrs& attrs = n->Attr();
    if (isShort) {
        bool keep = FCfg.FSaveEmptyNode || (attrs.Count() > 0 && FCfg.FSaveEmptyAttr);
        for (int i = 0; i < attrs.Count() && !keep; ++i)
            keep = !attrs.AttrByIndex(i)->ValueRAW().isEmpty();
        if (!keep)
            return false;
    }
    // lineBegin is the indentation prefix that WriteNode accumulates, one FIndentStr per level.
    Put(lineBegin);
    switch (type) {
    case nSpec:
        Put(QStringLiteral("<?"));
        break;
    case nSpecEx:
        Put(QStringLiteral("<!"));
        break;
    case nByteData:
        Put(QStringLiteral("<&"));
        break;
    // A comment is written whole on one line, so it returns false and the caller neither pushes
    // nor closes it.
    case nComment:
        Put(QStringLiteral("<!-- "));
        Put(n->Value());
        Put(QStringLiteral(" -->"));
        Put(FCfg.FNewLineStr);
        return false;
    default:
        Put(QStringLiteral("<"));
        break;
    }
    Put(n->Name());
    for (int i = 0; i < attrs.Count(); ++i) {
        const TqxXMLAttr* a = attrs.AttrByIndex(i);
        // Empty attribute values are skipped unless FSaveEmptyAttr asks for them; values are
        // written in their stored form, unchanged.
        if (a->ValueRAW().isEmpty() && !FCfg.FSaveEmptyAttr)
            continue;
        Put(QStringLiteral(" "));
        Put(a->Name());
        Put(QStringLiteral("=\""));
        Put(a->ValueRAW());
        Put(QStringLiteral("\""));
    }
    // A processing instruction ends with "?>" here, and CloseNode writes no end tag for it.
    if (type == nSpec)
        Put(QStringLiteral("?>"));
    else
        Put(isShort ? QStringLiteral("/>") : QStringLiteral(">"));
    if (!binary) {
        Put(n->ValueRAW());
    } else {
        const QByteArray& data = n->ByteStream().Data();
        if (!data.isEmpty()) {
            // A byte-data node gets a four-byte little-endian length ahead of its data; raw output
            // data is written bare.
            if (type == nByteData) {
                char len[4];
                qToLittleEndian<quint32>(quint32(data.size()), len);
                PutRaw(QByteArrayView(len, 4));
            }
            PutRaw(data);
        } else if (cb) {
            // The callback writes to the device directly, so everything buffered must reach the
            // device first to keep the order.
            Finish();
            cb(const_cast<TqxXMLNode*>(n), FDev);
        } else if (type == nByteData) {
            // The parser always expects a length after "<&name>": write a zero one.
            PutRaw(QByteArrayView("\0\0\0\0", 4));
        }
    }
    // With inner content the children start on new lines; otherwise CloseNode puts the end tag on
    // the same line as the value.
    if (hasInner)
        Put(FCfg.FNewLineStr);
    if (!n->CData().isEmpty()) {
        // The markers are rewritten so the content cannot open a nested section or end this one
        // early.
        QString t = ReplaceNoCase(n->CData(), QStringLiteral("[CDATA["), QStringLiteral("_CDATA_"));
        t = ReplaceNoCase(t, QStringLiteral("]]>"), QStringLiteral("__>"));
        Put(lineBegin);
        Put(FCfg.FIndentStr);
        Put(QStringLiteral("<![CDATA["));
        Put(t);
        Put(QStringLiteral("]]>"));
        Put(FCfg.FNewLineStr);
    }
    return true;
}

void TqxXMLWriter::CloseNode(const QString& name, TqxXMLNodeType type, bool hasInner, const QString& lineBegin,
                             bool isShort) {
    // The end tag is indented to match its start tag only when it sits on its own line after inner
    // content.
    if (hasInner)
        Put(lineBegin);
    // A short node was already closed by "/>", so only the line end follows.
    if (!isShort && type != nSpec) {
        Put(QStringLiteral("</"));
        Put(name);
        Put(QStringLiteral(">"));
    }
    Put(FCfg.FNewLineStr);
}

namespace {

[[noreturn]] void ThrowTooDeep() {
    throw EqxXMLError("XML: the tree is nested deeper than " + std::to_string(kMaxXMLDepth) +
                      " levels and is not written");
}

// A tree deeper than any document the parser accepts is refused before anything is written: its
// indentation alone would grow with the square of the depth. `root` stands at `rootDepth`, the top
// level being 1.
void RequireWritableDepth(const TqxXMLNode* root, int rootDepth = 1) {
    std::vector<std::pair<const TqxXMLNode*, int>> walk{{root, rootDepth}};
    while (!walk.empty()) {
        const auto [n, depth] = walk.back();
        walk.pop_back();
        if (depth > kMaxXMLDepth)
            ThrowTooDeep();
        for (const auto& c : n->Children())
            if (c->Count() > 0 || depth + 1 > kMaxXMLDepth)
                walk.emplace_back(c.get(), depth + 1);
    }
}

} // namespace

void TqxXMLWriter::WriteNode(const TqxXMLNode* root, const QString& LineBegin,
                             const TqxXMLOnSaveNodeData& cb) {
    // Depth-first with an explicit stack; `prefix` is the current line start and grows by one
    // indentation string per level.
    struct Frame {
        const TqxXMLNode* node;
        size_t next;
        bool isShort;
    };
    // After a child opens, prefix stays extended for its children and its end tag; it is chopped
    // when the child is popped, or at once when the child is left out.
    QString prefix = LineBegin;
    const qsizetype indent = FCfg.FIndentStr.size();
    std::vector<Frame> stack;
    bool isShort = false;
    // A root that is left out or is a comment writes nothing more and pushes no frame.
    if (!OpenNode(root, prefix, cb, isShort))
        return;
    stack.push_back({root, 0, isShort});
    while (!stack.empty()) {
        // The reference to the top frame is used only before the next push, which could reallocate
        // the vector.
        Frame& f = stack.back();
        const auto& kids = f.node->Children();
        if (f.next < kids.size()) {
            const TqxXMLNode* c = kids[f.next++].get();
            prefix += FCfg.FIndentStr;
            if (OpenNode(c, prefix, cb, isShort)) {
                stack.push_back({c, 0, isShort});
            } else {
                prefix.chop(indent);
            }
            continue;
        }
        const Frame done = f;
        stack.pop_back();
        // The same hasInner test as OpenNode except childrenFollow, which the stream writer passes
        // only from Open, not through this path.
        CloseNode(done.node->Name(), done.node->NodeType(),
                  done.node->Count() > 0 || !done.node->CData().isEmpty(), prefix, done.isShort);
        // The root's own prefix is never chopped, since it is local and no longer needed.
        if (!stack.empty())
            prefix.chop(indent);
    }
}

void TqxXMLNode::SaveToStream(QIODevice* AStream, const TqxXMLBuildConfig& BuildConfig,
                              const QString& LineBegin, const TqxXMLOnSaveNodeData& AOnSaveNodeData) const {
    // The depth check runs before any byte is written, so a too-deep tree leaves the device
    // untouched.
    RequireWritableDepth(this);
    TqxXMLWriter w(AStream, BuildConfig);
    w.WriteNode(this, LineBegin, AOnSaveNodeData);
    w.Finish();
}

// ---------------------------------------------------------------------------------------------
// TqxXML: construction and saving

TqxXML::TqxXML(bool SettingsForSmallOutput)
    : FArena(std::make_unique<TqxXMLArena>()), FXML(TqxXMLNodePtr(new TqxXMLNode())) {
    FXML->FAlloc |= kAllocHeld; // the document's, never another tree's
    FBuildConfig.Init();
    // Compact output: no indentation or line breaks, empty nodes and attributes dropped, short
    // tags used and no info node.
    if (SettingsForSmallOutput) {
        FBuildConfig.FIndentStr.clear();
        FBuildConfig.FNewLineStr.clear();
        FBuildConfig.FSaveEmptyNode = false;
        FBuildConfig.FSaveEmptyAttr = false;
        FBuildConfig.FUseShortNode = true;
        FBuildConfig.FTrimData = true;
        FBuildConfig.FAddInfoNode = false;
    }
    FXML->SetHasEndTag(true);
}

TqxXML::~TqxXML() = default;

std::size_t TqxXML::ArenaBytes() const {
    return FArena->Capacity();
}

TqxXMLNode* TqxXML::AddInfoNode() {
    // Finds or creates the top-level "xml" processing-instruction node.
    return FXML->NodeByName(QStringLiteral("xml"), true, nSpec, true);
}

TqxXMLNode* TqxXML::FirstInfoNode() const {
    // The lookup finds the first "xml" child and reports it only if it is a processing
    // instruction.
    const int i = FXML->FindIndex(QStringLiteral("xml"), 0, nNormal, false);
    TqxXMLNode* n = FXML->NodeByIndex(i);
    return n && n->NodeType() == nSpec ? n : nullptr;
}

void TqxXML::WriteTo(TqxXMLStreamWriter& w, bool BuildWithoutUnicodeID) {
    // A document's top-level nodes may only go at the stream's top level, outside any element
    // opened with Open.
    if (w.Depth() != 0)
        throw EqxXMLError("XML: a document's nodes are written at the top level, not inside an element");
    // Every top-level subtree is checked before anything is written, including the byte-order
    // mark.
    for (const auto& c : FXML->Children())
        RequireWritableDepth(c.get());
    bool mark = false;
    if (w.FCfg.FUnicode && !BuildWithoutUnicodeID) {
        // The little-endian UTF-16 byte-order mark; the encoding attribute below follows whether
        // it was written.
        w.FWriter->PutRaw(QByteArrayView("\xFF\xFE", 2));
        mark = true;
    }
    if (w.FCfg.FAddInfoNode) {
        TqxXMLNode* info = AddInfoNode();
        // Moving the info node to index 0 makes it the first node written, and it is modified in
        // the document itself, not only in the output.
        FXML->MoveToIndex(info, 0);
        info->Attr()
            .AttrByName(QStringLiteral("encoding"), true)
            ->SetValue(mark ? QStringLiteral("UTF-16") : QStringLiteral("WINDOWS-1250"));
        info->Attr()
            .AttrByName(QStringLiteral("parser"), true)
            ->SetValue(QStringLiteral("duROZ@") + QLatin1String(kParserMakerAddress));
    }
    for (const auto& c : FXML->Children())
        w.FWriter->WriteNode(c.get(), w.FPrefix, w.FOnSaveNodeData);
}

QByteArray TqxXML::BuildToStream(QIODevice* AStream, bool BuildWithoutUnicodeID,
                                 const TqxXMLOnSaveNodeData& AOnSaveNodeData) {
    TqxXMLStreamWriter w(AStream, FBuildConfig, AOnSaveNodeData);
    WriteTo(w, BuildWithoutUnicodeID);
    w.Finish();
    // Without a device this returns the whole output; with one it returns whatever is left after
    // Finish, normally nothing.
    return w.TakeBytes();
}

// ---------------------------------------------------------------------------------------------
// TqxXMLStreamWriter

TqxXMLStreamWriter::TqxXMLStreamWriter(QIODevice* AStream, const TqxXMLBuildConfig& cfg,
                                       const TqxXMLOnSaveNodeData& AOnSaveNodeData)
    : FCfg(cfg), FWriter(std::make_unique<TqxXMLWriter>(AStream, FCfg)), FOnSaveNodeData(AOnSaveNodeData) {}

TqxXMLStreamWriter::~TqxXMLStreamWriter() = default;

void TqxXMLStreamWriter::Write(const TqxXMLNode& node) {
    // The node is checked as one level below the currently open elements.
    RequireWritableDepth(&node, Depth() + 1);
    FWriter->WriteNode(&node, FPrefix, FOnSaveNodeData);
}

// Writes an element's start tag only; children are then written with Write or further Open calls,
// and Close must balance each Open.
void TqxXMLStreamWriter::Open(const TqxXMLNode& node) {
    if (node.NodeType() != nNormal)
        throw EqxXMLError("XML: only an element can be written around children that follow it");
    if (Depth() + 1 > kMaxXMLDepth)
        ThrowTooDeep();
    bool isShort = false;
    // childrenFollow forces a non-short start tag followed by a line break, even for an element
    // with no children of its own.
    FWriter->OpenNode(&node, FPrefix, FOnSaveNodeData, isShort, true);
    FOpen.push_back(node.Name());
    FPrefix += FCfg.FIndentStr;
}

void TqxXMLStreamWriter::Close() {
    if (FOpen.empty())
        throw EqxXMLError("XML: no element is open to be closed");
    // The prefix is shortened first so the end tag lines up with its start tag.
    FPrefix.chop(FCfg.FIndentStr.size());
    FWriter->CloseNode(FOpen.back(), nNormal, true, FPrefix, false);
    FOpen.pop_back();
}

// Closes any elements still open, innermost first, before handing over the buffered bytes.
void TqxXMLStreamWriter::Finish() {
    while (!FOpen.empty())
        Close();
    FWriter->Finish();
}

QByteArray TqxXMLStreamWriter::TakeBytes() {
    return FWriter->TakeBytes();
}

void TqxXML::SaveToStream(QIODevice* AStream, bool BuildWithoutUnicodeID,
                          const TqxXMLOnSaveNodeData& AOnSaveNodeData) {
    BuildToStream(AStream, BuildWithoutUnicodeID, AOnSaveNodeData);
}

namespace {

void MakeFolderFor(const QString& FileName) {
    const QString dir = QFileInfo(FileName).absolutePath();
    QDir().mkpath(dir); // a failure shows when the file is created
}

void OpenForWriting(QFile& f) {
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw EqxXMLError("Cannot create file " + f.fileName().toStdString() + ": " +
                          f.errorString().toStdString());
}

} // namespace

void TqxXML::SaveToFile(const QString& FileName, bool BuildWithoutUnicodeID,
                        const TqxXMLOnSaveNodeData& AOnSaveNodeData) {
    MakeFolderFor(FileName);
    QFile f(FileName);
    OpenForWriting(f);
    BuildToStream(&f, BuildWithoutUnicodeID, AOnSaveNodeData);
    // A device error may only surface on flush or close, so both are checked after building.
    if (!f.flush())
        throw EqxXMLError("Cannot write file " + FileName.toStdString() + ": " +
                          f.errorString().toStdString());
    f.close();
    if (f.error() != QFileDevice::NoError)
        throw EqxXMLError("Cannot write file " + FileName.toStdString() + ": " +
                          f.errorString().toStdString());
}

QByteArray TqxXML::SaveToBytes(bool BuildWithoutUnicodeID, const TqxXMLOnSaveNodeData& AOnSaveNodeData) {
    // With no callback the output is gathered in memory by passing no device.
    if (!AOnSaveNodeData)
        return BuildToStream(nullptr, BuildWithoutUnicodeID, AOnSaveNodeData);
    // The callback writes to a device.
    QByteArray out;
    // A callback needs a device to write to, so a buffer over `out` stands in for the file.
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    BuildToStream(&buf, BuildWithoutUnicodeID, AOnSaveNodeData);
    buf.close();
    return out;
}

void TqxXML::SaveToFile_Buffered(const QString& FileName, bool BuildWithoutUnicodeID,
                                 const TqxXMLOnSaveNodeData& AOnSaveNodeData) {
    MakeFolderFor(FileName);
    // The whole output is built in memory before the file is opened, so an exception while
    // building leaves an existing file unchanged.
    const QByteArray bytes = SaveToBytes(BuildWithoutUnicodeID, AOnSaveNodeData);
    QFile f(FileName);
    OpenForWriting(f);
    if (f.write(bytes) != bytes.size() || !f.flush())
        throw EqxXMLError("Cannot write file " + FileName.toStdString() + ": " +
                          f.errorString().toStdString());
    f.close();
}

QString TqxXML::SaveToString(bool BuildWithoutUnicodeID, const TqxXMLOnSaveNodeData& AOnSaveNodeData) {
    const QByteArray bytes = SaveToBytes(BuildWithoutUnicodeID, AOnSaveNodeData);
    // Each byte pair is read as one little-endian UTF-16 unit; an odd final byte is dropped by the
    // integer division.
    QString s(bytes.size() / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < s.size(); ++i)
        s[i] = QChar(qFromLittleEndian<quint16>(bytes.constData() + 2 * i));
    return s;
}

} // namespace zk::xml
