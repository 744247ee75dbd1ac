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
#include <QIODevice>

#include <optional>
#include <unordered_map>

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

// The element name of a field, made once per thread: every record shares its text.
const QString& FieldName(const char* name) {
    thread_local std::unordered_map<const char*, QString> names;
    auto [at, added] = names.try_emplace(name);
    if (added)
        at->second = QString::fromLatin1(name);
    return at->second;
}

template <typename R> void WriteFields(TqxXMLNode* node, std::span<const TField<R>> fields, const R& r) {
    for (const TField<R>& f : fields) {
        if (f.IsAlternative()) // an older form the reader accepts; never written
            continue;
        const QString& name = FieldName(f.name);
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

void FieldsOutsideCodePage(QList<UnstorableField>& out, const TKonfiguracja& konf) {
    CollectUnstorable(out, {}, konf, OkienkoFields());
    CollectUnstorable(out, {}, konf, PwdFields());
}

void FieldsOutsideCodePage(QList<UnstorableField>& out, const TPolecenie& pol, int i) {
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
    FieldsOutsideCodePage(out, data.konf);
    for (int i = 0; i < data.Pol.size(); ++i)
        FieldsOutsideCodePage(out, data.Pol[i], i);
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

QStringList TextsOutsideCodePage(const QList<UnstorableField>& fields) {
    QStringList out;
    for (const UnstorableField& f : fields)
        out << f.Item() + QStringLiteral(": ") + QLatin1String(f.field);
    return out;
}

QStringList TextsOutsideCodePage(const TWszystkieDane& data) {
    return TextsOutsideCodePage(FieldsOutsideCodePage(data));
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

namespace {

// The nodes before the command list: the comment, the version and the configuration.
void BuildHead(TqxXML& doc, const TKonfiguracja& konf) {
    TqxXMLNode* root = doc.MainNode();
    TqxXMLNode* comment = root->Append(QString(), zk::xml::nComment);
    comment->SetValue(DataFileComment());
    root->Append(QStringLiteral("ver"), qint64(0));

    TqxXMLNode* node = root->Append(QStringLiteral("Konfiguracja"));
    WriteFields(node->Append(QStringLiteral("Okienko")), OkienkoFields(), konf);
    WriteFields(node->Append(QStringLiteral("Pwd")), PwdFields(), konf);
    doc.SetUnicode(false);
}

const QString kCommandList = QStringLiteral("Polecenia");

} // namespace

std::unique_ptr<TqxXML> BuildDataDocument(const TWszystkieDane& data) {
    auto doc = std::make_unique<TqxXML>(false);
    BuildHead(*doc, data.konf);
    TqxXMLNode* polecenia = doc->MainNode()->Append(kCommandList);
    for (int i = 0; i < data.Pol.size(); ++i)
        WriteCommand(polecenia->Append(QString::number(i)), data.Pol[i]);
    return doc;
}

TDataFileWriter::TDataFileWriter(QIODevice* dev, const TKonfiguracja& konf) {
    TqxXML head(false);
    BuildHead(head, konf);
    FOut = std::make_unique<zk::xml::TqxXMLStreamWriter>(dev, head.BuildConfig());
    head.WriteTo(*FOut);
}

TDataFileWriter::~TDataFileWriter() = default;

void TDataFileWriter::Add(const TPolecenie& pol) {
    // The list is opened by its first command: without any, a save leaves it out.
    if (FCount == 0)
        FOut->Open(TqxXMLNode(kCommandList));
    TqxXMLNode item(QString::number(FCount));
    WriteCommand(&item, pol);
    FOut->Write(item);
    ++FCount;
}

void TDataFileWriter::Finish() {
    FOut->Finish();
}

QByteArray TDataFileWriter::TakeBytes() {
    return FOut->TakeBytes();
}

QByteArray DataFileBytes(const TWszystkieDane& data) {
    TDataFileWriter out(nullptr, data.konf);
    for (const TPolecenie& pol : data.Pol)
        out.Add(pol);
    out.Finish();
    return out.TakeBytes();
}

namespace {

std::string BuildErrorText(const QString& filePath) {
    return SaveErrorText(QDir::toNativeSeparators(filePath),
                         QStringLiteral("nie udało się zbudować dokumentu XML z danych"));
}

std::string TooLargeText(const QString& filePath, qint64 size, qint64 maxBytes) {
    // The indentation and line ends make the file larger than the data it was read from: what no
    // later read would accept is not written at all.
    return SaveErrorText(
        QDir::toNativeSeparators(filePath),
        QStringLiteral("zapisany plik miałby %1 bajtów, a program odczytuje pliki danych tylko do %2 bajtów "
                       "(%3 MB); nic nie zostało zapisane, usuń część poleceń albo skróć teksty")
            .arg(size)
            .arg(maxBytes)
            .arg(maxBytes / (1024 * 1024)));
}

std::string FileErrorText(const zk::platform::EFileError& e) {
    return SaveErrorText(QDir::toNativeSeparators(e.Path()), e.Reason());
}

// Runs a step of building the file's XML; the library's own words are for developers, the user
// reads why in Polish.
template <class Step> void Building(const QString& filePath, Step step) {
    try {
        step();
    } catch (const zk::xml::EqxXMLError&) {
        throw EDataFileError(BuildErrorText(filePath), std::current_exception());
    }
}

} // namespace

QByteArray WriteDataFile(const TWszystkieDane& data, const QString& filePath, qint64 maxBytes) {
    QByteArray bytes;
    Building(filePath, [&] { bytes = DataFileBytes(data); });
    if (bytes.size() > maxBytes)
        throw EDataFileError(TooLargeText(filePath, bytes.size(), maxBytes));
    try {
        zk::platform::WriteFileAtomically(filePath, bytes);
    } catch (const zk::platform::EFileError& e) {
        throw EDataFileError(FileErrorText(e));
    }
    return bytes;
}

// The device the streamed file is written through: it counts every byte, and passes them to the
// temporary file while they stay within the limit. The temporary file is made by the first bytes
// (the writer's first block, or its end), so a read refused early touches nothing. A failure of
// the file is kept for Commit, so the output is still counted to its end and the reasons come in
// the order of WriteDataFile's.
class TDataFileOutput::Sink : public QIODevice {
public:
    Sink(const QString& path, qint64 maxBytes) : FPath(path), FMaxBytes(maxBytes) {
        open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }
    void Commit(const QString& path) {
        if (FSize > FMaxBytes)
            throw EDataFileError(TooLargeText(path, FSize, FMaxBytes));
        if (FError)
            throw EDataFileError(FileErrorText(*FError));
        try {
            File().Commit();
        } catch (const zk::platform::EFileError& e) {
            throw EDataFileError(FileErrorText(e));
        }
    }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 len) override {
        FSize += len;
        if (!FError && FSize <= FMaxBytes) {
            try {
                File().Write(data, len);
            } catch (const zk::platform::EFileError& e) {
                FError.emplace(e);
            }
        }
        return len;
    }

private:
    // The temporary file, made on first use.
    zk::platform::TAtomicFileWriter& File() {
        if (!FFile)
            FFile.emplace(FPath);
        return *FFile;
    }

    QString FPath;
    qint64 FMaxBytes;
    qint64 FSize = 0;
    std::optional<zk::platform::TAtomicFileWriter> FFile;
    std::optional<zk::platform::EFileError> FError;
};

TDataFileOutput::TDataFileOutput(const QString& filePath, qint64 maxBytes)
    : FPath(filePath), FSink(std::make_unique<Sink>(filePath, maxBytes)) {}

TDataFileOutput::~TDataFileOutput() = default;

void TDataFileOutput::Begin(const TKonfiguracja& konf) {
    Building(FPath, [&] { FWriter = std::make_unique<TDataFileWriter>(FSink.get(), konf); });
}

void TDataFileOutput::Add(const TPolecenie& pol) {
    Building(FPath, [&] { FWriter->Add(pol); });
}

void TDataFileOutput::Commit() {
    Building(FPath, [&] { FWriter->Finish(); });
    FSink->Commit(FPath);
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
