#pragma once
// Commands, conditions or actions as a fragment of the data file: the same elements, under the
// list element of their kind, as Unicode text. It is what the editor puts on the clipboard, so
// items travel between editors and can be written or pasted from a text editor:
//
//   <Rozkazy>
//     <0 typ="2">
//       <!--Run-->
//       <r_Path>notepad</r_Path>
//     </0>
//   </Rozkazy>
//
// The root element is "Polecenia" (commands, each with everything in it), "Warunki" or
// "Rozkazy"; each child is one item, whatever its name.

#include "model/model.h"

#include <QString>
#include <optional>

namespace zk::datafile {

struct Fragment {
    enum Kind : uint8_t { Commands, Conditions, Actions };
    Kind kind = Commands;
    TPolecenia commands;
    TWarunki conditions;
    TRozkazy actions;
    qsizetype Count() const;
    bool operator==(const Fragment&) const = default;
};

// The private clipboard type of a fragment (besides plain text).
inline constexpr const char* kFragmentMimeType = "application/x-zorvkonf-fragment+xml";

// The fragment's text.
QString FragmentText(const Fragment& fragment);

// Reads a fragment's text. Refused (nullopt, with `error` saying why in one Polish sentence):
// malformed XML, no known list element at the top, no item, an item type that is not a whole
// number or lies outside its kind, a text beyond kMaxFragmentChars.
std::optional<Fragment> ReadFragment(const QString& text, QString* error = nullptr);
// Far above what a copy of items gives, and little enough to be pasted without a wait.
inline constexpr qsizetype kMaxFragmentChars = 16 * 1000 * 1000;

} // namespace zk::datafile
