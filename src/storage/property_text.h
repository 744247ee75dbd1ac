#pragma once
// Published properties named as "component.property" (for example "od.InitialDir"), resolved on a
// form and read or written as text: what the window storage keeps of a form's components.
// The text forms are those of the XML library's object properties (xml_object.h).

#include <QMetaProperty>
#include <QObject>
#include <QString>

#include <optional>
#include <utility>

namespace zk::storage {

// "od.InitialDir" -> ("od", "InitialDir"): split at the first "."; nullopt without a "." or with
// an empty side. Everything after the first "." is the property's name.
std::optional<std::pair<QString, QString>> SplitPropertyRef(const QString& ref);

// The first of `owner`'s own children (not their children) whose objectName equals `name`
// ignoring letter case.
QObject* FindComponent(const QObject* owner, const QString& name);

// The first property of `obj` (inherited ones first) whose name equals `name` ignoring case.
std::optional<QMetaProperty> FindProperty(const QObject* obj, const QString& name);

// A reference resolved on a form: the component and its property.
struct TResolvedProperty {
    QObject* component = nullptr;
    QMetaProperty property;
    // "<component's objectName>.<property's declared name>": the name the value is stored under.
    QString StoredName() const;
};
std::optional<TResolvedProperty> ResolvePropertyRef(const QObject* owner, const QString& ref);

// The property's value as text; nullopt when its kind has no text form.
std::optional<QString> ValueToText(const TResolvedProperty& p);
// Sets the property from a text; nothing for a kind without a text form. A float text that is no
// number throws zk::xml::EConvertError.
void TextToValue(const TResolvedProperty& p, const QString& text);

} // namespace zk::storage
