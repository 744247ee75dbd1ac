/*
 * Builds, shows and stores the controls of the property pages, with one struct per kind of
 * control. Each kind struct has static Build, Show and Store plus three flags, and WithKind turns
 * a runtime Ctl into a value of that struct, so BuildControl, ShowControl, StoreControl, IsTyping
 * and IsInput all dispatch through one switch. Build creates the widgets on the page's layout and
 * connects their change signal to the site's `changed` callback. Show copies the resolved field of
 * a record into the widget, and Store copies the widget's value back. A control must be built
 * before it is shown or stored, because Show and Store cast the widget to the type that the same
 * kind's Build created.
 */
#include "editor/pages/page_controls.h"

#include "editor/pages/color_box.h"
#include "editor/pages/property_pages.h"
#include "model/catalogs.h"
#include "model/summaries.h"
#include "platform/codepage.h"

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
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace zk::editor::pages {

using zk::model::TField;

namespace {

// Shown in red beneath every text edit and editable name list while its text holds a character
// that FitsAnsi rejects.
const QString kUnstorableWarning =
    QStringLiteral("Znaki spoza strony kodowej Windows-1250 zostaną zapisane jako \"?\".");

// An edit holds a text of any length the file holds (Qt's default would cut it at 32,767
// characters, and the write-all rule would store it cut).
constexpr int kNoTextLimit = std::numeric_limits<int>::max();

// This is an unchecked cast. It is right only when `w` was created by the Build of the kind whose
// Show or Store casts it, and that holds because all three dispatch on the same def.kind.
template <class W> W* As(QWidget* w) {
    return static_cast<W*>(w);
}

// The control's name becomes its widget's object name and the suffix of the object names of its
// caption and notes.
QString Name(const CtlDef& def) {
    return QString::fromLatin1(def.name);
}
QString Caption(const CtlDef& def) {
    return def.caption ? QString::fromUtf8(def.caption) : QString();
}

// The caption above a control, when it has one.
void AddCaption(const CtlDef& def, const ControlSite& site, QWidget* buddy) {
    // A control without a caption gets no label. The buddy lets the caption's & shortcut move
    // focus to the control.
    if (!def.caption)
        return;
    auto* l = new QLabel(Caption(def), site.page);
    l->setObjectName(QStringLiteral("lbl_") + Name(def));
    l->setWordWrap(true);
    l->setBuddy(buddy);
    site.layout->addWidget(l);
}

// zorv.dat holds text in the ANSI code page: the warning under a text control says so before a
// character is lost.
void AddUnstorableWarning(const CtlDef& def, const ControlSite& site, QLineEdit* edit) {
    auto* warning = new QLabel(kUnstorableWarning, site.page);
    warning->setObjectName(QStringLiteral("uwaga_") + Name(def));
    warning->setWordWrap(true);
    warning->setStyleSheet(QStringLiteral("QLabel { color: red; }"));
    // Starts hidden and then follows every textChanged. Text put in the edit by Show also emits
    // that signal, so the warning is right from the first show.
    warning->hide();
    site.layout->addWidget(warning);
    QObject::connect(edit, &QLineEdit::textChanged, warning,
                     [warning](const QString& text) { warning->setVisible(!zk::platform::FitsAnsi(text)); });
}

// The note under a text control saying that its text is shown only in part.
QLabel* AddLongTextNote(const CtlDef& def, const ControlSite& site) {
    // Empty and hidden here. ShowText fills it and shows it only while the field's text is too
    // long to edit.
    auto* note = new QLabel(site.page);
    note->setObjectName(QStringLiteral("dlugi_") + Name(def));
    note->setWordWrap(true);
    note->setStyleSheet(QStringLiteral("QLabel { color: blue; }"));
    note->hide();
    site.layout->addWidget(note);
    return note;
}

// Shows a field's text in its edit: whole and editable, or, beyond kLongTextChars, its start,
// read-only, with the control's note saying so.
void ShowText(const BuiltControl& control, QLineEdit* edit, const QString& text) {
    // Example: a 5000-character text beyond kLongTextChars shows the note "Ten tekst ma 5000
    // znaków…", makes the edit read-only and shows only its start. Store then skips the edit, so
    // the whole text stays in the field.
    const bool isLong = text.size() > PropertyPages::kLongTextChars;
    if (QLabel* note = control.longTextNote) {
        note->setVisible(isLong);
        if (isLong)
            note->setText(QStringLiteral("Ten tekst ma %1 znaków i jest za długi, by go tu edytować: widać jego "
                                         "początek, a zapisany zostanie cały, bez zmian.")
                              .arg(text.size()));
    }
    edit->setReadOnly(isLong);
    if (!isLong) {
        // The text is replaced only when it differs, so re-showing an unchanged field leaves the
        // edit and its cursor as they are.
        if (edit->text() != text)
            edit->setText(text);
        return;
    }
    // Keeps the first 1000 UTF-16 units. If unit 999 is a high surrogate, the cut moves one unit
    // earlier so that half of a surrogate pair is never shown before the ellipsis. The cursor then
    // goes to 0 so the start is visible.
    qsizetype n = 1000;
    if (text[n - 1].isHighSurrogate())
        --n;
    edit->setText(text.left(n) + QChar(0x2026));
    edit->setCursorPosition(0);
}

// Each record type names its key differently. For an action only the low byte of k_vkCode is
// named, so 0x1A5 gives the text of 0xA5.
QString KeyText(const TKlawisz& r) {
    return zk::model::TekstKlawisza(r.k_Key, false);
}
QString KeyText(const TWarunek& r) {
    return zk::model::TekstKlawisza(r.ikd_Key, true);
}
QString KeyText(const TRozkaz& r) {
    return zk::model::TekstKodu(uint8_t(r.k_vkCode & 0xFF));
}

// What the show and store of a control get: its definition, its widgets and its resolved field.
// The field is null only for a kind that edits none.
template <class R> struct Slot {
    const CtlDef& def;
    const BuiltControl& control;
    const TField<R>* field;
    QWidget* Widget() const { return control.widget; }
};

// ---------------------------------------------------------------- the kinds
// Each kind: Build, and Show and Store over a slot. kEditsField: whether it shows or stores a field
// (it is then called only with one); kInput: whether it takes input; kTyping: whether successive
// changes are typing into one field.

// A control that shows and stores nothing.
struct Fixed {
    // Defaults for display-only kinds. A kind that derives from Fixed but sets kEditsField
    // (PlaceText, ItemText) runs its Show only when its field resolved.
    static constexpr bool kEditsField = false, kInput = false, kTyping = false;
    template <class R> static void Show(const Slot<R>&, const R&, const TWszystkieDane&) {}
    template <class R> static void Store(const Slot<R>&, R&) {}
};

struct NoteKind : Fixed {
    static QWidget* Build(const CtlDef& def, const ControlSite& site, BuiltControl&) {
        auto* l = new QLabel(Caption(def), site.page);
        l->setWordWrap(true);
        if (def.style == NoteStyle::Red)
            l->setStyleSheet(QStringLiteral("QLabel { color: red; }"));
        else if (def.style == NoteStyle::Blue)
            l->setStyleSheet(QStringLiteral("QLabel { color: blue; }"));
        // A centred note gets stretch factor 1, so it takes the page's free height with its text
        // centred in it. Red and Blue only colour the text, and any other style leaves the label
        // plain.
        if (def.style == NoteStyle::Centred) {
            l->setAlignment(Qt::AlignCenter);
            site.layout->addWidget(l, 1);
        } else {
            site.layout->addWidget(l);
        }
        return l;
    }
};

struct CheckKind {
    static constexpr bool kEditsField = true, kInput = false, kTyping = false;
    static QWidget* Build(const CtlDef& def, const ControlSite& site, BuiltControl&) {
        auto* c = new QCheckBox(Caption(def), site.page);
        QObject::connect(c, &QCheckBox::toggled, site.receiver, site.changed);
        site.layout->addWidget(c);
        return c;
    }
    template <class R> static void Show(const Slot<R>& s, const R& r, const TWszystkieDane&) {
        // Any nonzero field value shows as checked. Store writes back the bool through field->set.
        As<QCheckBox>(s.Widget())->setChecked(s.field->get(r) != 0);
    }
    template <class R> static void Store(const Slot<R>& s, R& r) {
        s.field->set(r, As<QCheckBox>(s.Widget())->isChecked());
    }
};

// A group box of two radio buttons; item 1 is True.
struct RadioKind {
    static constexpr bool kEditsField = true, kInput = false, kTyping = false;
    static QWidget* Build(const CtlDef& def, const ControlSite& site, BuiltControl& built) {
        auto* box = new QGroupBox(Caption(def), site.page);
        // The group lives in built.radioGroup for Show and Store. Button ids 0 and 1 follow the
        // order of the two texts.
        auto* group = built.radioGroup = new QButtonGroup(box);
        auto* boxLayout = new QVBoxLayout(box);
        const QString texts[2] = {QStringLiteral("&Puszczony"), QStringLiteral("&Wciśnięty")};
        for (int i = 0; i < 2; ++i) {
            auto* rb = new QRadioButton(texts[i], box);
            rb->setObjectName(Name(def) + QStringLiteral("_%1").arg(i));
            group->addButton(rb, i);
            boxLayout->addWidget(rb);
        }
        // idToggled fires both for the button turned off and for the one turned on. Only the
        // second calls `changed`, so one switch reports one change.
        QObject::connect(group, &QButtonGroup::idToggled, site.receiver, [changed = site.changed](int, bool on) {
            if (on)
                changed();
        });
        site.layout->addWidget(box);
        return box;
    }
    template <class R> static void Show(const Slot<R>& s, const R& r, const TWszystkieDane&) {
        // A nonzero value checks id 1, zero checks id 0. The group is exclusive, so checking one
        // button unchecks the other.
        if (QAbstractButton* b = s.control.radioGroup->button(s.field->get(r) != 0 ? 1 : 0))
            b->setChecked(true);
    }
    template <class R> static void Store(const Slot<R>& s, R& r) {
        // checkedId() is -1 when neither button is checked, so the field is then stored as false.
        s.field->set(r, s.control.radioGroup->checkedId() > 0);
    }
};

// A drop-down of fixed items (`items`, or the drive letters); built empty for Drive.
QComboBox* BuildList(const CtlDef& def, const ControlSite& site) {
    auto* c = new QComboBox(site.page);
    // Items are fixed at build time. Drive has no `items` and gets its letters at each Show.
    if (def.items)
        c->addItems(def.items());
    QObject::connect(c, &QComboBox::currentIndexChanged, site.receiver, site.changed);
    AddCaption(def, site, c);
    site.layout->addWidget(c);
    return c;
}

// The item index is the field's value.
struct ListKind {
    static constexpr bool kEditsField = true, kInput = true, kTyping = false;
    static QWidget* Build(const CtlDef& def, const ControlSite& site, BuiltControl&) { return BuildList(def, site); }
    template <class R> static void Show(const Slot<R>& s, const R& r, const TWszystkieDane&) {
        const qint64 v = s.field->get(r);
        auto* c = As<QComboBox>(s.Widget());
        // A value outside the list selects nothing. For example, 7 on a five-item list shows index
        // -1, and Store then leaves the 7 in place.
        c->setCurrentIndex(v >= 0 && v < c->count() ? int(v) : -1);
    }
    template <class R> static void Store(const Slot<R>& s, R& r) {
        // Nothing selected (a value outside the list, from a newer file) keeps the value.
        const int index = As<QComboBox>(s.Widget())->currentIndex();
        if (index >= 0)
            s.field->set(r, index);
    }
};

// The drive letters, refilled at every show; the field holds the letter.
struct DriveKind {
    static constexpr bool kEditsField = true, kInput = false, kTyping = false;
    static QWidget* Build(const CtlDef& def, const ControlSite& site, BuiltControl&) {
        QComboBox* c = BuildList(def, site);
        c->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        return c;
    }
    template <class R> static void Show(const Slot<R>& s, const R& r, const TWszystkieDane&) {
        // The field holds the drive letter as a character code. It is passed to FillDriveList as
        // the letter to select while the list is refilled.
        PropertyPages::FillDriveList(As<QComboBox>(s.Widget()), QChar(char16_t(s.field->get(r))));
    }
    template <class R> static void Store(const Slot<R>& s, R& r) {
        s.field->set(r, PropertyPages::DriveFromList(As<QComboBox>(s.Widget())).unicode());
    }
};

// A text edit of a string field, stored as typed (a long text shown in part stays as it is).
struct EditKind {
    static constexpr bool kEditsField = true, kInput = true, kTyping = true;
    static QWidget* Build(const CtlDef& def, const ControlSite& site, BuiltControl& built) {
        auto* e = new QLineEdit(site.page);
        // Lifts the edit's length cap to the int maximum; see kNoTextLimit.
        e->setMaxLength(kNoTextLimit);
        QObject::connect(e, &QLineEdit::textChanged, site.receiver, site.changed);
        AddCaption(def, site, e);
        site.layout->addWidget(e);
        AddUnstorableWarning(def, site, e);
        built.longTextNote = AddLongTextNote(def, site);
        return e;
    }
    template <class R> static void Show(const Slot<R>& s, const R& r, const TWszystkieDane&) {
        ShowText(s.control, As<QLineEdit>(s.Widget()), s.field->getText(r));
    }
    template <class R> static void Store(const Slot<R>& s, R& r) {
        auto* e = As<QLineEdit>(s.Widget());
        // A read-only edit holds only the start of a long text, and storing it would cut the
        // field. It is skipped, so the field keeps its whole text.
        if (!e->isReadOnly())
            s.field->setText(r, e->text());
    }
};

// A text edit of a 32-bit signed number; text that does not convert leaves the field. While the
// edit holds such text, its letters are red and the note beneath it says which number stays.
struct NumEditKind {
    static constexpr bool kEditsField = true, kInput = true, kTyping = true;
    static QWidget* Build(const CtlDef& def, const ControlSite& site, BuiltControl& built) {
        auto* e = new QLineEdit(site.page);
        e->setMaxLength(kNoTextLimit);
        QObject::connect(e, &QLineEdit::textChanged, site.receiver, site.changed);
        AddCaption(def, site, e);
        site.layout->addWidget(e);
        auto* note = new QLabel(site.page);
        note->setObjectName(QStringLiteral("liczba_") + Name(def));
        note->setWordWrap(true);
        note->setStyleSheet(QStringLiteral("QLabel { color: red; }"));
        note->hide();
        site.layout->addWidget(note);
        built.numberNote = note;
        return e;
    }
    template <class R> static void Show(const Slot<R>& s, const R& r, const TWszystkieDane&) {
        As<QLineEdit>(s.Widget())->setText(QString::number(s.field->get(r)));
        // A value just shown always converts back, so showing clears any earlier mark.
        MarkNumber(s.control, true, 0);
    }
    template <class R> static void Store(const Slot<R>& s, R& r) {
        bool ok = false;
        // toInt fails both for non-digits and for values outside a 32-bit int, such as
        // "3000000000". The field then keeps its value and the note names it: with a field of 5,
        // the text "12a" gives "To nie jest liczba; zostaje 5.".
        const int v = As<QLineEdit>(s.Widget())->text().toInt(&ok);
        if (ok)
            s.field->set(r, v);
        MarkNumber(s.control, ok, s.field->get(r));
    }
    // Marks the edit and shows the note when its text is not a number; `kept` is the stored value.
    static void MarkNumber(const BuiltControl& control, bool ok, qint64 kept) {
        auto* e = As<QLineEdit>(control.widget);
        const QString text = ok ? QString() : QStringLiteral("To nie jest liczba; zostaje %1.").arg(kept);
        const QString look = ok ? QString() : QStringLiteral("QLineEdit { color: red; }");
        // The style sheet is set only when the look changes, so typing digit after digit does not
        // re-apply the same sheet each time.
        if (e->styleSheet() != look)
            e->setStyleSheet(look);
        // The accessible description carries the same text as the note, and is empty while the
        // text is a number.
        e->setAccessibleDescription(text);
        if (QLabel* note = control.numberNote) {
            note->setText(text);
            note->setVisible(!ok);
        }
    }
};

// A spin field limited to lo..hi.
struct SpinKind {
    static constexpr bool kEditsField = true, kInput = true, kTyping = true;
    static QWidget* Build(const CtlDef& def, const ControlSite& site, BuiltControl&) {
        auto* s = new QSpinBox(site.page);
        // lo and hi are narrowed to int for the spin box. The table's widest range is the full
        // 32-bit range, which fits.
        s->setRange(int(def.lo), int(def.hi));
        QObject::connect(s, &QSpinBox::valueChanged, site.receiver, site.changed);
        AddCaption(def, site, s);
        site.layout->addWidget(s);
        return s;
    }
    template <class R> static void Show(const Slot<R>& s, const R& r, const TWszystkieDane&) {
        // The value is clamped before it is shown. A field of 70000 on a 0..65535 spin shows
        // 65535, and Store clamps again on the way back.
        As<QSpinBox>(s.Widget())->setValue(int(std::clamp<qint64>(s.field->get(r), s.def.lo, s.def.hi)));
    }
    template <class R> static void Store(const Slot<R>& s, R& r) {
        s.field->set(r, std::clamp<qint64>(As<QSpinBox>(s.Widget())->value(), s.def.lo, s.def.hi));
    }
};

// An editable drop-down of names (`fill`, rebuilt at every show) of a string field.
struct NameComboKind {
    static constexpr bool kEditsField = true, kInput = true, kTyping = true;
    static QWidget* Build(const CtlDef& def, const ControlSite& site, BuiltControl& built) {
        auto* c = new QComboBox(site.page);
        c->setEditable(true);
        // NoInsert keeps Enter from adding the typed text as an item, so the list stays exactly
        // what the fill built.
        c->setInsertPolicy(QComboBox::NoInsert);
        c->lineEdit()->setMaxLength(kNoTextLimit);
        QObject::connect(c, &QComboBox::editTextChanged, site.receiver, site.changed);
        AddCaption(def, site, c);
        site.layout->addWidget(c);
        AddUnstorableWarning(def, site, c->lineEdit());
        built.longTextNote = AddLongTextNote(def, site);
        return c;
    }
    template <class R> static void Show(const Slot<R>& s, const R& r, const TWszystkieDane& dane) {
        auto* c = As<QComboBox>(s.Widget());
        const QString text = s.field->getText(r);
        // The list is refilled before the text is shown, so the line edit ends up holding the
        // field's text whatever refilling left in it. A name longer than kLongTextChars is passed
        // to FillVariableNames as an empty string.
        if (s.def.fill == Fill::Procedures)
            PropertyPages::FillProcedureNames(c, dane);
        if (s.def.fill == Fill::Variables)
            PropertyPages::FillVariableNames(c, dane, text.size() > PropertyPages::kLongTextChars ? QString() : text);
        ShowText(s.control, c->lineEdit(), text);
    }
    template <class R> static void Store(const Slot<R>& s, R& r) {
        auto* c = As<QComboBox>(s.Widget());
        // As with EditKind, a read-only line edit means a long text is shown only in part, so the
        // field is left whole.
        if (!c->lineEdit()->isReadOnly())
            s.field->setText(r, c->currentText());
    }
};

struct ColorKind {
    static constexpr bool kEditsField = true, kInput = false, kTyping = false;
    static QWidget* Build(const CtlDef& def, const ControlSite& site, BuiltControl&) {
        auto* c = new TColorBox(site.page);
        // The colour dialog is hooked up only when the prompts provide a ColorChoice.
        if (ColorChoice* colors = site.prompts->colors)
            c->SetColorDialog([colors](TColor now) { return colors->ChooseColor(now); });
        QObject::connect(c, &TColorBox::colorChosen, site.receiver, site.changed);
        AddCaption(def, site, c);
        site.layout->addWidget(c);
        return c;
    }
    template <class R> static void Show(const Slot<R>& s, const R& r, const TWszystkieDane&) {
        As<TColorBox>(s.Widget())->SetColor(TColor(s.field->get(r)));
    }
    template <class R> static void Store(const Slot<R>& s, R& r) {
        s.field->set(r, As<TColorBox>(s.Widget())->Color());
    }
};

// A label showing a value (bold, but for ItemText).
QLabel* BuildValueLabel(const CtlDef& def, const ControlSite& site) {
    auto* l = new QLabel(site.page);
    l->setWordWrap(true);
    QFont f = l->font();
    // Value labels are bold, except ItemText, which shows a description.
    f.setBold(def.kind != Ctl::ItemText);
    l->setFont(f);
    AddCaption(def, site, l);
    site.layout->addWidget(l);
    return l;
}

// The key of the record as text; the key is changed only by key capture.
struct KeyTextKind : Fixed {
    static QWidget* Build(const CtlDef& def, const ControlSite& site, BuiltControl&) {
        return BuildValueLabel(def, site);
    }
    template <class R> static void Show(const Slot<R>& s, const R& r, const TWszystkieDane&) {
        As<QLabel>(s.Widget())->setText(KeyText(r));
    }
};

// The placement text of a placement field.
struct PlaceTextKind : Fixed {
    static constexpr bool kEditsField = true;
    static QWidget* Build(const CtlDef& def, const ControlSite& site, BuiltControl&) {
        return BuildValueLabel(def, site);
    }
    template <class R> static void Show(const Slot<R>& s, const R& r, const TWszystkieDane&) {
        // The placement text is shown only when the field has a `group` accessor; otherwise the
        // label keeps its text.
        if (s.field->group)
            As<QLabel>(s.Widget())->setText(zk::model::TekstUstOkienka(s.field->group(r)));
    }
};

// The entry of `items` for the field's value.
struct ItemTextKind : Fixed {
    static constexpr bool kEditsField = true;
    static QWidget* Build(const CtlDef& def, const ControlSite& site, BuiltControl&) {
        return BuildValueLabel(def, site);
    }
    template <class R> static void Show(const Slot<R>& s, const R& r, const TWszystkieDane&) {
        // Without `items` the label keeps its text. A value outside the list clears it.
        if (!s.def.items)
            return;
        const QStringList items = s.def.items();
        const qint64 v = s.field->get(r);
        As<QLabel>(s.Widget())->setText(v >= 0 && v < items.size() ? items[int(v)] : QString());
    }
};

// A button doing `click`; a browse button sits beside its edit.
struct ButtonKind : Fixed {
    static QWidget* Build(const CtlDef& def, const ControlSite& site, BuiltControl& built) {
        auto* b = new QPushButton(Caption(def), site.page);
        QObject::connect(b, &QPushButton::clicked, site.receiver, site.clicked);
        // Whether the button is enabled is decided once, at build time, from the prompts available
        // then.
        b->setEnabled(ButtonAvailable(def, *site.prompts));
        const bool browse = def.click == Click::BrowseExe || def.click == Click::BrowsePicture;
        if (browse) {
            b->setToolTip(QStringLiteral("Przeglądaj"));
            // A browse button gets a tooltip, and its accessible name repeats that tooltip.
            b->setAccessibleName(b->toolTip());
            b->setFixedWidth(32);
        }
        // Searches the controls built before this one (site.built follows site.defs) for the one
        // named by `target`. A target defined later in the page, or one that is not a QLineEdit,
        // leaves browseTarget null.
        for (std::size_t i = 0; def.target && i < site.built->size(); ++i)
            if (qstrcmp(site.defs[i].name, def.target) == 0)
                built.browseTarget = qobject_cast<QLineEdit*>((*site.built)[i].widget);
        const int at = built.browseTarget ? site.layout->indexOf(built.browseTarget) : -1;
        // When the target is in this layout, it is lifted out and placed, stretched, in a row with
        // the button at its old position, so its caption above and notes below stay put. Otherwise
        // the button goes at the end, aligned left.
        if (at >= 0) {
            auto* row = new QHBoxLayout;
            site.layout->removeWidget(built.browseTarget);
            row->addWidget(built.browseTarget, 1);
            row->addWidget(b);
            site.layout->insertLayout(at, row);
        } else {
            site.layout->addWidget(b, 0, Qt::AlignLeft);
        }
        return b;
    }
};

// Calls `f` with the kind of `kind` (a value of its struct).
template <class F> decltype(auto) WithKind(Ctl kind, F&& f) {
    // Ctl::Button, and any value this switch does not list, ends at ButtonKind. Every branch must
    // return the same type, because the return type is deduced.
    switch (kind) {
    case Ctl::Note:
        return f(NoteKind{});
    case Ctl::Check:
        return f(CheckKind{});
    case Ctl::Radio:
        return f(RadioKind{});
    case Ctl::List:
        return f(ListKind{});
    case Ctl::Edit:
        return f(EditKind{});
    case Ctl::NumEdit:
        return f(NumEditKind{});
    case Ctl::Spin:
        return f(SpinKind{});
    case Ctl::NameCombo:
        return f(NameComboKind{});
    case Ctl::Drive:
        return f(DriveKind{});
    case Ctl::Color:
        return f(ColorKind{});
    case Ctl::KeyText:
        return f(KeyTextKind{});
    case Ctl::PlaceText:
        return f(PlaceTextKind{});
    case Ctl::ItemText:
        return f(ItemTextKind{});
    case Ctl::Button:
        break;
    }
    return f(ButtonKind{});
}

} // namespace

BuiltControl BuildControl(const CtlDef& def, const ControlSite& site) {
    BuiltControl built;
    // `built` goes into Build by reference, so the kind can fill its extra widgets (notes, group,
    // browse target) before the main widget is stored.
    built.widget = WithKind(def.kind, [&](auto kind) { return decltype(kind)::Build(def, site, built); });
    built.widget->setObjectName(Name(def));
    // A `speech` text replaces the accessible name, for example for a list that has no caption.
    if (def.speech)
        built.widget->setAccessibleName(QString::fromUtf8(def.speech));
    return built;
}

template <class R>
void ShowControl(const CtlDef& def, const BuiltControl& control, const TField<R>* field, const R& record,
                 const TWszystkieDane& dane) {
    WithKind(def.kind, [&](auto kind) {
        // A kind that edits a field does nothing when its field did not resolve. Display-only
        // kinds run even with a null field.
        if (!decltype(kind)::kEditsField || field)
            decltype(kind)::Show(Slot<R>{def, control, field}, record, dane);
    });
}

template <class R>
void StoreControl(const CtlDef& def, const BuiltControl& control, const TField<R>* field, R& record) {
    WithKind(def.kind, [&](auto kind) {
        if (!decltype(kind)::kEditsField || field)
            decltype(kind)::Store(Slot<R>{def, control, field}, record);
    });
}

// ShowControl and StoreControl are defined only in this file, so these three record types are the
// only ones callers can use them with.
template void ShowControl(const CtlDef&, const BuiltControl&, const TField<TKlawisz>*, const TKlawisz&,
                          const TWszystkieDane&);
template void ShowControl(const CtlDef&, const BuiltControl&, const TField<TWarunek>*, const TWarunek&,
                          const TWszystkieDane&);
template void ShowControl(const CtlDef&, const BuiltControl&, const TField<TRozkaz>*, const TRozkaz&,
                          const TWszystkieDane&);
template void StoreControl(const CtlDef&, const BuiltControl&, const TField<TKlawisz>*, TKlawisz&);
template void StoreControl(const CtlDef&, const BuiltControl&, const TField<TWarunek>*, TWarunek&);
template void StoreControl(const CtlDef&, const BuiltControl&, const TField<TRozkaz>*, TRozkaz&);

bool IsTyping(Ctl kind) {
    // The flags are static constants of each kind, looked up through the same switch.
    return WithKind(kind, [](auto k) { return decltype(k)::kTyping; });
}

bool IsInput(Ctl kind) {
    return WithKind(kind, [](auto k) { return decltype(k)::kInput; });
}

bool ButtonAvailable(const CtlDef& def, const Prompts& prompts) {
    // Key, browse and placement buttons need the prompt they call. None and GoToProcedure need no
    // prompt, so they are always available.
    switch (def.click) {
    case Click::Key:
        return prompts.keys != nullptr;
    case Click::BrowseExe:
    case Click::BrowsePicture:
        return prompts.files != nullptr;
    case Click::Placement:
        return prompts.placement != nullptr;
    case Click::None:
    case Click::GoToProcedure:
        break;
    }
    return true;
}

void SetEnabledLook(QWidget* w, bool enabled) {
    // A null widget is ignored.
    if (!w)
        return;
    w->setEnabled(enabled);
    QPalette pal = w->palette();
    // An enabled control gets the active Base colour, and a disabled one gets the disabled Button
    // colour, so a disabled edit's background matches a disabled button's.
    pal.setColor(QPalette::Base, w->palette().color(enabled ? QPalette::Active : QPalette::Disabled,
                                                    enabled ? QPalette::Base : QPalette::Button));
    w->setPalette(pal);
}

} // namespace zk::editor::pages
