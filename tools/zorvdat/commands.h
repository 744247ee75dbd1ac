#pragma once
// The commands of zorvdat. Each lives in its own cmd_<name>.cpp, defining one `Command` named
// `command_<name>` (words joined by '_'), and is listed once in commands.cpp.

#include <QString>
#include <QStringList>

#include <span>

namespace zorvdat {

// The exit statuses, as `zorvdat --help` and the manual page list them. ExitInternal: an exception
// no command handled (a fault of zorvdat, or out of memory).
enum ExitCode { ExitOk = 0, ExitFailure = 1, ExitUsage = 2, ExitNotRunning = 3, ExitInternal = 4 };

struct Command {
    const char* name;    // the words that select it: "status", "xml dump"
    const char* summary; // one line for the command list
    const char* help;    // the text of `zorvdat <name> --help`, ending with a newline
    int (*run)(const QStringList& args); // the arguments after the command words
};

// All commands in the order `zorvdat --help` lists them.
std::span<const Command* const> Commands();

// Prints "zorvdat: <text>" to standard error and returns ExitUsage.
int UsageError(const QString& text);
// Prints "zorvdat: <text>" to standard error and returns `code`.
int Fail(const QString& text, int code = ExitFailure);
// Prints "zorvdat: warning: <text>" to standard error.
void Warn(const QString& text);
// Prints text to standard output as UTF-8.
void Print(const QString& text);

} // namespace zorvdat
