/*
 * Keeps the command registry and the shared output helpers. The single X list expands twice: once
 * into an extern declaration of each command_<name> and once into the static pointer table that
 * Commands() returns, so the help order and dispatch both follow that list. UsageError, Fail and
 * Warn each write one "zorvdat:" line to standard error. Print writes UTF-8 to standard output.
 */
#include "commands.h"

#include <cstdio>

// One line per command, in the order of the help list.
#define ZORVDAT_COMMANDS(X) \
    X(status)               \
    X(reload)               \
    X(show)                 \
    X(check)                \
    X(normalize)            \
    X(export)               \
    X(import)               \
    X(backups)              \
    X(restore)              \
    X(xml_dump)             \
    X(xml_copy)

namespace zorvdat {

#define ZORVDAT_DECLARE(name) extern const Command command_##name;
ZORVDAT_COMMANDS(ZORVDAT_DECLARE)
#undef ZORVDAT_DECLARE

std::span<const Command* const> Commands() {
#define ZORVDAT_ENTRY(name) &command_##name,
    static const Command* const table[] = {ZORVDAT_COMMANDS(ZORVDAT_ENTRY)};
#undef ZORVDAT_ENTRY
    return table;
}

int UsageError(const QString& text) {
    return Fail(text + QStringLiteral(" (see zorvdat --help)"), ExitUsage);
}

int Fail(const QString& text, int code) {
    std::fprintf(stderr, "zorvdat: %s\n", text.toUtf8().constData());
    return code;
}

void Warn(const QString& text) {
    std::fprintf(stderr, "zorvdat: warning: %s\n", text.toUtf8().constData());
}

void Print(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    // Writes by byte count with no newline added, so callers end their own lines.
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
}

} // namespace zorvdat
