#include "editor/pages/property_pages.h"

#include "editor/operations.h"
#include "editor/pages/color_box.h"
#include "editor/pages/property_panel.h"
#include "model/catalogs.h"
#include "model/field_table.h"
#include "model/summaries.h"
#include "platform/codepage.h"
#include "platform/drives.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>
#include <unordered_set>

namespace zk::editor {

const QString kUnstorableWarning =
    QStringLiteral("Znaki spoza strony kodowej Windows-1250 zostaną zapisane jako \"?\".");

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

const TField<TKlawisz>* FieldOf(const TKlawisz& r, const char* name) {
    return FindIn({zk::model::TriggerCommonFields(), zk::model::TriggerFields(r.typ)}, name);
}
const TField<TWarunek>* FieldOf(const TWarunek& r, const char* name) {
    return FindIn({zk::model::ConditionFields(r.typ)}, name);
}
const TField<TRozkaz>* FieldOf(const TRozkaz& r, const char* name) {
    return FindIn({zk::model::ActionFields(r.typ)}, name);
}

QString KeyText(const TKlawisz& r) {
    return zk::model::TekstKlawisza(r.k_Key, false);
}
QString KeyText(const TWarunek& r) {
    return zk::model::TekstKlawisza(r.ikd_Key, true);
}
QString KeyText(const TRozkaz& r) {
    return zk::model::TekstKodu(uint8_t(r.k_vkCode & 0xFF));
}

// The background an enabled or disabled edit has.
void SetEnabledLook(QWidget* w, bool enabled) {
    if (!w)
        return;
    w->setEnabled(enabled);
    QPalette pal = w->palette();
    pal.setColor(QPalette::Base, w->palette().color(enabled ? QPalette::Active : QPalette::Disabled,
                                                    enabled ? QPalette::Base : QPalette::Button));
    w->setPalette(pal);
}

// An edit holds a text of any length the file holds (Qt's default would cut it at 32,767
// characters, and the write-all rule would store it cut).
constexpr int kNoTextLimit = std::numeric_limits<int>::max();

template <class W> W* As(QWidget* w) {
    return qobject_cast<W*>(w);
}

// zorv.dat holds text in the ANSI code page: the warning under a text control says so before a
// character is lost.
void AddUnstorableWarning(QVBoxLayout* layout, QWidget* page, const QString& name, QLineEdit* edit) {
    auto* warning = new QLabel(kUnstorableWarning, page);
    warning->setObjectName(QStringLiteral("uwaga_") + name);
    warning->setWordWrap(true);
    warning->setStyleSheet(QStringLiteral("QLabel { color: red; }"));
    warning->hide();
    layout->addWidget(warning);
    QObject::connect(edit, &QLineEdit::textChanged, warning,
                     [warning](const QString& text) { warning->setVisible(!zk::platform::FitsAnsi(text)); });
}

// The note under a text control saying that its text is shown only in part.
QLabel* AddLongTextNote(QVBoxLayout* layout, QWidget* page, const QString& name) {
    auto* note = new QLabel(page);
    note->setObjectName(QStringLiteral("dlugi_") + name);
    note->setWordWrap(true);
    note->setStyleSheet(QStringLiteral("QLabel { color: blue; }"));
    note->hide();
    layout->addWidget(note);
    return note;
}

// Shows a field's text in its edit: whole and editable, or, beyond kLongTextChars, its start,
// read-only, with the note (named after `control`) saying so.
void ShowText(QWidget* control, QLineEdit* edit, const QString& text) {
    auto* note = control->parentWidget()->findChild<QLabel*>(QStringLiteral("dlugi_") + control->objectName());
    const bool isLong = text.size() > PropertyPages::kLongTextChars;
    if (note) {
        note->setVisible(isLong);
        if (isLong)
            note->setText(QStringLiteral("Ten tekst ma %1 znaków i jest za długi, by go tu edytować: widać jego "
                                         "początek, a zapisany zostanie cały, bez zmian.")
                              .arg(text.size()));
    }
    edit->setReadOnly(isLong);
    if (!isLong) {
        if (edit->text() != text)
            edit->setText(text);
        return;
    }
    qsizetype n = 1000;
    if (text[n - 1].isHighSurrogate())
        --n;
    edit->setText(text.left(n) + QChar(0x2026));
    edit->setCursorPosition(0);
}

QButtonGroup* RadioGroupOf(QWidget* box) {
    return box ? box->findChild<QButtonGroup*>() : nullptr;
}

} // namespace

PropertyPages::PropertyPages(PropertyPanel& panel, EditorOperations& ops, const Prompts& prompts,
                             QObject* parent)
    : QObject(parent), FOps(ops), FPrompts(prompts) {
    Build(panel);
}

// ---------------------------------------------------------------- building

void PropertyPages::Build(PropertyPanel& panel) {
    FControls.assign(kPageCount, {});
    for (const PageDef& page : PageTable()) {
        QWidget* w = panel.Page(page.index);
        if (!w)
            continue;
        if (page.index == 0) // the empty page is the panel's own
            continue;
        auto* layout = new QVBoxLayout(w);
        layout->setContentsMargins(6, 6, 6, 6);
        layout->setSpacing(4);
        bool centred = false;
        auto& controls = FControls[std::size_t(page.index)];
        for (int i = 0; i < int(page.controls.size()); ++i) {
            const CtlDef& def = page.controls[std::size_t(i)];
            centred = centred || def.style == NoteStyle::Centred;
            controls.push_back(BuildControl(def, w, page.index, i));
            // A field without a caption of its own is described by the note just above it.
            const bool input = def.kind == Ctl::Edit || def.kind == Ctl::NumEdit || def.kind == Ctl::List ||
                               def.kind == Ctl::NameCombo || def.kind == Ctl::Spin;
            if (i > 0 && input && !def.caption && page.controls[std::size_t(i) - 1].kind == Ctl::Note)
                static_cast<QLabel*>(controls[std::size_t(i) - 1])->setBuddy(controls.back());
        }
        if (!centred)
            layout->addStretch(1);
    }
}

QWidget* PropertyPages::BuildControl(const CtlDef& def, QWidget* page, int pageIndex, int ctlIndex) {
    auto* layout = static_cast<QVBoxLayout*>(page->layout());
    const QString name = QString::fromLatin1(def.name);
    const QString caption = def.caption ? QString::fromUtf8(def.caption) : QString();
    auto changed = [this, pageIndex, ctlIndex] { Changed(pageIndex, ctlIndex); };
    // The caption above a control.
    auto addCaption = [&](QWidget* buddy) {
        if (caption.isEmpty())
            return;
        auto* l = new QLabel(caption, page);
        l->setObjectName(QStringLiteral("lbl_") + name);
        l->setWordWrap(true);
        l->setBuddy(buddy);
        layout->addWidget(l);
    };
    QWidget* w = nullptr;
    switch (def.kind) {
    case Ctl::Note: {
        auto* l = new QLabel(caption, page);
        l->setWordWrap(true);
        if (def.style == NoteStyle::Red)
            l->setStyleSheet(QStringLiteral("QLabel { color: red; }"));
        else if (def.style == NoteStyle::Blue)
            l->setStyleSheet(QStringLiteral("QLabel { color: blue; }"));
        if (def.style == NoteStyle::Centred) {
            l->setAlignment(Qt::AlignCenter);
            layout->addWidget(l, 1);
        } else {
            layout->addWidget(l);
        }
        w = l;
        break;
    }
    case Ctl::Check: {
        auto* c = new QCheckBox(caption, page);
        connect(c, &QCheckBox::toggled, this, changed);
        layout->addWidget(c);
        w = c;
        break;
    }
    case Ctl::Radio: {
        auto* box = new QGroupBox(caption, page);
        auto* group = new QButtonGroup(box);
        auto* boxLayout = new QVBoxLayout(box);
        const QString texts[2] = {QStringLiteral("&Puszczony"), QStringLiteral("&Wciśnięty")};
        for (int i = 0; i < 2; ++i) {
            auto* rb = new QRadioButton(texts[i], box);
            rb->setObjectName(name + QStringLiteral("_%1").arg(i));
            group->addButton(rb, i);
            boxLayout->addWidget(rb);
        }
        connect(group, &QButtonGroup::idToggled, this, [changed](int, bool on) {
            if (on)
                changed();
        });
        layout->addWidget(box);
        w = box;
        break;
    }
    case Ctl::List:
    case Ctl::Drive: {
        auto* c = new QComboBox(page);
        if (def.items)
            c->addItems(def.items());
        if (def.kind == Ctl::Drive)
            c->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        connect(c, &QComboBox::currentIndexChanged, this, changed);
        addCaption(c);
        layout->addWidget(c);
        w = c;
        break;
    }
    case Ctl::NameCombo: {
        auto* c = new QComboBox(page);
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
        c->lineEdit()->setMaxLength(kNoTextLimit);
        connect(c, &QComboBox::editTextChanged, this, changed);
        addCaption(c);
        layout->addWidget(c);
        AddUnstorableWarning(layout, page, name, c->lineEdit());
        AddLongTextNote(layout, page, name);
        w = c;
        break;
    }
    case Ctl::Edit:
    case Ctl::NumEdit: {
        auto* e = new QLineEdit(page);
        e->setMaxLength(kNoTextLimit);
        connect(e, &QLineEdit::textChanged, this, changed);
        addCaption(e);
        layout->addWidget(e);
        if (def.kind == Ctl::Edit) {
            AddUnstorableWarning(layout, page, name, e);
            AddLongTextNote(layout, page, name);
        }
        w = e;
        break;
    }
    case Ctl::Spin: {
        auto* s = new QSpinBox(page);
        s->setRange(int(def.lo), int(def.hi));
        connect(s, &QSpinBox::valueChanged, this, changed);
        addCaption(s);
        layout->addWidget(s);
        w = s;
        break;
    }
    case Ctl::Color: {
        auto* c = new TColorBox(page);
        if (FPrompts.colors)
            c->SetColorDialog([colors = FPrompts.colors](TColor now) { return colors->ChooseColor(now); });
        connect(c, &TColorBox::colorChosen, this, changed);
        addCaption(c);
        layout->addWidget(c);
        w = c;
        break;
    }
    case Ctl::KeyText:
    case Ctl::PlaceText:
    case Ctl::ItemText: {
        auto* l = new QLabel(page);
        l->setWordWrap(true);
        QFont f = l->font();
        f.setBold(def.kind != Ctl::ItemText);
        l->setFont(f);
        addCaption(l);
        layout->addWidget(l);
        w = l;
        break;
    }
    case Ctl::Button: {
        auto* b = new QPushButton(caption, page);
        connect(b, &QPushButton::clicked, this,
                [this, pageIndex, ctlIndex] { Clicked(pageIndex, ctlIndex); });
        const bool browse = def.click == Click::BrowseExe || def.click == Click::BrowsePicture;
        b->setEnabled(def.click == Click::Key         ? FPrompts.keys != nullptr
                      : browse                        ? FPrompts.files != nullptr
                      : def.click == Click::Placement ? FPrompts.placement != nullptr
                                                      : true);
        if (browse) {
            b->setToolTip(QStringLiteral("Przeglądaj"));
            b->setAccessibleName(b->toolTip());
            b->setFixedWidth(32);
        }
        // A browse button sits beside its edit.
        QWidget* target = def.target ? page->findChild<QWidget*>(QString::fromLatin1(def.target)) : nullptr;
        const int at = target ? layout->indexOf(target) : -1;
        if (at >= 0) {
            auto* row = new QHBoxLayout;
            layout->removeWidget(target);
            row->addWidget(target, 1);
            row->addWidget(b);
            layout->insertLayout(at, row);
        } else {
            layout->addWidget(b, 0, Qt::AlignLeft);
        }
        w = b;
        break;
    }
    }
    w->setObjectName(name);
    if (def.speech)
        w->setAccessibleName(QString::fromUtf8(def.speech));
    return w;
}

QWidget* PropertyPages::Control(const QString& name) const {
    for (const PageDef& page : PageTable())
        for (std::size_t i = 0; i < page.controls.size(); ++i)
            if (name == QLatin1String(page.controls[i].name))
                return page.index < int(FControls.size()) && i < FControls[std::size_t(page.index)].size()
                           ? FControls[std::size_t(page.index)][i]
                           : nullptr;
    return nullptr;
}

// ---------------------------------------------------------------- show and store

const PageDef* PropertyPages::CurrentPage() const {
    if (!FOps.CurrentValid())
        return nullptr;
    const PageDef* page = FindPage(FOps.CurrentPageIndex());
    return page && page->index != 0 ? page : nullptr;
}

template <class R> void PropertyPages::Show(const PageDef& page, const R& r) {
    const auto& widgets = FControls[std::size_t(page.index)];
    for (std::size_t i = 0; i < page.controls.size(); ++i) {
        const CtlDef& def = page.controls[i];
        QWidget* w = widgets[i];
        const TField<R>* f = def.field ? FieldOf(r, def.field) : nullptr;
        switch (def.kind) {
        case Ctl::Check:
            if (f)
                As<QCheckBox>(w)->setChecked(f->get(r) != 0);
            break;
        case Ctl::Radio:
            if (f)
                if (QAbstractButton* b = RadioGroupOf(w)->button(f->get(r) != 0 ? 1 : 0))
                    b->setChecked(true);
            break;
        case Ctl::List:
            if (f) {
                const qint64 v = f->get(r);
                auto* c = As<QComboBox>(w);
                c->setCurrentIndex(v >= 0 && v < c->count() ? int(v) : -1);
            }
            break;
        case Ctl::Edit:
            if (f)
                ShowText(w, As<QLineEdit>(w), f->getText(r));
            break;
        case Ctl::NumEdit:
            if (f)
                As<QLineEdit>(w)->setText(QString::number(f->get(r)));
            break;
        case Ctl::Spin:
            if (f)
                As<QSpinBox>(w)->setValue(int(std::clamp<qint64>(f->get(r), def.lo, def.hi)));
            break;
        case Ctl::NameCombo:
            if (f) {
                auto* c = As<QComboBox>(w);
                const QString text = f->getText(r);
                if (def.fill == Fill::Procedures)
                    FillProcedureNames(c, FOps.Dane());
                if (def.fill == Fill::Variables)
                    FillVariableNames(c, FOps.Dane(), text.size() > kLongTextChars ? QString() : text);
                ShowText(w, c->lineEdit(), text);
            }
            break;
        case Ctl::Drive:
            if (f)
                FillDriveList(As<QComboBox>(w), QChar(char16_t(f->get(r))));
            break;
        case Ctl::Color:
            if (f)
                static_cast<TColorBox*>(w)->SetColor(TColor(f->get(r)));
            break;
        case Ctl::KeyText:
            As<QLabel>(w)->setText(KeyText(r));
            break;
        case Ctl::PlaceText:
            if (f && f->group)
                As<QLabel>(w)->setText(zk::model::TekstUstOkienka(f->group(r)));
            break;
        case Ctl::ItemText:
            if (f && def.items) {
                const QStringList items = def.items();
                const qint64 v = f->get(r);
                As<QLabel>(w)->setText(v >= 0 && v < items.size() ? items[int(v)] : QString());
            }
            break;
        case Ctl::Note:
        case Ctl::Button:
            break;
        }
    }
}

template <class R> void PropertyPages::Store(const PageDef& page, R& r) {
    const auto& widgets = FControls[std::size_t(page.index)];
    for (std::size_t i = 0; i < page.controls.size(); ++i) {
        const CtlDef& def = page.controls[i];
        QWidget* w = widgets[i];
        const TField<R>* f = def.field ? FieldOf(r, def.field) : nullptr;
        if (!f)
            continue;
        switch (def.kind) {
        case Ctl::Check:
            f->set(r, As<QCheckBox>(w)->isChecked());
            break;
        case Ctl::Radio:
            f->set(r, RadioGroupOf(w)->checkedId() > 0);
            break;
        case Ctl::List: {
            // Nothing selected (a value outside the list, from a newer file) keeps the value.
            const int index = As<QComboBox>(w)->currentIndex();
            if (index >= 0)
                f->set(r, index);
            break;
        }
        case Ctl::Edit:
            if (!As<QLineEdit>(w)->isReadOnly()) // a long text shown in part stays as it is
                f->setText(r, As<QLineEdit>(w)->text());
            break;
        case Ctl::NumEdit: {
            bool ok = false;
            const int v = As<QLineEdit>(w)->text().toInt(&ok);
            if (ok)
                f->set(r, v);
            break;
        }
        case Ctl::Spin:
            f->set(r, std::clamp<qint64>(As<QSpinBox>(w)->value(), def.lo, def.hi));
            break;
        case Ctl::NameCombo:
            if (!As<QComboBox>(w)->lineEdit()->isReadOnly()) // a long text shown in part stays as it is
                f->setText(r, As<QComboBox>(w)->currentText());
            break;
        case Ctl::Drive:
            f->set(r, DriveFromList(As<QComboBox>(w)).unicode());
            break;
        case Ctl::Color:
            f->set(r, static_cast<TColorBox*>(w)->Color());
            break;
        case Ctl::Note:
        case Ctl::Button:
        case Ctl::KeyText:
        case Ctl::PlaceText:
        case Ctl::ItemText:
            break;
        }
    }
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
    switch (page->owner) {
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
    if (page->index == 6)
        ApplyWinampRule();
    if (page->index == 14)
        ApplyMouseRule();
}

void PropertyPages::StoreSettings(int control) {
    const PageDef* page = CurrentPage();
    if (!page || FShowing)
        return;
    switch (page->owner) {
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

void PropertyPages::Changed(int pageIndex, int ctlIndex) {
    const PageDef* page = CurrentPage();
    if (FShowing || !page || page->index != pageIndex)
        return;
    // Typing into a text makes one undo step per field; every other change is a step of its own.
    const Ctl kind = page->controls[std::size_t(ctlIndex)].kind;
    const bool typing = kind == Ctl::Edit || kind == Ctl::NumEdit || kind == Ctl::Spin || kind == Ctl::NameCombo;
    StoreSettings(typing ? ctlIndex : -1);
    switch (page->controls[std::size_t(ctlIndex)].then) {
    case Then::Nothing:
        break;
    case Then::WinampRule:
        ApplyWinampRule();
        break;
    case Then::MouseRule:
        ApplyMouseRule();
        break;
    case Then::ShowAgain:
        ShowSettings();
        break;
    }
}

// ---------------------------------------------------------------- rules

void PropertyPages::ApplyWinampRule() {
    const TRozkaz* r = FOps.CurrentAction();
    if (!r)
        return;
    const bool on = r->w2_Rozk == w2Play || r->w2_Rozk == w2PlayPause;
    SetEnabledLook(Control(QStringLiteral("e_w2_Path")), on);
    if (QWidget* b = Control(QStringLiteral("bb_w2_Przegl")))
        b->setEnabled(on && FPrompts.files);
}

void PropertyPages::ApplyMouseRule() {
    const TRozkaz* r = FOps.CurrentAction();
    if (!r || r->typ != trMouse)
        return;
    const TMouseRozk m = r->m_Mouse;
    SetEnabledLook(Control(QStringLiteral("cb_rMouse_Akcja")), m == mrLBtn || m == mrMBtn || m == mrRBtn);
    SetEnabledLook(Control(QStringLiteral("e_rMouse_X")), m == mrMove || m == mrMoveAbs);
    SetEnabledLook(Control(QStringLiteral("e_rMouse_Y")), m == mrMove || m == mrMoveAbs);
    SetEnabledLook(Control(QStringLiteral("e_rMouse_Wheel")), m == mrWheel);
}

// ---------------------------------------------------------------- buttons

void PropertyPages::Clicked(int pageIndex, int ctlIndex) {
    const PageDef* page = CurrentPage();
    if (!page || page->index != pageIndex || FOps.BiezNode().ReadOnly)
        return;
    const CtlDef& def = page->controls[std::size_t(ctlIndex)];
    switch (def.click) {
    case Click::None:
        break;
    case Click::BrowseExe:
    case Click::BrowsePicture: {
        auto* edit = qobject_cast<QLineEdit*>(Control(QString::fromLatin1(def.target)));
        if (!edit || !FPrompts.files)
            return;
        const auto file = FPrompts.files->ChooseFile(
            def.click == Click::BrowsePicture ? FileKind::Picture : FileKind::Program, edit->text());
        if (file)
            edit->setText(*file); // its change handler stores it
        break;
    }
    case Click::Placement: {
        const TRozkaz* r = FOps.CurrentAction();
        const TField<TRozkaz>* f = r ? FieldOf(*r, def.field) : nullptr;
        if (!f || !f->group || !FPrompts.placement)
            return;
        const auto ust = FPrompts.placement->EditPlacement(f->group(*r), true);
        if (!ust)
            return;
        FOps.EditCurrentAction([&](TRozkaz& a) {
            f->mutableGroup(a) = *ust;
            Store(*page, a);
        });
        ShowSettings();
        break;
    }
    case Click::Key: {
        if (!FPrompts.keys)
            return;
        const auto key = FPrompts.keys->CaptureKey(TKey{});
        if (!key)
            return;
        // The key goes into its field, then the page is stored and shown with the new key text.
        switch (page->owner) {
        case tnPol:
            FOps.EditCurrentTrigger([&](TKlawisz& k) {
                k.k_Key = *key;
                Store(*page, k);
            });
            break;
        case tnWar:
            FOps.EditCurrentCondition([&](TWarunek& w) {
                w.ikd_Key = *key;
                Store(*page, w);
            });
            break;
        case tnRozk:
            // A key mapping keeps the key code only.
            FOps.EditCurrentAction([&](TRozkaz& r) {
                r.k_vkCode = key->vkCode;
                Store(*page, r);
            });
            break;
        }
        ShowSettings();
        break;
    }
    }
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
    std::unordered_set<QString> seen; // names folded to one letter case
    auto add = [&](const QString& name) {
        if (name.size() <= kLongTextChars && seen.insert(name.toCaseFolded()).second)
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
