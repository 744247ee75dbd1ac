// zorvdat xml dump / xml copy: the XML library's own view of a file, for diagnosis.
#include "commands.h"
#include "datafile_io.h"

#include "datafile/datafile_check.h"
#include "platform/atomic_file.h"
#include "xml/xml_document.h"

#include <vector>

namespace zorvdat {

namespace {

using zk::xml::TqxXMLNode;

// Gives each node kind the name of its enumerator for the dump; a value outside the listed cases
// prints as "?".
const char* KindName(zk::xml::TqxXMLNodeType t) {
    switch (t) {
    case zk::xml::nNormal:
        return "nNormal";
    case zk::xml::nSpec:
        return "nSpec";
    case zk::xml::nSpecEx:
        return "nSpecEx";
    case zk::xml::nComment:
        return "nComment";
    case zk::xml::nByteData:
        return "nByteData";
    case zk::xml::nOutputXMLRawData:
        return "nOutputXMLRawData";
    }
    return "?";
}

// A text in quotes with backslash escapes for quotes, backslashes and control characters.
QString Quoted(const QString& s) {
    // For example, a"b followed by a newline becomes "a\"b\n", and U+0001 becomes \x01. Characters
    // from 0x20 up, non-ASCII ones included, pass through unchanged.
    QString out = QStringLiteral("\"");
    for (QChar c : s) {
        if (c == u'"' || c == u'\\')
            out += u'\\', out += c;
        else if (c == u'\n')
            out += QStringLiteral("\\n");
        else if (c == u'\r')
            out += QStringLiteral("\\r");
        else if (c == u'\t')
            out += QStringLiteral("\\t");
        else if (c.unicode() < 0x20)
            out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out + u'"';
}

// Builds one line per node, indented by two blanks per depth. The value and CDATA appear only when
// non-empty, attributes appear in index order, and a byte count appears only for nByteData. Every
// line ends with end-tag or no-end-tag.
QString DumpNode(const TqxXMLNode* n, int depth) {
    QString line =
        QString(depth * 2, u' ') + QString::fromLatin1(KindName(n->NodeType())) + u' ' + Quoted(n->Name());
    if (!n->ValueRAW().isEmpty())
        line += QStringLiteral(" value=") + Quoted(n->ValueRAW());
    for (int i = 0; i < n->Attr().Count(); ++i) {
        const zk::xml::TqxXMLAttr* a = n->Attr().AttrByIndex(i);
        line += QStringLiteral(" @") + Quoted(a->Name()) + u'=' + Quoted(a->ValueRAW());
    }
    if (!n->CData().isEmpty())
        line += QStringLiteral(" cdata=") + Quoted(n->CData());
    if (n->NodeType() == zk::xml::nByteData)
        line += QStringLiteral(" bytes=%1").arg(n->ByteStream().Size());
    line += n->HasEndTag() ? QStringLiteral(" end-tag") : QStringLiteral(" no-end-tag");
    return line + u'\n';
}

int runDump(const QStringList& args) {
    if (args.size() != 1)
        return UsageError(QStringLiteral("xml dump needs one FILE"));
    QByteArray bytes;
    if (!ReadInput(args[0], bytes))
        return ExitUsage;
    zk::xml::TqxXML doc;
    // Parsing may fail, but the tree is still printed first, so the part that was read is shown
    // before the error.
    const bool ok = doc.LoadFromBuf(bytes);
    // Depth first without recursion: any nesting depth prints.
    QString out;
    // An explicit stack replaces recursion. Children are pushed in reverse so they pop in document
    // order: for top-level nodes A and B, B is pushed, then A, so A prints first and its children
    // are pushed and printed before B.
    std::vector<std::pair<const TqxXMLNode*, int>> stack;
    const auto& top = doc.MainNode()->Children();
    for (auto it = top.rbegin(); it != top.rend(); ++it)
        stack.emplace_back(it->get(), 0);
    while (!stack.empty()) {
        const auto [node, depth] = stack.back();
        stack.pop_back();
        out += DumpNode(node, depth);
        const auto& children = node->Children();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            stack.emplace_back(it->get(), depth + 1);
        // Output is flushed once it passes 1<<20 characters, so a huge tree never builds one huge
        // string.
        if (out.size() > (1 << 20)) {
            Print(out);
            out.clear();
        }
    }
    Print(out);
    // The parse error is reported only after the output, and ParseErrorLine finds its line from
    // the raw bytes.
    if (!ok)
        return Fail(QStringLiteral("%1: parse error at line %2; shown what was read")
                        .arg(args[0])
                        .arg(zk::datafile::ParseErrorLine(bytes)));
    return ExitOk;
}

int runCopy(const QStringList& args) {
    QStringList files;
    // 0 means --ansi and 1 means --utf16. When both options are given, the later one wins.
    int unicode = -1; // the library's choice after a load
    for (const QString& a : args) {
        if (a == u"--ansi")
            unicode = 0;
        else if (a == u"--utf16")
            unicode = 1;
        else if (a.startsWith(u"--"))
            return UsageError(QStringLiteral("unknown option: %1").arg(a));
        else
            files << a;
    }
    if (files.size() != 2)
        return UsageError(QStringLiteral("xml copy needs IN and OUT"));
    QByteArray bytes;
    if (!ReadInput(files[0], bytes))
        return ExitUsage;
    zk::xml::TqxXML doc;
    const bool ok = doc.LoadFromBuf(bytes);
    // SetUnicode is called after loading, so it overrides whatever encoding the load chose.
    if (unicode >= 0)
        doc.SetUnicode(unicode == 1);
    // Built whole first, then put in place atomically: a failure leaves OUT as it was, and a FIFO
    // or device as OUT is refused instead of blocking.
    try {
        // Both the library's save error and the file error are caught, and each is reported with
        // OUT's name.
        zk::platform::WriteFileAtomically(files[1], doc.SaveToBytes());
    } catch (const zk::xml::EqxXMLError& e) {
        return Fail(QStringLiteral("%1: cannot write: %2").arg(files[1], QString::fromUtf8(e.what())));
    } catch (const zk::platform::EFileError& e) {
        return Fail(QStringLiteral("%1: cannot write: %2").arg(files[1], e.Reason()));
    }
    // On a parse error OUT has already been written with what was read, and the status is still 1.
    if (!ok)
        return Fail(QStringLiteral("%1: parse error at line %2; copied what was read")
                        .arg(files[0])
                        .arg(zk::datafile::ParseErrorLine(bytes)));
    return ExitOk;
}

} // namespace

extern const Command command_xml_dump = {
    "xml dump", "print the XML tree of a file as the library parses it",
    "usage: zorvdat xml dump FILE\n"
    "Parses FILE with the program's XML library and prints every node, indented by two blanks per\n"
    "level: its kind, name, raw (escaped) value, attributes, CDATA text, byte count of binary\n"
    "nodes and whether its end tag was read. Exit status 1 after a parse error (the part read is\n"
    "shown), 2 when the file cannot be read.\n",
    runDump};

extern const Command command_xml_copy = {
    "xml copy", "load and save a file with the XML library",
    "usage: zorvdat xml copy IN OUT [--ansi|--utf16]\n"
    "Loads IN and saves it to OUT with the library's default settings: UTF-16 with a byte-order\n"
    "mark, or single-byte Windows-1250 text with --ansi. OUT is replaced only by a whole document\n"
    "(a regular file or nothing: a folder, FIFO or device is refused). Exit status 1 after a parse\n"
    "error (what was read is saved) or when OUT cannot be written, 2 when IN cannot be read.\n",
    runCopy};

} // namespace zorvdat
