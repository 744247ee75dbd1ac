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

// Switches the default locale for one test (the decimal separator comes from it).
class LocaleGuard {
public:
    explicit LocaleGuard(const QLocale& l) : FOld(QLocale()) { QLocale::setDefault(l); }
    ~LocaleGuard() { QLocale::setDefault(FOld); }

private:
    QLocale FOld;
};

} // namespace zk::xml::test
