/*
 * Resolves "component.property" references on a form and converts their values to and from text.
 * ResolvePropertyRef splits the reference, looks up the component among the owner's direct
 * children, and then looks up the property among its meta-properties, matching both names without
 * regard to letter case. The text conversion itself is delegated to the XML library's property
 * functions.
 */
#include "storage/property_text.h"

#include "xml/xml_object.h"

namespace zk::storage {

std::optional<std::pair<QString, QString>> SplitPropertyRef(const QString& ref) {
    const qsizetype dot = ref.indexOf(u'.');
    // A dot position of -1 (no dot) or 0 (empty left side) fails, as does a trailing dot, so "od."
    // is rejected while "a.b.c" gives ("a", "b.c").
    if (dot <= 0 || dot == ref.size() - 1)
        return std::nullopt;
    return std::pair{ref.left(dot), ref.mid(dot + 1)};
}

QObject* FindComponent(const QObject* owner, const QString& name) {
    if (!owner || name.isEmpty())
        return nullptr;
    for (QObject* c : owner->children())
        if (c->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return c;
    return nullptr;
}

std::optional<QMetaProperty> FindProperty(const QObject* obj, const QString& name) {
    if (!obj)
        return std::nullopt;
    const QMetaObject* mo = obj->metaObject();
    // Property indices start with inherited properties, so a base class's property is matched
    // before a subclass's.
    for (int i = 0; i < mo->propertyCount(); ++i) {
        const QMetaProperty p = mo->property(i);
        if (QLatin1String(p.name()).compare(name, Qt::CaseInsensitive) == 0)
            return p;
    }
    return std::nullopt;
}

QString TResolvedProperty::StoredName() const {
    // Uses the declared letter case, not the reference's, so "OD.initialdir" is stored as
    // "od.InitialDir".
    return component->objectName() + u'.' + QLatin1String(property.name());
}

std::optional<TResolvedProperty> ResolvePropertyRef(const QObject* owner, const QString& ref) {
    const auto parts = SplitPropertyRef(ref);
    if (!parts)
        return std::nullopt;
    QObject* component = FindComponent(owner, parts->first);
    // A missing component gives a null pointer, which FindProperty answers with nullopt.
    const auto property = FindProperty(component, parts->second);
    if (!property)
        return std::nullopt;
    return TResolvedProperty{component, *property};
}

std::optional<QString> ValueToText(const TResolvedProperty& p) {
    return zk::xml::PropertyValueText(p.component, p.property);
}

void TextToValue(const TResolvedProperty& p, const QString& text) {
    zk::xml::SetPropertyValueText(p.component, p.property, text);
}

} // namespace zk::storage
