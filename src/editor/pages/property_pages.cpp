#include "editor/pages/property_pages.h"

#include "analysis/analysis.h"
#include "editor/operations.h"
#include "editor/pages/property_panel.h"
#include "editor/trigger_key.h"
#include "editor/procedure_calls.h"
#include "model/field_table.h"
#include "platform/drives.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QVBoxLayout>

#include <unordered_set>

namespace zk::editor {

using namespace pages;
using zk::model::TField;

namespace {

// The field named `name` among `tables`, null when none has it.
template <class R>
const TField<R>* FindIn(std::initializer_list<std::span<const TField<R>>> tables, const char* name) {
    for (const auto& table : tables)
        for (const TField<R>& f : table)
            if (qstrcmp(f.name, name) == 0)
                return &f;
    return nullptr;
}

const TField<TKlawisz>* FindField(const TKlawisz*, int typ, const char* name) {
    return FindIn({zk::model::TriggerCommonFields(), zk::model::TriggerFields(typ)}, name);
}
const TField<TWarunek>* FindField(const TWarunek*, int typ, const char* name) {
    return FindIn({zk::model::ConditionFields(typ)}, name);
}
const TField<TRozkaz>* FindField(const TRozkaz*, int typ, const char* name) {
    return FindIn({zk::model::ActionFields(typ)}, name);
}

// The fields of the controls of each type's page (`count` types of `kind`), found by name.
template <class R>
std::vector<std::vector<const TField<R>*>> ResolveRows(TTypNode kind, int count) {
    std::vector<std::vector<const TField<R>*>> rows(static_cast<std::size_t>(count));
    for (int typ = 0; typ < count; ++typ)
        for (const CtlDef& def : PageFor(kind, typ).controls)
            rows[std::size_t(typ)].push_back(def.field ? FindField(static_cast<const R*>(nullptr), typ, def.field)
                                                       : nullptr);
    return rows;
}

// The keys of the editor's history: Ctrl+Z undoes, Ctrl+Y and Ctrl+Shift+Z redo, as do the
// platform's own undo and redo keys.
enum class HistoryKey { None, Undo, Redo };

HistoryKey HistoryKeyOf(const QKeyEvent* e) {
    const Qt::KeyboardModifiers mods =
        e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if ((e->key() == Qt::Key_Z && mods == Qt::ControlModifier) || e->matches(QKeySequence::Undo))
        return HistoryKey::Undo;
    if ((e->key() == Qt::Key_Y && mods == Qt::ControlModifier) ||
        (e->key() == Qt::Key_Z && mods == (Qt::ControlModifier | Qt::ShiftModifier)) ||
        e->matches(QKeySequence::Redo))
        return HistoryKey::Redo;
    return HistoryKey::None;
}

} // namespace

PropertyPages::PropertyPages(PropertyPanel& panel, EditorOperations& ops, const Prompts& prompts,
                             QObject* parent)
    : QObject(parent), FOps(ops), FOpsAlive(&ops), FPrompts(prompts) {
    Build(panel);
    ResolveFields();
    // The procedure's callers follow its new name when its name field's typing ends.
    if (FPrompts.questions)
        new CallerRenames(ops, *FPrompts.questions, this);
}

// ---------------------------------------------------------------- building

void PropertyPages::Build(PropertyPanel& panel) {
    FControls.assign(PageTable().size(), {});
    for (const PageDef& page : PageTable())
        if (QWidget* w = panel.Page(page.index))
            BuildPage(page, w);
    // The controls each rule enables, on the page that carries it.
    for (const PageDef& page : PageTable())
        for (std::size_t i = 0; page.rule != Rule::None && i < FControls[std::size_t(page.index)].size(); ++i)
            if (page.controls[i].enabledWhen)
                FRuleTargets[std::size_t(page.rule)].push_back(
                    {&page.controls[i], FControls[std::size_t(page.index)][i].widget});
}

void PropertyPages::BuildPage(const PageDef& page, QWidget* w) {
    auto* layout = new QVBoxLayout(w);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(4);
    bool centred = false;
    auto& controls = FControls[std::size_t(page.index)];
    ControlSite site{.page = w,
                     .layout = layout,
                     .prompts = &FPrompts,
                     .defs = page.controls,
                     .built = &controls,
                     .receiver = this,
                     .changed = {},
                     .clicked = {}};
    for (int i = 0; i < int(page.controls.size()); ++i) {
        const CtlDef& def = page.controls[std::size_t(i)];
        centred = centred || def.style == NoteStyle::Centred;
        site.changed = [this, &page, i] { Changed(page, i); };
        site.clicked = [this, &page, i] { Clicked(page, i); };
        controls.push_back(BuildControl(def, site));
        if (IsTyping(def.kind))
            KeepHistory(controls.back().widget);
        // A field without a caption of its own is described by the note just above it.
        if (i > 0 && IsInput(def.kind) && !def.caption && page.controls[std::size_t(i) - 1].kind == Ctl::Note)
            static_cast<QLabel*>(controls[std::size_t(i) - 1].widget)->setBuddy(controls.back().widget);
    }
    if (!centred)
        layout->addStretch(1);
}

void PropertyPages::ResolveFields() {
    FTriggerFields = ResolveRows<TKlawisz>(tnPol, TTypKlawiszaCount);
    FConditionFields = ResolveRows<TWarunek>(tnWar, TTypWarunkuCount);
    FActionFields = ResolveRows<TRozkaz>(tnRozk, TTypRozkazuCount);
}

QWidget* PropertyPages::Control(const QString& name) const {
    for (const PageDef& page : PageTable())
        for (std::size_t i = 0; i < page.controls.size(); ++i)
            if (name == QLatin1String(page.controls[i].name))
                return i < FControls[std::size_t(page.index)].size() ? FControls[std::size_t(page.index)][i].widget
                                                                     : nullptr;
    return nullptr;
}

// ---------------------------------------------------------------- show and store

const PageDef* PropertyPages::CurrentPage() const {
    if (!FOps.CurrentValid())
        return nullptr;
    const PageDef* page = FindPage(FOps.CurrentPageIndex());
    return page && !page->empty ? page : nullptr;
}

template <class R> const std::vector<const TField<R>*>* PropertyPages::FieldsOf(const R& r) const {
    const FieldRows<R>* rows = nullptr;
    if constexpr (std::is_same_v<R, TKlawisz>)
        rows = &FTriggerFields;
    else if constexpr (std::is_same_v<R, TWarunek>)
        rows = &FConditionFields;
    else
        rows = &FActionFields;
    return r.typ < rows->size() ? &(*rows)[r.typ] : nullptr;
}

template <class R> void PropertyPages::Show(const PageDef& page, const R& r) {
    const auto& controls = FControls[std::size_t(page.index)];
    const auto* fields = FieldsOf(r);
    for (std::size_t i = 0; i < page.controls.size(); ++i)
        ShowControl(page.controls[i], controls[i], fields && i < fields->size() ? (*fields)[i] : nullptr, r,
                    FOps.Dane());
}

template <class R> void PropertyPages::Store(const PageDef& page, R& r) {
    const auto& controls = FControls[std::size_t(page.index)];
    const auto* fields = FieldsOf(r);
    for (std::size_t i = 0; fields && i < page.controls.size() && i < fields->size(); ++i)
        StoreControl(page.controls[i], controls[i], (*fields)[i], r);
}

void PropertyPages::ShowSettings() {
    const PageDef* page = CurrentPage();
    if (!page)
        return;
    FShowing = true;
    struct Guard {
        bool& flag;
        ~Guard() { flag = false; }
    } guard{FShowing};
    switch (page->Owner()) {
    case tnPol:
        Show(*page, FOps.CurrentCommand()->kl);
        break;
    case tnWar:
        if (const TWarunek* w = FOps.CurrentCondition())
            Show(*page, *w);
        break;
    case tnRozk:
        if (const TRozkaz* r = FOps.CurrentAction())
            Show(*page, *r);
        break;
    }
    ApplyRule(page->rule);
}

void PropertyPages::StoreSettings(int control) {
    const PageDef* page = CurrentPage();
    if (!page || FShowing)
        return;
    switch (page->Owner()) {
    case tnPol:
        FOps.EditCurrentTrigger([&](TKlawisz& k) { Store(*page, k); }, control);
        break;
    case tnWar:
        FOps.EditCurrentCondition([&](TWarunek& w) { Store(*page, w); }, control);
        break;
    case tnRozk:
        FOps.EditCurrentAction([&](TRozkaz& r) { Store(*page, r); }, control);
        break;
    }
}

void PropertyPages::Changed(const PageDef& page, int ctlIndex) {
    if (FShowing || CurrentPage() != &page)
        return;
    // Typing into a text makes one undo step per field; every other change is a step of its own.
    const CtlDef& def = page.controls[std::size_t(ctlIndex)];
    StoreSettings(IsTyping(def.kind) ? ctlIndex : -1);
    switch (def.then) {
    case Then::Nothing:
        break;
    case Then::ApplyRule:
        ApplyRule(def.rule);
        break;
    case Then::ShowAgain:
        ShowSettings();
        break;
    }
}

// ---------------------------------------------------------------- the history keys

void PropertyPages::KeepHistory(QWidget* control) {
    // The keys reach a combo box or a spin field first, which hands them to its edit; the context
    // menu opens on the edit itself.
    control->installEventFilter(this);
    for (QLineEdit* edit : control->findChildren<QLineEdit*>())
        edit->installEventFilter(this);
}

bool PropertyPages::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::FocusOut: {
        // The typing into the field ends when the focus goes elsewhere in the window, not when
        // another window (a question, a menu, another program) takes it for a while. The window
        // may be going away, its data before its widgets.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (FOpsAlive && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            FOps.EndTyping();
        break;
    }
    case QEvent::ShortcutOverride:
        // Taken here, so that neither the edit nor a shortcut of the window acts on the key.
        if (HistoryKeyOf(static_cast<QKeyEvent*>(event)) != HistoryKey::None) {
            event->accept();
            return true;
        }
        break;
    case QEvent::KeyPress:
        if (const int key = static_cast<QKeyEvent*>(event)->key(); key == Qt::Key_Return || key == Qt::Key_Enter)
            FOps.EndTyping(); // Enter ends the typing as leaving the field does
        switch (HistoryKeyOf(static_cast<QKeyEvent*>(event))) {
        case HistoryKey::None:
            break;
        case HistoryKey::Undo:
            FOps.Undo();
            return true;
        case HistoryKey::Redo:
            FOps.Redo();
            return true;
        }
        break;
    case QEvent::ContextMenu:
        if (auto* edit = qobject_cast<QLineEdit*>(watched)) {
            HistoryMenu(edit, static_cast<QContextMenuEvent*>(event));
            return true;
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void PropertyPages::HistoryMenu(QLineEdit* edit, QContextMenuEvent* event) {
    // The edit's own menu, with its undo and redo items turned to the editor's history.
    QMenu* menu = edit->createStandardContextMenu();
    menu->setObjectName(QStringLiteral("pmEdit"));
    // An edit that can be changed opens its menu with "Undo" and "Redo", in this order.
    const QList<QAction*> actions = menu->actions();
    if (!edit->isReadOnly() && actions.size() >= 2) {
        const struct {
            QAction* action;
            const char* name;
            UiAction id;
        } items[] = {{actions[0], "edit-undo", UiAction::aCofnij}, {actions[1], "edit-redo", UiAction::aPonow}};
        for (const auto& [a, name, id] : items) {
            a->setObjectName(QString::fromLatin1(name));
            QObject::disconnect(a, nullptr, edit, nullptr);
            a->setEnabled(FOps.Actions()[id]);
            if (id == UiAction::aCofnij)
                connect(a, &QAction::triggered, this, [this] { FOps.Undo(); });
            else
                connect(a, &QAction::triggered, this, [this] { FOps.Redo(); });
        }
    }
    menu->exec(event->globalPos());
    delete menu;
}

// ---------------------------------------------------------------- rules

void PropertyPages::ApplyRule(Rule rule) {
    const TRozkaz* r = rule != Rule::None ? FOps.CurrentAction() : nullptr;
    if (!r || !RuleReads(rule, *r))
        return;
    for (const RuleTarget& t : FRuleTargets[std::size_t(rule)]) {
        const bool on = t.def->enabledWhen(*r, FOps.Dane());
        if (t.def->kind == Ctl::Button)
            t.widget->setEnabled(on && ButtonAvailable(*t.def, FPrompts));
        else
            SetEnabledLook(t.widget, on);
    }
}

// ---------------------------------------------------------------- buttons

void PropertyPages::Clicked(const PageDef& page, int ctlIndex) {
    if (CurrentPage() != &page || FOps.BiezNode().ReadOnly)
        return;
    const CtlDef& def = page.controls[std::size_t(ctlIndex)];
    switch (def.click) {
    case Click::None:
        break;
    case Click::BrowseExe:
    case Click::BrowsePicture:
        ChooseFile(def, FControls[std::size_t(page.index)][std::size_t(ctlIndex)]);
        break;
    case Click::Placement:
        EditPlacement(page, ctlIndex);
        break;
    case Click::Key:
        CaptureKey(page);
        break;
    case Click::GoToProcedure:
        GoToProcedure();
        break;
    }
}

void PropertyPages::GoToProcedure() {
    const TRozkaz* r = FOps.CurrentAction();
    if (!r || r->typ != trProc)
        return;
    const int i = zk::analysis::FindProcedure(FOps.Dane(), r->p_Nazwa);
    if (i >= 0)
        FOps.SelectNode(CommandItem(i));
    else if (FPrompts.questions)
        FPrompts.questions->Error(QStringLiteral("Nie ma procedury „%1”.").arg(r->p_Nazwa.trimmed()), kCaptionError);
}

void PropertyPages::ChooseFile(const CtlDef& def, const BuiltControl& button) {
    QLineEdit* edit = button.browseTarget;
    if (!edit || !FPrompts.files)
        return;
    const auto file = FPrompts.files->ChooseFile(
        def.click == Click::BrowsePicture ? FileKind::Picture : FileKind::Program, edit->text());
    if (file)
        edit->setText(*file); // its change handler stores it
}

void PropertyPages::EditPlacement(const PageDef& page, int ctlIndex) {
    const TRozkaz* r = FOps.CurrentAction();
    const auto* fields = r ? FieldsOf(*r) : nullptr;
    const TField<TRozkaz>* f =
        fields && std::size_t(ctlIndex) < fields->size() ? (*fields)[std::size_t(ctlIndex)] : nullptr;
    if (!f || !f->group || !FPrompts.placement)
        return;
    const auto ust = FPrompts.placement->EditPlacement(f->group(*r), true);
    if (!ust)
        return;
    FOps.EditCurrentAction([&](TRozkaz& a) {
        f->mutableGroup(a) = *ust;
        Store(page, a);
    });
    ShowSettings();
}

void PropertyPages::CaptureKey(const PageDef& page) {
    if (!FPrompts.keys)
        return;
    if (page.Owner() == tnPol) {
        CaptureTriggerKey(page);
        return;
    }
    const auto key = FPrompts.keys->CaptureKey(TKey{});
    if (!key)
        return;
    // The key goes into its field, then the page is stored and shown with the new key text.
    switch (page.Owner()) {
    case tnPol:
        break;
    case tnWar:
        FOps.EditCurrentCondition([&](TWarunek& w) {
            w.ikd_Key = *key;
            Store(page, w);
        });
        break;
    case tnRozk:
        // A key mapping keeps the key code only.
        FOps.EditCurrentAction([&](TRozkaz& r) {
            r.k_vkCode = key->vkCode;
            Store(page, r);
        });
        break;
    }
    ShowSettings();
}

void PropertyPages::CaptureTriggerKey(const PageDef& page) {
    const std::optional<TNodeData> item = FOps.Current();
    if (!item || !FOps.CurrentCommand())
        return;
    const int i = item->iPol;
    // The dialog asks about the data as they are while it is open (nothing else can change them).
    const auto chosen = FPrompts.keys->CaptureTriggerKey(
        [this, i](const zk::model::TTriggerKey& k) { return ConflictNoteText(FOps.Dane(), i, k); });
    if (!chosen)
        return;
    if (chosen->modifiers.isEmpty()) {
        FOps.EditCurrentTrigger([&](TKlawisz& k) {
            k.k_Key = chosen->key;
            Store(page, k);
        });
    } else {
        // The key and the modifiers' conditions: one step, undone together.
        SetTriggerKey(FOps, i, *chosen, [&](TKlawisz& k) { Store(page, k); });
    }
    ShowSettings();
}

// ---------------------------------------------------------------- fill functions

void PropertyPages::FillProcedureNames(QComboBox* combo, const TWszystkieDane& dane) {
    QStringList names;
    // A name too long to edit is no entry either (a list measures its entries).
    for (const TPolecenie& p : dane.Pol)
        if (p.kl.typ == tkProc && p.kl.p_Nazwa.size() <= kLongTextChars)
            names << p.kl.p_Nazwa;
    const QString text = combo->currentText();
    const QSignalBlocker block(combo);
    combo->clear();
    combo->addItems(names);
    combo->setEditText(text);
}

void PropertyPages::FillVariableNames(QComboBox* combo, const TWszystkieDane& dane, const QString& current) {
    QStringList names;
    std::unordered_set<QString> seen; // names as names compare: one letter case, no end blanks
    auto add = [&](const QString& name) {
        if (name.size() <= kLongTextChars && seen.insert(zk::analysis::NameKey(name)).second)
            names << name;
    };
    for (const TPolecenie& p : dane.Pol) {
        for (const TWarunek& w : p.war)
            if (w.typ == twIfVar)
                add(w.iv_Nazwa);
        for (const TRozkaz& r : p.rozk)
            if (r.typ == trSetVar)
                add(r.sv_Nazwa);
    }
    const QSignalBlocker block(combo);
    combo->clear();
    combo->addItems(names);
    combo->setEditText(current);
}

void PropertyPages::FillDriveList(QComboBox* combo, QChar letter) {
    if (letter >= u'a' && letter <= u'z')
        letter = letter.toUpper();
    QStringList items;
    for (char16_t c = u'A'; c <= u'Z'; ++c) {
        QString item = QChar(c) + QStringLiteral(":");
        if (zk::platform::GetDriveType(QChar(c)) == zk::platform::DriveType::CdRom)
            item += QStringLiteral(" - CD");
        items << item;
    }
    const QSignalBlocker block(combo);
    combo->clear();
    combo->addItems(items);
    for (int i = 0; i < 26; ++i)
        combo->setItemData(i, QChar(char16_t(u'A' + i)));
    if (letter >= u'A' && letter <= u'Z') {
        combo->setCurrentIndex(letter.unicode() - u'A');
    } else if (letter.isNull()) {
        combo->setCurrentIndex(0); // a new action: A:, stored with the page's first change
    } else {
        // Any other character (a hand-edited file) gets an item of its own, so that storing the
        // page keeps it until the user picks a drive.
        combo->addItem(letter + QStringLiteral(":"), letter);
        combo->setCurrentIndex(26);
    }
}

QChar PropertyPages::DriveFromList(const QComboBox* combo) {
    const QVariant letter = combo->currentData();
    return letter.isValid() ? letter.toChar() : QChar(u'A');
}

} // namespace zk::editor
