#pragma once
// The problems list under the command tree: a header line "Problemy (N)" that opens and closes
// the list, and the list itself, one row per finding with its severity (mark and word) and its
// text. Enter or a double click on a row asks for the finding's first item to be shown. The list
// shows what it is given (ProblemsCheck decides when); with nothing found only the header stays.

#include "analysis/analysis.h"

#include <QIcon>
#include <QWidget>

#include <array>
#include <optional>
#include <vector>

class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace zk::editor {

class ProblemsPanel : public QWidget {
    Q_OBJECT
public:
    // At most this many rows tall when it opens, fewer when fewer are found.
    static constexpr int kOpenRows = 4;

    explicit ProblemsPanel(QWidget* parent = nullptr);

    // Shows these findings in their order. The selected row stays selected when its finding is
    // still there.
    void Show(const std::vector<zk::analysis::Problem>& problems);

    // "Problemy (N)".
    static QString Title(int count);

    QToolButton* Header() const { return tbProblemy; }
    QTreeWidget* List() const { return lvProblemy; }
    // Whether the list is open (as the header's arrow shows); a list with nothing found shows
    // nothing even when open.
    bool IsOpen() const;
    void SetOpen(bool open);
    // Whether the list takes room: open with something in it.
    bool ShowsList() const;
    // Opens the list and puts the focus into it, on its selected row (the first one when none is).
    void FocusList();
    // The height the panel asks for when it shows the list.
    int OpenHeight() const;
    QSize sizeHint() const override;

signals:
    // The user chose a finding's row: show `item`.
    void itemChosen(const zk::analysis::ItemRef& item);
    // ShowsList() changed: the window gives the panel room, or takes it back.
    void shapeChanged(bool showsList);

private:
    void Activated(QTreeWidgetItem* row);
    void UpdateShape();

    QToolButton* tbProblemy = nullptr;
    QTreeWidget* lvProblemy = nullptr;
    std::vector<std::optional<zk::analysis::ItemRef>> FTargets; // per row; none: the finding names no item
    bool FShowsList = false;
    std::array<QIcon, 3> FIcons; // by severity, painted when first needed
};

} // namespace zk::editor
