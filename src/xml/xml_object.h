#pragma once
// Published properties of QObjects to and from XML nodes (TqxXMLNode::WriteObject/ReadObject).
//
// One child element per property (Q_PROPERTY, inherited ones first, then the class's own), named
// like the property, holding its text: integers in decimal, Q_ENUM members and Booleans by name
// ("True"), Q_FLAG sets as "[a,c]", floats with "." whatever the locale, strings as they are,
// QObject* properties as nested elements. A string list is stored as an element `Items` with one
// child `i` per string; TqxXMLStringList is the QObject that holds one, and QStringList-typed
// properties are stored the same way.
//
//   node->WriteObject(&settings);   // creates/overwrites the children Width, Visible, ...
//   node->ReadObject(&settings);    // missing children leave properties as they are;
//                                   // throws EConvertError for a float text that is no number

#include "xml/xml_node.h"

#include <QObject>
#include <QStringList>

#include <stdexcept>

namespace zk::xml {

// Raised by ReadObject when a floating-point property's text is not a number.
class EConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A class that writes and reads its own data as well as (or instead of) its published properties.
class TqxXMLStorageObject : public QObject, public TqxXMLObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // True: the published properties are written and read too.
    virtual bool StorePropertiesInXML() { return true; }
    virtual void SaveToXMLNode(TqxXMLNode* Node) = 0;
    virtual void LoadFromXMLNode(TqxXMLNode* Node) = 0;
};

// The string list object: WriteObject/ReadObject store its strings like WriteStrings/ReadStrings.
class TqxXMLStringList : public QObject {
    Q_OBJECT
    Q_PROPERTY(QStringList Strings MEMBER Strings)
public:
    using QObject::QObject;
    QStringList Strings;
};

} // namespace zk::xml
