#pragma once
// The editor's questions answered by real message boxes and the type selection dialog.

#include "editor/operations.h"

#include <QPointer>
#include <QWidget>

namespace zk::editor {

// The names and descriptions the type dialog lists for a kind (the display catalogs).
QStringList TypeNames(TypeKind kind);
QStringList TypeDescriptions(TypeKind kind);

class DialogQuestions : public Questions {
public:
    // Boxes and dialogs are owned by `owner` (none: no owner window).
    explicit DialogQuestions(QWidget* owner = nullptr) : FOwner(owner) {}
    void SetOwner(QWidget* owner) { FOwner = owner; }

    bool Ask(const QString& text, const QString& caption) override;
    Answer AskYesNoCancel(const QString& text, const QString& caption) override;
    std::optional<int> ChooseType(TypeKind kind, int preselected) override;
    void Error(const QString& text, const QString& caption) override;

private:
    QPointer<QWidget> FOwner;
};

} // namespace zk::editor
