#pragma once
// duROZ: one XML document (TqxXML) with its writer and parser.
//
// Usage (see xml_node.h for the node API):
//   zk::xml::TqxXML doc;                        // defaults: tab indent, CR LF, drop empty nodes
//   doc.SetUnicode(false);                      // single-byte Windows-1250 output (data file)
//   doc.Append("ver", qint64(0));
//   doc.SaveToFile(path);                       // throws zk::xml::EqxXMLError on I/O failure
//
//   zk::xml::TqxXML in;
//   bool ok = in.LoadFromFile(path);            // false: missing file or malformed input;
//                                               // the nodes read before an error stay
//   qint64 ver = in.MainNode()->NodeValueDf("ver", qint64(-1));
//
// Loading detects the encoding: a FF FE byte-order mark means UTF-16 LE, otherwise the
// declaration's encoding attribute picks UTF-8, WINDOWS-1251 or (anything else) Windows-1250.
// After a load Unicode() is true whatever the input was.

#include "xml/xml_node.h"

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace zk::xml {

class TqxXMLStreamWriter;
class TqxXMLWriter;

// Raised when a file or stream cannot be created, opened, read or written.
// How deep nodes may nest, the top level being depth 1: a document with a node deeper fails to
// load at the tag that passes the limit, without that node (LastErrorTooDeep), and a tree nested
// deeper is not written (EqxXMLError), so whatever a strict load leaves can be written. With end
// tags not required the nesting read is rearranged afterwards and not limited. Far above any real
// file.
inline constexpr int kMaxXMLDepth = 1000;

class EqxXMLError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The parser's input buffer.
using TqxXMLBuf = QByteArray;

// Web address of the library's maker, written after "duROZ@" in the info node.
inline constexpr const char* kParserMakerAddress = "zorvkonf.example.org";

class TqxXML : public TqxXMLObject {
public:
    explicit TqxXML(bool SettingsForSmallOutput = false);
    ~TqxXML();
    TqxXML(const TqxXML&) = delete;
    TqxXML& operator=(const TqxXML&) = delete;

    TqxXMLNode* MainNode() const { return FXML.get(); }

    const TqxXMLBuildConfig& BuildConfig() const { return FBuildConfig; }
    void SetBuildConfig(const TqxXMLBuildConfig& c) { FBuildConfig = c; }
    bool Unicode() const { return FBuildConfig.FUnicode; }
    void SetUnicode(bool v) { FBuildConfig.FUnicode = v; }
    const QString& IndentStr() const { return FBuildConfig.FIndentStr; }
    void SetIndentStr(const QString& v) { FBuildConfig.FIndentStr = v; }
    const QString& NewLineStr() const { return FBuildConfig.FNewLineStr; }
    void SetNewLineStr(const QString& v) { FBuildConfig.FNewLineStr = v; }
    bool SaveEmptyNode() const { return FBuildConfig.FSaveEmptyNode; }
    void SetSaveEmptyNode(bool v) { FBuildConfig.FSaveEmptyNode = v; }
    bool SaveEmptyAttr() const { return FBuildConfig.FSaveEmptyAttr; }
    void SetSaveEmptyAttr(bool v) { FBuildConfig.FSaveEmptyAttr = v; }
    bool UseShortNode() const { return FBuildConfig.FUseShortNode; }
    void SetUseShortNode(bool v) { FBuildConfig.FUseShortNode = v; }
    bool TrimData() const { return FBuildConfig.FTrimData; }
    void SetTrimData(bool v) { FBuildConfig.FTrimData = v; }
    bool AllowNoEndTag() const { return FAllowNoEndTag; }
    void SetAllowNoEndTag(bool v) { FAllowNoEndTag = v; }

    // Operations applied to MainNode.
    void Clear() { FXML->Clear(); }
    void Add(TqxXMLNode* node) { FXML->Add(node); }
    void Delete(int index) { FXML->Delete(index); }
    void DeleteByName(const QString& NodeName) { FXML->DeleteByName(NodeName); }
    TqxXMLNode* Append(const QString& NodeName, TqxXMLNodeType NodeType = nNormal) {
        return FXML->Append(NodeName, NodeType);
    }
    TqxXMLNode* Append(const QString& NodeName, const QString& Value, TqxXMLNodeType NodeType = nNormal) {
        return FXML->Append(NodeName, Value, NodeType);
    }
    TqxXMLNode* Append(const QString& NodeName, const char* Value, TqxXMLNodeType NodeType = nNormal) {
        return FXML->Append(NodeName, QString(Value), NodeType);
    }
    TqxXMLNode* Append(const QString& NodeName, bool Value, TqxXMLNodeType NodeType = nNormal) {
        return FXML->Append(NodeName, Value, NodeType);
    }
    TqxXMLNode* Append(const QString& NodeName, Extended Value, TqxXMLNodeType NodeType = nNormal) {
        return FXML->Append(NodeName, Value, NodeType);
    }
    TqxXMLNode* Append(const QString& NodeName, qint64 Value, TqxXMLNodeType NodeType = nNormal) {
        return FXML->Append(NodeName, Value, NodeType);
    }
    TqxXMLNode* Append(const QString& NodeName, int Value, TqxXMLNodeType NodeType = nNormal) {
        return FXML->Append(NodeName, qint64(Value), NodeType);
    }
    int Count() const { return FXML->Count(); }
    TqxXMLNode* NodeByIndex(int index) const { return FXML->NodeByIndex(index); }
    TqxXMLNode* NodeByAttr(const QString& NodeName, const QStringList& tblAttrName,
                           const QStringList& tblAttrValue, bool CreateIfNotExists) {
        return FXML->NodeByAttr(NodeName, tblAttrName, tblAttrValue, CreateIfNotExists);
    }
    TqxXMLNode* NodeByPath(const QString& NodePath, bool CreateIfNotExists) {
        return FXML->NodeByPath(NodePath, CreateIfNotExists);
    }
    int FindIndex(const QString& NodeName) const { return FXML->FindIndex(NodeName, 0, nNormal, false); }
    TqxXMLNode* NodeByName(const QString& NodeName, bool CreateIfNotExists,
                           TqxXMLNodeType NewNodeType = nNormal) {
        return FXML->NodeByName(NodeName, CreateIfNotExists, NewNodeType, false);
    }
    TqxXMLNode* GetByName(const QString& ANodeName) { return NodeByName(ANodeName, true, nNormal); }
    TqxXMLNode* ByName(const QString& ANodeName) { return GetByName(ANodeName); }
    TqxXMLNode* operator[](const QString& ANodeName) { return GetByName(ANodeName); }

    // The info node: the first top-level nSpec node named xml, appended when missing.
    TqxXMLNode* AddInfoNode();
    TqxXMLAttr* GetInfoNode_Attr(const QString& AttrName) {
        return AddInfoNode()->Attr().GetByName(AttrName);
    }
    TqxXMLAttr* InfoNode(const QString& AttrName) { return GetInfoNode_Attr(AttrName); }

    // Writer. Every one throws EqxXMLError when the file or stream cannot be created or written.
    void SaveToStream(QIODevice* AStream, bool BuildWithoutUnicodeID = false,
                      const TqxXMLOnSaveNodeData& AOnSaveNodeData = {});
    void SaveToFile(const QString& FileName, bool BuildWithoutUnicodeID = false,
                    const TqxXMLOnSaveNodeData& AOnSaveNodeData = {});
    void SaveToFile_Buffered(const QString& FileName, bool BuildWithoutUnicodeID = false,
                             const TqxXMLOnSaveNodeData& AOnSaveNodeData = {});
    QString SaveToString(bool BuildWithoutUnicodeID = false,
                         const TqxXMLOnSaveNodeData& AOnSaveNodeData = {});
    // The whole output as bytes (what SaveToStream writes).
    QByteArray SaveToBytes(bool BuildWithoutUnicodeID = false,
                           const TqxXMLOnSaveNodeData& AOnSaveNodeData = {});
    // Writes what the saves write (the byte-order mark, the info node, every top-level node) to a
    // stream writer made with this document's BuildConfig() and with no element open; it stays
    // at the top level for the nodes written after them.
    void WriteTo(TqxXMLStreamWriter& w, bool BuildWithoutUnicodeID = false);

    // Parser. False on a missing file / empty stream (document unchanged) or malformed input (what
    // was read stays). Read errors of an existing file throw EqxXMLError.
    bool LoadFromFile(const QString& FileName, bool ForceUnicodeWithoutID = false,
                      const TqxXMLOnParseNode& AOnParseNode = {}, bool ParseOnlyInfoNode = false);
    bool LoadFromFile_Buffered(const QString& FileName, bool ForceUnicodeWithoutID = false,
                               const TqxXMLOnParseNode& AOnParseNode = {}, bool ParseOnlyInfoNode = false);
    bool LoadFromStream(QIODevice* AStream, bool ForceUnicodeWithoutID = false,
                        const TqxXMLOnParseNode& AOnParseNode = {}, bool ParseOnlyInfoNode = false);
    bool LoadFromString(const QString& AString, bool ForceUnicodeWithoutID = false,
                        const TqxXMLOnParseNode& AOnParseNode = {}, bool ParseOnlyInfoNode = false);
    bool LoadFromBuf(const TqxXMLBuf& Buf, bool ForceUnicodeWithoutID = false,
                     const TqxXMLOnParseNode& AOnParseNode = {}, bool ParseOnlyInfoNode = false);
    // Where the last load found malformed input: the byte offset in the input (for UTF-8 input
    // that is not valid UTF-8, an estimate) and the line, counted from 1 over the decoded text
    // with lines ending at LF. -1 and 0 when the last load did not fail on malformed input.
    qint64 LastErrorOffset() const { return FLastErrorOffset; }
    int LastErrorLine() const { return FLastErrorLine; }
    // The last load stopped because elements nested deeper than kMaxXMLDepth.
    bool LastErrorTooDeep() const { return FLastErrorTooDeep; }
    // The last load succeeded but its input ended inside an element, whose end tag (and those of
    // the elements around it) never came: the line where the input ended. 0 when every element
    // read was closed, and after a failed load.
    int LastOpenAtEndLine() const { return FLastOpenAtEndLine; }
    // Inside a node callback of a load: the line the parser has reached, that of the end of the
    // node delivered (lines end at LF). 0 outside a load.
    int ParseLineNow() const { return FLineNow ? FLineNow() : 0; }
    // Bytes the parsed nodes and attributes take in their blocks.
    std::size_t ArenaBytes() const;
    TqxXMLNode* LoadInfoFromFile(const QString& FileName);
    TqxXMLNode* LoadInfoFromStream(QIODevice* AStream);
    TqxXMLNode* LoadInfoFromString(const QString& AString);

private:
    // Writes to AStream, or with none returns the whole output.
    QByteArray BuildToStream(QIODevice* AStream, bool BuildWithoutUnicodeID,
                             const TqxXMLOnSaveNodeData& AOnSaveNodeData);
    TqxXMLNode* FirstInfoNode() const;

    template <int> friend class TqxXMLParser;
    // Where parsed nodes live (xml_node_private.h). Declared before the tree: it outlives every
    // node it holds.
    std::unique_ptr<TqxXMLArena> FArena;
    TqxXMLNodePtr FXML;
    TqxXMLBuildConfig FBuildConfig;
    bool FAllowNoEndTag = false;
    qint64 FLastErrorOffset = -1;
    int FLastErrorLine = 0;
    bool FLastErrorTooDeep = false;
    int FLastOpenAtEndLine = 0;
    std::function<int()> FLineNow; // set while a parse runs
};

// Writes one document in pieces, so that it never has to be held whole: typically a TqxXML's
// head (TqxXML::WriteTo), then one subtree at a time inside elements opened before them and closed
// after them. The bytes are exactly those of saving the one tree in which every piece stands in
// place, as long as an element opened gets at least one child node (an element without children
// would be left out of a save, or written short). Every node is checked against kMaxXMLDepth
// before any of it is written.
//
//   TqxXMLStreamWriter w(&file, doc.BuildConfig());
//   doc.WriteTo(w);                           // "<?xml ...?>", the document's own nodes
//   w.Open(TqxXMLNode("Polecenia"));          // "<Polecenia>"
//   for (...) { TqxXMLNode item("0"); ...; w.Write(item); }   // "\t<0>...</0>"
//   w.Finish();                               // "</Polecenia>", and the rest goes out
class TqxXMLStreamWriter {
public:
    // Writes to AStream (nullptr: keeps the whole output for TakeBytes) with cfg's layout and
    // encoding. Writing throws EqxXMLError when the stream takes no more.
    TqxXMLStreamWriter(QIODevice* AStream, const TqxXMLBuildConfig& cfg,
                       const TqxXMLOnSaveNodeData& AOnSaveNodeData = {});
    ~TqxXMLStreamWriter();
    TqxXMLStreamWriter(const TqxXMLStreamWriter&) = delete;
    TqxXMLStreamWriter& operator=(const TqxXMLStreamWriter&) = delete;

    // The node and everything below it, one level below the element opened last.
    void Write(const TqxXMLNode& node);
    // The opening line of an element (nNormal) whose children are written next; the node's own
    // children are not written.
    void Open(const TqxXMLNode& node);
    // The closing line of the element opened last.
    void Close();
    // The number of elements open.
    int Depth() const { return int(FOpen.size()); }
    // Closes what is open and hands everything written to the stream.
    void Finish();
    // Without a stream: the output after Finish.
    QByteArray TakeBytes();

private:
    friend class TqxXML;
    TqxXMLBuildConfig FCfg;
    std::unique_ptr<TqxXMLWriter> FWriter;
    TqxXMLOnSaveNodeData FOnSaveNodeData;
    std::vector<QString> FOpen; // names of the open elements, outermost first
    QString FPrefix;            // the line start one level below the open elements
};

} // namespace zk::xml
