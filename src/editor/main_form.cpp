#include "editor/main_form.h"

#include "editor/about_tab.h"
#include "editor/action_icons.h"
#include "editor/capture/zorv_key_capture.h"
#include "editor/dialog_questions.h"
#include "editor/drag_drop.h"
#include "editor/macros.h"
#include "editor/open_dialog.h"
#include "editor/pages/konf_tab.h"
#include "editor/pages/property_pages.h"
#include "editor/pages/property_panel.h"
#include "editor/problems_check.h"
#include "editor/problems_panel.h"
#include "editor/program_icons.h"
#include "editor/status_line.h"
#include "editor/transfer_actions.h"
#include "editor/tree_actions.h"
#include "editor/tree_icons.h"
#include "editor/tree_model.h"
#include "editor/tree_view.h"
#include "formstate/qx_storage_xml.h"
#include "model/catalogs.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QScreen>
#include <QPushButton>
#include <QTabWidget>
#include <QSplitter>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace zk::editor {

namespace {
using enum UiAction;
} // namespace

TMainForm::TMainForm(const Prompts& prompts, const zk::daemon::TZorvID& zorv, QWidget* parent, Loading loading)
    : QMainWindow(parent), FZorv(zorv), FPrompts(prompts) {
    setObjectName(QStringLiteral("TMainForm"));
    // What the caller does not answer, the real dialogs do.
    FDialogs = std::make_unique<DialogQuestions>(this);
    od = new TOpenDialog(QStringLiteral("od"), kFilterPrograms, this);
    odPict = new TOpenDialog(QStringLiteral("odPict"), kFilterPictures, this);
    odPolecenia = new TOpenDialog(QStringLiteral("odPolecenia"), kFilterCommands, this);
    FDialogs->SetOpenDialogs(od, odPict, odPolecenia);
    if (!FPrompts.questions)
        FPrompts.questions = FDialogs.get();
    if (!FPrompts.types)
        FPrompts.types = FDialogs.get();
    if (!FPrompts.files)
        FPrompts.files = FDialogs.get();
    if (!FPrompts.colors)
        FPrompts.colors = FDialogs.get();
    if (!FPrompts.placement)
        FPrompts.placement = FDialogs.get();
    if (!FPrompts.password)
        FPrompts.password = FDialogs.get();
    if (!FPrompts.backups)
        FPrompts.backups = FDialogs.get();
    if (!FPrompts.changes)
        FPrompts.changes = FDialogs.get();
    if (!FPrompts.clipboard)
        FPrompts.clipboard = FDialogs.get();
    if (!FPrompts.callers)
        FPrompts.callers = FDialogs.get();
    if (!FPrompts.transfer)
        FPrompts.transfer = FDialogs.get();
    if (!FPrompts.keys) {
        FKeys = new ZorvKeyCapture(this, FZorv, this);
        FPrompts.keys = FKeys;
    }
    FOps = std::make_unique<EditorOperations>();
    FSession = std::make_unique<DataSession>(*FOps, *FPrompts.questions, FZorv);
    FDialogs->SetEditorData(&FOps->Dane());
    FormCreate(loading);
}

TMainForm::~TMainForm() = default;

void TMainForm::SetUrlOpener(std::function<bool(const QUrl&)> opener) {
    FAbout->SetUrlOpener(std::move(opener));
}

// ---------------------------------------------------------------- creation

void TMainForm::FormCreate(Loading loading) {
    // "[*]": the title marks unsaved changes (see ApplyActions).
    setWindowTitle(kAppTitle + QStringLiteral("[*]"));
    setWindowIcon(ProgramIcon(Program::ZorvKonf));
    QApplication::setApplicationDisplayName(QString());
    QApplication::setApplicationName(kAppTitle);
    setMinimumSize(440, 250);
    // 760 by 520, or as much as a small (or strongly scaled) screen offers.
    resize(screen() ? QSize(760, 520).boundedTo(screen()->availableGeometry().size()) : QSize(760, 520));

    pcMain = new QTabWidget(this);
    pcMain->setObjectName(QStringLiteral("pcMain"));
    setCentralWidget(pcMain);
    FKonf = new KonfTab(*FOps, FPrompts.placement, FPrompts.password);
    auto* tsPol = new QWidget;
    tsPol->setObjectName(QStringLiteral("tsMain_Pol"));
    FAbout = new AboutTab(FZorv.exePath);
    pcMain->addTab(FKonf, QStringLiteral("Konfiguracja"));
    pcMain->addTab(tsPol, QStringLiteral("Polecenia"));
    pcMain->addTab(FAbout, QStringLiteral("O programie"));

    BuildActions();
    bbKonf_Zapisz = FKonf->SaveButton();
    connect(bbKonf_Zapisz, &QPushButton::clicked, this, [this] {
        if (Action(aZapisz)->isEnabled())
            Action(aZapisz)->trigger();
    });
    BuildPolTab(tsPol);
    pcMain->setCurrentIndex(1);

    connect(FOps.get(), &EditorOperations::currentChanged, this, &TMainForm::CurrentChanged);
    connect(FOps.get(), &EditorOperations::actionsChanged, this, &TMainForm::ApplyActions);
    connect(FOps.get(), &EditorOperations::showSettings, FPages, &PropertyPages::ShowSettings);
    connect(FOps.get(), &EditorOperations::newItemShown, this, &TMainForm::FocusNewItem);
    connect(FOps.get(), &EditorOperations::dataLoaded, FKonf, &KonfTab::ShowKonf);
    connect(FOps.get(), &EditorOperations::configChanged, FKonf, &KonfTab::ShowKonf);
    connect(FOps.get(), &EditorOperations::configRestored, this, [this] {
        FKonf->ShowKonf();
        pcMain->setCurrentWidget(FKonf);
    });
    connect(FKonf, &KonfTab::backupsRequested, this, [this] { FSession->RestoreBackup(*FPrompts.backups); });
    // Export and import from the configuration tab run the same actions as the tree's menu.
    for (const auto& [tabButton, id] :
         {std::pair{FKonf->ExportButton(), aEksport}, std::pair{FKonf->ImportButton(), aImport}}) {
        QPushButton* button = tabButton; // a plain variable: lambdas capture it in every compiler
        QAction* a = Action(id);
        connect(button, &QPushButton::clicked, a, [a] {
            if (a->isEnabled())
                a->trigger();
        });
        connect(a, &QAction::changed, button, [a, button] { button->setEnabled(a->isEnabled()); });
        button->setEnabled(a->isEnabled());
    }

    BuildStorage();

    // The bottom line: the file, whether Zorv runs, and what each save did.
    FStatus = new StatusLine(this);
    setStatusBar(FStatus);
    ShowDataFile();
    FSession->SetSavedHandler([this](bool reloaded) {
        FStatus->ShowSaved(reloaded, FSession->IsZorvsFile());
        FProblemCheck->DropReadFindings(); // what was said of the file as read is past
    });

    // No current item, nothing changed yet; then the file.
    FOps->SetCurrentNode(std::nullopt);
    FOps->ClearModified();
    FOps->SetTreeHost(FTreePanel);
    FSession->SetChangeNotice(FPrompts.changes);
    // A change by another program is told only when no dialog, pop-up or drag is open.
    FSession->SetBusyCheck([this] {
        return QApplication::activeModalWidget() || QApplication::activePopupWidget() || Tree()->Dragging();
    });
    if (loading == Loading::Now)
        LoadData();
}

void TMainForm::SetDataFile(const QString& path) {
    FSession->SetDataFile(path);
    // A file of the user's choice is named in the title; Zorv's own is the program's business.
    setWindowTitle(path.isEmpty() ? kAppTitle + QStringLiteral("[*]")
                                  : QStringLiteral("%1[*] — %2").arg(QFileInfo(path).fileName(), kAppTitle));
    ShowDataFile();
}

void TMainForm::ShowDataFile() {
    FStatus->ShowFile(FSession->DataFileKnown() ? FSession->DataFile() : QString(),
                      FZorv.magic == zk::daemon::ZorvIdMagic && FZorv.threadId != 0);
}

void TMainForm::LoadData() {
    FSession->Load();
    FSession->WatchForChanges();
}

void TMainForm::LoadDataInBackground() {
    FSplitter->setEnabled(false);
    FKonf->setEnabled(false);
    // A file read in a moment shows nothing; a longer read shows that it is going on.
    QTimer::singleShot(300, PanelLoading, [this] {
        if (FSession->Reading())
            PanelLoading->show();
    });
    FSession->LoadInBackground([this] {
        PanelLoading->hide();
        FSplitter->setEnabled(true);
        FKonf->setEnabled(true);
        FSession->WatchForChanges();
    });
}

void TMainForm::BuildStorage() {
    // The window's place, size and scale, the two file dialogs' folders, the chosen tab and the
    // divider: kept in the program's storage file, in the document shared by the program.
    QXStorageXml1 = new zk::formstate::TQXStorageXml(this);
    QXStorageXml1->SetAutoSekcja(false);
    QXStorageXml1->SetSekcja(QStringLiteral("MainForm"));
    QXStorageXml1->SetPrzesunOknoJesliZaEkranem(true);
    QXStorageXml1->Wlasciwosci() << QStringLiteral("od.InitialDir") << QStringLiteral("odPict.InitialDir")
                                 << QStringLiteral("odPolecenia.InitialDir");
    QXStorageXml1->SetMainDataStorage(true);
    QXStorageXml1->SetWspolnyXML(true);
    QXStorageXml1->OnCzytajZmienne = [this](auto*, auto*, zk::xml::TqxXMLNode* node) { ReadWindowVariables(node); };
    QXStorageXml1->OnZapiszZmienne = [this](auto*, auto*, zk::xml::TqxXMLNode* node) { WriteWindowVariables(node); };
}

void TMainForm::ReadWindowVariables(zk::xml::TqxXMLNode* node) {
    const qint64 page = node->NodeByName(kActivePageVariable, true, zk::xml::nNormal, false)
                            ->ValueDf(qint64(pcMain->currentIndex()));
    if (page >= 0 && page < pcMain->count())
        pcMain->setCurrentIndex(int(page));
    if (const zk::xml::TqxXMLNode* width = std::as_const(*node).NodeByName(kPanelWidthVariable)) {
        const qint64 w = width->ValueDf(qint64(-1));
        if (w > 0 && w <= QWIDGETSIZE_MAX) {
            const int total = FSplitter->sizes().value(0) + FSplitter->sizes().value(1);
            FSplitter->setSizes({qMax(0, total - int(w)), int(w)});
        }
    }
    if (const zk::xml::TqxXMLNode* open = std::as_const(*node).NodeByName(kProblemsOpenVariable))
        FProblems->SetOpen(open->ValueDf(true));
}

void TMainForm::WriteWindowVariables(zk::xml::TqxXMLNode* node) {
    node->NodeByName(kActivePageVariable, true, zk::xml::nNormal, false)->SetValueInt(pcMain->currentIndex());
    node->NodeByName(kPanelWidthVariable, true, zk::xml::nNormal, false)->SetValueInt(FPanel->width());
    node->NodeByName(kProblemsOpenVariable, true, zk::xml::nNormal, false)->SetValueBool(FProblems->IsOpen());
}

void TMainForm::BuildActions() {
    aclTV = new QObject(this);
    aclTV->setObjectName(QStringLiteral("aclTV"));
    for (UiAction id : AllUiActions()) {
        const UiActionInfo& info = ActionInfo(id);
        if (!info.isAction)
            continue;
        const QString caption = QString::fromUtf8(info.caption);
        auto* a = new QAction(caption, aclTV);
        a->setObjectName(QString::fromLatin1(info.name));
        a->setToolTip(caption);
        a->setStatusTip(caption);
        if (info.handler)
            connect(a, &QAction::triggered, this, [this, run = info.handler] { (FTreeActions.get()->*run)(); });
        FActions[static_cast<std::size_t>(id)] = a;
    }
    PaintIcons();
    connect(Action(aMakroKey), &QAction::triggered, this, &TMainForm::aMakroKeyExecute);
    connect(Action(aZapisz), &QAction::triggered, this, [this] { FSession->Save(); });
    // The export offers what the tree's search shows.
    connect(Action(aEksport), &QAction::triggered, this, [this] { FTransfer->ExportCommands(SearchField()->text()); });
    connect(Action(aImport), &QAction::triggered, this, [this] { FTransfer->ImportCommands(); });
    // Ctrl+S saves and Ctrl+Z, Ctrl+Shift+Z (Ctrl+Y) undo and redo from every tab of the window;
    // an edit box takes them for its own text while it has the focus.
    Action(aZapisz)->setShortcut(QKeySequence::Save);
    Action(aCofnij)->setShortcut(QKeySequence::Undo);
    Action(aPonow)->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    addActions({Action(aZapisz), Action(aCofnij), Action(aPonow)});
    // Copy, cut, paste and duplicate act on the tree's items while the tree has the focus.
    const std::pair<UiAction, QKeySequence> clipboardKeys[] = {{aKopiuj, QKeySequence::Copy},
                                                              {aWytnij, QKeySequence::Cut},
                                                              {aWklej, QKeySequence::Paste},
                                                              {aPowiel, QKeySequence(Qt::CTRL | Qt::Key_D)}};
    for (const auto& [id, key] : clipboardKeys) {
        Action(id)->setShortcut(key);
        Action(id)->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    }
}

void TMainForm::BuildPolTab(QWidget* tab) {
    // Left: the tool bar, the search field and the tree; the macro button only with key capture.
    FTreePanel = new TCommandTreePanel(
        *FOps, [this](UiAction id) { return Action(id); }, FPrompts.keys != nullptr, tab);
    // The actions act on the panel's selected item.
    FTreeActions = std::make_unique<TreeActions>(*FOps, *FPrompts.questions, *FPrompts.types, *FPrompts.clipboard,
                                                 FTreePanel, FPrompts.callers);
    FTransfer = std::make_unique<TransferActions>(*FOps, *FPrompts.questions, *FPrompts.files, *FPrompts.transfer);
    connect(Tree(), &CommandTreeView::keyDown, this,
            [this](int key, Qt::KeyboardModifiers mods) { FTreeActions->TreeKeyDown(key, mods); });

    // F6 (and Shift+F6) moves the focus between the tree and the current item's page, as between
    // the panes of other programs; the tree's own keys stay as they are.
    auto* pane = new QAction(QStringLiteral("Przełącz między drzewem a ustawieniami"), tab);
    pane->setObjectName(QStringLiteral("aPrzelaczPanel"));
    pane->setShortcuts({QKeySequence(Qt::Key_F6), QKeySequence(Qt::SHIFT | Qt::Key_F6)});
    pane->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(pane, &QAction::triggered, this, &TMainForm::SwitchPane);
    tab->addAction(pane);

    // Ctrl+F goes to the search field from every tab.
    auto* find = new QAction(QStringLiteral("Szukaj"), this);
    find->setObjectName(QStringLiteral("aSzukaj"));
    find->setShortcut(QKeySequence::Find);
    connect(find, &QAction::triggered, this, [this, tab] {
        pcMain->setCurrentWidget(tab);
        FTreePanel->FocusSearch();
    });
    addAction(find);

    // Shown while a large data file is read.
    PanelLoading = new QWidget(tab);
    PanelLoading->setObjectName(QStringLiteral("PanelLoading"));
    auto* loadingLayout = new QHBoxLayout(PanelLoading);
    auto* loadingText = new QLabel(QStringLiteral("Wczytywanie pliku danych…"), PanelLoading);
    auto* loadingBar = new QProgressBar(PanelLoading);
    loadingBar->setRange(0, 0); // busy: the read's length is not known
    loadingBar->setTextVisible(false);
    loadingLayout->addWidget(loadingText);
    loadingLayout->addWidget(loadingBar, 1);
    PanelLoading->hide();

    // Right: header, title, property pages, info.
    FPanel = new PropertyPanel(tab);
    FPages = new PropertyPages(*FPanel, *FOps, FPrompts, this);

    // Under the tree: what cannot work in the data, found again a moment after each edit, with
    // the same findings marked in the tree.
    FProblemCheck = new ProblemsCheck(*FOps, this);
    FProblemCheck->SetReadReport([this] { return &FSession->LoadReport(); });
    FProblems = new ProblemsPanel(tab);
    Model()->setProblemMarks(&FProblemCheck->Marks());
    connect(FProblemCheck, &ProblemsCheck::updated, this, [this] {
        FProblems->Show(FProblemCheck->Problems());
        Tree()->viewport()->update();
    });
    connect(FProblems, &ProblemsPanel::itemChosen, this, &TMainForm::ShowProblemItem);
    connect(FProblems, &ProblemsPanel::shapeChanged, this, &TMainForm::ResizeProblems);
    // F8 goes to the list from every tab.
    auto* problems = new QAction(QStringLiteral("Lista problemów"), this);
    problems->setObjectName(QStringLiteral("aProblemy"));
    problems->setShortcut(QKeySequence(Qt::Key_F8));
    connect(problems, &QAction::triggered, this, [this, tab] {
        pcMain->setCurrentWidget(tab);
        FProblems->FocusList();
    });
    addAction(problems);
    FSplitterTree = new QSplitter(Qt::Vertical, tab);
    FSplitterTree->setObjectName(QStringLiteral("SplitterTree"));
    FSplitterTree->setChildrenCollapsible(false);
    FSplitterTree->addWidget(FTreePanel);
    FSplitterTree->addWidget(FProblems);
    FSplitterTree->setStretchFactor(0, 1);
    FSplitterTree->setStretchFactor(1, 0);
    // Tab goes on from the tree to the list below it.
    QWidget::setTabOrder(Tree(), FProblems->Header());
    QWidget::setTabOrder(FProblems->Header(), FProblems->List());

    // The user moves the divider; the panel keeps its width when the window grows.
    FSplitter = new QSplitter(Qt::Horizontal, tab);
    FSplitter->setObjectName(QStringLiteral("SplitterPol"));
    FSplitter->setChildrenCollapsible(false);
    FSplitter->addWidget(FSplitterTree);
    FSplitter->addWidget(FPanel);
    FSplitter->setStretchFactor(0, 1);
    FSplitter->setStretchFactor(1, 0);
    auto* layout = new QVBoxLayout(tab);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    layout->addWidget(PanelLoading);
    // The tool bar across the whole tab, so that at the usual window size every button has room;
    // a narrower window folds the last ones into the bar's "»" menu.
    layout->addWidget(FTreePanel->ToolBar());
    layout->addWidget(FSplitter, 1); // the bars take only their own height
}

// ---------------------------------------------------------------- the commands tab

void TMainForm::CurrentChanged() {
    // Title and info: the type name and description of the current item.
    const auto cur = FOps->Current();
    QString title, info;
    if (cur) {
        title = Model()->ItemTypeName(*cur);
        if (const TWarunek* w = FOps->CurrentCondition())
            info = zk::model::OpisyTypWarunku[w->typ];
        else if (const TRozkaz* r = FOps->CurrentAction())
            info = zk::model::OpisyTypRozkazu[r->typ];
        else if (const TPolecenie* p = FOps->CurrentCommand())
            info = zk::model::OpisyTypKlawisza[p->kl.typ];
    }
    // The kind's colour goes into the title's first letter colour; its letters stay navy.
    FPanel->ShowItem(FOps->CurrentPageIndex(), title, cur ? KindColor(cur->typ) : QColor(), info);
}

void TMainForm::ApplyActions(const ActionStates& states) {
    setWindowModified(FOps->Zmod());
    for (UiAction id : AllUiActions()) {
        bool on = states[id];
        if (id == aMakroKey)
            on = on && FPrompts.keys;
        if (id == UiAction::bbKonf_Zapisz) {
            if (bbKonf_Zapisz)
                bbKonf_Zapisz->setEnabled(on);
        } else if (QAction* a = Action(id)) {
            a->setEnabled(on);
        }
    }
}

void TMainForm::SwitchPane() {
    QWidget* focus = QApplication::focusWidget();
    if (focus == Tree()) {
        // Into the page; a page without controls keeps the focus in the tree.
        if (QWidget* first = FPanel->FirstControl())
            FPanel->FocusControl(first);
        return;
    }
    Tree()->setFocus(Qt::ShortcutFocusReason);
}

void TMainForm::FocusNewItem() {
    // Set also while the type dialog is still going away: the window gives this focus back when
    // it is active again.
    if (QWidget* first = FPanel->FirstControl())
        FPanel->FocusControl(first);
    else
        Tree()->setFocus(Qt::OtherFocusReason);
}

void TMainForm::aMakroKeyExecute() {
    // RecordMacro: into the command of the selected item, which must still exist.
    const int i = FTreeActions->SelectedCommandIndex();
    if (!FPrompts.keys || !FOps->ValidCommandIndex(i))
        return;
    if (const auto macro = FPrompts.keys->RecordMacro())
        AppendRecordedMacro(*FOps, i, *macro);
}

void TMainForm::ShowProblemItem(const zk::analysis::ItemRef& item) {
    using zk::analysis::ItemRef;
    if (item.part == ItemRef::Config) {
        pcMain->setCurrentWidget(FKonf);
        return;
    }
    FOps->SelectNode(item.part == ItemRef::Condition ? ConditionItem(item.command, item.index)
                     : item.part == ItemRef::Action  ? ActionItem(item.command, item.index)
                                                     : CommandItem(item.command));
}

void TMainForm::ResizeProblems(bool showsList) {
    const QList<int> sizes = FSplitterTree->sizes();
    const int total = sizes.value(0) + sizes.value(1);
    if (total <= 0)
        return; // not laid out yet: the panel's size hint counts
    // Open: a few rows, never more than half of the tree's side; closed: the header line.
    const int list =
        showsList ? std::min(FProblems->OpenHeight(), total / 2) : FProblems->sizeHint().height();
    FSplitterTree->setSizes({total - list, list});
}

void TMainForm::PaintIcons() {
    for (UiAction id : AllUiActions())
        if (QAction* a = Action(id); a && ActionInfo(id).image >= 0)
            a->setIcon(ActionIcon(ActionInfo(id).image, palette()));
}

void TMainForm::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange)
        PaintIcons();
    QMainWindow::changeEvent(event);
}

// ---------------------------------------------------------------- close

void TMainForm::closeEvent(QCloseEvent* event) {
    if (FSession->CloseQuery())
        event->accept();
    else
        event->ignore();
}

} // namespace zk::editor
