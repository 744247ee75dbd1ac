// Fuzzes the XML loader in its three encodings (single-byte with a declared code page, UTF-16 with
// a byte-order mark, forced UTF-16), strict and lenient, then writes the tree back: whatever a
// strict load leaves, even a failed one, can be written, as a whole or in pieces.
#include "xml/xml_document.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

using namespace zk::xml;

namespace {

// The depth of the deepest node below the root (the top level is 1).
int Depth(const TqxXMLNode* root) {
    int deepest = 0;
    std::vector<std::pair<const TqxXMLNode*, int>> walk{{root, 0}};
    while (!walk.empty()) {
        const auto [n, depth] = walk.back();
        walk.pop_back();
        deepest = std::max(deepest, depth);
        for (const auto& c : n->Children())
            walk.emplace_back(c.get(), depth + 1);
    }
    return deepest;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > (1 << 20))
        return 0;
    const uint8_t mode = data[0];
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    TqxXML doc;
    doc.SetAllowNoEndTag(mode & 1);
    doc.SetTrimData(!(mode & 2));
    const bool force = mode & 4;
    int calls = 0;
    TqxXMLOnParseNode cb;
    if (mode & 8)
        cb = [&calls, mode](TqxXMLNode* n, bool& skip, bool& abort) {
            ++calls;
            skip = n->Count() == 1;
            abort = (mode & 16) && calls > 50;
        };
    if (mode & 32)
        doc.LoadInfoFromString(
            QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2));
    else
        doc.LoadFromBuf(bytes, force, cb, false);
    // A failure position lies within the input.
    if (doc.LastErrorOffset() > bytes.size() || doc.LastErrorOffset() < -1 || doc.LastErrorLine() < 0 ||
        (doc.LastErrorOffset() >= 0) != (doc.LastErrorLine() > 0))
        __builtin_trap();
    // Exercise the accessors and the writer on whatever was read.
    for (const auto& c : doc.MainNode()->Children()) {
        (void)c->Value();
        (void)c->ValueInt();
        (void)c->ValueExt();
        for (int i = 0; i < c->Attr().Count(); ++i)
            (void)c->Attr().AttrByIndex(i)->Value();
    }
    doc.SetUnicode(mode & 64);
    // What a load leaves can be written. Only a lenient load, whose nesting the fix-up rearranges
    // without a limit, may leave a tree deeper than the writer takes.
    QByteArray out;
    try {
        out = doc.SaveToBytes();
    } catch (const EqxXMLError&) {
        if (!doc.AllowNoEndTag() || Depth(doc.MainNode()) <= kMaxXMLDepth)
            __builtin_trap();
        return 0;
    }
    // Written in pieces (the other top-level nodes as the head, then the last one's children one by
    // one inside it), the same tree gives the same bytes.
    const auto& top = doc.MainNode()->Children();
    const TqxXMLNode* last = top.empty() ? nullptr : top.back().get();
    if (last && last->NodeType() == nNormal && last->Count() > 0) {
        TqxXML head;
        head.SetBuildConfig(doc.BuildConfig());
        for (size_t i = 0; i + 1 < top.size(); ++i) {
            auto* copy = new TqxXMLNode();
            copy->Assign(*top[i]);
            head.Add(copy);
        }
        TqxXMLStreamWriter w(nullptr, head.BuildConfig());
        head.WriteTo(w);
        w.Open(*last);
        for (const auto& c : last->Children())
            w.Write(*c);
        w.Finish();
        if (w.TakeBytes() != out)
            __builtin_trap();
    }
    TqxXML again;
    again.LoadFromBuf(out);
    return 0;
}
