#include "editor/command_tree_panel.h"

#include "editor/action_icons.h"
#include "editor/drag_drop.h"
#include "editor/tree_model.h"
#include "editor/tree_view.h"

#include <QCursor>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace zk::editor {

namespace {

using enum UiAction;

// The action groups of the tool bar and the pop-up menu, separated by a line.
constexpr std::initializer_list<UiAction> kCommandActions = {aDodajPol, aUsunPol, aPolWGore, aPolWDol,
                                                             aPolZmTyp};
constexpr std::initializer_list<UiAction> kConditionActions = {aDodajWar, aUsunWar, aUsunAllWar, aWarZmTyp};
constexpr std::initializer_list<UiAction> kActionActions = {aDodajRozk, aUsunRozk, aUsunAllRozk,
                                                            aRozkWGore, aRozkWDol, aRozkZmTyp};
constexpr std::initializer_list<UiAction> kHistoryActions = {aCofnij, aPonow};
constexpr std::initializer_list<UiAction> kClipboardActions = {aKopiuj, aWytnij, aWklej, aPowiel};
constexpr std::initializer_list<UiAction> kTransferActions = {aEksport, aImport};

} // namespace

TCommandTreePanel::TCommandTreePanel(EditorOperations& ops, std::function<QAction*(UiAction)> action,
                                     bool macros, QWidget* parent)
    : QWidget(parent), FOps(ops), FAction(std::move(action)) {
    setObjectName(QStringLiteral("PanelTree"));
    setMinimumWidth(kMinWidth);
    // Created in the order of the focus chain: the tool bar, the tree, the search field.
    BuildToolBar(macros);
    BuildTree();
    BuildSearch();
    BuildPopup();

    // The tool bar above the search field above the tree.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ToolBarTV);
    layout->addWidget(eSzukaj);
    layout->addWidget(tv);
    // Tab goes as the eye does: the search field above the tree first.
    QWidget::setTabOrder(eSzukaj, tv);
    UpdateEmptyNote();
}

void TCommandTreePanel::AddActions(QWidget* target, std::initializer_list<UiAction> ids) {
    for (UiAction id : ids)
        target->addAction(FAction(id));
}

void TCommandTreePanel::BuildToolBar(bool macros) {
    ToolBarTV = new QToolBar(this);
    ToolBarTV->setObjectName(QStringLiteral("ToolBarTV"));
    ToolBarTV->setIconSize(QSize(16, 16));
    ToolBarTV->setToolButtonStyle(Qt::ToolButtonIconOnly);
    AddActions(ToolBarTV, kCommandActions);
    pmMakra = new QMenu(this);
    pmMakra->setObjectName(QStringLiteral("pmMakra"));
    pmMakra->addAction(FAction(aMakroKey));
    // An action rather than a bare button, so that it stays in the overflow menu of a narrow bar.
    FMakraAction = new QAction(ActionIcon(14, palette()), QStringLiteral("Makra"), this);
    FMakraAction->setObjectName(QStringLiteral("actMakra"));
    FMakraAction->setEnabled(macros);
    connect(FMakraAction, &QAction::triggered, this, [this] { pmMakra->popup(QCursor::pos()); });
    ToolBarTV->addAction(FMakraAction);
    tbMakra = qobject_cast<QToolButton*>(ToolBarTV->widgetForAction(FMakraAction));
    tbMakra->setObjectName(QStringLiteral("tbMakra"));
    ToolBarTV->addSeparator();
    AddActions(ToolBarTV, kConditionActions);
    ToolBarTV->addSeparator();
    AddActions(ToolBarTV, kActionActions);
    ToolBarTV->addSeparator();
    AddActions(ToolBarTV, kHistoryActions);
    ToolBarTV->addSeparator();
    ToolBarTV->addAction(FAction(aZapisz));
    // The button of a narrow bar that shows the buttons without room, named for a screen reader.
    if (auto* more = ToolBarTV->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button")))
        more->setAccessibleName(QStringLiteral("Pozostałe przyciski"));
    // Give every tool button an object name after its action, so it can be found and clicked.
    for (QAction* a : ToolBarTV->actions())
        if (QWidget* w = ToolBarTV->widgetForAction(a); w && w != tbMakra)
            w->setObjectName(QStringLiteral("tb_") + a->objectName());
}

void TCommandTreePanel::BuildTree() {
    tv = new CommandTreeView(this);
    FModel = new TreeModel(&FOps.Dane(), tv);
    tv->setModel(FModel);
    tv->treeDelegate()->setCurrentNodeFn([this] { return QModelIndex(FOps.BiezNode().node); });
    tv->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(tv->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current, const QModelIndex&) { tvChange(current); });
    connect(tv, &QTreeView::expanded, this, &TCommandTreePanel::tvExpanded);
    connect(tv, &QTreeView::collapsed, this, &TCommandTreePanel::tvCollapsed);
    connect(tv, &QWidget::customContextMenuRequested, this, &TCommandTreePanel::pmTreePopup);
    connect(tv, &CommandTreeView::itemDropped, this, [this](const QModelIndex& target, bool copy) {
        DropItem(FOps, FModel->nodeData(tv->selectedIndex()), FModel->nodeData(target), copy);
    });
    AddActions(tv, kClipboardActions);

    // Over an empty tree: why it is empty. Clicks and keys still reach the tree.
    l_TreePusty = new QLabel(tv->viewport());
    l_TreePusty->setObjectName(QStringLiteral("l_TreePusty"));
    l_TreePusty->setAlignment(Qt::AlignCenter);
    l_TreePusty->setWordWrap(true);
    l_TreePusty->setAttribute(Qt::WA_TransparentForMouseEvents);
    l_TreePusty->setForegroundRole(QPalette::PlaceholderText);
    auto* noteLayout = new QVBoxLayout(tv->viewport());
    noteLayout->setContentsMargins(12, 12, 12, 12);
    noteLayout->addWidget(l_TreePusty, 0, Qt::AlignTop);
    connect(FModel, &QAbstractItemModel::modelReset, this, &TCommandTreePanel::UpdateEmptyNote);
}

void TCommandTreePanel::BuildSearch() {
    // The search field filters the tree as the user types; Escape clears it, the Down key goes on
    // to the tree.
    eSzukaj = new QLineEdit(this);
    eSzukaj->setObjectName(QStringLiteral("eSzukaj"));
    eSzukaj->setPlaceholderText(QStringLiteral("Szukaj (Ctrl+F)"));
    eSzukaj->setClearButtonEnabled(true);
    eSzukaj->setAccessibleName(QStringLiteral("Szukaj"));
    eSzukaj->installEventFilter(this);
    connect(eSzukaj, &QLineEdit::textChanged, this, &TCommandTreePanel::ApplySearch);
}

void TCommandTreePanel::BuildPopup() {
    pmTree = new QMenu(this);
    pmTree->setObjectName(QStringLiteral("pmTree"));
    pmNazwa = pmTree->addAction(QString());
    pmNazwa->setObjectName(QStringLiteral("pmNazwa"));
    pmNazwa->setEnabled(false);
    pmTree->addSeparator();
    AddActions(pmTree, kCommandActions);
    pmTreeMakra = pmTree->addMenu(ActionIcon(14, palette()), QStringLiteral("Makra"));
    pmTreeMakra->setObjectName(QStringLiteral("pmTreeMakra"));
    pmTreeMakra->addAction(FAction(aMakroKey));
    pmTree->addAction(FAction(aPokazWywolania));
    pmTree->addSeparator();
    AddActions(pmTree, kConditionActions);
    pmTree->addSeparator();
    AddActions(pmTree, kActionActions);
    pmTree->addSeparator();
    AddActions(pmTree, kHistoryActions);
    pmTree->addSeparator();
    AddActions(pmTree, kClipboardActions);
    pmTree->addSeparator();
    AddActions(pmTree, kTransferActions);
}

void TCommandTreePanel::FocusSearch() {
    eSzukaj->setFocus(Qt::ShortcutFocusReason);
    eSzukaj->selectAll();
}

// ---------------------------------------------------------------- tree host

void TCommandTreePanel::RebuildTree() {
    // A filtered tree shows the item an operation selects even when it does not match: SelectNode
    // pins it. A rebuild for a change of the data starts without it, its index may be gone.
    if (!FPinning) {
        FModel->setPinned(-1);
        FHeld.reset();
    }
    tv->rebuild();
}

void TCommandTreePanel::RebuildPinned(int iPol) {
    FModel->setPinned(iPol);
    FPinning = true;
    FOps.RebuildTree();
    FPinning = false;
}

void TCommandTreePanel::RepaintTree() {
    tv->viewport()->update();
}

void TCommandTreePanel::SelectNode(std::optional<TNodeData> item) {
    if (item && FModel->filtering() && FModel->rowOf(item->iPol) < 0 && FModel->ValidCommandIndex(item->iPol))
        RebuildPinned(item->iPol);
    const QModelIndex idx = item ? FModel->FindNode(*item) : QModelIndex();
    FSelecting = true;
    if (idx.isValid())
        tv->selectionModel()->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect);
    else
        tv->selectionModel()->clear();
    FSelecting = false;
    const QModelIndex sel = tv->selectionModel()->currentIndex();
    FOps.ShowNode(FModel->nodeData(sel), sel);
    if (sel.isValid()) {
        // An open command is shown with its children, as far as the view allows, itself first.
        if (const int children = FModel->rowCount(sel); children > 0 && tv->isExpanded(sel))
            tv->scrollTo(FModel->index(children - 1, 0, sel));
        tv->scrollTo(sel);
    }
    tv->viewport()->update();
}

std::optional<TNodeData> TCommandTreePanel::SelectedData() const {
    const QModelIndexList sel = tv->selectionModel()->selectedIndexes();
    return sel.isEmpty() ? std::nullopt : FModel->nodeData(sel.first());
}

// ---------------------------------------------------------------- the user's doing

void TCommandTreePanel::tvChange(const QModelIndex& current) {
    if (FOps.OdswiezamTV() || FSelecting)
        return;
    FOps.ShowNode(FModel->nodeData(current), current);
    tv->viewport()->update();
}

void TCommandTreePanel::tvExpanded(const QModelIndex& index) {
    if (auto d = FModel->nodeData(index))
        FOps.SetExpanded(*d, true);
}

void TCommandTreePanel::tvCollapsed(const QModelIndex& index) {
    if (auto d = FModel->nodeData(index))
        FOps.SetExpanded(*d, false);
}

void TCommandTreePanel::ApplySearch(const QString& text) {
    FModel->setFilter(text);
    std::optional<TNodeData> current = FOps.Current();
    if (!current && FHeld && FOps.ValidData(*FHeld))
        current = FHeld;
    FHeld.reset();
    if (FModel->nextFilterMatchesNothing()) {
        // Nothing matches: the tree shows nothing, not even the current command, which would
        // look like a match. It is current again when the search finds something or is cleared.
        RebuildPinned(-1);
        FOps.SelectNode(std::nullopt);
        FHeld = current;
        return;
    }
    RebuildPinned(current ? current->iPol : -1);
    FOps.SelectNode(current);
}

void TCommandTreePanel::UpdateEmptyNote() {
    const bool noCommands = FOps.Dane().Pol.isEmpty();
    const bool nothingShown = FModel->rowCount() == 0;
    l_TreePusty->setText(noCommands ? kNoCommandsText : kNoMatchText);
    l_TreePusty->setVisible(nothingShown);
}

void TCommandTreePanel::changeEvent(QEvent* event) {
    // The painted icons follow the palette (a dark one, for instance).
    if (event->type() == QEvent::PaletteChange) {
        FMakraAction->setIcon(ActionIcon(14, palette()));
        pmTreeMakra->setIcon(ActionIcon(14, palette()));
    }
    QWidget::changeEvent(event);
}

bool TCommandTreePanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == eSzukaj && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape && !eSzukaj->text().isEmpty()) {
            eSzukaj->clear();
            return true;
        }
        if (key->key() == Qt::Key_Down) {
            tv->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TCommandTreePanel::pmTreePopup(const QPoint& pos) {
    // Only on an item, which becomes current first; empty space opens nothing.
    const QModelIndex item = tv->indexAt(pos);
    if (FOps.OdswiezamTV() || !item.isValid())
        return;
    FOps.SelectNode(FModel->nodeData(item));
    const auto cur = FOps.Current();
    pmNazwa->setText(cur ? FModel->ItemTypeName(*cur) : QString());
    pmTree->popup(tv->viewport()->mapToGlobal(pos));
}

} // namespace zk::editor
