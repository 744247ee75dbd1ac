// Builds the document of zorv.dat, field by field as the field table lists them. Every element of
// the tree is appended directly: the names within one parent are all different, so appending gives
// the same tree as finding-or-creating, and a list of thousands of items costs no lookups among
// its siblings.
#include "datafile/datafile.h"
#include "datafile/fragment.h"

#include "model/catalogs.h"
#include "model/field_table.h"
#include "platform/atomic_file.h"
#include "platform/codepage.h"

#include <QDir>

#include <optional>

namespace zk::datafile {

using namespace zk::model;
using zk::xml::TqxXML;
using zk::xml::TqxXMLNode;

namespace {

// The text a field is written as: a text, or a character (0, never set, as its fallback).
template <typename R> std::optional<QString> WrittenText(const TField<R>& f, const R& record) {
    switch (f.kind) {
    case TFieldKind::String:
        return f.getText(record);
    case TFieldKind::Char: {
        const qint64 c = f.get(record);
        return QString(QChar(char16_t(c != 0 ? c : f.fallback)));
    }
    default:
        return std::nullopt;
    }
}

// The comment naming an item's type; an unknown type has no name and gets no comment.
void TypeComment(TqxXMLNode* item, const QString& typeName) {
    if (typeName.isEmpty())
        return;
    TqxXMLNode* comment = item->Append(QStringLiteral("a"));
    comment->SetNodeType(zk::xml::nComment);
    comment->SetValue(typeName);
}

template <typename R> void WriteFields(TqxXMLNode* node, std::span<const TField<R>> fields, const R& r) {
    for (const TField<R>& f : fields) {
        if (f.IsAlternative()) // an older form the reader accepts; never written
            continue;
        const QString name = QString::fromLatin1(f.name);
        switch (f.kind) {
        case TFieldKind::String:
            node->Append(name, f.getText(r));
            break;
        case TFieldKind::Placement:
            WriteFields(node->Append(name), PlacementFields(), f.group(r));
            break;
        case TFieldKind::Bool:
            node->Append(name, f.get(r) != 0);
            break;
        case TFieldKind::Char:
            // A character never set (0) is written as what a missing one reads as: a NUL has no
            // place in a text file.
            node->Append(name, *WrittenText(f, r));
            break;
        case TFieldKind::Integer:
        case TFieldKind::Cardinal:
        case TFieldKind::Enum:
        case TFieldKind::Color:
            node->Append(name, f.get(r));
            break;
        }
    }
}

// An item whose list position names it, with its "typ" attribute.
TqxXMLNode* ListItem(TqxXMLNode* list, int index, int typ) {
    TqxXMLNode* item = list->Append(QString::number(index));
    item->Attr().Append(QStringLiteral("typ"), qint64(typ));
    return item;
}

void WriteTrigger(TqxXMLNode* node, const TKlawisz& kl) {
    node->Attr().Append(QStringLiteral("typ"), qint64(kl.typ));
    TypeComment(node, NazwyTypKlawisza[kl.typ]);
    WriteFields(node, TriggerCommonFields(), kl);
    WriteFields(node, TriggerFields(kl.typ), kl);
}

void WriteCondition(TqxXMLNode* node, const TWarunek& w) {
    TypeComment(node, NazwyTypWarunku[w.typ]);
    WriteFields(node, ConditionFields(w.typ), w);
}

void WriteAction(TqxXMLNode* node, const TRozkaz& r) {
    TypeComment(node, NazwyTypRozkazu[r.typ]);
    WriteFields(node, ActionFields(r.typ), r);
}

void WriteCommand(TqxXMLNode* item, const TPolecenie& pol) {
    WriteFields(item, CommandFields(), pol);
    WriteTrigger(item->Append(QStringLiteral("Klawisz")), pol.kl);
    TqxXMLNode* war = item->Append(QStringLiteral("Warunki"));
    for (int j = 0; j < pol.war.size(); ++j)
        WriteCondition(ListItem(war, j, pol.war[j].typ), pol.war[j]);
    TqxXMLNode* rozk = item->Append(QStringLiteral("Rozkazy"));
    for (int j = 0; j < pol.rozk.size(); ++j)
        WriteAction(ListItem(rozk, j, pol.rozk[j].typ), pol.rozk[j]);
}

// The one line the user sees when a save fails.
std::string SaveErrorText(const QString& path, const QString& reason) {
    return QStringLiteral("Nie można zapisać pliku \"%1\": %2.").arg(path, reason).toStdString();
}

} // namespace

namespace {
template <typename R, typename Fields>
void CollectUnstorable(QList<UnstorableField>& out, UnstorableField where, const R& record, const Fields& fields) {
    for (const auto& f : fields) {
        if (f.IsAlternative())
            continue;
        const std::optional<QString> text = WrittenText(f, record);
        if (text && !zk::platform::FitsAnsi(*text)) {
            where.field = f.name;
            out << where;
        }
    }
}

// Every text and character field of `record` as the file holds it; true when one changed.
template <typename R, typename Fields> bool StoreFields(R& record, const Fields& fields) {
    bool changed = false;
    for (const auto& f : fields) {
        if (f.IsAlternative())
            continue;
        const std::optional<QString> text = WrittenText(f, record);
        if (!text || zk::platform::FitsAnsi(*text))
            continue;
        const QString stored = zk::platform::ToUnicode(zk::platform::FromUnicode(*text));
        if (f.kind == TFieldKind::String)
            f.setText(record, stored);
        else
            f.set(record, stored.isEmpty() ? 0 : stored.front().unicode());
        changed = true;
    }
    return changed;
}
} // namespace

void FieldsOutsideCodePage(const TKonfiguracja& konf, QList<UnstorableField>& out) {
    CollectUnstorable(out, {}, konf, OkienkoFields());
    CollectUnstorable(out, {}, konf, PwdFields());
}

void FieldsOutsideCodePage(const TPolecenie& pol, int i, QList<UnstorableField>& out) {
    const UnstorableField trigger{i, UnstorableField::Trigger, 0, pol.kl.typ};
    CollectUnstorable(out, trigger, pol.kl, TriggerCommonFields());
    CollectUnstorable(out, trigger, pol.kl, TriggerFields(pol.kl.typ));
    for (int j = 0; j < pol.war.size(); ++j)
        CollectUnstorable(out, {i, UnstorableField::Condition, j, pol.war[j].typ}, pol.war[j],
                          ConditionFields(pol.war[j].typ));
    for (int j = 0; j < pol.rozk.size(); ++j)
        CollectUnstorable(out, {i, UnstorableField::Action, j, pol.rozk[j].typ}, pol.rozk[j],
                          ActionFields(pol.rozk[j].typ));
}

QList<UnstorableField> FieldsOutsideCodePage(const TWszystkieDane& data) {
    QList<UnstorableField> out;
    FieldsOutsideCodePage(data.konf, out);
    for (int i = 0; i < data.Pol.size(); ++i)
        FieldsOutsideCodePage(data.Pol[i], i, out);
    return out;
}

QString UnstorableField::Item() const {
    const QString cmd = QStringLiteral("Polecenie %1").arg(command + 1);
    switch (part) {
    case Config:
        break;
    case Trigger:
        return cmd + QStringLiteral(" (%1)").arg(NazwyTypKlawisza[typ]);
    case Condition:
        return cmd + QStringLiteral(", warunek %1 (%2)").arg(index + 1).arg(NazwyTypWarunku[typ]);
    case Action:
        return cmd + QStringLiteral(", rozkaz %1 (%2)").arg(index + 1).arg(NazwyTypRozkazu[typ]);
    }
    return QStringLiteral("Konfiguracja");
}

QStringList TextsOutsideCodePage(const TWszystkieDane& data) {
    QStringList out;
    for (const UnstorableField& f : FieldsOutsideCodePage(data))
        out << f.Item() + QStringLiteral(": ") + QLatin1String(f.field);
    return out;
}

bool ToStoredForm(TPolecenie& pol) {
    bool changed = StoreFields(pol.kl, TriggerCommonFields());
    changed = StoreFields(pol.kl, TriggerFields(pol.kl.typ)) || changed;
    for (TWarunek& w : pol.war)
        changed = StoreFields(w, ConditionFields(w.typ)) || changed;
    for (TRozkaz& r : pol.rozk)
        changed = StoreFields(r, ActionFields(r.typ)) || changed;
    return changed;
}

bool ToStoredForm(TKonfiguracja& konf) {
    const bool changed = StoreFields(konf, OkienkoFields());
    return StoreFields(konf, PwdFields()) || changed;
}

QString DataFileComment() {
    return QString::fromUtf8(
        "Zmian należy dokonywać tylko poprzez program ZorvKonf. W innym wypadku coś może nie działać.");
}

std::unique_ptr<TqxXML> BuildDataDocument(const TWszystkieDane& data) {
    auto doc = std::make_unique<TqxXML>(false);
    TqxXMLNode* root = doc->MainNode();
    TqxXMLNode* comment = root->Append(QString(), zk::xml::nComment);
    comment->SetValue(DataFileComment());
    root->Append(QStringLiteral("ver"), qint64(0));

    TqxXMLNode* konf = root->Append(QStringLiteral("Konfiguracja"));
    WriteFields(konf->Append(QStringLiteral("Okienko")), OkienkoFields(), data.konf);
    WriteFields(konf->Append(QStringLiteral("Pwd")), PwdFields(), data.konf);

    TqxXMLNode* polecenia = root->Append(QStringLiteral("Polecenia"));
    for (int i = 0; i < data.Pol.size(); ++i)
        WriteCommand(polecenia->Append(QString::number(i)), data.Pol[i]);
    doc->SetUnicode(false);
    return doc;
}

QByteArray DataFileBytes(const TWszystkieDane& data) {
    return BuildDataDocument(data)->SaveToBytes();
}

QByteArray WriteDataFile(const TWszystkieDane& data, const QString& filePath, qint64 maxBytes) {
    QByteArray bytes;
    try {
        bytes = DataFileBytes(data);
    } catch (const zk::xml::EqxXMLError&) {
        // The library's own words are for developers; the user reads why in Polish.
        throw EDataFileError(SaveErrorText(QDir::toNativeSeparators(filePath),
                                           QStringLiteral("nie udało się zbudować dokumentu XML z danych")),
                             std::current_exception());
    }
    // The indentation and line ends make the file larger than the data it was read from: what no
    // later read would accept is not written at all.
    if (bytes.size() > maxBytes)
        throw EDataFileError(SaveErrorText(
            QDir::toNativeSeparators(filePath),
            QStringLiteral(
                "zapisany plik miałby %1 bajtów, a program odczytuje pliki danych tylko do %2 bajtów "
                "(%3 MB); nic nie zostało zapisane, usuń część poleceń albo skróć teksty")
                .arg(bytes.size())
                .arg(maxBytes)
                .arg(maxBytes / (1024 * 1024))));
    try {
        zk::platform::WriteFileAtomically(filePath, bytes);
    } catch (const zk::platform::EFileError& e) {
        throw EDataFileError(SaveErrorText(QDir::toNativeSeparators(e.Path()), e.Reason()));
    }
    return bytes;
}

qsizetype Fragment::Count() const {
    switch (kind) {
    case Commands:
        return commands.size();
    case Conditions:
        return conditions.size();
    case Actions:
        return actions.size();
    }
    return 0;
}

QString FragmentText(const Fragment& fragment) {
    TqxXML doc(false);
    // Plain text lines with no declaration: the text is Unicode, whatever a declaration would say.
    zk::xml::TqxXMLBuildConfig config = doc.BuildConfig();
    config.SetAddInfoNode(false);
    config.SetNewLineStr(QStringLiteral("\n"));
    doc.SetBuildConfig(config);
    TqxXMLNode* root = doc.MainNode();
    switch (fragment.kind) {
    case Fragment::Commands: {
        TqxXMLNode* list = root->Append(QStringLiteral("Polecenia"));
        for (int i = 0; i < fragment.commands.size(); ++i)
            WriteCommand(list->Append(QString::number(i)), fragment.commands[i]);
        break;
    }
    case Fragment::Conditions: {
        TqxXMLNode* list = root->Append(QStringLiteral("Warunki"));
        for (int j = 0; j < fragment.conditions.size(); ++j)
            WriteCondition(ListItem(list, j, fragment.conditions[j].typ), fragment.conditions[j]);
        break;
    }
    case Fragment::Actions: {
        TqxXMLNode* list = root->Append(QStringLiteral("Rozkazy"));
        for (int j = 0; j < fragment.actions.size(); ++j)
            WriteAction(ListItem(list, j, fragment.actions[j].typ), fragment.actions[j]);
        break;
    }
    }
    return doc.SaveToString(true);
}

} // namespace zk::datafile
