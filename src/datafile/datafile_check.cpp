#include "datafile/check_stream.h"

#include "model/field_table.h"
#include "xml/xml_document.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <span>
#include <vector>

namespace zk::datafile {

using namespace zk::model;
using zk::xml::TqxXMLNode;

namespace {

// One element a parent may hold: a field of the table, or a part of the file's structure that is
// checked on its own (Klawisz, Warunki, ...).
struct Expected {
    Expected(const char* n, const TFieldInfo* f = nullptr, int d = -1)
        : name(n), len(qsizetype(std::strlen(n))), field(f), decides(d) {}

    bool Matches(const QString& text) const { return zk::xml::SameXMLName(QLatin1String(name, len), text); }

    const char* name;
    qsizetype len;
    const TFieldInfo* field = nullptr;
    int decides = -1; // an alternative form: the index in this list of the field it decides
};

using ExpectedList = std::vector<Expected>;

template <typename R> void Add(ExpectedList& list, std::span<const TField<R>> fields) {
    const int base = int(list.size());
    for (const TField<R>& f : fields)
        list.emplace_back(f.name, &f, f.IsAlternative() ? base + f.decides : -1);
}

template <typename R> ExpectedList Fields(std::span<const TField<R>> fields) {
    ExpectedList list;
    Add(list, fields);
    return list;
}

// The lists of an item kind by type, made once each: `make(typ)` gives the list of a type.
class ListsByTyp {
public:
    template <typename Make> const ExpectedList& Get(int typ, Make make) {
        std::optional<ExpectedList>& slot = FLists[size_t(uint8_t(typ))];
        if (!slot)
            slot = make(typ);
        return *slot;
    }

private:
    std::array<std::optional<ExpectedList>, 256> FLists; // an item's type is stored in 8 bits
};

bool IsElement(const TqxXMLNode* n) {
    return n->NodeType() == zk::xml::nNormal || n->NodeType() == zk::xml::nByteData;
}

// Whether a name is the decimal number i (at least 0) as written ("3", not "03" or "+3").
bool IsNumberName(const QString& name, int i) {
    qsizetype k = name.size();
    do {
        if (k == 0 || name[--k].unicode() != char16_t(u'0' + i % 10))
            return false;
        i /= 10;
    } while (i > 0);
    return k == 0;
}

// Parses like the reader: ok false when the text is not a number.
qint64 ParseNumber(const QString& raw, bool& ok) {
    const qint64 a = zk::xml::XMLTextToInt(raw, 0);
    ok = a != 0 || zk::xml::XMLTextToInt(raw, 1) != 1;
    return a;
}

// An element's path such as "Polecenia/3/Rozkazy/0/cz_CzasMS", made into text only for a finding:
// each part refers to the one above it, so walking the file builds no string. The names referred
// to must outlive the path.
class Path {
public:
    explicit Path(const QString& name) : FName(&name) {}
    Path(const Path& up, const QString& name) : FUp(&up), FName(&name) {}
    Path(const Path& up, const char* name) : FUp(&up), FLatin(name) {}
    Path(const Path& up, int index) : FUp(&up), FIndex(index) {}
    Path(const Path&, QString&&) = delete;
    explicit Path(QString&&) = delete;

    QString Text() const {
        const QString part = FName ? *FName : FLatin ? QString::fromLatin1(FLatin) : QString::number(FIndex);
        return FUp ? FUp->Text() + u'/' + part : part;
    }

private:
    const Path* FUp = nullptr;
    const QString* FName = nullptr;
    const char* FLatin = nullptr;
    int FIndex = 0;
};

class Checker {
public:
    QVector<TDataFileIssue> issues;

    // `message` for zorvdat, `polish` for the editor; `path` empty for the file.
    void Report(const QString& path, const QString& message, const QString& polish) {
        issues.append({path, message, polish});
    }
    void Report(const Path& path, const QString& message, const QString& polish) {
        Report(path.Text(), message, polish);
    }

    // Checks the children of `node` against `expected`; comments are allowed anywhere.
    void CheckFields(const TqxXMLNode* node, const Path& path, const ExpectedList& expected,
                     const QString& unknownNote = QString()) {
        // The element found for each expected one; most lists are short.
        constexpr size_t kOnStack = 48;
        std::array<const TqxXMLNode*, kOnStack> onStack{};
        std::vector<const TqxXMLNode*> onHeap;
        if (expected.size() > kOnStack)
            onHeap.assign(expected.size(), nullptr);
        const TqxXMLNode** seen = onHeap.empty() ? onStack.data() : onHeap.data();
        for (const auto& child : node->Children()) {
            const TqxXMLNode* c = child.get();
            if (!IsElement(c))
                continue;
            const auto it = std::find_if(expected.begin(), expected.end(),
                                         [c](const Expected& e) { return e.Matches(c->Name()); });
            if (it == expected.end()) {
                Report(Path(path, c->Name()), QStringLiteral("unknown element, not read") + unknownNote,
                       QStringLiteral("nieznany element, nie wczytany") + (unknownNote.isEmpty() ? QString() : QStringLiteral(" (nieznany typ)")));
                continue;
            }
            const size_t i = size_t(it - expected.begin());
            if (seen[i]) {
                Report(Path(path, c->Name()), QStringLiteral("repeated element, ignored"), QStringLiteral("powtórzony element, pominięty"));
                continue;
            }
            seen[i] = c;
            if (it->field)
                CheckValue(c, Path(path, c->Name()), *it->field);
        }
        for (size_t i = 0; i < expected.size(); ++i) {
            const TFieldInfo* f = expected[i].field;
            // A string left empty is not written at all.
            if (seen[i] || !f || f->optional || f->kind == TFieldKind::String)
                continue;
            const Path fieldPath(path, f->name);
            if (f->kind == TFieldKind::Placement)
                CheckFields(&empty_, fieldPath, placement_);
            else
                Report(fieldPath, QStringLiteral("missing, read as %1").arg(QLatin1String(f->fallbackText)),
                       QStringLiteral("brak, wczytano %1").arg(QLatin1String(f->fallbackText)));
        }
        for (size_t i = 0; i < expected.size(); ++i) {
            const int decided = expected[i].decides;
            if (decided >= 0 && seen[i] && seen[size_t(decided)])
                Report(Path(path, seen[size_t(decided)]->Name()),
                       QStringLiteral("ignored, %1 decides").arg(QLatin1String(expected[i].name)),
                       QStringLiteral("pominięty, rozstrzyga %1").arg(QLatin1String(expected[i].name)));
        }
    }

    void CheckValue(const TqxXMLNode* node, const Path& path, const TFieldInfo& f) {
        const QString raw = node->ValueRAW();
        const QLatin1String fallback(f.fallbackText);
        switch (f.kind) {
        case TFieldKind::Bool:
            if (zk::xml::XMLTextToBool(raw, false) != zk::xml::XMLTextToBool(raw, true))
                Report(path,
                       QStringLiteral("\"%1\" is not a Boolean, read as %2").arg(raw.left(40), fallback),
                       QStringLiteral("\"%1\" to nie wartość logiczna, wczytano %2").arg(raw.left(40), fallback));
            return;
        case TFieldKind::String:
            return;
        case TFieldKind::Char:
            if (node->Value().isEmpty())
                Report(path, QStringLiteral("empty, read as %1").arg(fallback), QStringLiteral("pusty, wczytano %1").arg(fallback));
            else if (node->Value().size() > 1)
                Report(path, QStringLiteral("more than one character, only the first is read"),
                       QStringLiteral("więcej niż jeden znak, wczytano tylko pierwszy"));
            return;
        case TFieldKind::Placement:
            CheckFields(node, path, placement_);
            return;
        case TFieldKind::Integer:
        case TFieldKind::Cardinal:
        case TFieldKind::Enum:
        case TFieldKind::Color:
            break;
        }
        bool ok = false;
        const qint64 v = ParseNumber(raw, ok);
        if (!ok)
            Report(path, QStringLiteral("\"%1\" is not a number, read as %2").arg(raw.left(40), fallback),
                   QStringLiteral("\"%1\" to nie liczba, wczytano %2").arg(raw.left(40), fallback));
        else if (!f.Contains(v))
            Report(path, QStringLiteral("value %1 outside its range %2..%3").arg(v).arg(f.lo).arg(f.hi),
                   QStringLiteral("wartość %1 poza zakresem %2..%3").arg(v).arg(f.lo).arg(f.hi));
    }

    // The "typ" attribute of an item; returns the ordinal the reader stores (low 8 bits).
    int CheckTyp(const TqxXMLNode* item, const Path& path, int count, const char* what) {
        for (int i = 0; i < item->Attr().Count(); ++i) {
            const zk::xml::TqxXMLAttr* other = item->Attr().AttrByIndex(i);
            if (!zk::xml::SameXMLName(other->Name(), QStringLiteral("typ")))
                Report(path,
                       QStringLiteral("attribute \"%1\" is no typ: a damaged typ, the file is damaged here")
                           .arg(other->Name().left(40)),
                       QStringLiteral("atrybut \"%1\" to nie typ: plik jest tu uszkodzony").arg(other->Name().left(40)));
        }
        const zk::xml::TqxXMLAttr* attr = item->Attr().AttrByName(QStringLiteral("typ"));
        if (!attr) {
            Report(path, QStringLiteral("no typ, read as %1 0").arg(QLatin1String(what)), QStringLiteral("brak typu, wczytano typ 0"));
            return 0;
        }
        bool ok = false;
        const qint64 v = ParseNumber(attr->ValueRAW(), ok);
        if (!ok) {
            Report(path, QStringLiteral("typ \"%1\" is not a whole number: the file is damaged here")
                             .arg(attr->ValueRAW().left(40)),
                   QStringLiteral("typ \"%1\" to nie liczba całkowita: plik jest tu uszkodzony").arg(attr->ValueRAW().left(40)));
            return 0;
        }
        const int stored = int(uint8_t(v));
        if (v < 0 || v >= count)
            Report(path,
                   QStringLiteral("typ %1 outside its enumeration (0..%2)%3")
                       .arg(v)
                       .arg(count - 1)
                       .arg(stored < count ? QStringLiteral(", read as %1").arg(stored) : QString()),
                   QStringLiteral("typ %1 poza wyliczeniem (0..%2)%3")
                       .arg(v)
                       .arg(count - 1)
                       .arg(stored < count ? QStringLiteral(", wczytano %1").arg(stored) : QString()));
        return stored;
    }

    template <typename R>
    void CheckList(const TqxXMLNode* list, const Path& path, int count, const char* what,
                   std::span<const TField<R>> (*fieldsOf)(int), ListsByTyp& lists) {
        int i = 0;
        for (const auto& child : list->Children()) {
            const TqxXMLNode* item = child.get();
            const Path itemPath(path, i);
            if (!IsElement(item))
                Report(itemPath, QStringLiteral("not an element, still read as one item"),
                       QStringLiteral("to nie element, wczytano jako jedną pozycję"));
            else if (!IsNumberName(item->Name(), i))
                Report(itemPath,
                       QStringLiteral("element <%1> read as item %2").arg(item->Name().left(40)).arg(i),
                       QStringLiteral("element <%1> wczytano jako pozycję %2").arg(item->Name().left(40)).arg(i));
            const int typ = CheckTyp(item, itemPath, count, what);
            CheckFields(item, itemPath, lists.Get(typ, [fieldsOf](int t) { return Fields(fieldsOf(t)); }),
                        typ < count ? QString() : QStringLiteral(" (unknown type)"));
            ++i;
        }
    }

    void CheckCommand(const TqxXMLNode* item, const Path& path) {
        CheckFields(item, path, command_);
        const TqxXMLNode* parts[3] = {item->NodeByName(QStringLiteral("Klawisz")),
                                      item->NodeByName(QStringLiteral("Warunki")),
                                      item->NodeByName(QStringLiteral("Rozkazy"))};
        const Path klPath(path, "Klawisz");
        if (!parts[0]) {
            Report(klPath, QStringLiteral("missing, read as a Key trigger with no key"),
                   QStringLiteral("brak, wczytano wyzwalacz Key bez klawisza"));
        } else {
            const int typ = CheckTyp(parts[0], klPath, TTypKlawiszaCount, "trigger");
            const ExpectedList& trigger = triggers_.Get(typ, [](int t) {
                ExpectedList list = Fields(TriggerCommonFields());
                Add(list, TriggerFields(t));
                return list;
            });
            CheckFields(parts[0], klPath, trigger,
                        typ < TTypKlawiszaCount ? QString() : QStringLiteral(" (unknown type)"));
        }
        if (parts[1])
            CheckList(parts[1], Path(path, parts[1]->Name()), TTypWarunkuCount, "condition", ConditionFields,
                      conditions_);
        if (parts[2])
            CheckList(parts[2], Path(path, parts[2]->Name()), TTypRozkazuCount, "action", ActionFields, actions_);
    }

    // One item of the command list, the i-th: its name, then the command.
    void CheckListedCommand(const TqxXMLNode* list, const TqxXMLNode* item, int i) {
        const Path listPath(list->Name());
        const Path itemPath(listPath, i);
        if (!IsElement(item))
            Report(itemPath, QStringLiteral("not an element, read as an empty command"),
                   QStringLiteral("to nie element, wczytano jako puste polecenie"));
        else if (!IsNumberName(item->Name(), i))
            Report(itemPath,
                   QStringLiteral("element <%1> read as command %2").arg(item->Name().left(40)).arg(i),
                   QStringLiteral("element <%1> wczytano jako polecenie %2").arg(item->Name().left(40)).arg(i));
        CheckCommand(item, itemPath);
    }

    // The top level and the configuration; the commands are checked on their own (CommandCheck).
    void CheckDocument(const TqxXMLNode& root) {
        const TqxXMLNode* konf = nullptr;
        const TqxXMLNode* pol = nullptr;
        bool ver = false;
        for (const auto& child : root.Children()) {
            const TqxXMLNode* c = child.get();
            if (!IsElement(c))
                continue;
            const QString name = c->Name();
            const TqxXMLNode** slot = IsKonfiguracja(name) ? &konf : IsPolecenia(name) ? &pol : nullptr;
            if (slot) {
                if (*slot)
                    Report(name, QStringLiteral("repeated element, ignored"), QStringLiteral("powtórzony element, pominięty"));
                else
                    *slot = c;
            } else if (zk::xml::SameXMLName(name, QStringLiteral("ver")) && !ver) {
                ver = true;
            } else {
                Report(name, QStringLiteral("unknown element, not read"), QStringLiteral("nieznany element, nie wczytany"));
            }
        }
        const TqxXMLNode* konfNode = konf ? konf : &empty_;
        const QString konfName = konf ? konf->Name() : QStringLiteral("Konfiguracja");
        const Path konfPath(konfName);
        // Konfiguracja: Okienko (ok_Pokazuj, ok_Ust) and Pwd (Pwd).
        CheckFields(konfNode, konfPath, {{"Okienko"}, {"Pwd"}});
        const TqxXMLNode* okienko = konfNode->NodeByName(QStringLiteral("Okienko"));
        CheckFields(okienko ? okienko : &empty_, Path(konfPath, "Okienko"), Fields(OkienkoFields()));
        if (const TqxXMLNode* pwd = konfNode->NodeByName(QStringLiteral("Pwd")))
            CheckFields(pwd, Path(konfPath, pwd->Name()), Fields(PwdFields()));
    }

    static bool IsKonfiguracja(const QString& name) { return zk::xml::SameXMLName(name, QStringLiteral("Konfiguracja")); }
    static bool IsPolecenia(const QString& name) { return zk::xml::SameXMLName(name, QStringLiteral("Polecenia")); }

private:
    static ExpectedList CommandList() {
        // The three parts are plain names here; their contents are checked on their own.
        ExpectedList list = Fields(CommandFields());
        list.insert(list.end(), {{"Klawisz"}, {"Warunki"}, {"Rozkazy"}});
        return list;
    }

    TqxXMLNode empty_;
    const ExpectedList placement_ = Fields(PlacementFields());
    const ExpectedList command_ = CommandList();
    ListsByTyp triggers_, conditions_, actions_;
};


// Checks each command as the parser completes it, then drops it from the tree. Of the other
// top-level elements only the first Konfiguracja keeps what it holds: of the rest the check needs
// no more than their names. The tree so holds the command being read, not the file.
class CommandCheck {
public:
    CommandCheck(const TqxXMLNode& root, Checker& out) : FRoot(root), FOut(out) {}

    void OnNode(const TqxXMLNode* node, bool& skip) {
        const auto& top = FRoot.Children();
        if (top.empty())
            return;
        const TqxXMLNode* parent = top.back().get();
        // Only a child of the top-level element being read; deeper nodes wait for their command.
        if (parent == node || parent->Count() == 0 || parent->Children().back().get() != node)
            return;
        switch (Classify(top.size() - 1)) {
        case Part::Commands:
            FOut.CheckListedCommand(parent, node, FDone++);
            skip = node->NodeType() != zk::xml::nSpec;
            return;
        case Part::Config:
            return;
        case Part::Other:
            skip = node->NodeType() != zk::xml::nSpec;
            return;
        }
    }

    // After the parse: the commands it left in the tree (one it stopped inside).
    void Finish() {
        const auto& top = FRoot.Children();
        for (size_t at = 0; at < top.size(); ++at)
            if (Classify(at) == Part::Commands) {
                for (const auto& item : top[at]->Children())
                    FOut.CheckListedCommand(top[at].get(), item.get(), FDone++);
                return;
            }
    }

private:
    enum class Part { Config, Commands, Other };

    // What the top-level node at `at` is to the check: the first element named Konfiguracja or
    // Polecenia, or anything else. The top level is looked through once, as it grows. A tree
    // emptied between the parser's passes is seen by a shorter top level or another node where
    // the last one looked at stood; the first pass delivers no child of a top-level node anyway.
    Part Classify(size_t at) {
        const auto& top = FRoot.Children();
        if (FScanned > top.size() || (FScanned > 0 && top[FScanned - 1].get() != FLastScanned)) {
            FScanned = 0;
            FKonf = FPol = nullptr;
        }
        for (; FScanned <= at; ++FScanned) {
            const TqxXMLNode* c = top[FScanned].get();
            FLastScanned = c;
            if (!IsElement(c))
                continue;
            if (!FKonf && Checker::IsKonfiguracja(c->Name()))
                FKonf = c;
            else if (!FPol && Checker::IsPolecenia(c->Name()))
                FPol = c;
        }
        const TqxXMLNode* n = top[at].get();
        return n == FPol ? Part::Commands : n == FKonf ? Part::Config : Part::Other;
    }

    const TqxXMLNode& FRoot;
    Checker& FOut;
    int FDone = 0; // commands checked
    size_t FScanned = 0;
    const TqxXMLNode* FLastScanned = nullptr;
    const TqxXMLNode* FKonf = nullptr;
    const TqxXMLNode* FPol = nullptr;
};
} // namespace

struct CheckStream::Impl {
    explicit Impl(const zk::xml::TqxXML& doc) : root(*doc.MainNode()), doc(doc), stream(root, commands) {}
    const TqxXMLNode& root;
    const zk::xml::TqxXML& doc;
    Checker checker;  // the file, the top level and the configuration
    Checker commands; // the commands, found while the parser reads
    CommandCheck stream;
};

CheckStream::CheckStream(const zk::xml::TqxXML& doc) : d(std::make_unique<Impl>(doc)) {}

CheckStream::~CheckStream() = default;

void CheckStream::OnNode(const TqxXMLNode* node, bool& skip) {
    d->stream.OnNode(node, skip);
}

QVector<TDataFileIssue> CheckStream::Finish(bool parsed, qsizetype size) {
    Checker& checker = d->checker;
    const zk::xml::TqxXML& doc = d->doc;
    if (!parsed) {
        if (size < 2)
            checker.Report(QString(), QStringLiteral("parse error: the file is empty"), QStringLiteral("plik jest pusty"));
        else
            checker.Report(QString(),
                           QStringLiteral("parse error at line %1, the rest of the file is not read")
                               .arg(qMax(doc.LastErrorLine(), 1)),
                           QStringLiteral("błąd składni w wierszu %1, reszty pliku nie wczytano")
                               .arg(qMax(doc.LastErrorLine(), 1)));
    } else if (doc.LastOpenAtEndLine() > 0) {
        checker.Report(QString(),
                       QStringLiteral("the file ends at line %1 inside an element: it is cut short")
                           .arg(doc.LastOpenAtEndLine()),
                       QStringLiteral("plik kończy się w wierszu %1 wewnątrz elementu: jest ucięty")
                           .arg(doc.LastOpenAtEndLine()));
    }
    d->stream.Finish();
    checker.CheckDocument(d->root);
    checker.issues += d->commands.issues;
    return std::move(checker.issues);
}

int ParseErrorLine(const QByteArray& bytes) {
    // The tree is not needed: every node is dropped as soon as it is complete, but for the
    // processing instructions, among them the declaration that names the code page.
    zk::xml::TqxXML doc(false);
    if (doc.LoadFromBuf(bytes, false, [](TqxXMLNode* node, bool& skip, bool&) {
            skip = node->NodeType() != zk::xml::nSpec;
        }))
        return 0;
    // An input too short to parse fails without a position: its only line.
    return qMax(doc.LastErrorLine(), 1);
}

QVector<TDataFileIssue> CheckDataBytes(const QByteArray& bytes) {
    zk::xml::TqxXML doc(false);
    CheckStream check(doc);
    const bool parsed = doc.LoadFromBuf(bytes, false, [&check](TqxXMLNode* node, bool& skip, bool&) {
        check.OnNode(node, skip);
    });
    return check.Finish(parsed, bytes.size());
}

} // namespace zk::datafile
