#pragma once
// The program's start: the Zorv presence check, the warning when Zorv is absent, the main window.

#include "editor/questions.h"

#include <QString>

#include <functional>
#include <memory>

class QCoreApplication;

namespace zk::editor {

class TMainForm;

inline constexpr char kZorvAbsentText[] = "Zorv.exe nie jest uruchomiony! Pewne funkcje programu nie będą "
                                          "działać prawidłowo!";

// Runs the presence check (which fills the program's ID record); when it fails, shows the warning
// through `startQuestions` (a box with no owner window, caption "ZorvKonf"); then creates the main
// window and shows it. `formPrompts` answers the window's own questions (null members: real boxes).
// `dataFile`: the file to edit (empty: Zorv's, or without Zorv the program's own default, whose
// folder in the user's data is created when missing).
std::unique_ptr<TMainForm> StartEditor(Questions& startQuestions, const Prompts& formPrompts = {},
                                       const std::function<bool()>& presenceCheck = {},
                                       const QString& dataFile = {});

// Loads Qt's own Polish texts (standard buttons, file and colour dialogs, context menus of the
// edits) into `app`, whatever the user's locale. False when they cannot be found; the program
// then runs with Qt's English texts.
bool InstallPolishTranslations(QCoreApplication& app);

// The text of `zorvkonf --help`.
QString CommandLineHelp();

// The whole program: the command line (--help and --version answer without a display; one file
// to edit may be given; anything else Qt does not take is refused with exit status 2), then StartEditor with real boxes and the event
// loop until the window closes. Without a display it says so and returns 1.
int RunZorvKonf(int argc, char** argv);

} // namespace zk::editor
