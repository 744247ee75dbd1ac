#pragma once
// The main window: the three tabs, the command tree with its tool bar and pop-up menu, the right
// panel. It wires widgets to the logic and holds none: editing lives in EditorOperations, the
// file's life in DataSession, the panel in PropertyPanel, the About tab in AboutTab.

#include "daemon/zorv_id.h"
#include "editor/data_session.h"
#include "editor/operations.h"

#include <QMainWindow>
#include <QUrl>
#include <array>
#include <functional>
#include <memory>

class QAction;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class QToolBar;
class QSplitter;
class QToolButton;

namespace zk::formstate {
class TQXStorageXml;
}
namespace zk::xml {
class TqxXMLNode;
}

namespace zk::editor {

class AboutTab;
class CommandTreeView;
class DialogQuestions;
class KonfTab;
class PropertyPages;
class PropertyPanel;
class TOpenDialog;
class TreeActions;
class ZorvKeyCapture;
class TreeModel;

class TMainForm : public QMainWindow, private TreeHost {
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

    static constexpr int kTreeMinWidth = 160; // the tree panel's least width, tool bar included
    // The window's variables in its storage section: the chosen tab and the panel's width.
    static inline const QString kActivePageVariable = QStringLiteral("pcMain_ActivePageIndex");
    static inline const QString kPanelWidthVariable = QStringLiteral("PanelRight_Width");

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

    CommandTreeView* Tree() const { return tv; }
    // The search field above the tree.
    QLineEdit* SearchField() const { return eSzukaj; }
    TreeModel* Model() const { return FModel; }
    PropertyPanel* Panel() const { return FPanel; }
    PropertyPages* Pages() const { return FPages; }
    KonfTab* Konf() const { return FKonf; }
    // The real key capture (null when the caller answers key capture).
    ZorvKeyCapture* KeyCaptureOfZorv() const { return FKeys; }
    QAction* Action(UiAction id) const { return FActions[static_cast<std::size_t>(id)]; }
    // The link handler of the About tab (QDesktopServices::openUrl by default).
    void SetUrlOpener(std::function<bool(const QUrl&)> opener);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // TreeHost
    void RebuildTree() override;
    void RepaintTree() override;
    void SelectNode(std::optional<TNodeData> item) override;
    std::optional<TNodeData> SelectedData() const override;

    void FormCreate(Loading loading);
    void BuildActions();
    void BuildStorage();
    void ReadWindowVariables(zk::xml::TqxXMLNode* node);
    void WriteWindowVariables(zk::xml::TqxXMLNode* node);
    void BuildPolTab(QWidget* tab);
    void AddActions(QWidget* target, std::initializer_list<UiAction> ids);

    void tvChange(const QModelIndex& current);
    // The tree shows what matches the search text; the current item stays current.
    void ApplySearch(const QString& text);
    // Rebuilds the tree with command iPol shown whatever the search text.
    void RebuildPinned(int iPol);
    bool eventFilter(QObject* watched, QEvent* event) override;
    void tvExpanded(const QModelIndex& index);
    void tvCollapsed(const QModelIndex& index);
    void pmTreePopup(const QPoint& pos);
    void tbMakraClick();
    // F6: from the tree to the first control of the current page, from anywhere else to the tree.
    void SwitchPane();
    void aMakroKeyExecute();
    void CurrentChanged();
    void ApplyActions(const ActionStates& states);

    zk::daemon::TZorvID FZorv;
    std::unique_ptr<DialogQuestions> FDialogs;
    Prompts FPrompts;
    std::unique_ptr<EditorOperations> FOps;
    std::unique_ptr<TreeActions> FTreeActions; // the tool bar's, the menu's and the tree's keys
    std::unique_ptr<DataSession> FSession;
    bool FSelecting = false;
    bool FPinning = false;

    QTabWidget* pcMain = nullptr;
    CommandTreeView* tv = nullptr;
    QLineEdit* eSzukaj = nullptr;
    TreeModel* FModel = nullptr;
    QObject* aclTV = nullptr;
    std::array<QAction*, kUiActionCount> FActions{};
    QToolBar* ToolBarTV = nullptr;
    QToolButton* tbMakra = nullptr;
    QMenu* pmMakra = nullptr;
    QMenu* pmTree = nullptr;
    QAction* pmNazwa = nullptr;
    PropertyPanel* FPanel = nullptr;
    PropertyPages* FPages = nullptr;
    KonfTab* FKonf = nullptr;
    AboutTab* FAbout = nullptr;
    QPushButton* bbKonf_Zapisz = nullptr;
    TOpenDialog* od = nullptr;
    TOpenDialog* odPict = nullptr;
    ZorvKeyCapture* FKeys = nullptr; // the real key capture, unless the caller answers it
    QSplitter* FSplitter = nullptr;
    QWidget* PanelLoading = nullptr; // "Wczytywanie…" with a busy bar, while a large file is read
    zk::formstate::TQXStorageXml* QXStorageXml1 = nullptr;
};

} // namespace zk::editor
