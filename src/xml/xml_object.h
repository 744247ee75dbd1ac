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

#include <QMetaProperty>
#include <QObject>
#include <QStringList>

#include <optional>
#include <stdexcept>

namespace zk::xml {

// Raised by ReadObject when a floating-point property's text is not a number.
class EConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The text of one property's value, in the form above; nullopt for kinds kept as elements or not
// kept at all (objects, string lists, pointers, ...) and for an empty variant.
std::optional<QString> PropertyValueText(QObject* obj, const QMetaProperty& p);
// Sets one property from such a text; false when its kind has no text form or it is read-only.
// Throws EConvertError for a float text that is no number.
bool SetPropertyValueText(QObject* obj, const QMetaProperty& p, const QString& text);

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
