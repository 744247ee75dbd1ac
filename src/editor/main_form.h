#pragma once
// The main window: the three tabs, the command tree with its tool bar and pop-up menu, the right
// panel, loading, saving and closing. The editing logic lives in EditorOperations; this class
// wires the widgets to it.

#include "daemon/zorv_id.h"
#include "editor/operations.h"

#include <QMainWindow>
#include <QUrl>
#include <functional>
#include <memory>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class QToolBar;
class QToolButton;

namespace zk::editor {

class CommandTreeView;
class TreeModel;
class DialogQuestions;

class TMainForm : public QMainWindow, private TreeHost {
    Q_OBJECT
public:
    // `questions` answers every box and type dialog (null: real boxes owned by this window).
    // `zorv` is Zorv's ID record: its path gives the folder of zorv.dat and Zorv's version, its
    // thread receives the reload message.
    explicit TMainForm(Questions* questions = nullptr,
                       const zk::daemon::TZorvID& zorv = zk::daemon::ZorvIdRecord(),
                       QWidget* parent = nullptr);
    ~TMainForm() override;

    // Writes zorv.dat and asks Zorv to reload. False when nothing was written (the write failed,
    // or the user declined to replace a file that could not be read at start).
    bool SaveData();

    TWszystkieDane& Dane() { return FDane; }
    EditorOperations& Ops() { return *FOps; }
    bool Zmod() const { return FOps->Zmod(); }
    // The data file this window reads and writes.
    QString DataFile() const;
    // True while a zorv.dat that could not be read at start is protected from being overwritten.
    bool DataFileProtected() const { return FProtectFile; }

    CommandTreeView* Tree() const { return tv; }
    TreeModel* Model() const { return FModel; }
    // The link handler of the About tab (QDesktopServices::openUrl by default).
    void SetUrlOpener(std::function<void(const QUrl&)> opener) { FOpenUrl = std::move(opener); }

    // Texts of the About tab links.
    static QString AuthorName();
    static QString AuthorMail();
    static QString AuthorWeb();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // TreeHost
    void RebuildTree() override;
    void SelectNode(std::optional<TNodeData> item) override;
    std::optional<TNodeData> SelectedData() const override;

    void FormCreate();
    void PrepareControls();
    void BuildActions();
    void BuildPolTab(QWidget* tab);
    void BuildKonfTab(QWidget* tab);
    void BuildAboutTab(QWidget* tab);
    bool FormCloseQuery();

    void tvChange(const QModelIndex& current);
    void tvExpanded(const QModelIndex& index);
    void tvCollapsed(const QModelIndex& index);
    void pmTreePopup(const QPoint& pos);
    void tbMakraClick();
    void Label21Click();
    void Label22Click();
    void aZapiszExecute();
    void CurrentChanged();
    void ApplyActions(const ActionStates& states);
    QAction* MakeAction(const char* name, const QString& caption, int image);

    TWszystkieDane FDane;
    zk::daemon::TZorvID FZorv;
    std::unique_ptr<DialogQuestions> FOwnQuestions;
    Questions* FQuestions = nullptr;
    std::unique_ptr<EditorOperations> FOps;
    bool FProtectFile = false;
    bool FSelecting = false;
    std::function<void(const QUrl&)> FOpenUrl;

    QTabWidget* pcMain = nullptr;
    CommandTreeView* tv = nullptr;
    TreeModel* FModel = nullptr;
    QObject* aclTV = nullptr;
    QToolBar* ToolBarTV = nullptr;
    QToolButton* tbMakra = nullptr;
    QMenu* pmMakra = nullptr;
    QMenu* pmTree = nullptr;
    QAction* pmNazwa = nullptr;
    QStackedWidget* pc = nullptr;
    QLabel* QXLNtbTit = nullptr;
    QLabel* l_Info = nullptr;
    QPushButton* bbKonf_Zapisz = nullptr;
    // Key capture is not available yet: the macro action stays disabled whatever the table says.
    bool FKeyCapture = false;
};

} // namespace zk::editor
