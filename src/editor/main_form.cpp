#include "editor/main_form.h"

#include "daemon/data_file_path.h"
#include "daemon/zorv_messages.h"
#include "datafile/datafile.h"
#include "editor/action_icons.h"
#include "editor/dialog_questions.h"
#include "editor/tree_icons.h"
#include "editor/tree_model.h"
#include "editor/tree_view.h"
#include "model/catalogs.h"
#include "support/ver_info.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QPalette>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>

namespace zk::editor {

namespace {

const QString kAppTitle = QStringLiteral("ZorvKonf");
const QString kAskSaveOnClose = QStringLiteral("Dane zostały zmienione. Czy chcesz zapisać zmiany?");
constexpr int kPageCount = 32; // page 0 is the empty page; 1..31 one per type

QLabel* MakeLabel(const QString& name, const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

} // namespace

QString TMainForm::AuthorName() {
    return QStringLiteral("Zespół ZorvKonf");
}
QString TMainForm::AuthorMail() {
    return QStringLiteral("zorvkonf@example.org");
}
QString TMainForm::AuthorWeb() {
    return QStringLiteral("https://zorvkonf.example.org");
}

TMainForm::TMainForm(Questions* questions, const zk::daemon::TZorvID& zorv, QWidget* parent)
    : QMainWindow(parent), FZorv(zorv) {
    setObjectName(QStringLiteral("TMainForm"));
    if (!questions) {
        FOwnQuestions = std::make_unique<DialogQuestions>(this);
        questions = FOwnQuestions.get();
    }
    FQuestions = questions;
    FOps = std::make_unique<EditorOperations>(FDane, *FQuestions);
    FOpenUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    FormCreate();
}

TMainForm::~TMainForm() = default;

QString TMainForm::DataFile() const {
    return zk::daemon::DataFilePath(FZorv.exePath);
}

// ---------------------------------------------------------------- creation

void TMainForm::FormCreate() {
    setWindowTitle(kAppTitle);
    QApplication::setApplicationDisplayName(QString());
    QApplication::setApplicationName(kAppTitle);
    setMinimumSize(440, 250);
    resize(760, 520);

    pcMain = new QTabWidget(this);
    pcMain->setObjectName(QStringLiteral("pcMain"));
    setCentralWidget(pcMain);
    auto* tsKonf = new QWidget;
    tsKonf->setObjectName(QStringLiteral("tsMain_Konf"));
    auto* tsPol = new QWidget;
    tsPol->setObjectName(QStringLiteral("tsMain_Pol"));
    auto* tsAbout = new QWidget;
    tsAbout->setObjectName(QStringLiteral("tsMain_About"));
    pcMain->addTab(tsKonf, QStringLiteral("Konfiguracja"));
    pcMain->addTab(tsPol, QStringLiteral("Polecenia"));
    pcMain->addTab(tsAbout, QStringLiteral("O programie"));

    BuildActions();
    BuildKonfTab(tsKonf);
    BuildPolTab(tsPol);
    BuildAboutTab(tsAbout);
    PrepareControls();
    pcMain->setCurrentIndex(1);

    connect(FOps.get(), &EditorOperations::currentChanged, this, &TMainForm::CurrentChanged);
    connect(FOps.get(), &EditorOperations::actionsChanged, this, &TMainForm::ApplyActions);

    // No current item, nothing changed yet.
    FOps->SetCurrentNode(std::nullopt);
    FOps->ClearModified();

    // Read zorv.dat. A file that exists but cannot be read starts an empty editor that will not
    // replace that file without asking.
    try {
        zk::datafile::ReadDataFile(FDane, FZorv.exePath);
    } catch (const std::exception& e) {
        FDane = TWszystkieDane{};
        FProtectFile = true;
        FQuestions->Error(
            QStringLiteral("Nie można wczytać pliku danych.\n%1\n\nEdytor zaczyna z pustą listą "
                           "poleceń; ten plik nie zostanie nadpisany bez pytania.")
                .arg(QString::fromUtf8(e.what())),
            kCaptionError);
    }
    FOps->SetTreeHost(this);
    FOps->RebuildTree();
    FOps->SetCurrentNode(std::nullopt);
}

void TMainForm::PrepareControls() {
    // The option combo boxes of the property pages and ShowKonf come with the pages.
    pc->setCurrentIndex(0);
}

QAction* TMainForm::MakeAction(const char* name, const QString& caption, int image) {
    auto* a = new QAction(caption, aclTV);
    a->setObjectName(QString::fromLatin1(name));
    a->setToolTip(caption);
    a->setStatusTip(caption);
    if (image >= 0)
        a->setIcon(ActionIcon(image));
    return a;
}

void TMainForm::BuildActions() {
    aclTV = new QObject(this);
    aclTV->setObjectName(QStringLiteral("aclTV"));
    EditorOperations* ops = FOps.get();
    struct Def {
        const char* name;
        const char* caption;
        int image;
        void (EditorOperations::*handler)();
    };
    const Def defs[] = {
        {"aDodajPol", "Dodaj polecenie", 0, &EditorOperations::aDodajPolExecute},
        {"aUsunPol", "Usuń polecenie", 1, &EditorOperations::aUsunPolExecute},
        {"aPolWGore", "Polecenie w górę", 3, &EditorOperations::aPolWGoreExecute},
        {"aPolWDol", "Polecenie w dół", 2, &EditorOperations::aPolWDolExecute},
        {"aPolZmTyp", "Zmień typ polecenia", 11, &EditorOperations::aPolZmTypExecute},
        {"aDodajWar", "Dodaj warunek", 9, &EditorOperations::aDodajWarExecute},
        {"aUsunWar", "Usuń warunek", 10, &EditorOperations::aUsunWarExecute},
        {"aUsunAllWar", "Usuń wszystkie warunki", 15, &EditorOperations::aUsunAllWarExecute},
        {"aWarZmTyp", "Zmień typ warunku", 13, &EditorOperations::aWarZmTypExecute},
        {"aDodajRozk", "Dodaj rozkaz", 4, &EditorOperations::aDodajRozkExecute},
        {"aUsunRozk", "Usuń rozkaz", 5, &EditorOperations::aUsunRozkExecute},
        {"aUsunAllRozk", "Usuń wszystkie rozkazy", 16, &EditorOperations::aUsunAllRozkExecute},
        {"aRozkWGore", "Rozkaz w górę", 7, &EditorOperations::aRozkWGoreExecute},
        {"aRozkWDol", "Rozkaz w dół", 6, &EditorOperations::aRozkWDolExecute},
        {"aRozkZmTyp", "Zmień typ rozkazu", 12, &EditorOperations::aRozkZmTypExecute},
    };
    for (const Def& d : defs) {
        QAction* a = MakeAction(d.name, QString::fromUtf8(d.caption), d.image);
        connect(a, &QAction::triggered, ops, d.handler);
    }
    QAction* aMakroKey = MakeAction("aMakroKey", QStringLiteral("Zarejestruj makro klawiszy"), -1);
    aMakroKey->setEnabled(false);
    QAction* aZapisz = MakeAction("aZapisz", QStringLiteral("Zapisz"), 8);
    connect(aZapisz, &QAction::triggered, this, &TMainForm::aZapiszExecute);
}

void TMainForm::BuildPolTab(QWidget* tab) {
    auto act = [this](const char* name) { return aclTV->findChild<QAction*>(QString::fromLatin1(name)); };

    // Left: tool bar above the tree.
    auto* panelTree = new QWidget(tab);
    panelTree->setObjectName(QStringLiteral("PanelTree"));
    ToolBarTV = new QToolBar(panelTree);
    ToolBarTV->setObjectName(QStringLiteral("ToolBarTV"));
    ToolBarTV->setIconSize(QSize(16, 16));
    ToolBarTV->setToolButtonStyle(Qt::ToolButtonIconOnly);
    for (const char* n : {"aDodajPol", "aUsunPol", "aPolWGore", "aPolWDol", "aPolZmTyp"})
        ToolBarTV->addAction(act(n));
    pmMakra = new QMenu(this);
    pmMakra->setObjectName(QStringLiteral("pmMakra"));
    pmMakra->addAction(act("aMakroKey"));
    tbMakra = new QToolButton(ToolBarTV);
    tbMakra->setObjectName(QStringLiteral("tbMakra"));
    tbMakra->setToolTip(QStringLiteral("Makra"));
    tbMakra->setIcon(ActionIcon(14));
    tbMakra->setEnabled(FKeyCapture);
    connect(tbMakra, &QToolButton::clicked, this, &TMainForm::tbMakraClick);
    ToolBarTV->addWidget(tbMakra);
    ToolBarTV->addSeparator();
    for (const char* n : {"aDodajWar", "aUsunWar", "aUsunAllWar", "aWarZmTyp"})
        ToolBarTV->addAction(act(n));
    ToolBarTV->addSeparator();
    for (const char* n : {"aDodajRozk", "aUsunRozk", "aUsunAllRozk", "aRozkWGore", "aRozkWDol", "aRozkZmTyp"})
        ToolBarTV->addAction(act(n));
    ToolBarTV->addSeparator();
    ToolBarTV->addAction(act("aZapisz"));
    // Give every tool button an object name after its action, so it can be found and clicked.
    for (QAction* a : ToolBarTV->actions())
        if (QWidget* w = ToolBarTV->widgetForAction(a); w && w != tbMakra && !a->objectName().isEmpty())
            w->setObjectName(QStringLiteral("tb_") + a->objectName());

    tv = new CommandTreeView(panelTree);
    FModel = new TreeModel(&FDane, tv);
    tv->setModel(FModel);
    tv->treeDelegate()->setCurrentNodeFn([this] { return QModelIndex(FOps->BiezNode().node); });
    tv->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(tv->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current, const QModelIndex&) { tvChange(current); });
    connect(tv, &QTreeView::expanded, this, &TMainForm::tvExpanded);
    connect(tv, &QTreeView::collapsed, this, &TMainForm::tvCollapsed);
    connect(tv, &QWidget::customContextMenuRequested, this, &TMainForm::pmTreePopup);

    auto* leftLayout = new QVBoxLayout(panelTree);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->setSpacing(0);
    leftLayout->addWidget(ToolBarTV);
    leftLayout->addWidget(tv);

    // The pop-up menu of the tree.
    pmTree = new QMenu(this);
    pmTree->setObjectName(QStringLiteral("pmTree"));
    pmNazwa = pmTree->addAction(QString());
    pmNazwa->setObjectName(QStringLiteral("pmNazwa"));
    pmNazwa->setEnabled(false);
    pmTree->addSeparator();
    for (const char* n : {"aDodajPol", "aUsunPol", "aPolWGore", "aPolWDol", "aPolZmTyp"})
        pmTree->addAction(act(n));
    QMenu* makra = pmTree->addMenu(ActionIcon(14), QStringLiteral("Makra"));
    makra->setObjectName(QStringLiteral("pmTreeMakra"));
    makra->addAction(act("aMakroKey"));
    pmTree->addSeparator();
    for (const char* n : {"aDodajWar", "aUsunWar", "aUsunAllWar", "aWarZmTyp"})
        pmTree->addAction(act(n));
    pmTree->addSeparator();
    for (const char* n : {"aDodajRozk", "aUsunRozk", "aUsunAllRozk", "aRozkWGore", "aRozkWDol", "aRozkZmTyp"})
        pmTree->addAction(act(n));

    // Right: header, title, property pages, info.
    auto* panelRight = new QFrame(tab);
    panelRight->setObjectName(QStringLiteral("PanelRight"));
    panelRight->setFixedWidth(289);
    auto* header =
        MakeLabel(QStringLiteral("Label8"), QStringLiteral("Nastawy wybranej pozycji"), panelRight);
    header->setAlignment(Qt::AlignCenter);
    header->setFixedHeight(26);
    header->setStyleSheet(QStringLiteral("QLabel { background: gray; color: lime; font-weight: bold; }"));
    QXLNtbTit = MakeLabel(QStringLiteral("QXLNtbTit"), QString(), panelRight);
    QXLNtbTit->setFixedHeight(18);
    QFont titleFont = QXLNtbTit->font();
    titleFont.setBold(true);
    QXLNtbTit->setFont(titleFont);
    pc = new QStackedWidget(panelRight);
    pc->setObjectName(QStringLiteral("pc"));
    for (int i = 0; i < kPageCount; ++i) {
        auto* page = new QWidget;
        page->setObjectName(QStringLiteral("pcPage%1").arg(i));
        if (i == 0) {
            auto* l =
                MakeLabel(QStringLiteral("l_NicNieWybrano"), QStringLiteral("Nie wybrano elementu."), page);
            l->setAlignment(Qt::AlignCenter);
            auto* lay = new QVBoxLayout(page);
            lay->addWidget(l);
        }
        pc->addWidget(page);
    }
    auto* panelInfo = new QFrame(panelRight);
    panelInfo->setObjectName(QStringLiteral("PanelInfo"));
    panelInfo->setFixedHeight(49);
    panelInfo->setStyleSheet(QStringLiteral("QFrame#PanelInfo { background: silver; }"));
    l_Info = MakeLabel(QStringLiteral("l_Info"), QString(), panelInfo);
    l_Info->setWordWrap(true);
    l_Info->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* infoLayout = new QVBoxLayout(panelInfo);
    infoLayout->setContentsMargins(4, 2, 4, 2);
    infoLayout->addWidget(l_Info);

    auto* rightLayout = new QVBoxLayout(panelRight);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->setSpacing(0);
    rightLayout->addWidget(header);
    rightLayout->addWidget(QXLNtbTit);
    rightLayout->addWidget(pc, 1);
    rightLayout->addWidget(panelInfo);

    auto* layout = new QHBoxLayout(tab);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(panelTree, 1);
    layout->addWidget(panelRight);
}

void TMainForm::BuildKonfTab(QWidget* tab) {
    // The configuration settings come with the property pages; saving is already reachable here.
    bbKonf_Zapisz = new QPushButton(QStringLiteral("Zapisz i zastosuj zmiany"), tab);
    bbKonf_Zapisz->setObjectName(QStringLiteral("bbKonf_Zapisz"));
    connect(bbKonf_Zapisz, &QPushButton::clicked, this, [this] {
        if (QAction* a = aclTV->findChild<QAction*>(QStringLiteral("aZapisz")); a && a->isEnabled())
            a->trigger();
    });
    auto* layout = new QVBoxLayout(tab);
    layout->addStretch();
    layout->addWidget(bbKonf_Zapisz, 0, Qt::AlignRight);
}

void TMainForm::BuildAboutTab(QWidget* tab) {
    const QString zorvVersion =
        FZorv.exePath.isEmpty() ? QString() : zk::support::WersjaPlikuTekst(FZorv.exePath, QString());
    auto* grid = new QGridLayout(tab);
    auto* programy = MakeLabel(QStringLiteral("QXLProgramy"), QStringLiteral("Programy"), tab);
    auto* autor = MakeLabel(QStringLiteral("QXLAutor"), QStringLiteral("Autor"), tab);
    auto* licencja = MakeLabel(QStringLiteral("QXLLicencja"), QStringLiteral("Licencja"), tab);
    for (QLabel* l : {programy, autor, licencja}) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    auto icon = [tab](const QString& name) {
        auto* l = new QLabel(tab);
        l->setObjectName(name);
        l->setPixmap(tab->style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(32, 32));
        return l;
    };
    grid->addWidget(programy, 0, 0, 2, 1, Qt::AlignTop);
    grid->addWidget(icon(QStringLiteral("imgZorv")), 0, 1);
    grid->addWidget(MakeLabel(QStringLiteral("lZorv_Nazwa"), QStringLiteral("Zorv"), tab), 0, 2);
    grid->addWidget(MakeLabel(QStringLiteral("lZorv_Wersja"), QStringLiteral("v") + zorvVersion, tab), 0, 3);
    grid->addWidget(icon(QStringLiteral("imgZorvKonf")), 1, 1);
    grid->addWidget(MakeLabel(QStringLiteral("lZorvKonf_Nazwa"), QStringLiteral("ZorvKonf"), tab), 1, 2);
    grid->addWidget(MakeLabel(QStringLiteral("lZorvKonf_Wersja"),
                              QStringLiteral("v") + zk::support::OwnVersionText(), tab),
                    1, 3);

    grid->addWidget(autor, 2, 0, 3, 1, Qt::AlignTop);
    grid->addWidget(MakeLabel(QStringLiteral("lAutor"), AuthorName(), tab), 2, 1, 1, 3);
    auto link = [this, tab](const QString& name, const QString& text, void (TMainForm::*handler)()) {
        auto* l = new QPushButton(text, tab);
        l->setObjectName(name);
        l->setFlat(true);
        l->setCursor(Qt::PointingHandCursor);
        l->setStyleSheet(
            QStringLiteral("QPushButton { color: blue; text-decoration: underline; border: none; "
                           "text-align: left; }"));
        connect(l, &QPushButton::clicked, this, handler);
        return l;
    };
    grid->addWidget(link(QStringLiteral("Label21"), AuthorMail(), &TMainForm::Label21Click), 3, 1, 1, 3);
    grid->addWidget(link(QStringLiteral("Label22"), AuthorWeb(), &TMainForm::Label22Click), 4, 1, 1, 3);
    grid->addWidget(licencja, 5, 0, Qt::AlignTop);
    grid->addWidget(MakeLabel(QStringLiteral("lLicencja"), QString(), tab), 5, 1, 1, 3);
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(6, 1);
}

// ---------------------------------------------------------------- tree host

void TMainForm::RebuildTree() {
    tv->rebuild();
}

void TMainForm::SelectNode(std::optional<TNodeData> item) {
    const QModelIndex idx = item ? FModel->FindNode(*item) : QModelIndex();
    FSelecting = true;
    if (idx.isValid())
        tv->selectionModel()->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect);
    else
        tv->selectionModel()->clear();
    FSelecting = false;
    const QModelIndex sel = tv->selectionModel()->currentIndex();
    FOps->ShowNode(FModel->nodeData(sel), sel);
    if (sel.isValid())
        tv->scrollTo(sel);
    tv->viewport()->update();
}

std::optional<TNodeData> TMainForm::SelectedData() const {
    const QModelIndexList sel = tv->selectionModel()->selectedIndexes();
    return sel.isEmpty() ? std::nullopt : FModel->nodeData(sel.first());
}

void TMainForm::tvChange(const QModelIndex& current) {
    if (FOps->OdswiezamTV() || FSelecting)
        return;
    FOps->ShowNode(FModel->nodeData(current), current);
    tv->viewport()->update();
}

void TMainForm::tvExpanded(const QModelIndex& index) {
    if (auto d = FModel->nodeData(index))
        FOps->SetExpanded(*d, true);
}

void TMainForm::tvCollapsed(const QModelIndex& index) {
    if (auto d = FModel->nodeData(index))
        FOps->SetExpanded(*d, false);
}

void TMainForm::CurrentChanged() {
    const int page = FOps->CurrentPageIndex();
    pc->setCurrentIndex(page >= 0 && page < pc->count() ? page : 0);
    // Title and info: the type name and description of the current item.
    const auto cur = FOps->Current();
    QString title, info;
    if (cur) {
        title = FModel->ItemTypeName(*cur);
        const TPolecenie& pol = FDane.Pol[cur->iPol];
        switch (cur->typ) {
        case tnPol:
            info = zk::model::OpisyTypKlawisza[pol.kl.typ];
            break;
        case tnWar:
            info = zk::model::OpisyTypWarunku[pol.war[cur->iWar].typ];
            break;
        case tnRozk:
            info = zk::model::OpisyTypRozkazu[pol.rozk[cur->iRozk].typ];
            break;
        }
    }
    QXLNtbTit->setText(title);
    // The title takes the colour of the item's kind.
    QPalette pal = QXLNtbTit->palette();
    pal.setColor(QPalette::WindowText, KindColor(cur ? cur->typ : tnPol));
    QXLNtbTit->setPalette(pal);
    l_Info->setText(info);
}

void TMainForm::ApplyActions(const ActionStates& states) {
    for (const auto& [name, enabled] : states.Entries()) {
        bool on = enabled;
        if (std::string_view(name) == "aMakroKey")
            on = on && FKeyCapture;
        if (std::string_view(name) == "bbKonf_Zapisz") {
            if (bbKonf_Zapisz)
                bbKonf_Zapisz->setEnabled(on);
            continue;
        }
        if (QAction* a = aclTV->findChild<QAction*>(QString::fromLatin1(name)))
            a->setEnabled(on);
    }
}

void TMainForm::pmTreePopup(const QPoint& pos) {
    const auto cur = FOps->Current();
    pmNazwa->setText(cur ? FModel->ItemTypeName(*cur) : QString());
    pmTree->popup(tv->viewport()->mapToGlobal(pos));
}

void TMainForm::tbMakraClick() {
    pmMakra->popup(QCursor::pos());
}

void TMainForm::Label21Click() {
    FOpenUrl(QUrl(QStringLiteral("mailto:") + AuthorMail()));
}

void TMainForm::Label22Click() {
    FOpenUrl(QUrl(AuthorWeb()));
}

// ---------------------------------------------------------------- save and close

void TMainForm::aZapiszExecute() {
    SaveData();
}

bool TMainForm::SaveData() {
    // A file that could not be read at start is replaced only when the user says so.
    if (FProtectFile &&
        !FQuestions->Ask(QStringLiteral("Plik %1 nie został wczytany przy starcie programu. Czy chcesz go "
                                        "zastąpić bieżącymi danymi?")
                             .arg(QDir::toNativeSeparators(DataFile())),
                         kCaptionConfirm))
        return false;
    FOps->ClearModified();
    try {
        zk::datafile::WriteDataFile(FDane, FZorv.exePath);
    } catch (const std::exception& e) {
        // Nothing was saved: the changes stay unsaved and Zorv is not asked to reload.
        FQuestions->Error(QString::fromUtf8(e.what()), kCaptionError);
        FOps->RestoreModified();
        return false;
    }
    FProtectFile = false;
    FOps->UpdateActions();
    zk::daemon::PostReload(FZorv);
    return true;
}

bool TMainForm::FormCloseQuery() {
    if (!FOps->Zmod())
        return true;
    switch (FQuestions->AskYesNoCancel(kAskSaveOnClose, kAppTitle)) {
    case Questions::Answer::Yes:
        // A failed save keeps the window open, so the changes are not lost.
        return SaveData();
    case Questions::Answer::No:
        return true;
    case Questions::Answer::Cancel:
        break;
    }
    return false;
}

void TMainForm::closeEvent(QCloseEvent* event) {
    if (FormCloseQuery())
        event->accept();
    else
        event->ignore();
}

} // namespace zk::editor
