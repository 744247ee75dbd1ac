// The property pages and the configuration tab driven through their real widgets, found by name:
// every page stores what its controls show and shows what was stored; the rules, the fill lists,
// the numeric and spin conversions, the write-all rule, the ReadOnly guard, the dialogs behind
// their seams, and a save read back by the real zorvdat.

#include "gui_support.h"

#include "../editor/every_item.h"
#include "../editor/scripted_questions.h"
#include "datafile/datafile.h"
#include "editor/main_form.h"
#include "editor/operations.h"
#include "editor/pages/color_box.h"
#include "editor/pages/konf_tab.h"
#include "editor/pages/page_table.h"
#include "editor/pages/property_pages.h"
#include "editor/tree_model.h"
#include "model/catalogs.h"
#include "model/field_table.h"
#include "model/rules.h"
#include "model/summaries.h"

#include <QButtonGroup>
#include <QClipboard>
#include <QGuiApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include <QStackedWidget>
#include <map>
#include <set>

using namespace zk::editor;
using namespace zk::editor::pages;
using namespace zk::guitest;
using zk::editor::test::EveryItem;
using zk::editor::test::EveryType;
using zk::editor::test::ScriptedQuestions;

namespace {

// Answers of the dialogs behind the pages, recording what was asked.
struct ScriptedDialogs : FileChoice, ColorChoice, PlacementChoice, PasswordChoice, KeyCapture {
    // The key handed back by CaptureKey. A nullopt plays a cancelled capture, and keyRequests
    // counts the calls.
    std::optional<TKey> key;
    std::optional<TKeyCopyDataTab> macro;
    int keyRequests = 0;
    std::optional<TKey> CaptureKey(TKey) override {
        ++keyRequests;
        return key;
    }
    // Gives back no recording when macro is unset. Otherwise the scripted key table is wrapped
    // with an empty second part and false.
    std::optional<zk::model::TRecordedMacro> RecordMacro() override {
        return macro ? std::optional(zk::model::TRecordedMacro{*macro, {}, false}) : std::nullopt;
    }
    std::optional<QString> file;
    std::optional<TColor> color;
    std::optional<TUstOkienka> placement;
    std::optional<QString> password;
    std::vector<std::pair<FileKind, QString>> fileRequests;
    std::vector<bool> placementTransparency;
    int passwordRequests = 0;

    // Records the kind of file asked for and the text the page passed in, then gives back the
    // scripted answer. A nullopt plays a cancelled dialog.
    std::optional<QString> ChooseFile(FileKind kind, const QString& current) override {
        fileRequests.emplace_back(kind, current);
        return file;
    }
    std::optional<TColor> ChooseColor(TColor) override { return color; }
    // Records whether transparency was allowed, so a test can tell a page's request (true) from
    // the configuration tab's (false).
    std::optional<TUstOkienka> EditPlacement(const TUstOkienka&, bool transparencyAllowed) override {
        placementTransparency.push_back(transparencyAllowed);
        return placement;
    }
    std::optional<QString> AskPassword() override {
        ++passwordRequests;
        return password;
    }
};

// The form is built but not shown. Tests that click save buttons or rely on layout show it
// themselves; the others read widgets with isVisibleTo.
class PropertyPagesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsureApp(); }

    QTemporaryDir dir;
    ScriptedQuestions q;
    ScriptedDialogs d;
    std::unique_ptr<TMainForm> form;

    // Every dialog seam of the form answers from d. Only the questions go to q.
    void SetUp() override {
        Prompts p;
        p.questions = &q;
        p.files = &d;
        p.colors = &d;
        p.placement = &d;
        p.password = &d;
        p.keys = &d;
        form = std::make_unique<TMainForm>(
            p, zk::daemon::TZorvID{zk::daemon::ZorvIdMagic, 0, dir.path() + "/zorv.exe"});
    }

    EditorOperations& Ops() { return form->Ops(); }
    const TWszystkieDane& Dane() { return form->Dane(); }
    // Looks a widget up by its object name. It uses EXPECT because ASSERT cannot be used in a
    // function that returns a value, so a missing name fails and yields null.
    template <class W = QWidget> W* W_(const char* name) {
        auto* w = form->findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    void Load(const TWszystkieDane& data) { Ops().Load(data); }
    // ASSERT so that a selection that did not take stops the test before it edits the wrong page.
    void Select(TNodeData item) {
        Ops().SelectNode(item);
        ASSERT_EQ(Ops().Current(), item);
    }
    // Shows the item again, as a click on another item and back does.
    void Reselect() {
        // The current item is read before SelectNode(nullopt) clears it.
        const auto item = Ops().Current();
        Ops().SelectNode(std::nullopt);
        Ops().SelectNode(item);
    }
};


// The value of a field of the current item's record, through the field table, as text.
QString StoredValue(EditorOperations& ops, const char* field) {
    // Walks the given tables until a field's name equals field. A text field is read with getText,
    // anything else as a number. "<no field>" makes the caller's comparison fail visibly.
    auto find = [&](auto tables, const auto& r) -> QString {
        for (const auto& table : tables)
            for (const auto& f : table)
                if (qstrcmp(f.name, field) == 0)
                    return f.getText ? f.getText(r) : QString::number(f.get(r));
        return QStringLiteral("<no field>");
    };
    // The current action wins, then the current condition. Otherwise the command's trigger is
    // searched through the fields common to all triggers and then its type's own, so a command
    // must be current.
    if (const TRozkaz* r = ops.CurrentAction())
        return find(std::initializer_list{zk::model::ActionFields(r->typ)}, *r);
    if (const TWarunek* w = ops.CurrentCondition())
        return find(std::initializer_list{zk::model::ConditionFields(w->typ)}, *w);
    const TKlawisz& k = ops.CurrentCommand()->kl;
    return find(std::initializer_list{zk::model::TriggerCommonFields(), zk::model::TriggerFields(k.typ)}, k);
}

// Each bound control and the member it must reach, read directly from the data of EveryType (the
// field table is not consulted, so a control bound to a wrong field shows up here).
using Reader = QString (*)(const TWszystkieDane&);
// Kl, War and Rozk index by the type's enum value. This relies on EveryType having one command per
// trigger type in Pol, and one condition and one action per type in Pol[0], in enum order.
const TKlawisz& Kl(const TWszystkieDane& d, TTypKlawisza t) {
    return d.Pol[t].kl;
}
const TWarunek& War(const TWszystkieDane& d, TTypWarunku t) {
    return d.Pol[0].war[t];
}
const TRozkaz& Rozk(const TWszystkieDane& d, TTypRozkazu t) {
    return d.Pol[0].rozk[t];
}
// N turns a numeric member into a captureless lambda that converts to Reader, and T does the same
// for a text member. The drive is compared as its character code, matching SetLikeAUser's
// int(u'D').
#define N(expr) [](const TWszystkieDane& d) { return QString::number(expr); }
#define T(expr) [](const TWszystkieDane& d) { return QString(expr); }
// Keyed by control object name. Each control the test sets must have an entry, and the final count
// check requires all entries to be reached.
const std::map<QString, Reader> kMembers = {
    {"cb_k_DzKompBl", N(Kl(d, tkKey).DzialajGdyKompBl)},
    {"cb_mk_Akcja", N(Rozk(d, trMapKey).k_OperMapKey)},
    {"cb_MapSpecKey", N(Rozk(d, trMapSysKey).sk_TypKeySpec)},
    {"cb_msk_Akcja", N(Rozk(d, trMapSysKey).sk_OperMapKey)},
    {"cb_skd_SysKey", N(War(d, twSysKeyDown).skd_KeyDown)},
    {"rg_skd_StanOn", N(War(d, twSysKeyDown).skd_StanOn)},
    {"e_r_Run", T(Rozk(d, trRun).r_Path)},
    {"cb_r_Winamp2", N(Rozk(d, trWinamp2).w2_Rozk)},
    {"e_w2_Path", T(Rozk(d, trWinamp2).w2_Path)},
    {"se_dm_Msg", N(Kl(d, tkZorvMsg).dm_Msg)},
    {"cb_dm_DzKompBl", N(Kl(d, tkZorvMsg).DzialajGdyKompBl)},
    {"e_p_Nazwa", T(Kl(d, tkProc).p_Nazwa)},
    {"cb_p_DzKompBl", N(Kl(d, tkProc).DzialajGdyKompBl)},
    {"cb_p_Nazwa", T(Rozk(d, trProc).p_Nazwa)},
    {"e_koment_Tekst", T(Kl(d, tkKoment).kom_Tekst)},
    {"e_ip_Path", T(War(d, twIfProgram).ip_Path)},
    {"cb_cd_Dysk", N(Rozk(d, trCD).cd_Dysk.unicode())},
    {"cb_cd_Open", N(Rozk(d, trCD).cd_Cmd)},
    {"cb_k_Myszka", N(Kl(d, tkMouse).m_Mouse)},
    {"cb_km_DzKompBl", N(Kl(d, tkMouse).DzialajGdyKompBl)},
    {"cb_rMouse_Rozk", N(Rozk(d, trMouse).m_Mouse)},
    {"cb_rMouse_Akcja", N(Rozk(d, trMouse).m_OperMapKey)},
    {"e_rMouse_X", N(Rozk(d, trMouse).m_pt.X)},
    {"e_rMouse_Y", N(Rozk(d, trMouse).m_pt.Y)},
    {"e_rMouse_Wheel", N(Rozk(d, trMouse).m_wheel)},
    {"e_sw_Path", T(Rozk(d, trShowWindow).sw_Path)},
    {"cb_sv_Nazwa", T(Rozk(d, trSetVar).sv_Nazwa)},
    {"e_sv_Wart", N(Rozk(d, trSetVar).sv_Wart)},
    {"cb_iv_Nazwa", T(War(d, twIfVar).iv_Nazwa)},
    {"cb_iv_Oper", N(War(d, twIfVar).iv_Por)},
    {"e_iv_Wart", N(War(d, twIfVar).iv_Wart)},
    {"cb_e_Zdarzenie", N(Kl(d, tkEvent).e_TypEventu)},
    {"cb_icb_Blocked", N(War(d, twIfCompBlocked).icb_Blocked)},
    {"rg_ikd_StanOn", N(War(d, twIfKeyDown).ikd_StanOn)},
    {"e_r_sct_Tekst", T(Rozk(d, trSetClprText).sct_Tekst)},
    {"e_kl_i_CzasS", N(Kl(d, tkUserIdle).i_CzasS)},
    {"cb_k_ui_DzKompB", N(Kl(d, tkUserIdle).DzialajGdyKompBl)},
    {"e_wos_Tekst", T(Rozk(d, trWriteOnScreen).wos_Tekst)},
    {"cb_wos_KolorTla", N(Rozk(d, trWriteOnScreen).wos_KolorTla)},
    {"cb_wos_KolorLiter", N(Rozk(d, trWriteOnScreen).wos_KolorLiter)},
    {"se_cz_CzasMS", N(Rozk(d, trCzekaj).cz_CzasMS)},
    {"cb_wtm_Typ", N(Rozk(d, trWindowToMonitor).wtm_Mode)},
    {"se_sbr_Value", N(Rozk(d, trScreenBrightness).sbr_Value)},
    {"cb_sbr_ValueAbs", N(Rozk(d, trScreenBrightness).sbr_ValueAbs)},
    {"cb_spf_Ster", N(Rozk(d, trSpotify).spf_Ster)},
    {"e_ipm_Maska", T(War(d, twIPMask).ipm_Maska)},
    {"e_ipm_Wart", T(War(d, twIPMask).ipm_Wart)},
    {"cb_ipm_Neg", N(War(d, twIPMask).ipm_Neg)},
    {"cb_ssr_Running", N(War(d, twScreenSaverRunning).ssr_Running)},
    {"se_k_int_Czas", N(Kl(d, tkInterval).int_CzasS)},
    {"cb_k_int_DzKompB", N(Kl(d, tkInterval).DzialajGdyKompBl)},
};
#undef N
#undef T

// Sets a control as a user would, to a value other than a new record's; returns the value the
// field must then hold, as text.
QString SetLikeAUser(const CtlDef& def, QWidget* w) {
    switch (def.kind) {
    case Ctl::Check:
        // A click toggles the check box away from the new record's unchecked state, so the field
        // must hold 1.
        static_cast<QCheckBox*>(w)->click();
        return QStringLiteral("1");
    case Ctl::Radio:
        // The button with id 1 in the control's group, matching the checkedId that Shown reads
        // back.
        w->findChild<QButtonGroup*>()->button(1)->click();
        return QStringLiteral("1");
    case Ctl::List: {
        auto* c = static_cast<QComboBox*>(w);
        // The last entry; the field holds its index.
        c->setCurrentIndex(c->count() - 1);
        return QString::number(c->count() - 1);
    }
    case Ctl::Edit: {
        // A backslash, Polish letters, markup characters, quotes, a tab and a trailing blank test
        // that nothing is escaped or trimmed. The control's name makes each edit's text different.
        const QString text =
            QStringLiteral("C:\\Zażółć <&> \"gęślą\"\tjaźń ") + QString::fromLatin1(def.name);
        static_cast<QLineEdit*>(w)->setText(text);
        return text;
    }
    case Ctl::NumEdit:
        // The lowest 32-bit int, the edge of what a numeric edit must convert.
        static_cast<QLineEdit*>(w)->setText(QStringLiteral("-2147483648"));
        return QStringLiteral("-2147483648");
    case Ctl::Spin: {
        auto* s = static_cast<QSpinBox*>(w);
        // A spin whose top is 65535 gets 40000, which is above 32767, so a signed 16-bit store
        // would show. A spin reaching below -1000 gets -123456789, and any other gets its lowest
        // value; for example, lo -100 and hi 100 give -100.
        const int v = def.hi == 65535 ? 40000 : def.lo < -1000 ? -123456789 : int(def.lo);
        s->setValue(v);
        return QString::number(v);
    }
    case Ctl::NameCombo: {
        // setEditText types into the editable list without choosing an entry.
        static_cast<QComboBox*>(w)->setEditText(QStringLiteral("Licznik_") + QString::fromLatin1(def.name));
        return QStringLiteral("Licznik_") + QString::fromLatin1(def.name);
    }
    case Ctl::Drive:
        // Entries start at "A:", so index 3 is D and the field must hold 68, the code of 'D'.
        static_cast<QComboBox*>(w)->setCurrentIndex(3);
        return QString::number(int(u'D'));
    case Ctl::Color: {
        auto* c = static_cast<TColorBox*>(w);
        c->setCurrentIndex(9); // Czerwony
        // setCurrentIndex alone does not emit activated, which QComboBox emits only for user
        // choices, so the test emits it as a user's pick would.
        emit c->activated(9);
        return QString::number(0x0000FF);
    }
    // Kinds not handled return a null string, and the caller skips them.
    default:
        return {};
    }
}

// What the control shows, in the same text form.
QString Shown(const CtlDef& def, QWidget* w) {
    switch (def.kind) {
    case Ctl::Check:
        return QString::number(static_cast<QCheckBox*>(w)->isChecked());
    case Ctl::Radio:
        return QString::number(w->findChild<QButtonGroup*>()->checkedId());
    case Ctl::List:
        return QString::number(static_cast<QComboBox*>(w)->currentIndex());
    case Ctl::Edit:
    case Ctl::NumEdit:
        return static_cast<QLineEdit*>(w)->text();
    case Ctl::Spin:
        return QString::number(static_cast<QSpinBox*>(w)->value());
    case Ctl::NameCombo:
        return static_cast<QComboBox*>(w)->currentText();
    case Ctl::Drive:
        // Reads back as a character code: 'A' plus the index, so index 3 gives 68.
        return QString::number(int(u'A') + static_cast<QComboBox*>(w)->currentIndex());
    case Ctl::Color:
        return QString::number(static_cast<TColorBox*>(w)->Color());
    default:
        return {};
    }
}

// For every item of EveryType, each control of its page is set like a user would. The value is
// checked through the field table and directly in the member kMembers names, then checked again
// after the item is shown anew.
TEST_F(PropertyPagesTest, EveryPageStoresWhatItShowsAndShowsWhatWasStored) {
    const TWszystkieDane data = EveryType();
    Load(data);
    std::set<int> pagesSeen;
    std::size_t checked = 0;
    for (const TNodeData item : EveryItem(data)) {
        Select(item);
        const int pageIndex = Ops().CurrentPageIndex();
        SCOPED_TRACE(testing::Message() << "page " << pageIndex);
        // The stacked widget must show the page the operations chose for the item.
        ASSERT_EQ(W_<QStackedWidget>("pc")->currentIndex(), pageIndex);
        pagesSeen.insert(pageIndex);
        const PageDef* page = FindPage(pageIndex);
        ASSERT_NE(page, nullptr);
        std::vector<std::pair<const CtlDef*, QString>> expected;
        for (const CtlDef& def : page->controls) {
            QWidget* w = form->Pages()->Control(QString::fromLatin1(def.name));
            ASSERT_NE(w, nullptr) << def.name;
            EXPECT_EQ(w->objectName(), def.name);
            // isVisibleTo, relative to the page stack, works while the form itself is not shown.
            EXPECT_TRUE(w->isVisibleTo(W_("pc"))) << def.name;
            const QString value = SetLikeAUser(def, w);
            if (value.isNull())
                continue;
            // Read back through the field table, the field must already hold the value, so every
            // control stores on its own change.
            EXPECT_EQ(StoredValue(Ops(), def.field), value) << def.name;
            const auto member = kMembers.find(QString::fromLatin1(def.name));
            ASSERT_NE(member, kMembers.end()) << def.name;
            // A control bound to the wrong field passes the check above but fails here.
            EXPECT_EQ(member->second(Dane()), value) << def.name;
            expected.emplace_back(&def, value);
            ++checked;
        }
        // Every value stays stored (a later control's store wrote the earlier ones as shown) and
        // is shown again after the item is shown anew.
        Reselect();
        for (const auto& [def, value] : expected) {
            EXPECT_EQ(StoredValue(Ops(), def->field), value) << def->name;
            EXPECT_EQ(Shown(*def, form->Pages()->Control(QString::fromLatin1(def->name))), value)
                << def->name;
        }
    }
    // Every page but the empty one was reached, 16 by three action types.
    EXPECT_EQ(pagesSeen.size(), 31u);
    // Each set control adds one to checked, and the lookup above asserts that it has an entry.
    // Equality therefore means every entry of kMembers was reached.
    EXPECT_EQ(checked, kMembers.size()); // every bound control was set
    // Page 0 has no item of its own.
    EXPECT_FALSE(pagesSeen.count(0));
    EXPECT_TRUE(q.errors.isEmpty());
}

// Non-default values are set so that showing goes through the disabled Winamp path, the wheel
// mouse layout and a negative number. Selecting and reselecting each item must leave the data
// equal and unmodified.
TEST_F(PropertyPagesTest, ShowingAnItemNeverCountsAsAChange) {
    TWszystkieDane data = EveryType();
    data.Pol[0].rozk[trWinamp2].w2_Rozk = w2Stop;
    data.Pol[0].rozk[trMouse].m_Mouse = mrWheel;
    data.Pol[0].war[twIfVar].iv_Wart = -17;
    Load(data);
    for (const TNodeData item : EveryItem(data)) {
        Select(item);
        Reselect();
    }
    EXPECT_FALSE(Ops().Zmod());
    EXPECT_EQ(Dane(), data);
}

TEST_F(PropertyPagesTest, WinampAndMouseRules) {
    TWszystkieDane data = EveryType();
    data.Pol[0].rozk[trWinamp2].w2_Rozk = w2Stop;
    data.Pol[0].rozk[trWinamp2].w2_Path = QStringLiteral("winamp.exe");
    data.Pol[0].rozk[trMouse].m_Mouse = mrWheel;
    Load(data);

    // With w2Stop the path and browse button are disabled, but the edit still shows the stored
    // path.
    Select(ActionItem(0, trWinamp2));
    auto* path = W_<QLineEdit>("e_w2_Path");
    EXPECT_FALSE(path->isEnabled());
    EXPECT_FALSE(W_<QPushButton>("bb_w2_Przegl")->isEnabled());
    EXPECT_EQ(path->text(), "winamp.exe");
    // The disabled edit's base colour equals a disabled button's, so it looks greyed and not
    // editable.
    EXPECT_EQ(path->palette().color(QPalette::Base),
              path->palette().color(QPalette::Disabled, QPalette::Button));
    // Play and PlayPause need the path, while Next does not.
    W_<QComboBox>("cb_r_Winamp2")->setCurrentIndex(w2Play);
    EXPECT_TRUE(path->isEnabled());
    EXPECT_TRUE(W_<QPushButton>("bb_w2_Przegl")->isEnabled());
    W_<QComboBox>("cb_r_Winamp2")->setCurrentIndex(w2PlayPause);
    EXPECT_TRUE(path->isEnabled());
    W_<QComboBox>("cb_r_Winamp2")->setCurrentIndex(w2Next);
    EXPECT_FALSE(path->isEnabled());
    EXPECT_EQ(Dane().Pol[0].rozk[trWinamp2].w2_Path, "winamp.exe"); // kept and stored

    Select(ActionItem(0, trMouse));
    struct Case {
        TMouseRozk m;
        bool action, xy, wheel;
    };
    // Each mouse action enables only its controls: buttons their up/down action, moves X and Y,
    // the wheel its amount.
    for (const Case c : {Case{mrWheel, false, false, true}, Case{mrLBtn, true, false, false},
                         Case{mrRBtn, true, false, false}, Case{mrMove, false, true, false},
                         Case{mrMoveAbs, false, true, false}, Case{mrMBtn, true, false, false}}) {
        SCOPED_TRACE(int(c.m));
        // The data already holds mrWheel, and setting an equal index emits no change, so the wheel
        // case is shown by Reselect instead.
        if (c.m != mrWheel)
            W_<QComboBox>("cb_rMouse_Rozk")->setCurrentIndex(c.m);
        else
            Reselect();
        EXPECT_EQ(W_("cb_rMouse_Akcja")->isEnabled(), c.action);
        EXPECT_EQ(W_("e_rMouse_X")->isEnabled(), c.xy);
        EXPECT_EQ(W_("e_rMouse_Y")->isEnabled(), c.xy);
        EXPECT_EQ(W_("e_rMouse_Wheel")->isEnabled(), c.wheel);
    }
}

// A text the data file cannot hold whole is pointed out beside its edit while it is typed.
TEST_F(PropertyPagesTest, ATextOutsideTheCodePageIsPointedOut) {
    Load(EveryType());
    Select(ActionItem(0, trRun));
    auto* warning = W_<QLabel>("uwaga_e_r_Run");
    // Polish letters pass; Japanese characters make the warning visible; plain ASCII hides it
    // again.
    for (const auto& [text, shown] : {std::pair{QStringLiteral("C:\\żółw.exe"), false},
                                      std::pair{QStringLiteral("C:\\日本.exe"), true},
                                      std::pair{QStringLiteral("notepad"), false}}) {
        W_<QLineEdit>("e_r_Run")->setText(text);
        EXPECT_EQ(warning->isVisibleTo(W_("pc")), shown) << text.toStdString();
    }
    EXPECT_EQ(warning->text(), QStringLiteral("Znaki spoza strony kodowej Windows-1250 zostaną zapisane jako \"?\"."));
    // The names typed into the editable lists too.
    Select(ActionItem(0, trSetVar));
    auto* name = W_<QComboBox>("cb_sv_Nazwa");
    auto* nameWarning = W_<QLabel>("uwaga_cb_sv_Nazwa");
    // An invisible U+FEFF before the name is enough to show the warning beside the editable list.
    for (const auto& [text, shown] : {std::pair{QStringLiteral("licznik"), false},
                                      std::pair{QString(QChar(0xFEFF)) + QStringLiteral("licznik"), true},
                                      std::pair{QStringLiteral("żółw"), false}}) {
        name->setEditText(text);
        EXPECT_EQ(nameWarning->isVisibleTo(W_("pc")), shown) << text.toStdString();
    }
}

// No edit cuts a text: one loaded from the file survives a change of another control of its page
// (the write-all rule stores every control), and a long paste is stored whole.
TEST_F(PropertyPagesTest, LongTextsAreShownAndStoredWhole) {
    // "koniec" at the end of each long text shows that none was cut off.
    const QString loaded = QString(40000, QChar(u'x')) + QStringLiteral("koniec");
    const QString pasted = QString(100000, QChar(u'y')) + QStringLiteral("koniec");
    TWszystkieDane data;
    TPolecenie p = zk::model::NewCommand(tkKey);
    p.rozk = {zk::model::NewAction(trWriteOnScreen), zk::model::NewAction(trSetVar), zk::model::NewAction(trRun)};
    p.rozk[0].wos_Tekst = loaded;
    p.rozk[1].sv_Nazwa = loaded;
    data.Pol = {p};
    const QString source = dir.path() + QStringLiteral("/inny.dat");
    // The data goes through the real data file first, so the edit is filled with a text that came
    // from a file.
    zk::datafile::WriteDataFile(data, source);
    TWszystkieDane read;
    zk::datafile::ReadDataFile(read, source);
    ASSERT_EQ(read.Pol[0].rozk[0].wos_Tekst, loaded);
    Load(read);
    form->show();

    // Another control of the page changes: the text edit's content is stored with it.
    Select(ActionItem(0, 0));
    EXPECT_EQ(W_<QLineEdit>("e_wos_Tekst")->text(), loaded);
    TUstOkienka ust;
    ust.CzasWysw = 9;
    d.placement = ust;
    // The placement dialog changes another control of the same page. The assertion on the text
    // below then holds only if the write-all store kept it whole.
    QTest::mouseClick(W_<QPushButton>("bb_wos_EdytujUst"), Qt::LeftButton);
    ASSERT_EQ(Dane().Pol[0].rozk[0].wos_Ust.CzasWysw, 9);
    Select(ActionItem(0, 1));
    // The same for the editable list's long name, when the value beside it changes.
    W_<QLineEdit>("e_sv_Wart")->setText(QStringLiteral("3"));
    ASSERT_EQ(Dane().Pol[0].rozk[1].sv_Wart, 3);
    // A paste into an empty edit.
    Select(ActionItem(0, 2));
    auto* run = W_<QLineEdit>("e_r_Run");
    run->clear();
    QGuiApplication::clipboard()->setText(pasted);
    // A paste into an emptied edit, 100006 characters long, must reach the field whole.
    run->paste();
    EXPECT_EQ(Dane().Pol[0].rozk[2].r_Path, pasted);

    // The save writes zorv.dat in the folder of the zorv.exe path the fixture gave the form, which
    // is where the file is read back from.
    QTest::mouseClick(W_("tb_aZapisz"), Qt::LeftButton);
    EXPECT_FALSE(Ops().Zmod());
    TWszystkieDane saved;
    zk::datafile::ReadDataFile(saved, dir.path() + QStringLiteral("/zorv.dat"));
    ASSERT_EQ(saved.Pol.size(), 1);
    ASSERT_EQ(saved.Pol[0].rozk.size(), 3);
    EXPECT_EQ(saved.Pol[0].rozk[0].wos_Tekst, loaded);
    EXPECT_EQ(saved.Pol[0].rozk[0].wos_Ust.CzasWysw, 9);
    EXPECT_EQ(saved.Pol[0].rozk[1].sv_Nazwa, loaded);
    EXPECT_EQ(saved.Pol[0].rozk[2].r_Path, pasted);
}

// After a save that wrote "?" for what the code page lacks, the page and the tree show what the
// file holds.
TEST_F(PropertyPagesTest, AfterALossySaveThePageAndTheTreeShowWhatTheFileHolds) {
    TWszystkieDane data;
    TPolecenie p = zk::model::NewCommand(tkKey);
    p.rozk = {zk::model::NewAction(trWriteOnScreen)};
    data.Pol = {p};
    Load(data);
    form->show();
    Select(ActionItem(0, 0));
    auto* edit = W_<QLineEdit>("e_wos_Tekst");
    // The emoji lies beyond the BMP and outside Windows-1250, so the save turns it into one '?'.
    edit->setText(QStringLiteral("Hej ") + QString::fromUcs4(U"\U0001F600"));
    q.yesNo = {true};
    QTest::mouseClick(W_("tb_aZapisz"), Qt::LeftButton);
    // Exactly one question is asked, and it names the action and the field's label.
    ASSERT_EQ(q.asked.size(), 1);
    EXPECT_TRUE(q.asked[0].contains(QStringLiteral("Polecenie 1, rozkaz 1 (WriteOnScreen): Tekst do napisania")))
        << q.asked[0].toStdString();
    EXPECT_FALSE(Ops().Zmod());
    // After the save the edit and the tree's summary show "Hej ?" as the file holds it, and the
    // same item stays current.
    EXPECT_EQ(edit->text(), QStringLiteral("Hej ?"));
    EXPECT_TRUE(form->Model()->ItemSummary(ActionItem(0, 0)).contains(QStringLiteral("Hej ?")));
    EXPECT_EQ(Ops().Current(), ActionItem(0, 0));
}

// A CD action's drive that is no drive letter (a hand-edited file) stays in the file when another
// control of its page changes and the data is saved.
TEST_F(PropertyPagesTest, ADriveOutsideTheListIsKeptByTheWriteAllRule) {
    // 'ż' and '1' are not drive letters, but the data file holds them.
    for (const QChar letter : {QChar(u'ż'), QChar(u'1')}) {
        SCOPED_TRACE(int(letter.unicode()));
        TWszystkieDane data;
        TPolecenie p = zk::model::NewCommand(tkKey);
        p.rozk = {zk::model::NewAction(trCD)};
        p.rozk[0].cd_Dysk = letter;
        data.Pol = {p};
        const QString source = dir.path() + QStringLiteral("/inny.dat");
        zk::datafile::WriteDataFile(data, source);
        TWszystkieDane read;
        zk::datafile::ReadDataFile(read, source);
        ASSERT_EQ(read.Pol[0].rozk[0].cd_Dysk, letter);
        Load(read);
        Select(ActionItem(0, 0));
        // The list shows the odd letter as an item of its own, so storing it back gives the same
        // character.
        EXPECT_EQ(W_<QComboBox>("cb_cd_Dysk")->currentText(), QString(letter) + QStringLiteral(":"));
        // A change of the command list stores every control of the page, the drive among them.
        W_<QComboBox>("cb_cd_Open")->setCurrentIndex(cdcToggle);
        ASSERT_EQ(Dane().Pol[0].rozk[0].cd_Cmd, cdcToggle);
        QTest::mouseClick(W_("tb_aZapisz"), Qt::LeftButton);
        EXPECT_FALSE(Ops().Zmod());
        TWszystkieDane saved;
        zk::datafile::ReadDataFile(saved, dir.path() + QStringLiteral("/zorv.dat"));
        ASSERT_EQ(saved.Pol.size(), 1);
        ASSERT_EQ(saved.Pol[0].rozk.size(), 1);
        EXPECT_EQ(saved.Pol[0].rozk[0].cd_Dysk, letter);
        EXPECT_EQ(saved.Pol[0].rozk[0].cd_Cmd, cdcToggle);
    }
}

// A text too long to lay out in a line is shown in part, read-only, with a note, and stays whole
// when another control of its page changes; a shorter one makes the edit editable again.
TEST_F(PropertyPagesTest, ATextTooLongToEditStaysWhole) {
    // kLongTextChars characters plus "koniec", too long for the edit to take whole.
    const QString huge = QString(PropertyPages::kLongTextChars, QChar(u'z')) + QStringLiteral("koniec");
    TWszystkieDane data;
    TPolecenie p = zk::model::NewCommand(tkKey);
    p.rozk = {zk::model::NewAction(trWriteOnScreen), zk::model::NewAction(trWriteOnScreen),
              zk::model::NewAction(trSetVar)};
    p.rozk[0].wos_Tekst = huge;
    p.rozk[1].wos_Tekst = QStringLiteral("krótki");
    p.rozk[2].sv_Nazwa = huge;
    data.Pol = {p};
    Load(data);
    form->show();
    Select(ActionItem(0, 0));
    auto* edit = W_<QLineEdit>("e_wos_Tekst");
    auto* note = W_<QLabel>("dlugi_e_wos_Tekst");
    EXPECT_TRUE(edit->isReadOnly());
    // The edit shows the start of the text. Its last character is dropped before the comparison,
    // so only what comes before it is checked against the stored text.
    EXPECT_TRUE(huge.startsWith(edit->text().chopped(1))) << edit->text().size();
    EXPECT_TRUE(note->isVisibleTo(W_("pc")));
    // The note gives the full length, here kLongTextChars + 6.
    EXPECT_TRUE(note->text().contains(QString::number(huge.size()))) << note->text().toStdString();
    TUstOkienka ust;
    ust.CzasWysw = 4;
    d.placement = ust;
    // Changing the placement stores the page. The read-only part shown must not replace the whole
    // text.
    QTest::mouseClick(W_<QPushButton>("bb_wos_EdytujUst"), Qt::LeftButton);
    EXPECT_EQ(Dane().Pol[0].rozk[0].wos_Ust.CzasWysw, 4);
    EXPECT_EQ(Dane().Pol[0].rozk[0].wos_Tekst, huge);

    // An item with a short text makes the same edit editable again and hides the note, and typing
    // is stored.
    Select(ActionItem(0, 1));
    EXPECT_FALSE(edit->isReadOnly());
    EXPECT_FALSE(note->isVisibleTo(W_("pc")));
    EXPECT_EQ(edit->text(), QStringLiteral("krótki"));
    edit->setText(QStringLiteral("inny"));
    EXPECT_EQ(Dane().Pol[0].rozk[1].wos_Tekst, QStringLiteral("inny"));

    // The same for a name in an editable list, which does not offer it as an entry either.
    Select(ActionItem(0, 2));
    auto* name = W_<QComboBox>("cb_sv_Nazwa");
    EXPECT_TRUE(name->lineEdit()->isReadOnly());
    EXPECT_TRUE(W_<QLabel>("dlugi_cb_sv_Nazwa")->isVisibleTo(W_("pc")));
    // The long name is not offered as an entry of the list either.
    EXPECT_EQ(name->findText(huge), -1);
    W_<QLineEdit>("e_sv_Wart")->setText(QStringLiteral("5"));
    EXPECT_EQ(Dane().Pol[0].rozk[2].sv_Wart, 5);
    EXPECT_EQ(Dane().Pol[0].rozk[2].sv_Nazwa, huge);
}

TEST_F(PropertyPagesTest, NumericEditsSpinsAndTheWriteAllRule) {
    TWszystkieDane data = EveryType();
    data.Pol[0].war[twIfVar].iv_Wart = 5;
    Load(data);
    Select(ConditionItem(0, twIfVar));
    // Text that does not convert leaves the number but counts as a change.
    for (const char* bad : {"12a", "", "-", "2147483648", "99999999999999999999", "1.5"}) {
        SCOPED_TRACE(bad);
        // Cleared before each text, so Zmod reflects only that text's change.
        Ops().ClearModified();
        W_<QLineEdit>("e_iv_Wart")->setText(QString::fromLatin1(bad));
        EXPECT_EQ(Dane().Pol[0].war[twIfVar].iv_Wart, 5);
        EXPECT_TRUE(Ops().Zmod());
        EXPECT_EQ(W_<QLineEdit>("e_iv_Wart")->text(), bad); // shown until the item is shown again
    }
    // Showing the item again drops the bad text and shows the stored 5.
    Reselect();
    EXPECT_EQ(W_<QLineEdit>("e_iv_Wart")->text(), "5");

    // Write-all: a change of one control stores the others as shown.
    ASSERT_TRUE(Ops().EditCurrentCondition([](TWarunek& w) { w.iv_Por = tpWiekRow; })); // not shown
    W_<QLineEdit>("e_iv_Wart")->setText(QStringLiteral("7"));
    EXPECT_EQ(Dane().Pol[0].war[twIfVar].iv_Wart, 7);
    EXPECT_EQ(Dane().Pol[0].war[twIfVar].iv_Por, tpRow);

    // Spins are limited to their ranges and stored in the field's width.
    struct Case {
        TTypRozkazu typ;
        const char* spin;
        int typed, stored;
    };
    // 70000 is cut to the wait's top of 65535 and -5 to 0. Brightness runs from -100 to 100, so
    // -101 gives -100 and 127 gives 100.
    for (const Case c : {Case{trCzekaj, "se_cz_CzasMS", 70000, 65535}, Case{trCzekaj, "se_cz_CzasMS", -5, 0},
                         Case{trScreenBrightness, "se_sbr_Value", -101, -100},
                         Case{trScreenBrightness, "se_sbr_Value", 127, 100}}) {
        SCOPED_TRACE(c.typed);
        Select(ActionItem(0, c.typ));
        W_<QSpinBox>(c.spin)->setValue(c.typed);
        const TRozkaz& r = Dane().Pol[0].rozk[c.typ];
        EXPECT_EQ(c.typ == trCzekaj ? int(r.cz_CzasMS) : int(r.sbr_Value), c.stored);
    }
    Select(CommandItem(tkInterval));
    W_<QSpinBox>("se_k_int_Czas")->setValue(70000);
    EXPECT_EQ(Dane().Pol[tkInterval].kl.int_CzasS, 65535);
    // The interval spin's lowest value is 1, so -3 stores 1.
    W_<QSpinBox>("se_k_int_Czas")->setValue(-3);
    EXPECT_EQ(Dane().Pol[tkInterval].kl.int_CzasS, 1);
    // Changing only the brightness mode stores it at once.
    Select(ActionItem(0, trScreenBrightness));
    // Only the mode list changes here, and that alone must store it.
    W_<QComboBox>("cb_sbr_ValueAbs")->setCurrentIndex(1);
    EXPECT_TRUE(Dane().Pol[0].rozk[trScreenBrightness].sbr_ValueAbs);
}

// A numeric edit holding text that is not a number is marked and says which number stays; the
// mark goes when the text converts again or the item is shown again. Every numeric edit of the pages.
TEST_F(PropertyPagesTest, ANumericEditSaysWhenItsTextIsNotANumber) {
    TWszystkieDane data = EveryType();
    data.Pol[tkUserIdle].kl.i_CzasS = 30;
    data.Pol[0].war[twIfVar].iv_Wart = 5;
    data.Pol[0].rozk[trMouse].m_Mouse = mrMove;
    data.Pol[0].rozk[trMouse].m_pt = {-12, 40};
    data.Pol[0].rozk[trMouse].m_wheel = 120;
    data.Pol[0].rozk[trSetVar].sv_Wart = 7;
    Load(data);
    struct Case {
        TNodeData item;
        const char* edit;
        const char* field;
        const char* stored;
    };
    for (const Case& c : {Case{CommandItem(tkUserIdle), "e_kl_i_CzasS", "i_CzasS", "30"},
                          Case{ConditionItem(0, twIfVar), "e_iv_Wart", "iv_Wart", "5"},
                          Case{ActionItem(0, trMouse), "e_rMouse_X", "m_pt.x", "-12"},
                          Case{ActionItem(0, trMouse), "e_rMouse_Y", "m_pt.y", "40"},
                          Case{ActionItem(0, trMouse), "e_rMouse_Wheel", "m_wheel", "120"},
                          Case{ActionItem(0, trSetVar), "e_sv_Wart", "sv_Wart", "7"}}) {
        SCOPED_TRACE(c.edit);
        Select(c.item);
        auto* edit = W_<QLineEdit>(c.edit);
        // Each numeric edit has its note named "liczba_" followed by the edit's name.
        auto* note = form->findChild<QLabel*>(QStringLiteral("liczba_") + QString::fromLatin1(c.edit));
        ASSERT_NE(note, nullptr);
        QWidget* page = edit->parentWidget();
        auto letters = [edit] {
            // Polishing first makes the palette reflect any style sheet before its text colour is
            // read.
            edit->ensurePolished();
            return edit->palette().color(QPalette::Text);
        };
        const QColor normal = letters();
        EXPECT_FALSE(note->isVisibleTo(page));
        const QString text = QString::fromLatin1(c.stored);
        // "<number>a" is not a number: the number stays, and the note says which.
        edit->setText(text + QStringLiteral("a"));
        EXPECT_EQ(StoredValue(Ops(), c.field), text);
        EXPECT_TRUE(note->isVisibleTo(page));
        EXPECT_EQ(note->text(), QStringLiteral("To nie jest liczba; zostaje %1.").arg(text));
        EXPECT_NE(letters(), normal); // the edit itself is marked
        // Activating the layout gives the widgets geometry even though the form was never shown.
        page->layout()->activate();
        EXPECT_GE(note->geometry().top(), edit->geometry().bottom()); // beneath its edit
        // A number again: no mark, the new number is stored.
        edit->setText(QStringLiteral("9"));
        EXPECT_EQ(StoredValue(Ops(), c.field), "9");
        EXPECT_FALSE(note->isVisibleTo(page));
        EXPECT_EQ(letters(), normal);
        // Bad text left behind is dropped, with its mark, when the item is shown again.
        edit->setText(QStringLiteral("zzz"));
        // The note names 9, the number stored by the previous step, not the 30 that was loaded.
        EXPECT_EQ(note->text(), QStringLiteral("To nie jest liczba; zostaje 9."));
        Reselect();
        EXPECT_EQ(edit->text(), "9");
        EXPECT_FALSE(note->isVisibleTo(page));
        EXPECT_EQ(letters(), normal);
    }
}

TEST_F(PropertyPagesTest, NameAndDriveLists) {
    TWszystkieDane data = EveryType();
    auto proc = [](const char* name) {
        TPolecenie p = zk::model::NewCommand(tkProc);
        p.kl.p_Nazwa = QString::fromUtf8(name);
        return p;
    };
    // Appended after EveryType's commands. An empty name and a repeated "zrzut" test that the
    // procedure list keeps every name as it stands.
    data.Pol << proc("zrzut") << proc("") << proc("zrzut") << proc("Ąbc");
    auto var = [](const char* name) {
        TWarunek w = zk::model::NewCondition(twIfVar);
        w.iv_Nazwa = QString::fromUtf8(name);
        return w;
    };
    auto set = [](const char* name) {
        TRozkaz r = zk::model::NewAction(trSetVar);
        r.sv_Nazwa = QString::fromUtf8(name);
        return r;
    };
    // Conditions name "licznik", "żółw" and " Drugi "; actions name "Licznik" and "ŻÓŁW". Each is
    // a duplicate of an earlier name in another case or with blanks.
    TPolecenie vars = zk::model::NewCommand(tkKey);
    vars.rozk = {set("Licznik"), set("ŻÓŁW")};
    vars.war = {var("licznik"), var("żółw"), var(" Drugi ")};
    data.Pol << vars;
    data.Pol[0].war[twIfVar].iv_Nazwa = QStringLiteral("drugi");
    Load(data);

    Select(ActionItem(0, trProc));
    QStringList procs;
    for (int i = 0; i < W_<QComboBox>("cb_p_Nazwa")->count(); ++i)
        procs << W_<QComboBox>("cb_p_Nazwa")->itemText(i);
    // The Procedure command of EveryType has an empty name too.
    EXPECT_EQ(procs, QStringList({"", "zrzut", "", "zrzut", "Ąbc"}));

    Select(ConditionItem(0, twIfVar));
    auto* names = W_<QComboBox>("cb_iv_Nazwa");
    QStringList vs;
    for (int i = 0; i < names->count(); ++i)
        vs << names->itemText(i);
    // Command order; within a command conditions first; each name once, whatever its case and the
    // blanks at its ends.
    EXPECT_EQ(vs, QStringList({"drugi", "", "licznik", "żółw"}));
    EXPECT_EQ(names->currentText(), "drugi");

    // Drives: 26 letters, none of them a CD drive here; any other character but 0 (a new action)
    // is an item of its own, given back as it is.
    struct Case {
        QChar letter;
        int index;
        QChar stored;
    };
    // A null character selects A:, index 0. Lower-case 'd' selects D: at index 3 and gives back
    // 'D'. '?', 'ż' and '1' get a 27th item at index 26.
    for (const Case c : {Case{QChar(0), 0, u'A'}, Case{u'd', 3, u'D'}, Case{u'Z', 25, u'Z'},
                         Case{u'?', 26, u'?'}, Case{u'ż', 26, u'ż'}, Case{u'1', 26, u'1'}}) {
        QComboBox combo;
        PropertyPages::FillDriveList(&combo, c.letter);
        ASSERT_EQ(combo.count(), c.index < 26 ? 26 : 27);
        EXPECT_EQ(combo.itemText(2), "C:");
        EXPECT_EQ(combo.currentIndex(), c.index) << int(c.letter.unicode());
        EXPECT_EQ(combo.currentText(), QString(c.stored) + QStringLiteral(":"));
        EXPECT_EQ(PropertyPages::DriveFromList(&combo), c.stored);
        // Picking a drive stores that drive.
        combo.setCurrentIndex(4);
        EXPECT_EQ(PropertyPages::DriveFromList(&combo), QChar(u'E'));
    }
    // An empty list gives back 'A'.
    QComboBox empty;
    EXPECT_EQ(PropertyPages::DriveFromList(&empty), QChar(u'A'));
    // A new CD action shows A: and stores 'A' with its first change.
    Select(ActionItem(0, trCD));
    EXPECT_EQ(W_<QComboBox>("cb_cd_Dysk")->currentText(), "A:");
    // The new action's drive stays null until a change stores the page.
    EXPECT_TRUE(Dane().Pol[0].rozk[trCD].cd_Dysk.isNull());
    W_<QComboBox>("cb_cd_Open")->setCurrentIndex(cdcToggle);
    EXPECT_EQ(Dane().Pol[0].rozk[trCD].cd_Dysk, QChar(u'A'));
}

TEST_F(PropertyPagesTest, BrowsePlacementAndColourButtons) {
    TWszystkieDane data = EveryType();
    data.Pol[0].rozk[trWriteOnScreen].wos_KolorTla = TColor(0xFF00000F); // a system colour
    data.Pol[0].rozk[trWriteOnScreen].wos_KolorLiter = 0x123456;         // a custom one
    Load(data);

    Select(ActionItem(0, trRun));
    W_<QLineEdit>("e_r_Run")->setText(QStringLiteral("/opt/stare"));
    // Cancelled, so the path typed before stays.
    d.file = std::nullopt; // cancelled: nothing changes
    W_<QPushButton>("bb_r_Przegl")->click();
    EXPECT_EQ(Dane().Pol[0].rozk[trRun].r_Path, "/opt/stare");
    d.file = QStringLiteral("/usr/bin/nowy program");
    W_<QPushButton>("bb_r_Przegl")->click();
    EXPECT_EQ(Dane().Pol[0].rozk[trRun].r_Path, "/usr/bin/nowy program");
    ASSERT_EQ(d.fileRequests.size(), 2u);
    EXPECT_EQ(d.fileRequests[0], std::make_pair(FileKind::Program, QStringLiteral("/opt/stare")));
    Select(ActionItem(0, trShowWindow));
    // The picture browse asks for FileKind::Picture and stores the same scripted answer.
    W_<QPushButton>("bb_sw_Przegl")->click();
    EXPECT_EQ(d.fileRequests.back().first, FileKind::Picture);
    EXPECT_EQ(Dane().Pol[0].rozk[trShowWindow].sw_Path, "/usr/bin/nowy program");

    // Placement: transparency allowed on the pages; the text follows; cancel changes nothing.
    TUstOkienka ust;
    ust.pozH = uhRight;
    ust.pozV = uvBottom;
    ust.margines = {10, 20};
    ust.CzasWysw = 5;
    ust.Transparent = true;
    // Cleared before the cancelled placement, so Zmod shows that cancelling changed nothing.
    Ops().ClearModified();
    d.placement = std::nullopt;
    W_<QPushButton>("bb_sw_ZmienUst")->click();
    EXPECT_FALSE(Ops().Zmod());
    d.placement = ust;
    W_<QPushButton>("bb_sw_ZmienUst")->click();
    EXPECT_EQ(Dane().Pol[0].rozk[trShowWindow].sw_Ust, ust);
    EXPECT_TRUE(Ops().Zmod());
    EXPECT_EQ(W_<QLabel>("l_sw_ObrUst")->text(), zk::model::TekstUstOkienka(ust));
    // Both requests came from a page, and both allowed transparency.
    EXPECT_EQ(d.placementTransparency, std::vector<bool>({true, true}));

    // Colours: system and custom colours survive a show and a store; the dialog adds a colour.
    Select(ActionItem(0, trWriteOnScreen));
    // Editing the text stores every control, so the system and custom colours must come back
    // unchanged from their boxes.
    W_<QLineEdit>("e_wos_Tekst")->setText(QStringLiteral("x"));
    EXPECT_EQ(Dane().Pol[0].rozk[trWriteOnScreen].wos_KolorTla, TColor(0xFF00000F));
    EXPECT_EQ(Dane().Pol[0].rozk[trWriteOnScreen].wos_KolorLiter, 0x123456);
    auto* liter = W_<TColorBox>("cb_wos_KolorLiter");
    d.color = std::nullopt;
    // The last entry asks ChooseColor. With no answer the box keeps 0x123456; with 0x00ABCDEF
    // scripted, that colour is stored and shown after a reselect.
    liter->setCurrentIndex(liter->count() - 1);
    emit liter->activated(liter->count() - 1);
    EXPECT_EQ(liter->Color(), 0x123456);
    d.color = 0x00ABCDEF;
    liter->setCurrentIndex(liter->count() - 1);
    emit liter->activated(liter->count() - 1);
    EXPECT_EQ(Dane().Pol[0].rozk[trWriteOnScreen].wos_KolorLiter, 0x00ABCDEF);
    Reselect();
    EXPECT_EQ(liter->Color(), 0x00ABCDEF);
    EXPECT_EQ(W_<TColorBox>("cb_wos_KolorTla")->Color(), TColor(0xFF00000F));
}

TEST_F(PropertyPagesTest, BadInputIsStoredAsTypedOrLeftAlone) {
    Load(EveryType());
    Select(ActionItem(0, trSetClprText));
    // 200000 Polish letters followed by an emoji, control characters and CR LF.
    const QString huge = QString(200000, u'ż') + QStringLiteral("\U0001F600\x01\x1F\r\n");
    W_<QLineEdit>("e_r_sct_Tekst")->setText(huge);
    // A line edit keeps its own maximum length; what it holds is what is stored.
    EXPECT_EQ(Dane().Pol[0].rozk[trSetClprText].sct_Tekst, W_<QLineEdit>("e_r_sct_Tekst")->text());
    EXPECT_FALSE(Dane().Pol[0].rozk[trSetClprText].sct_Tekst.isEmpty());
    // The file takes it as the data file does (no crash, unmappable characters become "?").
    EXPECT_FALSE(zk::datafile::DataFileBytes(Dane()).isEmpty());
    Select(ActionItem(0, trSetVar));
    // 2^32 is beyond the 32-bit range, so the field keeps its 0.
    W_<QLineEdit>("e_sv_Wart")->setText(QStringLiteral("4294967296"));
    EXPECT_EQ(Dane().Pol[0].rozk[trSetVar].sv_Wart, 0);
    // Letters outside Windows-1250, a tab and a bell are stored as typed.
    W_<QComboBox>("cb_sv_Nazwa")->setEditText(QStringLiteral("ĀĒĪ\t\x07"));
    EXPECT_EQ(Dane().Pol[0].rozk[trSetVar].sv_Nazwa, QStringLiteral("ĀĒĪ\t\x07"));
}

TEST_F(PropertyPagesTest, ConfigurationTab) {
    TWszystkieDane data;
    data.konf.ok_Pokazuj = true;
    data.konf.ok_Ust.CzasWysw = 3;
    Load(data);
    auto* pok = W_<QCheckBox>("cb_konfOk_Pok");
    EXPECT_TRUE(pok->isChecked());
    EXPECT_TRUE(W_("bb_KonfOk_Zmien")->isEnabled());
    EXPECT_EQ(W_<QLabel>("l_KonfOk_Poz")->text(), zk::model::TekstUstOkienka(data.konf.ok_Ust));
    EXPECT_FALSE(Ops().Zmod());
    // The save button stays disabled until something is modified.
    EXPECT_FALSE(W_("bbKonf_Zapisz")->isEnabled());

    // Unticking disables the placement button and its description and empties the placement text.
    pok->click(); // off
    EXPECT_FALSE(Dane().konf.ok_Pokazuj);
    EXPECT_TRUE(Ops().Zmod());
    EXPECT_TRUE(W_("bbKonf_Zapisz")->isEnabled());
    EXPECT_FALSE(W_("bb_KonfOk_Zmien")->isEnabled());
    EXPECT_FALSE(W_("l_KonfOk_Poz_Opis")->isEnabled());
    EXPECT_TRUE(W_<QLabel>("l_KonfOk_Poz")->text().isEmpty());
    pok->click(); // on again

    TUstOkienka ust;
    ust.pozH = uhCenter;
    ust.Transparent = true; // the dialog shows and returns it even when it cannot change it
    d.placement = ust;
    W_<QPushButton>("bb_KonfOk_Zmien")->click();
    EXPECT_EQ(Dane().konf.ok_Ust, ust);
    // The configuration tab asks with transparency not allowed.
    EXPECT_EQ(d.placementTransparency, std::vector<bool>({false}));
    EXPECT_EQ(W_<QLabel>("l_KonfOk_Poz")->text(), zk::model::TekstUstOkienka(ust));

    Ops().ClearModified();
    d.password = std::nullopt; // cancelled
    W_<QPushButton>("bbKonf_Haslo")->click();
    EXPECT_FALSE(Ops().Zmod());
    // AskPassword's answer is stored as given; "9E9D9C" is ToInvertedHex of "abc".
    d.password = QStringLiteral("9E9D9C");
    W_<QPushButton>("bbKonf_Haslo")->click();
    EXPECT_EQ(Dane().konf.pwd_Pwd, "9E9D9C");
    EXPECT_TRUE(Ops().Zmod());
    // The cancelled request counts too.
    EXPECT_EQ(d.passwordRequests, 2);

    // A file loaded later is shown, without counting as a change.
    TWszystkieDane other;
    // Loading shows the empty configuration and does not set Zmod.
    Load(other);
    EXPECT_FALSE(pok->isChecked());
    EXPECT_FALSE(Ops().Zmod());
}

TEST_F(PropertyPagesTest, EventDescriptionFollowsTheChoiceAndDialogFoldersAreProperties) {
    Load(EveryType());
    Select(CommandItem(tkEvent));
    for (int e : {teScreenSaver_Off, teCompBlock, teInit}) {
        // For each event the index is stored and the description label takes OpisyTypEventu at
        // that index.
        W_<QComboBox>("cb_e_Zdarzenie")->setCurrentIndex(e);
        EXPECT_EQ(Dane().Pol[tkEvent].kl.e_TypEventu, e);
        EXPECT_EQ(W_<QLabel>("l_e_ZdarzenieOpis")->text(), zk::model::OpisyTypEventu[e]);
    }
    // The storage keeps the dialogs' folders through these named objects' properties.
    for (const char* name : {"od", "odPict"}) {
        QObject* dialog = form->findChild<QObject*>(QString::fromLatin1(name));
        ASSERT_NE(dialog, nullptr) << name;
        ASSERT_TRUE(dialog->setProperty("InitialDir", QStringLiteral("/srv/programy")));
        EXPECT_EQ(dialog->property("InitialDir").toString(), "/srv/programy");
    }
}

TEST_F(PropertyPagesTest, KeyButtonsStoreTheCapturedKey) {
    Load(EveryType());
    struct Case {
        TNodeData item;
        const char* button;
        const char* text;
    };
    const TKey f5{0x174, 63}; // the low byte names the key
    const Case cases[] = {
        {CommandItem(tkKey), "I_Key_Zmien", "l_Key_Wart"},
        {ConditionItem(0, twIfKeyDown), "bb_ikd_Zmien", "l_ikd_Wart"},
        {ActionItem(0, trMapKey), "R_MapKey_Zmien", "R_MapKey_Wart"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        Select(c.item);
        EXPECT_TRUE(W_(c.button)->isEnabled());
        Ops().ClearModified();
        // A copy, so a cancelled capture can be checked to leave every field as it was.
        const TWszystkieDane before = Dane();
        d.key = std::nullopt; // cancelled
        W_<QPushButton>(c.button)->click();
        EXPECT_EQ(Dane(), before);
        EXPECT_FALSE(Ops().Zmod());
        d.key = f5;
        W_<QPushButton>(c.button)->click();
        EXPECT_TRUE(Ops().Zmod());
        EXPECT_FALSE(W_<QLabel>(c.text)->text().isEmpty());
    }
    // The command keeps the whole key, and its label uses TekstKlawisza with false, while the
    // condition's uses true.
    EXPECT_EQ(Dane().Pol[tkKey].kl.k_Key, f5);
    EXPECT_EQ(W_<QLabel>("l_Key_Wart")->text(), zk::model::TekstKlawisza(f5, false));
    EXPECT_EQ(Dane().Pol[0].war[twIfKeyDown].ikd_Key, f5);
    EXPECT_EQ(W_<QLabel>("l_ikd_Wart")->text(), zk::model::TekstKlawisza(f5, true));
    EXPECT_EQ(Dane().Pol[0].rozk[trMapKey].k_vkCode, 0x174u); // the code only
    // The label names the low byte of 0x174, which is 0x74.
    EXPECT_EQ(W_<QLabel>("R_MapKey_Wart")->text(), zk::model::TekstKodu(0x74));
    // Two clicks for each of the three buttons.
    EXPECT_EQ(d.keyRequests, 6);
}

TEST_F(PropertyPagesTest, TheMacroActionRecordsIntoTheSelectedCommand) {
    TWszystkieDane data = EveryType();
    Load(data);
    auto* aMakroKey = form->Action(UiAction::aMakroKey);
    Select(CommandItem(tkKoment));
    // The action is off on a Comment command and on when a condition of command 0 is current.
    EXPECT_FALSE(aMakroKey->isEnabled()); // not on a Comment command
    Select(ConditionItem(0, 0));
    EXPECT_TRUE(aMakroKey->isEnabled());
    EXPECT_TRUE(W_("tbMakra")->isEnabled());
    d.macro = std::nullopt; // cancelled: nothing, not even a rebuild
    aMakroKey->trigger();
    EXPECT_EQ(Dane(), data);
    EXPECT_FALSE(Ops().Zmod());
    // Two recorded keys add two actions at the end of command 0's actions: the first becomes a
    // MapSysKey action, and the last carries code 0x41.
    d.macro = TKeyCopyDataTab{{TKey{0xA0, 42}, 0, true}, {TKey{0x41, 30}, 0, true}};
    aMakroKey->trigger();
    const TRozkazy& r = Dane().Pol[0].rozk;
    ASSERT_EQ(r.size(), data.Pol[0].rozk.size() + 2);
    EXPECT_EQ(r[r.size() - 2].typ, trMapSysKey);
    EXPECT_EQ(r.last().k_vkCode, 0x41u);
    // After recording, the command itself becomes current, and the data counts as modified.
    EXPECT_EQ(Ops().Current(), CommandItem(0));
    EXPECT_TRUE(Ops().Zmod());
}

TEST_F(PropertyPagesTest, AnEditedFieldReachesTheFileAsZorvdatShowsIt) {
    TWszystkieDane data;
    TPolecenie p = zk::model::NewCommand(tkKey);
    p.rozk = {zk::model::NewAction(trRun)};
    data.Pol = {p};
    Load(data);
    form->show();
    Select(ActionItem(0, 0));
    // keyClicks types the path key by key, as a user would.
    QTest::keyClicks(W_<QLineEdit>("e_r_Run"), QStringLiteral("/opt/gry/pasjans -x"));
    auto* save = form->findChild<QWidget*>(QStringLiteral("tb_aZapisz"));
    ASSERT_NE(save, nullptr);
    QTest::mouseClick(save, Qt::LeftButton);
    EXPECT_FALSE(Ops().Zmod());

    QProcess zorvdat;
    // The save is read back by the separately built zorvdat tool with "show". It must finish
    // within 30 seconds with exit code 0 and list the Run action with its path.
    zorvdat.start(QStringLiteral(ZK_BINARY_DIR "/tools/zorvdat/zorvdat"),
                  {QStringLiteral("show"), dir.path() + QStringLiteral("/zorv.dat")});
    ASSERT_TRUE(zorvdat.waitForFinished(30000));
    EXPECT_EQ(zorvdat.exitCode(), 0);
    const QString shown = QString::fromUtf8(zorvdat.readAllStandardOutput());
    EXPECT_TRUE(shown.contains(QStringLiteral("Run [/opt/gry/pasjans -x]"))) << shown.toStdString();
}

} // namespace
