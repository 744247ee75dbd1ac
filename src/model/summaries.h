#pragma once
// The texts of a tree line: an item's type name and the one-line summary of its settings, and
// the placement text of an on-screen window. Built from the record alone on every call.
//
// Enumerated fields outside their ranges (only a hand-edited file holds them) give empty
// catalog entries, never an out-of-range read.

#include "model/model.h"

#include <QString>

#include <optional>

namespace zk::model {

QString TriggerTypeName(const TKlawisz& kl);
QString ConditionTypeName(const TWarunek& w);
QString ActionTypeName(const TRozkaz& r);

QString TriggerSummary(const TKlawisz& kl);
QString ConditionSummary(const TWarunek& w);
QString ActionSummary(const TRozkaz& r);

// "5s; x:Lewo, y:Dół (10,20)"
QString TekstUstOkienka(const TUstOkienka& ust);

// Text for one output line: control characters (line breaks included) become blanks.
QString OneLine(const QString& text);

// The command tree as text, one line per item: each command, then its conditions and actions
// indented by two blanks, each as its type name and "[" summary "]"; line breaks inside a text are
// shown as blanks. What `zorvdat show` prints and the backups window previews.
QString TreeText(const TWszystkieDane& data);

// The configuration as text: a line "Konfiguracja:", then one indented line each for whether the
// window is shown, its placement and whether a password is set. The password itself is never
// shown: given `otherPwd`, the stored password of the version this one is compared with (called
// `otherName`, e.g. "w edytorze"), a set password that differs from it is said to differ.
QString KonfText(const TKonfiguracja& konf, const std::optional<QString>& otherPwd = std::nullopt,
                 const QString& otherName = QString());

// The whole data as the previews and comparisons show it: TreeText, an empty line, KonfText.
QString DataText(const TWszystkieDane& data, const std::optional<QString>& otherPwd = std::nullopt,
                 const QString& otherName = QString());

} // namespace zk::model
