#pragma once
// The main window: the three tabs; on the commands tab the command tree panel and the property
// panel. It wires widgets to the logic and holds none: editing lives in EditorOperations, the
// file's life in DataSession, the tree with its tool bar, search and pop-up menu in
// TCommandTreePanel, the property panel in PropertyPanel, the About tab in AboutTab.

#include "daemon/zorv_id.h"
#include "editor/command_tree_panel.h"
#include "editor/data_session.h"
#include "editor/operations.h"

#include "analysis/analysis.h"

#include <QMainWindow>
#include <QUrl>
#include <array>
#include <functional>
#include <memory>

class QAction;
class QPushButton;
class QTabWidget;
class QSplitter;

namespace zk::formstate {
class TQXStorageXml;
}
namespace zk::xml {
class TqxXMLNode;
}

namespace zk::editor {

class AboutTab;
class DialogQuestions;
class KonfTab;
class ProblemsCheck;
class ProblemsPanel;
class PropertyPages;
class PropertyPanel;
class StatusLine;
class TOpenDialog;
class TransferActions;
class TreeActions;
class ZorvKeyCapture;

class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    // `prompts` answers the window's questions; a null member is answered by the real dialogs,
    // owned by this window. `zorv` is Zorv's ID record: its path gives the folder of zorv.dat and
    // Zorv's version, its thread receives the reload message.
    // How the data file is read: at once, or only when LoadData() is called (the program's start
    // calls it once the window is up, so no file can keep the window from appearing).
    enum class Loading { Now, Later };
    explicit TMainForm(const Prompts& prompts = {},
                       const zk::daemon::TZorvID& zorv = zk::daemon::ZorvIdRecord(),
                       QWidget* parent = nullptr, Loading loading = Loading::Now);
    ~TMainForm() override;

    static constexpr int kTreeMinWidth = TCommandTreePanel::kMinWidth;
    // The window's variables in its storage section: the chosen tab, the panel's width and the
    // problems list's state.
    static inline const QString kActivePageVariable = QStringLiteral("pcMain_ActivePageIndex");
    static inline const QString kPanelWidthVariable = QStringLiteral("PanelRight_Width");
    // Whether the problems list under the tree is open.
    static inline const QString kProblemsOpenVariable = QStringLiteral("Problemy_Otwarte");

    // Edits `path` instead of the data file Zorv's record leads to (DataSession::SetDataFile); the
    // title and the status line name it. Before LoadData.
    void SetDataFile(const QString& path);
    // Reads the data file and starts watching it for changes by other programs.
    void LoadData();
    // The same, reading on a worker thread: the window answers meanwhile, its tabs that edit wait,
    // and after a moment it shows that the file is being read.
    void LoadDataInBackground();
    // Writes zorv.dat and asks Zorv to reload (DataSession::Save).
    bool SaveData() { return FSession->Save(); }

    const TWszystkieDane& Dane() const { return FOps->Dane(); }
    EditorOperations& Ops() { return *FOps; }
    DataSession& Session() { return *FSession; }
    bool Zmod() const { return FOps->Zmod(); }
    // The data file this window reads and writes.
    QString DataFile() const { return FSession->DataFile(); }
    // True while a zorv.dat that could not be read at start is protected from being overwritten.
    bool DataFileProtected() const { return FSession->Protected(); }

    TCommandTreePanel* TreePanel() const { return FTreePanel; }
    CommandTreeView* Tree() const { return FTreePanel->Tree(); }
    // The search field above the tree.
    QLineEdit* SearchField() const { return FTreePanel->SearchField(); }
    TreeModel* Model() const { return FTreePanel->Model(); }
    PropertyPanel* Panel() const { return FPanel; }
    // The problems list under the tree, and what keeps its findings (and the tree's marks) up to
    // date as the user edits.
    ProblemsPanel* Problems() const { return FProblems; }
    ProblemsCheck* ProblemCheck() const { return FProblemCheck; }
    // The line at the bottom: the edited file, Zorv's state, the last save.
    StatusLine* Status() const { return FStatus; }
    PropertyPages* Pages() const { return FPages; }
    KonfTab* Konf() const { return FKonf; }
    // The real key capture (null when the caller answers key capture).
    ZorvKeyCapture* KeyCaptureOfZorv() const { return FKeys; }
    QAction* Action(UiAction id) const { return FActions[static_cast<std::size_t>(id)]; }
    // The link handler of the About tab (QDesktopServices::openUrl by default).
    void SetUrlOpener(std::function<bool(const QUrl&)> opener);

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void FormCreate(Loading loading);
    void BuildActions();
    void BuildStorage();
    void ShowDataFile();
    void ReadWindowVariables(zk::xml::TqxXMLNode* node);
    void WriteWindowVariables(zk::xml::TqxXMLNode* node);
    void BuildPolTab(QWidget* tab);

    // F6: from the tree to the first control of the current page, from anywhere else to the tree.
    void SwitchPane();
    // After an add or a type change: the focus goes to the first control of the new item's page
    // (into the tree when the page has none), so what the user types next lands there.
    void FocusNewItem();
    void aMakroKeyExecute();
    // A finding's row was chosen: its item becomes current (the configuration: its tab shows).
    void ShowProblemItem(const zk::analysis::ItemRef& item);
    // The problems list opened or closed: it gets its room under the tree, or gives it back.
    void ResizeProblems(bool showsList);
    void CurrentChanged();
    void ApplyActions(const ActionStates& states);
    // The actions' painted icons, for the window's palette.
    void PaintIcons();

    zk::daemon::TZorvID FZorv;
    std::unique_ptr<DialogQuestions> FDialogs;
    Prompts FPrompts;
    std::unique_ptr<EditorOperations> FOps;
    std::unique_ptr<TreeActions> FTreeActions; // the tool bar's, the menu's and the tree's keys
    std::unique_ptr<TransferActions> FTransfer; // export and import of commands
    std::unique_ptr<DataSession> FSession;

    QTabWidget* pcMain = nullptr;
    TCommandTreePanel* FTreePanel = nullptr;
    QObject* aclTV = nullptr;
    std::array<QAction*, kUiActionCount> FActions{};
    PropertyPanel* FPanel = nullptr;
    PropertyPages* FPages = nullptr;
    KonfTab* FKonf = nullptr;
    AboutTab* FAbout = nullptr;
    QPushButton* bbKonf_Zapisz = nullptr;
    TOpenDialog* od = nullptr;
    TOpenDialog* odPict = nullptr;
    TOpenDialog* odPolecenia = nullptr; // export and import files
    ZorvKeyCapture* FKeys = nullptr; // the real key capture, unless the caller answers it
    QSplitter* FSplitter = nullptr;
    QSplitter* FSplitterTree = nullptr; // the tree above the problems list
    ProblemsPanel* FProblems = nullptr;
    ProblemsCheck* FProblemCheck = nullptr;
    StatusLine* FStatus = nullptr;
    QWidget* PanelLoading = nullptr; // "Wczytywanie…" with a busy bar, while a large file is read
    zk::formstate::TQXStorageXml* QXStorageXml1 = nullptr;
};

} // namespace zk::editor
