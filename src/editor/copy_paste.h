#pragma once
// Copies of the tree's items as fragments (datafile/fragment.h), and paste and duplicate of them.
// The clipboard itself is the window's (TreeActions): this is plain code over the data.

#include "datafile/fragment.h"
#include "editor/operations.h"
#include "editor/questions.h"

#include <optional>

namespace zk::editor {

// A command holding copies of everything of `pol`, sharing no data with it.
TPolecenie CopyCommand(const TPolecenie& pol);

// The item (a command with everything in it, a condition or an action) as a fragment; nullopt
// when there is no such item.
std::optional<zk::datafile::Fragment> CopyItem(const TWszystkieDane& dane, std::optional<TNodeData> item);

class PasteEdits {
public:
    PasteEdits(EditorOperations& ops, Questions& questions) : FOps(ops), FQuestions(questions) {}

    // Inserts copies of the fragment's items: commands after the command of `at` (at the end when
    // `at` is nullopt), conditions and actions after `at` when it is of their kind, otherwise at
    // the end of its command. The pasted items become one step and the first of them current.
    // False, after an error box, when nothing could be pasted (no command to paste into, a
    // procedure call inside a procedure); false without a box while the tree is being rebuilt.
    bool Paste(const zk::datafile::Fragment& fragment, std::optional<TNodeData> at);
    // Paste of the text of a fragment; a text that is not one gives an error box and changes nothing.
    bool PasteText(const QString& text, std::optional<TNodeData> at);
    // A copy of the item right after it (a command with everything in it), made current.
    void Duplicate(std::optional<TNodeData> item);

private:
    EditorOperations& FOps;
    Questions& FQuestions;
};

} // namespace zk::editor
