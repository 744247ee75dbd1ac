#pragma once
// Readable gtest output for Qt strings, and small helpers the XML tests share.
#include "xml/xml_node.h"

#include <QByteArray>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace zk::xml::test {

// The names of a node's children, in order.
inline QStringList Names(const TqxXMLNode* n) {
    QStringList out;
    for (const auto& c : n->Children())
        out << c->Name();
    return out;
}

// A compact dump of a tree: kind, name, raw value, attributes, CDATA, end tag flag.
inline QString Dump(const TqxXMLNode* n) {
    QString out;
    for (const auto& c : n->Children()) {
        out += QString::number(int(c->NodeType())) + c->Name();
        if (!c->ValueRAW().isEmpty())
            out += "=" + c->ValueRAW();
        for (int i = 0; i < c->Attr().Count(); ++i)
            out += " @" + c->Attr().AttrByIndex(i)->Name() + "=" + c->Attr().AttrByIndex(i)->ValueRAW();
        if (!c->CData().isEmpty())
            out += " cdata=" + c->CData();
        if (c->HasEndTag())
            out += " /";
        if (c->Count())
            out += "(" + Dump(c.get()) + ")";
        out += ";";
    }
    return out;
}

// Switches the default locale for one test (the decimal separator comes from it).
class LocaleGuard {
public:
    explicit LocaleGuard(const QLocale& l) : FOld(QLocale()) { QLocale::setDefault(l); }
    ~LocaleGuard() { QLocale::setDefault(FOld); }

private:
    QLocale FOld;
};

} // namespace zk::xml::test
