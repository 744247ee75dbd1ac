#pragma once
// Input shapes whose cost must grow linearly with n: nesting as deep as allowed, many siblings, many attributes,
// one long text, and the two shapes where lenient mode walks up over elements without end tags.
// Shared by the parser test (which counts the work) and the XML benchmark (which times it).
#include <QByteArray>

namespace zk::xml::shapes {

struct InputShape {
    const char* name;
    bool lenient; // parsed with SetAllowNoEndTag(true)
    QByteArray (*make)(int n);
    // What a complete parse holds: nodes + attributes + characters of node values.
    qsizetype (*items)(qsizetype n);
};

inline const InputShape kInputShapes[] = {
    // n elements (n a multiple of 1,000) in nests of the deepest depth a document may have.
    {"nested", false,
     [](int n) {
         return (QByteArray("<a>").repeated(1000) + QByteArray("</a>").repeated(1000)).repeated(n / 1000);
     },
     [](qsizetype n) { return n; }},
    {"siblings", false, [](int n) { return "<r>" + QByteArray("<a>1</a>").repeated(n) + "</r>"; },
     [](qsizetype n) { return 1 + 2 * n; }},
    {"attributes", false, [](int n) { return "<r" + QByteArray(" a=\"1\"").repeated(n) + "/>"; },
     [](qsizetype n) { return 1 + n; }},
    {"long_text", false, [](int n) { return "<r>" + QByteArray(n * 8, 'x') + "</r>"; },
     [](qsizetype n) { return 1 + 8 * n; }},
    {"unclosed_walk_up", true, [](int n) { return "<r>" + QByteArray("<br>").repeated(n) + "</r>"; },
     [](qsizetype n) { return 1 + n; }},
    {"mismatched_walk_up", true,
     [](int n) { return QByteArray("<a><b>").repeated(n) + QByteArray("</a>").repeated(n); },
     [](qsizetype n) { return 2 * n; }},
};

} // namespace zk::xml::shapes
