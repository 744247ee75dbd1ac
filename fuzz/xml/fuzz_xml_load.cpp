// Fuzzes the XML loader in its three encodings (single-byte with a declared code page, UTF-16 with
// a byte-order mark, forced UTF-16), strict and lenient, then writes the tree back.
#include "xml/xml_document.h"

#include <cstddef>
#include <cstdint>

using namespace zk::xml;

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
    const QByteArray out = doc.SaveToBytes();
    TqxXML again;
    again.LoadFromBuf(out);
    return 0;
}
