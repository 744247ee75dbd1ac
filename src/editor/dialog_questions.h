#pragma once
// The editor's questions answered by real message boxes and the type selection dialog.

#include "editor/questions.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

namespace zk::editor {

// The names and descriptions the type dialog lists for a kind (the display catalogs).
QStringList TypeNames(TypeKind kind);
QStringList TypeDescriptions(TypeKind kind);

// The message boxes, the type dialog and the standard file and colour dialogs. The key, placement
// and password dialogs answer their own interfaces.
class DialogQuestions : public Questions, public TypeChoice, public FileChoice, public ColorChoice {
public:
    // Boxes and dialogs are owned by `owner` (none: no owner window).
    explicit DialogQuestions(QWidget* owner = nullptr) : FOwner(owner) {}
    void SetOwner(QWidget* owner) { FOwner = owner; }

    bool Ask(const QString& text, const QString& caption) override;
    Answer AskYesNoCancel(const QString& text, const QString& caption) override;
    std::optional<int> ChooseType(TypeKind kind, int preselected) override;
    void Error(const QString& text, const QString& caption) override;
    std::optional<QString> ChooseFile(const QString& caption, const QString& filter,
                                      const QString& current) override;
    std::optional<TColor> ChooseColor(TColor current) override;

private:
    QPointer<QWidget> FOwner;
};

} // namespace zk::editor
