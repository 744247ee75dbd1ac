// Reads zorv.dat, field by field as the field table lists them. Elements are looked up by name
// (any letter case) without changing the parsed tree: a missing element reads as empty text,
// exactly as if it had been created empty.
#include "datafile/datafile.h"
#include "datafile/check_stream.h"
#include "datafile/datafile_read_check.h"
#include "datafile/fragment.h"

#include "model/field_table.h"
#include "platform/atomic_file.h"
#include "platform/large_pages.h"
#include "platform/system_error.h"

#include <QDir>

#include <algorithm>
#include <utility>

namespace zk::datafile {

using namespace zk::model;
using zk::xml::TqxXMLNode;

namespace {

const TqxXMLNode* Child(const TqxXMLNode* parent, const char* name) {
    return parent ? parent->NodeByName(QString::fromLatin1(name)) : nullptr;
}

uint8_t Typ(const TqxXMLNode* item) {
    return uint8_t(item->Attr().AttrValueDf(QStringLiteral("typ"), qint64(0)));
}

// The element text as a decimal integer; ok false when it is missing or not a number.
qint64 ParseInt(const TqxXMLNode* node, bool& ok) {
    const QString raw = node ? node->ValueRAW() : QString();
    const qint64 a = zk::xml::XMLTextToInt(raw, 0);
    ok = node && (a != 0 || zk::xml::XMLTextToInt(raw, 1) != 1);
    return a;
}

// Finds the elements of the fields of one node. A file the editor wrote holds them in the order of
// the field table, so the child after the last one found is tried first, by its exact name and
// without building a string; anything else falls back to the lookup by name in any letter case.
// The cursor moves only on such exact hits: every child before it then holds another field's
// name, so the first child that matches a field is still the one found.
class FieldCursor {
public:
    explicit FieldCursor(const TqxXMLNode* node) : FNode(node) {}
    const TqxXMLNode* Find(const char* name) {
        if (!FNode)
            return nullptr;
        const auto& kids = FNode->Children();
        while (FNext < kids.size() && kids[FNext]->Name().isEmpty())
            ++FNext; // comments (the type's name) have no name: no field is theirs
        if (FNext < kids.size()) {
            const TqxXMLNode* c = kids[FNext].get();
            if (c->Name() == QLatin1StringView(name)) {
                ++FNext;
                return c;
            }
        }
        return Child(FNode, name);
    }

private:
    const TqxXMLNode* FNode;
    std::size_t FNext = 0;
};

template <typename R> void ReadFields(FieldCursor& at, std::span<const TField<R>> fields, R& r);
template <typename R> void ReadFields(const TqxXMLNode* node, std::span<const TField<R>> fields, R& r);

template <typename R> void ReadField(FieldCursor& at, const TField<R>& f, R& r) {
    const TqxXMLNode* n = at.Find(f.name);
    // An alternative form counts only where a file holds it; it comes after the field it decides.
    if (f.IsAlternative() && !n)
        return;
    switch (f.kind) {
    case TFieldKind::String:
        f.setText(r, n ? n->Value() : QString());
        return;
    case TFieldKind::Placement:
        ReadFields(n, PlacementFields(), f.mutableGroup(r));
        return;
    case TFieldKind::Bool:
        f.set(r, n ? n->ValueDf(f.fallback != 0) : f.fallback != 0);
        return;
    case TFieldKind::Char: {
        const QString text = n ? n->Value() : QString();
        f.set(r, text.isEmpty() ? f.fallback : text.at(0).unicode());
        return;
    }
    case TFieldKind::Integer:
    case TFieldKind::Cardinal:
    case TFieldKind::Enum:
    case TFieldKind::Color: {
        bool ok = false;
        const qint64 v = ParseInt(n, ok);
        f.set(r, ok ? v : f.fallback);
        return;
    }
    }
}

// A missing node reads every field as if its element were there and empty.
template <typename R> void ReadFields(FieldCursor& at, std::span<const TField<R>> fields, R& r) {
    for (const TField<R>& f : fields)
        ReadField(at, f, r);
}

template <typename R> void ReadFields(const TqxXMLNode* node, std::span<const TField<R>> fields, R& r) {
    FieldCursor at(node);
    ReadFields(at, fields, r);
}

void ReadTrigger(const TqxXMLNode* node, TKlawisz& kl) {
    kl.typ = node ? TTypKlawisza(Typ(node)) : tkKey;
    FieldCursor at(node);
    ReadFields(at, TriggerCommonFields(), kl);
    ReadFields(at, TriggerFields(kl.typ), kl);
}

void ReadCondition(const TqxXMLNode* node, TWarunek& w) {
    w.typ = TTypWarunku(Typ(node));
    ReadFields(node, ConditionFields(w.typ), w);
}

void ReadAction(const TqxXMLNode* node, TRozkaz& r) {
    r.typ = TTypRozkazu(Typ(node));
    ReadFields(node, ActionFields(r.typ), r);
}

void ReadKonfiguracja(const TqxXMLNode& root, TKonfiguracja& konf) {
    const TqxXMLNode* node = Child(&root, "Konfiguracja");
    ReadFields(Child(node, "Okienko"), OkienkoFields(), konf);
    ReadFields(Child(node, "Pwd"), PwdFields(), konf);
}

// An item's "typ" that is not a whole number, or an attribute by another name (the format has no
// other: it is a "typ" whose name was damaged). Either would be read as type 0 without a word.
bool DamagedTyp(const TqxXMLNode* item) {
    const zk::xml::TqxXMLAttrs& attrs = item->Attr();
    for (int i = 0; i < attrs.Count(); ++i) {
        const zk::xml::TqxXMLAttr* a = attrs.AttrByIndex(i);
        if (!zk::xml::SameXMLName(a->Name(), QStringLiteral("typ")))
            return true;
        const QString& raw = a->ValueRAW();
        if (zk::xml::XMLTextToInt(raw, 0) != zk::xml::XMLTextToInt(raw, 1))
            return true;
    }
    return false;
}

// True when an item of the command carries a damaged "typ".
bool DamagedCommand(const TqxXMLNode* item) {
    if (const TqxXMLNode* kl = Child(item, "Klawisz"); kl && DamagedTyp(kl))
        return true;
    for (const char* list : {"Warunki", "Rozkazy"})
        if (const TqxXMLNode* l = Child(item, list))
            for (const auto& c : l->Children())
                if (DamagedTyp(c.get()))
                    return true;
    return false;
}

void ReadCommand(const TqxXMLNode* item, TPolecenie& pol) {
    ReadFields(item, CommandFields(), pol);
    ReadTrigger(Child(item, "Klawisz"), pol.kl);
    if (const TqxXMLNode* war = Child(item, "Warunki")) {
        pol.war.resize(qsizetype(war->Children().size()));
        for (size_t j = 0; j < war->Children().size(); ++j)
            ReadCondition(war->Children()[j].get(), pol.war[qsizetype(j)]);
    }
    if (const TqxXMLNode* rozk = Child(item, "Rozkazy")) {
        pol.rozk.resize(qsizetype(rozk->Children().size()));
        for (size_t j = 0; j < rozk->Children().size(); ++j)
            ReadAction(rozk->Children()[j].get(), pol.rozk[qsizetype(j)]);
    }
}

} // namespace

void ReadDataDocument(TWszystkieDane& data, const TqxXMLNode& root) {
    data = TWszystkieDane{};
    ReadKonfiguracja(root, data.konf);

    const TqxXMLNode* polecenia = Child(&root, "Polecenia");
    if (!polecenia)
        return;
    // Every child is one item, whatever its name or kind.
    const auto& items = polecenia->Children();
    data.Pol.resize(qsizetype(items.size()));
    for (size_t i = 0; i < items.size(); ++i)
        ReadCommand(items[i].get(), data.Pol[qsizetype(i)]);
}



namespace {

std::optional<QByteArray> ReadFileBytes(const QString& filePath) {
    try {
        return zk::platform::ReadFileIfExists(filePath);
    } catch (const zk::platform::EFileError& e) {
        throw EDataFileError(QStringLiteral("Nie można odczytać pliku \"%1\": %2.")
                                 .arg(QDir::toNativeSeparators(filePath), e.Reason())
                                 .toStdString());
    }
}

// The commands of a document read as the parser completes them. Each completed child of the
// document's first top-level "Polecenia" node is read and dropped from the tree at once, so the
// tree never holds more than the command being read (and what lies outside the list).
//
// With a consumer the commands are handed over instead of kept, as soon as the configuration is
// known: when the configuration's node stands before the list, it is complete by the time the
// list's first command is, and no command is kept at all.
class CommandStream {
public:
    explicit CommandStream(zk::xml::TqxXML& doc, TDataFileConsumer* to = nullptr)
        : FDoc(doc), FRoot(doc.MainNode()), FTo(to) {}

    // A command with a damaged "typ" ends the read after it: the file is damaged there. What was
    // read up to then, the configuration included, is the read's result; `damaged` is set, and
    // nodes that follow are not read.
    void OnNode(TqxXMLNode* node, bool& skip, bool& damaged) {
        if (FDamageLine > 0)
            return;
        const TqxXMLNode* list = List();
        if (list && list->Count() > 0 && list->Children().back().get() == node) {
            if (FTo && !FConfigurationLooked)
                GiveConfigurationBeforeList();
            ReadCommand(node, FCommands.emplace_back());
            FPages.Advise(); // the records of a large file: the most memory a load builds
            skip = true;
            if (DamagedCommand(node)) {
                FDamageLine = qMax(FDoc.ParseLineNow(), 1);
                ReadKonfiguracja(*FRoot, FKonf);
                damaged = true;
            }
            if (FConfigurationGiven) {
                FTo->Command(std::move(FCommands.back()));
                FCommands.pop_back();
                ++FGiven;
            }
        }
    }
    // The line of the end of a command with a damaged "typ" (0: none).
    int DamageLine() const { return FDamageLine; }
    // After the parse: the data read.
    void Take(TWszystkieDane& data) {
        data = TWszystkieDane{};
        data.konf = Configuration();
        data.Pol = Commands();
    }
    // After the parse: the configuration (unless given already), then every command not yet
    // handed over. Returns the number of commands handed over in all.
    int GiveRest() {
        if (!FConfigurationGiven) {
            FTo->Configuration(Configuration());
            FConfigurationGiven = true;
        }
        for (TPolecenie& pol : Commands()) {
            FTo->Command(std::move(pol));
            ++FGiven;
        }
        return FGiven;
    }

private:
    // After the parse: the configuration as it stood at the damage, or as the tree holds it.
    TKonfiguracja Configuration() const {
        if (FDamageLine > 0)
            return FKonf;
        TKonfiguracja konf;
        ReadKonfiguracja(*FRoot, konf);
        return konf;
    }
    // After the parse: the commands kept, then those the parse left in the list (one cut short),
    // unless the read ended at a damaged one.
    QVector<TPolecenie> Commands() {
        if (FDamageLine == 0)
            if (const TqxXMLNode* list = List())
                for (const auto& item : list->Children())
                    ReadCommand(item.get(), FCommands.emplace_back());
        return std::move(FCommands);
    }

    // Hands the configuration over when the node it is read from (the first top-level one so
    // named) comes before the list, and is therefore complete.
    void GiveConfigurationBeforeList() {
        FConfigurationLooked = true; // what stands before the open list stays as it is
        const TqxXMLNode* node = Child(FRoot, "Konfiguracja");
        const auto& top = FRoot->Children();
        const bool before = node && std::any_of(top.begin(), top.begin() + FFound,
                                                [node](const auto& c) { return c.get() == node; });
        // Otherwise one may still follow the list: the commands are kept until the parse ends.
        if (!before)
            return;
        TKonfiguracja konf;
        ReadKonfiguracja(*FRoot, konf);
        FTo->Configuration(konf);
        FConfigurationGiven = true;
    }

    // The list node: the first top-level node so named, whatever its kind (as the reader of a
    // whole tree finds it). The top level is looked through once; the position found is checked
    // on every use, since a first pass that learns the code page empties the tree again.
    const TqxXMLNode* List() {
        const auto& top = FRoot->Children();
        if (FFound >= 0) {
            if (size_t(FFound) < top.size() && top[size_t(FFound)].get() == FList)
                return FList;
            FFound = -1;
            FScanned = 0;
        }
        if (FScanned > top.size())
            FScanned = 0;
        for (; FScanned < top.size(); ++FScanned)
            if (zk::xml::SameXMLName(top[FScanned]->Name(), kList)) {
                FFound = qsizetype(FScanned);
                FList = top[FScanned].get();
                return FList;
            }
        return nullptr;
    }

    const QString kList = QStringLiteral("Polecenia");
    zk::xml::TqxXML& FDoc;
    TqxXMLNode* FRoot;
    TDataFileConsumer* FTo;
    bool FConfigurationLooked = false;
    bool FConfigurationGiven = false;
    int FGiven = 0;
    int FDamageLine = 0;
    TKonfiguracja FKonf; // the configuration as it stood at the damage
    const TqxXMLNode* FList = nullptr;
    qsizetype FFound = -1;
    size_t FScanned = 0;
    QVector<TPolecenie> FCommands;
    zk::platform::HeapLargePages FPages;
};

// Where a file is damaged: the line where reading stopped, and whether for nesting too deep.
struct Damage {
    int line = 1;
    bool tooDeep = false;
};

// The damage a parse that returned `ok` found, if any.
std::optional<Damage> DamageOf(const CommandStream& stream, const zk::xml::TqxXML& doc, bool ok) {
    if (stream.DamageLine() > 0)
        return Damage{stream.DamageLine(), false};
    if (!ok)
        return Damage{qMax(doc.LastErrorLine(), 1), doc.LastErrorTooDeep()};
    if (doc.LastOpenAtEndLine() > 0)
        return Damage{doc.LastOpenAtEndLine(), false};
    return std::nullopt;
}

// Parses the bytes into `stream`, reading each command as the parser completes it; true when
// the XML parsed. Besides XML that does not parse, a file is damaged when it ends inside an
// element (cut short: files this editor or Zorv write close every element) and when an item's
// "typ" is damaged (DamageOf).
//
// With `issues` the same parse feeds the check, whose findings they get. The read still ends at a
// damaged "typ", but the parse goes on to the end for the check. A node is dropped as soon as
// either is done with it: the nodes the read keeps are never among those the check drops (the
// check keeps the first element Konfiguracja whole, and both drop the items of the list), so each
// sees what it would see on its own.
bool ParseInto(CommandStream& stream, zk::xml::TqxXML& doc, const QByteArray& bytes,
               QVector<TDataFileIssue>* issues) {
    std::optional<CheckStream> checking;
    if (issues)
        checking.emplace(doc);
    CheckStream* check = checking ? &*checking : nullptr;
    const bool ok = doc.LoadFromBuf(bytes, false, [&stream, check](TqxXMLNode* node, bool& skip, bool& abort) {
        if (check)
            check->OnNode(node, skip);
        bool dropped = false, damaged = false;
        stream.OnNode(node, dropped, damaged);
        skip = skip || dropped;
        abort = damaged && !check;
    });
    if (check)
        *issues = check->Finish(ok, bytes.size());
    return ok;
}

// Reads the bytes into data: nullopt for a whole file.
std::optional<Damage> ReadStreamed(TWszystkieDane& data, zk::xml::TqxXML& doc, const QByteArray& bytes,
                                   QVector<TDataFileIssue>* issues = nullptr) {
    CommandStream stream(doc);
    const bool ok = ParseInto(stream, doc, bytes, issues);
    stream.Take(data);
    return DamageOf(stream, doc, ok);
}

// Hands each command to a function and keeps the configuration in data.
class EachCommand : public TDataFileConsumer {
public:
    EachCommand(TWszystkieDane& data, const std::function<void(const TPolecenie&)>& each)
        : FData(data), FEach(each) {}
    void Configuration(const TKonfiguracja& konf) override { FData.konf = konf; }
    void Command(TPolecenie&& pol) override { FEach(pol); }

private:
    TWszystkieDane& FData;
    const std::function<void(const TPolecenie&)>& FEach;
};

// Reads and checks the bytes (at least 2), handing each command to `each`; true for a whole file.
bool ReadEach(TWszystkieDane& data, const QByteArray& bytes, const std::function<void(const TPolecenie&)>& each,
              QVector<TDataFileIssue>& issues) {
    data = TWszystkieDane{};
    EachCommand to(data, each);
    zk::xml::TqxXML doc(false);
    CommandStream stream(doc, &to);
    const bool ok = ParseInto(stream, doc, bytes, &issues);
    stream.GiveRest();
    return !DamageOf(stream, doc, ok);
}

// Reads the file's bytes into data (letting them go after the parse unless `keep`); with `issues`
// checks them in the same parse.
void ReadParsed(TWszystkieDane& data, const QString& filePath, std::optional<QByteArray>& bytes, bool keep,
                QVector<TDataFileIssue>* issues = nullptr) {
    zk::xml::TqxXML doc(false);
    std::optional<Damage> damage;
    if (bytes && bytes->size() >= 2) {
        damage = ReadStreamed(data, doc, *bytes, issues);
    } else {
        data = TWszystkieDane{};
        if (issues)
            *issues = bytes ? CheckDataBytes(*bytes) : QVector<TDataFileIssue>{};
    }
    if (!keep)
        bytes.reset();
    if (damage)
        throw EDataFileDamaged(QDir::toNativeSeparators(filePath), damage->line, int(data.Pol.size()),
                               damage->tooDeep);
}

// Reads the file, showing its bytes to `seen` first; with `issues` checks them in the same parse.
void ReadSeenFile(TWszystkieDane& data, const QString& filePath, const std::function<void(const QByteArray&)>& seen,
                  QVector<TDataFileIssue>* issues) {
    std::optional<QByteArray> bytes = ReadFileBytes(filePath);
    if (bytes && seen)
        seen(*bytes);
    ReadParsed(data, filePath, bytes, false, issues);
}

} // namespace

bool ReadDataBytes(TWszystkieDane& data, const QByteArray& bytes) {
    if (bytes.size() < 2) {
        data = TWszystkieDane{};
        return false;
    }
    zk::xml::TqxXML doc(false);
    return !ReadStreamed(data, doc, bytes);
}

bool ReadAndCheckDataBytes(TWszystkieDane& data, const QByteArray& bytes, QVector<TDataFileIssue>& issues,
                           const std::function<void(const TPolecenie&)>& each) {
    if (bytes.size() < 2) {
        data = TWszystkieDane{};
        issues = CheckDataBytes(bytes);
        return false;
    }
    if (each)
        return ReadEach(data, bytes, each, issues);
    zk::xml::TqxXML doc(false);
    return !ReadStreamed(data, doc, bytes, &issues);
}

void ReadDataFileBytes(TWszystkieDane& data, const QByteArray& bytes, const QString& filePath) {
    std::optional<QByteArray> held = bytes;
    ReadParsed(data, filePath, held, false);
}

void ReadDataFileBytes(TDataFileConsumer& to, const QByteArray& bytes, const QString& filePath) {
    if (bytes.size() < 2) { // empty data, as from ReadDataFileBytes
        to.Configuration(TKonfiguracja{});
        return;
    }
    zk::xml::TqxXML doc(false);
    CommandStream stream(doc, &to);
    const bool ok = ParseInto(stream, doc, bytes, nullptr);
    const int commands = stream.GiveRest();
    if (const std::optional<Damage> damage = DamageOf(stream, doc, ok))
        throw EDataFileDamaged(QDir::toNativeSeparators(filePath), damage->line, commands, damage->tooDeep);
}

std::optional<QByteArray> ReadDataFile(TWszystkieDane& data, const QString& filePath) {
    std::optional<QByteArray> bytes = ReadFileBytes(filePath);
    ReadParsed(data, filePath, bytes, true);
    return bytes;
}

void ReadDataFile(TWszystkieDane& data, const QString& filePath,
                  const std::function<void(const QByteArray&)>& seen) {
    ReadSeenFile(data, filePath, seen, nullptr);
}

void ReadDataFile(TWszystkieDane& data, const QString& filePath,
                  const std::function<void(const QByteArray&)>& seen, QVector<TDataFileIssue>& issues) {
    issues.clear();
    ReadSeenFile(data, filePath, seen, &issues);
}

EDataFileDamaged::EDataFileDamaged(const QString& path, int line, int commands, bool tooDeep)
    : EDataFileError((QStringLiteral("Plik \"%1\" jest uszkodzony: odczyt zatrzymał się w wierszu %2 "
                                     "(odczytane polecenia: %3).")
                          .arg(path)
                          .arg(line)
                          .arg(commands) +
                      (tooDeep ? QStringLiteral(" Elementy są w nim zagnieżdżone głębiej niż %1 poziomów.")
                                     .arg(zk::xml::kMaxXMLDepth)
                               : QString()))
                         .toStdString()),
      FLine(line), FCommands(commands) {}

namespace {

// The type of an item when it lies inside its kind's enumeration.
std::optional<uint8_t> KnownTyp(const TqxXMLNode* item, int count) {
    const qint64 typ = item->Attr().AttrValueDf(QStringLiteral("typ"), qint64(0));
    return typ >= 0 && typ < count ? std::optional(uint8_t(typ)) : std::nullopt;
}

std::optional<Fragment> Refuse(QString* error, const QString& why) {
    if (error)
        *error = why;
    return std::nullopt;
}

} // namespace

std::optional<Fragment> ReadFragment(const QString& text, QString* error) {
    if (text.size() > kMaxFragmentChars)
        return Refuse(error, QStringLiteral("Tekst jest za długi."));
    const QString kNoList = QStringLiteral("Nie ma w nim elementu Polecenia, Warunki ani Rozkazy.");
    if (!text.contains(QLatin1Char('<')))
        return Refuse(error, kNoList); // plain text, or nothing at all
    zk::xml::TqxXML doc(false);
    if (!doc.LoadFromString(text, true))
        return Refuse(error, doc.LastErrorTooDeep()
                                 ? QStringLiteral("Elementy są w nim zagnieżdżone głębiej niż %1 poziomów.")
                                       .arg(zk::xml::kMaxXMLDepth)
                                 : QStringLiteral("To nie jest poprawny XML (błąd w wierszu %1).")
                                       .arg(qMax(doc.LastErrorLine(), 1)));
    // The first element at the top names the kind; comments and text around it do not count.
    const TqxXMLNode* list = nullptr;
    for (const auto& child : doc.MainNode()->Children())
        if (child->NodeType() == zk::xml::nNormal) {
            list = child.get();
            break;
        }
    const QString name = list ? list->Name() : QString();
    Fragment f;
    if (name.compare(QLatin1String("Polecenia"), Qt::CaseInsensitive) == 0)
        f.kind = Fragment::Commands;
    else if (name.compare(QLatin1String("Warunki"), Qt::CaseInsensitive) == 0)
        f.kind = Fragment::Conditions;
    else if (name.compare(QLatin1String("Rozkazy"), Qt::CaseInsensitive) == 0)
        f.kind = Fragment::Actions;
    else
        return Refuse(error, kNoList);
    for (const auto& child : list->Children()) {
        const TqxXMLNode* item = child.get();
        if (item->NodeType() != zk::xml::nNormal)
            continue;
        switch (f.kind) {
        case Fragment::Commands: {
            if (DamagedCommand(item))
                return Refuse(error,
                              QStringLiteral("Polecenie %1 ma uszkodzony typ.").arg(f.commands.size() + 1));
            // Each item's type as written, before it is narrowed to the model's.
            const TqxXMLNode* kl = Child(item, "Klawisz");
            bool known = kl && KnownTyp(kl, TTypKlawiszaCount);
            const std::pair<const char*, int> lists[] = {{"Warunki", TTypWarunkuCount},
                                                         {"Rozkazy", TTypRozkazuCount}};
            for (const auto& [list, count] : lists)
                if (const TqxXMLNode* l = Child(item, list))
                    for (const auto& c : l->Children())
                        known = known && KnownTyp(c.get(), count);
            if (!known)
                return Refuse(error, QStringLiteral("Polecenie %1 ma nieznany typ.").arg(f.commands.size() + 1));
            TPolecenie pol;
            ReadCommand(item, pol);
            f.commands.append(pol);
            break;
        }
        case Fragment::Conditions: {
            if (DamagedTyp(item))
                return Refuse(error,
                              QStringLiteral("Warunek %1 ma uszkodzony typ.").arg(f.conditions.size() + 1));
            if (!KnownTyp(item, TTypWarunkuCount))
                return Refuse(error, QStringLiteral("Warunek %1 ma nieznany typ.").arg(f.conditions.size() + 1));
            TWarunek w;
            ReadCondition(item, w);
            f.conditions.append(w);
            break;
        }
        case Fragment::Actions: {
            if (DamagedTyp(item))
                return Refuse(error,
                              QStringLiteral("Rozkaz %1 ma uszkodzony typ.").arg(f.actions.size() + 1));
            if (!KnownTyp(item, TTypRozkazuCount))
                return Refuse(error, QStringLiteral("Rozkaz %1 ma nieznany typ.").arg(f.actions.size() + 1));
            TRozkaz r;
            ReadAction(item, r);
            f.actions.append(r);
            break;
        }
        }
    }
    if (f.Count() == 0)
        return Refuse(error, QStringLiteral("Nie ma w nim żadnego elementu do wklejenia."));
    return f;
}

} // namespace zk::datafile
