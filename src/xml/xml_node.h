#pragma once
// duROZ: the program's own small XML document model.
//
// A document (TqxXML, xml_document.h) owns a tree of TqxXMLNode; every node owns its attributes
// (TqxXMLAttrs of TqxXMLAttr), its children and a byte stream for binary content.
//
// Usage:
//   TqxXML doc;                                       // default settings (tabs, CR LF, UTF-16)
//   TqxXMLNode* cfg = doc.NodeByName("Konfiguracja", true, nNormal);   // find or create
//   cfg->NodeByName("ver", true)->SetValueInt(0);     // typed setters store "0", "T"/"F", ...
//   cfg->Attr().AttrByName("typ", true)->SetValueInt(3);
//   TqxXMLNode* item = list->Append("0");             // always appends (O(1) amortised)
//   qint64 v = cfg->NodeValueDf("ver", qint64(-1));   // read without creating anything
//   bool ok = node->GetValueBoolDf(false);
//
// Names compare without regard to letter case. Values are stored escaped (ValueRAW) and decoded by
// Value()/SetValue(). Lookups taking CreateIfNotExists leave what they create in the tree; use
// CreateIfNotExists false or the ...Df readers when the document must not change.
//
// Ownership and lifetimes (the rules for every node and attribute of the library):
// - A document owns its whole tree; a node owns its attributes and children. Pointers returned by
//   lookups, Append and MainNode stay owned by the tree: never delete them.
// - A node or attribute lives until it is deleted (Delete, DeleteByName, or Clear or Assign of a
//   node above it), its document loads again (every Load...) or its document is destroyed.
//   Pointers into the tree dangle after any of these; a node from a load lives in memory its
//   document holds, so none may outlive that document.
// - A node handed to a load's node callback may be used only during the callback: a skipped node
//   is freed when the callback returns. Find a kept node through the tree afterwards.
// - Add() takes ownership of an object made with new that nothing owns yet. An object that a tree
//   already holds (of this or another document), or a node that would end up below itself, is
//   refused with EqxXMLError (xml_document.h) and nothing changes; to move a subtree to another
//   document, Assign it to a new node, Add that and delete the original.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

class QIODevice;
class QObject;

namespace zk::xml {

// Node kinds; the ordinals are part of the library's interface.
enum TqxXMLNodeType : quint8 {
    nNormal = 0,          // element
    nSpec = 1,            // processing instruction "<?name ...?>", the info node is one
    nSpecEx = 2,          // markup declaration "<!NAME ...>"
    nComment = 3,         // comment; the value is its text
    nByteData = 4,        // element with binary content preceded by a 4-byte length: "<&name>"
    nOutputXMLRawData = 5 // element whose content is written as raw bytes (never produced by the parser)
};

using Extended = double;

// Escaping of stored values: five named references and numeric references for codes 1..31.
QString EncodeXMLText(const QString& text);
QString DecodeXMLText(const QString& raw);

// Text forms of typed values (used by the Value accessors of nodes and attributes).
QString BoolToXMLText(bool v);                 // "T" / "F"
QString IntToXMLText(qint64 v);                // decimal
QString ExtToXMLText(Extended v);              // up to 15 significant digits, locale decimal separator
bool XMLTextToBool(const QString& s, bool df); // "T","TRUE","1" / "F","FALSE","0" (any case), else df
qint64 XMLTextToInt(const QString& s, qint64 df);
Extended XMLTextToExt(const QString& s, Extended df);

// Case-insensitive name comparison used by every lookup.
bool SameXMLName(const QString& a, const QString& b);
// The same with a name of Latin-1 text (a program's own element name), made into no string.
bool SameXMLName(QLatin1String a, const QString& b);

class TqxXMLObject {
public:
    qint32 Tag = 0; // free for the caller
};

// A name with a value, stored escaped (raw) and read or written as text, Boolean, integer or
// floating point: what attributes and nodes have in common.
class TqxXMLNamedValue : public TqxXMLObject {
public:
    const QString& Name() const { return FName; }
    void SetName(const QString& v) { FName = v; }
    const QString& ValueRAW() const { return FValueRAW; }
    void SetValueRAW(const QString& v) { FValueRAW = v; }
    QString Value() const { return DecodeXMLText(FValueRAW); }
    void SetValue(const QString& v) { FValueRAW = EncodeXMLText(v); }

    bool ValueBool() const { return ValueDf(false); }
    void SetValueBool(bool v) { FValueRAW = BoolToXMLText(v); }
    qint64 ValueInt() const { return ValueDf(qint64(0)); }
    void SetValueInt(qint64 v) { FValueRAW = IntToXMLText(v); }
    Extended ValueExt() const { return ValueDf(Extended(0)); }
    void SetValueExt(Extended v) { FValueRAW = ExtToXMLText(v); }

    bool ValueDf(bool df) const { return XMLTextToBool(FValueRAW, df); }
    qint64 ValueDf(qint64 df) const { return XMLTextToInt(FValueRAW, df); }
    qint64 ValueDf(int df) const { return XMLTextToInt(FValueRAW, df); }
    Extended ValueDf(Extended df) const { return XMLTextToExt(FValueRAW, df); }
    bool GetValueBoolDf(bool df) const { return ValueDf(df); }
    qint64 GetValueIntDf(qint64 df) const { return ValueDf(df); }
    Extended GetValueExtDf(Extended df) const { return ValueDf(df); }

protected:
    TqxXMLNamedValue() = default;
    explicit TqxXMLNamedValue(const QString& AName) : FName(AName) {}

    // Fields of nodes and attributes kept here, beside the base's Tag, where they fill what would
    // otherwise be padding.
    quint8 FAlloc = 0;                  // how the object is held; bits private to the library
    TqxXMLNodeType FNodeType = nNormal; // nodes only
    bool FHasEndTag = false;            // nodes only
    QString FName;
    QString FValueRAW;
};

class TqxXMLArena;
template <int W> class TqxXMLParser;
class TqxXMLAttr;
class TqxXMLNode;

// Frees a node or attribute the way the library made it (the owning pointers of the tree).
struct TqxXMLDeleter {
    void operator()(TqxXMLNode* p) const noexcept;
    void operator()(TqxXMLAttr* p) const noexcept;
};
using TqxXMLNodePtr = std::unique_ptr<TqxXMLNode, TqxXMLDeleter>;
using TqxXMLAttrPtr = std::unique_ptr<TqxXMLAttr, TqxXMLDeleter>;

// Memory for child lists from an arena, or from the heap when `arena` is null (TqxXMLListAlloc).
void* AllocateListMemory(TqxXMLArena* arena, std::size_t bytes);
void FreeListMemory(TqxXMLArena* arena, void* p, std::size_t bytes) noexcept;

class TqxXMLAttr : public TqxXMLNamedValue {
public:
    TqxXMLAttr() = default;
    TqxXMLAttr(const QString& AName, const QString& AValue);

    void Assign(const TqxXMLAttr& src);

private:
    friend class TqxXMLArena;
    friend class TqxXMLAttrs;
    friend struct TqxXMLDeleter;
};

class TqxXMLAttrs : public TqxXMLObject {
public:
    TqxXMLAttrs() = default;
    TqxXMLAttrs(const TqxXMLAttrs&) = delete;
    TqxXMLAttrs& operator=(const TqxXMLAttrs&) = delete;

    void Clear() {
        FRest.reset();
        FFirst.reset();
    }
    void Assign(const TqxXMLAttrs& src);
    // Takes ownership of an attribute made with new; one that a list already holds is refused
    // with EqxXMLError.
    void Add(TqxXMLAttr* attr);
    void Delete(int index);
    void DeleteByName(const QString& AttrName);
    TqxXMLAttr* Append(const QString& AttrName);
    TqxXMLAttr* Append(const QString& AttrName, const QString& Value);
    TqxXMLAttr* Append(const QString& AttrName, const char* Value) {
        return Append(AttrName, QString(Value));
    }
    TqxXMLAttr* Append(const QString& AttrName, bool Value);
    TqxXMLAttr* Append(const QString& AttrName, Extended Value);
    TqxXMLAttr* Append(const QString& AttrName, qint64 Value);
    TqxXMLAttr* Append(const QString& AttrName, int Value) { return Append(AttrName, qint64(Value)); }
    int FindIndex(const QString& AttrName, quint32 AttrNumber = 0) const;
    int Count() const { return FFirst ? int(RestSize()) + 1 : 0; }
    TqxXMLAttr* AttrByName(const QString& AttrName, quint32 AttrNumber, bool CreateIfNotExists);
    TqxXMLAttr* AttrByName(const QString& AttrName, bool CreateIfNotExists) {
        return AttrByName(AttrName, 0u, CreateIfNotExists);
    }
    const TqxXMLAttr* AttrByName(const QString& AttrName) const; // never creates
    TqxXMLAttr* AttrByIndex(int index) const;

    bool AttrValueDf(const QString& AttrName, bool df) const;
    qint64 AttrValueDf(const QString& AttrName, qint64 df) const;
    qint64 AttrValueDf(const QString& AttrName, int df) const { return AttrValueDf(AttrName, qint64(df)); }
    Extended AttrValueDf(const QString& AttrName, Extended df) const;
    QString AttrValueDf(const QString& AttrName, const QString& df) const;
    QString AttrValueDf(const QString& AttrName, const char* df) const {
        return AttrValueDf(AttrName, QString(df));
    }

    TqxXMLAttr* GetByName(const QString& AAttrName) { return AttrByName(AAttrName, true); }
    TqxXMLAttr* ByName(const QString& AAttrName) { return GetByName(AAttrName); }
    TqxXMLAttr* operator[](const QString& AAttrName) { return GetByName(AAttrName); }

private:
    TqxXMLAttr* At(size_t i) const { return i == 0 ? FFirst.get() : (*FRest)[i - 1].get(); }
    std::size_t RestSize() const { return FRest ? FRest->size() : 0; }
    std::vector<TqxXMLAttrPtr>& Rest() {
        if (!FRest)
            FRest = std::make_unique<std::vector<TqxXMLAttrPtr>>();
        return *FRest;
    }
    void Push(TqxXMLAttr* a);

    friend class TqxXMLArena;

    // Most elements have at most one attribute: it is held here, the others (if any) in FRest,
    // which exists only for them (so an element pays one pointer for it). FRest is empty or null
    // while FFirst is null.
    TqxXMLAttrPtr FFirst;
    std::unique_ptr<std::vector<TqxXMLAttrPtr>> FRest;
};

// In-memory byte stream with a position: content of nByteData and nOutputXMLRawData nodes.
class TqxXMLByteStream {
public:
    void Clear() {
        FData.clear();
        FPos = 0;
    }
    qint64 Size() const { return FData.size(); }
    qint64 Position() const { return FPos; }
    void SetPosition(qint64 p) { FPos = p < 0 ? 0 : p; }
    // Writes at the position (overwriting, growing as needed) and moves the position on.
    void Write(QByteArrayView bytes);
    // Copies up to n bytes from the position and moves the position on.
    QByteArray Read(qint64 n);
    const QByteArray& Data() const { return FData; }
    void SetData(const QByteArray& d) {
        FData = d;
        FPos = 0;
    }

private:
    QByteArray FData;
    qint64 FPos = 0;
};

struct TqxXMLBuildConfig;
class TqxXMLNode;

// The memory of a node's child list: the blocks of the document's arena for the nodes a parse made
// (freed with them), the heap for all others.
template <class T> class TqxXMLListAlloc {
public:
    using value_type = T;
    using propagate_on_container_copy_assignment = std::true_type;
    using propagate_on_container_move_assignment = std::true_type;
    using propagate_on_container_swap = std::true_type;

    TqxXMLListAlloc() noexcept = default;
    explicit TqxXMLListAlloc(TqxXMLArena* arena) noexcept : FArena(arena) {}
    template <class U> TqxXMLListAlloc(const TqxXMLListAlloc<U>& o) noexcept : FArena(o.Arena()) {}

    T* allocate(std::size_t n) { return static_cast<T*>(AllocateListMemory(FArena, n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { FreeListMemory(FArena, p, n * sizeof(T)); }
    TqxXMLArena* Arena() const noexcept { return FArena; }
    template <class U> bool operator==(const TqxXMLListAlloc<U>& o) const noexcept { return FArena == o.Arena(); }

private:
    TqxXMLArena* FArena = nullptr;
};

// A node's children; the list owns them.
using TqxXMLNodeList = std::vector<TqxXMLNodePtr, TqxXMLListAlloc<TqxXMLNodePtr>>;

// Called by the parser for every completed node.
using TqxXMLOnParseNode = std::function<void(TqxXMLNode* Node, bool& SkipNode, bool& AbortParse)>;
// Called by the writer for a binary node without bytes: writes the node's whole content.
using TqxXMLOnSaveNodeData = std::function<void(TqxXMLNode* Node, QIODevice* AStream)>;

// Output settings of a document.
struct TqxXMLBuildConfig {
    bool FUnicode = true;
    QString FIndentStr = QStringLiteral("\t");
    QString FNewLineStr = QStringLiteral("\r\n");
    bool FSaveEmptyNode = false;
    bool FSaveEmptyAttr = false;
    bool FUseShortNode = true;
    bool FTrimData = true;
    bool FAddInfoNode = true;

    void Init() { *this = TqxXMLBuildConfig(); }
    static TqxXMLBuildConfig Create() { return TqxXMLBuildConfig(); }
    void SetUnicode(bool v) { FUnicode = v; }
    void SetIndentStr(const QString& v) { FIndentStr = v; }
    void SetNewLineStr(const QString& v) { FNewLineStr = v; }
    void SetSaveEmptyNode(bool v) { FSaveEmptyNode = v; }
    void SetSaveEmptyAttr(bool v) { FSaveEmptyAttr = v; }
    void SetUseShortNode(bool v) { FUseShortNode = v; }
    void SetTrimData(bool v) { FTrimData = v; }
    void SetAddInfoNode(bool v) { FAddInfoNode = v; }
};

class TqxXMLNode : public TqxXMLNamedValue {
public:
    TqxXMLNode();
    explicit TqxXMLNode(const QString& AName, TqxXMLNodeType ANodeType = nNormal);
    ~TqxXMLNode(); // iterative: deep trees are destroyed without deep recursion
    TqxXMLNode(const TqxXMLNode&) = delete;
    TqxXMLNode& operator=(const TqxXMLNode&) = delete;

    TqxXMLAttrs& Attr();
    const TqxXMLAttrs& Attr() const;
    const QString& CData() const;
    void SetCData(const QString& v);
    TqxXMLNodeType NodeType() const { return FNodeType; }
    void SetNodeType(TqxXMLNodeType t) { FNodeType = t; }
    TqxXMLByteStream& ByteStream();
    const TqxXMLByteStream& ByteStream() const;
    bool HasEndTag() const { return FHasEndTag; }
    void SetHasEndTag(bool v) { FHasEndTag = v; }

    // Children.
    void Clear(); // children, value and attributes; name, kind, CDATA, bytes and end-tag flag stay
    void Assign(const TqxXMLNode& src); // deep copy
    // Takes ownership of a node made with new that no tree holds; any other throws EqxXMLError
    // and leaves both trees as they were.
    void Add(TqxXMLNode* node);
    void Delete(int index);
    void DeleteByName(const QString& NodeName);
    void MoveToIndex(TqxXMLNode* nChild, int DestIndex);
    void Exchange(int Index1, int Index2);
    TqxXMLNode* Append(const QString& NodeName, TqxXMLNodeType NodeType = nNormal);
    TqxXMLNode* Append(const QString& NodeName, const QString& Value, TqxXMLNodeType NodeType = nNormal);
    TqxXMLNode* Append(const QString& NodeName, const char* Value, TqxXMLNodeType NodeType = nNormal) {
        return Append(NodeName, QString(Value), NodeType);
    }
    TqxXMLNode* Append(const QString& NodeName, bool Value, TqxXMLNodeType NodeType = nNormal);
    TqxXMLNode* Append(const QString& NodeName, Extended Value, TqxXMLNodeType NodeType = nNormal);
    TqxXMLNode* Append(const QString& NodeName, qint64 Value, TqxXMLNodeType NodeType = nNormal);
    TqxXMLNode* Append(const QString& NodeName, int Value, TqxXMLNodeType NodeType = nNormal) {
        return Append(NodeName, qint64(Value), NodeType);
    }
    int FindIndex(const QString& NodeName, quint32 NodeNumber = 0, TqxXMLNodeType NodeType = nNormal,
                  bool CheckNodeType = false) const;
    int FindIndex(const TqxXMLNode* Node) const;
    TqxXMLNode* FindNode(const QString& NodeName, const QStringList& tblAttrName,
                         const QStringList& tblAttrValue, bool Recursive) const;
    int Count() const;
    TqxXMLNode* NodeByName(const QString& NodeName, quint32 NodeNumber, bool CreateIfNotExists,
                           TqxXMLNodeType NodeType = nNormal, bool CheckNodeType = false);
    TqxXMLNode* NodeByName(const QString& NodeName, bool CreateIfNotExists, TqxXMLNodeType NodeType = nNormal,
                           bool CheckNodeType = false) {
        return NodeByName(NodeName, 0u, CreateIfNotExists, NodeType, CheckNodeType);
    }
    // Read-only lookup (never creates).
    const TqxXMLNode* NodeByName(const QString& NodeName) const;
    TqxXMLNode* NodeByIndex(int index) const;
    TqxXMLNode* NodeByAttr(const QString& NodeName, const QStringList& tblAttrName,
                           const QStringList& tblAttrValue, bool CreateIfNotExists);
    TqxXMLNode* NodeByPath(const QString& NodePath, bool CreateIfNotExists);

    bool NodeValueDf(const QString& NodeName, bool df) const;
    qint64 NodeValueDf(const QString& NodeName, qint64 df) const;
    qint64 NodeValueDf(const QString& NodeName, int df) const { return NodeValueDf(NodeName, qint64(df)); }
    Extended NodeValueDf(const QString& NodeName, Extended df) const;
    QString NodeValueDf(const QString& NodeName, const QString& df) const;
    QString NodeValueDf(const QString& NodeName, const char* df) const {
        return NodeValueDf(NodeName, QString(df));
    }

    TqxXMLNode* GetByName(const QString& ANodeName) { return NodeByName(ANodeName, true, nNormal, false); }
    TqxXMLNode* ByName(const QString& ANodeName) { return GetByName(ANodeName); }
    TqxXMLNode* operator[](const QString& ANodeName) { return GetByName(ANodeName); }

    // Writes this node and its subtree (xml_writer.cpp). Throws EqxXMLError when the stream fails.
    void SaveToStream(QIODevice* AStream, const TqxXMLBuildConfig& BuildConfig, const QString& LineBegin = {},
                      const TqxXMLOnSaveNodeData& AOnSaveNodeData = {}) const;

    // Published properties of objects (xml_object.cpp).
    void WriteObject(QObject* obj);
    void ReadObject(QObject* obj);
    void WriteStrings(const QStringList& ss);
    void ReadStrings(QStringList& ss);

    // Direct access for fast iteration; the list owns the children.
    const TqxXMLNodeList& Children() const;

private:
    template <int> friend class TqxXMLParser;
    friend class TqxXMLWriter;
    friend class TqxXMLArena;
    friend class TqxXML;
    friend struct TqxXMLDeleter;
    friend void DestroyNodes(TqxXMLNodeList&& nodes);

    // Storage of what only some nodes have (xml_node_private.h).
    struct RareData;
    struct Branch;
    inline Branch& Br();
    inline const Branch& BrC() const;
    static const Branch& EmptyBranch();
    inline TqxXMLNodeList& Kids();
    inline bool HasRare() const;
    inline RareData& Rare();
    static const RareData& EmptyRare();
    void FreeBranch() noexcept;
    // Marks a node as held by a tree; throws EqxXMLError when one already holds it.
    void Adopt();

    Branch* FBranch = nullptr; // owned
};

} // namespace zk::xml
