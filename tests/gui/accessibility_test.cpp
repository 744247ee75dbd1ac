// The program with a screen reader and with the keyboard alone: every control a user can reach has
// a name that QAccessible reports, Tab goes through every page and dialog as the eye reads it, the
// underlined letters of one window never clash, the tree's rows tell their whole line and kind, F6
// moves between the tree and the page, and the keyboard opens the tree's pop-up menu at the row.

#include "gui_support.h"

#include "../editor/every_item.h"
#include "../editor/scripted_questions.h"
#include "daemon/zorv_id.h"
#include "dialogs/key_form.h"
#include "dialogs/kopie_form.h"
#include "dialogs/porownanie_form.h"
#include "dialogs/pwd_form.h"
#include "dialogs/typ_sel_form.h"
#include "dialogs/ust_okienka_form.h"
#include "editor/main_form.h"
#include "editor/operations.h"
#include "editor/pages/property_panel.h"
#include "editor/problems_check.h"
#include "editor/tree_model.h"
#include "editor/tree_view.h"
#include "formstate/skala_formy_edit_form.h"
#include "model/catalogs.h"
#include "model/rules.h"
#include "widgets/qx_label.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTabWidget>

#include <algorithm>
#include <map>
#include <memory>
#include <set>

using namespace zk::editor;
using namespace zk::guitest;
using zk::editor::test::EveryItem;
using zk::editor::test::EveryType;
using zk::editor::test::ScriptedQuestions;

namespace {


QString Describe(const QWidget* w) {
    const QString name = w->objectName().isEmpty() ? QStringLiteral("(no name)") : w->objectName();
    return QString::fromLatin1(w->metaObject()->className()) + QLatin1Char(' ') + name;
}

// A piece of a compound control (the edit of a combo or spin box): the compound speaks for it.
bool InsideCompound(const QWidget* w, const QWidget* root) {
    for (const QWidget* p = w->parentWidget(); p && p != root; p = p->parentWidget())
        if (qobject_cast<const QComboBox*>(p) || qobject_cast<const QAbstractSpinBox*>(p))
            return true;
    return false;
}

// A control the user can reach: by Tab, or, for a button, by a click.
bool Reachable(const QWidget* w, const QWidget* root) {
    return w->isVisible() && !InsideCompound(w, root) &&
           ((w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus || qobject_cast<const QAbstractButton*>(w));
}

// Where Tab stops, by the rules QWidget::focusNextPrevChild follows.
bool TabStop(const QWidget* w, const QWidget* root) {
    return w->isVisible() && w->isEnabled() && !w->focusProxy() && !InsideCompound(w, root) &&
           (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
}

// What a screen reader says a control is: its accessible name, or, where the platform leaves the
// name to the control's value (a combo box on Unix), the name of the label that labels it.
QString SpokenName(QWidget* w) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
    if (!a)
        return {};
    QString name = a->text(QAccessible::Name);
    for (const auto& [label, relation] : a->relations(QAccessible::Label))
        if (name.trimmed().isEmpty() && label && label->object() != w)
            name = label->text(QAccessible::Name);
    return name;
}

// Reading order of two widgets: compared by the two different children of their nearest common
// ancestor, so that the controls of a group or panel stay together and the groups themselves are
// read top to bottom, left to right. Two widgets whose vertical extents overlap by at least half
// of the lower one's height stand in one row.
bool ReadBefore(const QWidget* a, const QWidget* b) {
    auto path = [](const QWidget* w) {
        std::vector<const QWidget*> p;
        for (; w; w = w->parentWidget())
            p.insert(p.begin(), w);
        return p;
    };
    const auto pa = path(a), pb = path(b);
    std::size_t i = 0;
    while (i < pa.size() && i < pb.size() && pa[i] == pb[i])
        ++i;
    if (i == pa.size() || i == pb.size())
        return i == pa.size(); // an ancestor is read before what it holds
    const QRect ra = pa[i]->geometry(), rb = pb[i]->geometry();
    const int overlap = std::min(ra.bottom(), rb.bottom()) - std::max(ra.top(), rb.top()) + 1;
    if (overlap * 2 >= std::min(ra.height(), rb.height()))
        return ra.left() < rb.left();
    return ra.top() < rb.top();
}

// Shows every page of the property panel, the three tabs and every dialog as a user sees them, and
// calls `check` with the scene's name and the widget that holds it.
void ForEachScene(const std::function<void(const QString&, QWidget*)>& check) {
    QTemporaryDir dir;
    ScriptedQuestions q;
    TMainForm form({&q}, zk::daemon::TZorvID{zk::daemon::ZorvIdMagic, 0, dir.path() + "/zorv.exe"});
    TWszystkieDane data = EveryType();
    data.konf.ok_Pokazuj = true; // the placement button of the configuration tab is enabled
    form.Ops().Load(data);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.ProblemCheck()->Flush(); // the analysis that runs beside the window, done now
    auto* pcMain = form.findChild<QTabWidget*>(QStringLiteral("pcMain"));
    ASSERT_NE(pcMain, nullptr);
    for (int tab : {0, 2}) {
        pcMain->setCurrentIndex(tab);
        check(pcMain->tabText(tab), pcMain->widget(tab));
    }
    pcMain->setCurrentIndex(1);
    form.Ops().SelectNode(std::nullopt);
    check(pcMain->tabText(1), pcMain->widget(1));
    std::set<int> pages;
    for (const TNodeData item : EveryItem(data)) {
        form.Ops().SelectNode(item);
        const int page = form.Ops().CurrentPageIndex();
        if (pages.insert(page).second)
            check(QStringLiteral("strona %1").arg(page), form.Panel()->Page(page));
    }
    EXPECT_EQ(pages.size(), zk::editor::pages::PageTable().size() - 1); // all but the empty one

    auto dialog = [&](const QString& name, QWidget& d) {
        d.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
        check(name, &d);
        d.hide();
    };
    TTypSelForm typSel(&form);
    typSel.Ustaw(zk::model::NazwyTypKlawisza.toList(), zk::model::OpisyTypKlawisza.toList(), tkKey);
    dialog(QStringLiteral("TTypSelForm"), typSel);
    TUstOkienkaForm ust(&form);
    ust.Ustaw(TUstOkienka{});
    dialog(QStringLiteral("TUstOkienkaForm"), ust);
    TPwdForm pwd(&form);
    dialog(QStringLiteral("TPwdForm"), pwd);
    for (bool single : {true, false}) {
        TKeyForm keys(&form);
        keys.UstawTyp(single);
        keys.DodajKlawisz(TKeyCopyData{{65, 30}, 0, true});
        keys.DodajKlawisz(TKeyCopyData{{65, 30}, 128, false});
        dialog(single ? QStringLiteral("TKeyForm (klawisz)") : QStringLiteral("TKeyForm (makro)"), keys);
    }
    TKopieForm kopie(dir.path() + "/zorv.dat", &form);
    dialog(QStringLiteral("TKopieForm"), kopie);
    TPorownanieForm porownanie(QStringLiteral("Key\nDelay"), QStringLiteral("Key\nRun"), &form);
    dialog(QStringLiteral("TPorownanieForm"), porownanie);
    zk::formstate::TSkalaFormyEditForm skala(&form);
    skala.Ustaw(nullptr);
    dialog(QStringLiteral("TSkalaFormyEditForm"), skala);
}

class AccessibilityTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsureApp(); }
};

TEST_F(AccessibilityTest, EveryReachableControlHasAName) {
    int scenes = 0, controls = 0;
    ForEachScene([&](const QString& scene, QWidget* root) {
        ++scenes;
        QStringList unnamed;
        for (QWidget* w : root->findChildren<QWidget*>()) {
            if (!Reachable(w, root))
                continue;
            ++controls;
            if (SpokenName(w).trimmed().isEmpty())
                unnamed << Describe(w);
        }
        EXPECT_TRUE(unnamed.isEmpty()) << scene.toStdString() << ": " << unnamed.join(", ").toStdString();
    });
    EXPECT_EQ(scenes, 3 + 31 + 8);
    EXPECT_GT(controls, 100);
}

TEST_F(AccessibilityTest, TabGoesThroughEveryPageAndDialogAsItReads) {
    ForEachScene([&](const QString& scene, QWidget* root) {
        SCOPED_TRACE(scene.toStdString());
        std::vector<QWidget*> chain;
        int guard = 0;
        for (QWidget* w = root->nextInFocusChain(); w && w != root && guard < 100000;
             w = w->nextInFocusChain(), ++guard)
            if (root->isAncestorOf(w) && TabStop(w, root))
                chain.push_back(w);
        ASSERT_LT(guard, 100000) << "the focus chain does not come back";
        // Each stop once, and every stop of the scene on the way.
        const std::set<QWidget*> reached(chain.begin(), chain.end());
        EXPECT_EQ(reached.size(), chain.size());
        for (QWidget* w : root->findChildren<QWidget*>()) {
            if (TabStop(w, root)) {
                EXPECT_TRUE(reached.count(w)) << Describe(w).toStdString() << " is not reached by Tab";
            }
        }
        for (std::size_t i = 1; i < chain.size(); ++i)
            EXPECT_TRUE(ReadBefore(chain[i - 1], chain[i]))
                << Describe(chain[i - 1]).toStdString() << " comes before " << Describe(chain[i]).toStdString()
                << " but is read after it";
    });
}

TEST_F(AccessibilityTest, UnderlinedLettersNeverClashAndAlwaysLead) {
    int marked = 0;
    ForEachScene([&](const QString& scene, QWidget* root) {
        SCOPED_TRACE(scene.toStdString());
        // A mnemonic works in its whole window while its widget is visible.
        std::map<QString, QStringList> byKey;
        for (QWidget* w : root->window()->findChildren<QWidget*>()) {
            if (!w->isVisible())
                continue;
            QString text;
            if (auto* l = qobject_cast<QLabel*>(w)) {
                const bool marks = !QKeySequence::mnemonic(l->text()).isEmpty();
                // Without a buddy a label shows the "&" itself.
                EXPECT_TRUE(!marks || l->buddy()) << Describe(l).toStdString() << " shows its & mark";
                if (l->buddy()) {
                    text = l->text();
                    if (marks) {
                        EXPECT_TRUE(l->buddy()->focusPolicy() & Qt::TabFocus)
                            << Describe(l).toStdString() << " leads to " << Describe(l->buddy()).toStdString()
                            << ", which takes no focus";
                    }
                }
            } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
                text = b->text();
            } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
                text = g->title();
            }
            const QKeySequence key = QKeySequence::mnemonic(text);
            if (!key.isEmpty()) {
                byKey[key.toString()] << Describe(w);
                if (root->isAncestorOf(w))
                    ++marked;
            }
        }
        for (const auto& [key, owners] : byKey)
            EXPECT_EQ(owners.size(), 1) << key.toStdString() << ": " << owners.join(", ").toStdString();
    });
    EXPECT_GT(marked, 60);
}

// What a screen reader hears of each row: the painted line (type name, summary in brackets) and
// its kind, read from the data whenever asked.
TEST_F(AccessibilityTest, TheTreeTellsEachRowsWholeLineAndKind) {
    QTemporaryDir dir;
    ScriptedQuestions q;
    TMainForm form({&q}, zk::daemon::TZorvID{zk::daemon::ZorvIdMagic, 0, dir.path() + "/zorv.exe"});
    TWszystkieDane data;
    TPolecenie p = zk::model::NewCommand(tkKey);
    p.kl.k_Key = TKey{112, 59};
    p.rozk.clear();
    TWarunek w = zk::model::NewCondition(twIfVar);
    w.iv_Nazwa = QStringLiteral("licznik");
    w.iv_Por = tpMnRow;
    w.iv_Wart = 5;
    p.war.append(w);
    TRozkaz r = zk::model::NewAction(trMouse);
    r.m_Mouse = mrWheel;
    r.m_wheel = -120;
    p.rozk.append(r);
    data.Pol.append(p);
    form.Ops().Load(data);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.ProblemCheck()->Flush(); // the analysis that runs beside the window, done now

    QAccessibleInterface* tree = QAccessible::queryAccessibleInterface(form.Tree());
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->role(), QAccessible::Tree);
    EXPECT_EQ(tree->text(QAccessible::Name), "Polecenia");
    auto rows = [&] {
        std::vector<std::pair<QString, QString>> seen;
        for (int i = 0; i < tree->childCount(); ++i) {
            QAccessibleInterface* cell = tree->child(i);
            if (cell && cell->role() == QAccessible::TreeItem)
                seen.emplace_back(cell->text(QAccessible::Name), cell->text(QAccessible::Description));
        }
        return seen;
    };
    using Row = std::pair<QString, QString>;
    // The variable the condition tests is set by nothing: its row says so after its kind.
    EXPECT_EQ(rows(), (std::vector<Row>{{"Key [F1 (112, 59), {gdyKompZabl: nie działa}]", "Polecenie"},
                                        {"IfVar ['licznik' <= 5]", "Warunek, ostrzeżenie"},
                                        {"Mouse [Whell -> -120]", "Rozkaz"}}));
    // A property change reaches what is said without a rebuild.
    form.Ops().SelectNode(ConditionItem(0, 0));
    ASSERT_TRUE(form.Ops().EditCurrentCondition([](TWarunek& c) { c.iv_Wart = 7; }));
    EXPECT_EQ(rows().at(1), Row("IfVar ['licznik' <= 7]", "Warunek, ostrzeżenie"));
}

// With a larger system font the panel's strips (header, title, info) grow instead of cutting
// their text; at the usual font they keep their fixed heights as the least.
TEST_F(AccessibilityTest, ThePanelsStripsGrowWithALargerFont) {
    const QFont usual = QApplication::font();
    struct Restore {
        QFont font;
        ~Restore() { QApplication::setFont(font); }
    } restore{usual};
    QFont large = usual;
    large.setPointSizeF(usual.pointSizeF() * 2);
    for (const QFont& font : {usual, large}) {
        SCOPED_TRACE(font.pointSizeF());
        QApplication::setFont(font);
        PropertyPanel panel;
        panel.resize(PropertyPanel::kWidth, 600);
        panel.ShowItem(19, QStringLiteral("Event"), Qt::black, zk::model::OpisyTypRozkazu[trProc]);
        panel.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
        auto* header = panel.findChild<QLabel*>(QStringLiteral("Label8"));
        ASSERT_NE(header, nullptr);
        QFont bold = font;
        bold.setBold(true);
        EXPECT_GE(header->height(), std::max(26, QFontMetrics(bold).height()));
        EXPECT_GE(panel.Title()->height(), std::max(18, QFontMetrics(panel.Title()->font()).height()));
        QLabel* info = panel.Info();
        EXPECT_GE(info->height(), info->heightForWidth(info->width()));
        EXPECT_GE(info->parentWidget()->height(), 49);
    }
}

class KeyboardTest : public AccessibilityTest {
protected:
    QTemporaryDir dir;
    ScriptedQuestions q;
    std::unique_ptr<TMainForm> form;

    void SetUp() override {
        form = std::make_unique<TMainForm>(
            Prompts{&q}, zk::daemon::TZorvID{zk::daemon::ZorvIdMagic, 0, dir.path() + "/zorv.exe"});
        TWszystkieDane data;
        for (TTypKlawisza t : {tkKey, tkEvent, tkKoment})
            data.Pol.append(zk::model::NewCommand(t));
        data.Pol[0].rozk.append(zk::model::NewAction(trRun));
        form->Ops().Load(data);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    QWidget* Focus() const { return QApplication::focusWidget(); }
};

// F6 goes from the tree to the first control of the current page and back, from the search field
// to the tree; a page with nothing to set keeps the focus in the tree. The tree's own keys are
// unchanged: Down still moves the selection.
TEST_F(KeyboardTest, F6MovesBetweenTheTreeAndThePage) {
    struct Case {
        TNodeData item;
        const char* first; // the page's first control, null for a page without controls
    };
    for (const Case& c : {Case{ActionItem(0, 1), "e_r_Run"}, Case{CommandItem(1), "cb_e_Zdarzenie"},
                          Case{ActionItem(0, 0), nullptr}, Case{CommandItem(0), "I_Key_Zmien"}}) {
        SCOPED_TRACE(c.first ? c.first : "none");
        form->Ops().SelectNode(c.item);
        form->Tree()->setFocus();
        ASSERT_EQ(Focus(), form->Tree());
        QTest::keyClick(form->Tree(), Qt::Key_F6);
        if (!c.first) {
            EXPECT_EQ(Focus(), form->Tree());
            continue;
        }
        ASSERT_NE(Focus(), nullptr);
        EXPECT_EQ(Focus()->objectName(), c.first);
        EXPECT_EQ(form->Ops().Current(), c.item); // the current item stays
        QTest::keyClick(Focus(), Qt::Key_F6, Qt::ShiftModifier);
        EXPECT_EQ(Focus(), form->Tree());
    }
    form->SearchField()->setFocus();
    QTest::keyClick(form->SearchField(), Qt::Key_F6);
    EXPECT_EQ(Focus(), form->Tree());
    form->Ops().SelectNode(CommandItem(0));
    QTest::keyClick(form->Tree(), Qt::Key_Down);
    EXPECT_EQ(form->Ops().Current(), ActionItem(0, 0));
}

// Shift+F10 and the Menu key open the pop-up menu at the current row, with the row's type name as
// its header, wherever the mouse pointer is; without a current row nothing opens.
TEST_F(KeyboardTest, ShiftF10AndTheMenuKeyOpenThePopUpMenuAtTheRow) {
    auto* pmTree = form->findChild<QMenu*>(QStringLiteral("pmTree"));
    auto* pmNazwa = form->findChild<QAction*>(QStringLiteral("pmNazwa"));
    ASSERT_NE(pmTree, nullptr);
    ASSERT_NE(pmNazwa, nullptr);
    struct Way {
        const char* name;
        std::function<void(CommandTreeView*)> press;
    };
    const Way ways[] = {
        {"Shift+F10", [](CommandTreeView* tv) { QTest::keyClick(tv, Qt::Key_F10, Qt::ShiftModifier); }},
        {"Menu",
         [](CommandTreeView* tv) {
             QContextMenuEvent menu(QContextMenuEvent::Keyboard, QPoint(1, 1), tv->mapToGlobal(QPoint(1, 1)));
             QCoreApplication::sendEvent(tv, &menu);
         }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        form->Ops().SelectNode(CommandItem(1));
        form->Tree()->setFocus();
        way.press(form->Tree());
        ASSERT_TRUE(WaitFor([&] { return pmTree->isVisible(); }));
        EXPECT_EQ(pmNazwa->text(), "Event");
        const QRect row = form->Tree()->visualRect(form->Model()->FindCommandNode(1));
        const QPoint at = form->Tree()->viewport()->mapToGlobal(row.center());
        EXPECT_LE((pmTree->pos() - at).manhattanLength(), 40);
        EXPECT_EQ(form->Ops().Current(), CommandItem(1));
        pmTree->hide();
        EXPECT_FALSE(form->Zmod());
    }
    // Nothing current: no menu.
    QSignalSpy shown(pmTree, &QMenu::aboutToShow);
    form->Ops().SelectNode(std::nullopt);
    form->Tree()->setFocus();
    QTest::keyClick(form->Tree(), Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_FALSE(pmTree->isVisible());
    // The same keys with an item current, queued as a marker: the menu that opens then is the only one.
    QMetaObject::invokeMethod(
        form->Tree(),
        [&] {
            form->Ops().SelectNode(CommandItem(1));
            QTest::keyClick(form->Tree(), Qt::Key_F10, Qt::ShiftModifier);
        },
        Qt::QueuedConnection);
    ASSERT_TRUE(WaitFor([&] { return pmTree->isVisible(); }));
    EXPECT_EQ(shown.count(), 1);
    pmTree->hide();
}

} // namespace
