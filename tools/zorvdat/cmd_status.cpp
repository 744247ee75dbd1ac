// zorvdat status: the presence check, and where zorv.dat lies.
#include "commands.h"

#include "daemon/data_file_path.h"
#include "daemon/zorv_id.h"
#include "platform/temp_dir.h"

namespace zorvdat {

namespace {

// Both branches print the data file path, but only the running branch prints the thread id and
// executable. The returned status separates running (ExitOk) from not running (ExitNotRunning), so
// a script can test it without parsing the text.
int run(const QStringList& args) {
    if (!args.isEmpty())
        return UsageError(QStringLiteral("status takes no arguments"));
    QString tempError;
    if (zk::platform::UserTempDir(&tempError).isEmpty())
        Fail(QStringLiteral("unusable temporary folder: %1").arg(tempError));
    const bool running = zk::daemon::ZorvIsRunning();
    // The ID record is fetched before the branch because DataFilePath takes its exePath in both
    // cases, not only when Zorv is running.
    const zk::daemon::TZorvID& id = zk::daemon::ZorvIdRecord();
    QString out;
    if (running) {
        out += QStringLiteral("Zorv is running\n");
        out += QStringLiteral("thread id: %1\n").arg(id.threadId);
        out += QStringLiteral("executable: %1\n").arg(id.exePath);
    } else {
        out += QStringLiteral("Zorv is not running\n");
    }
    out += QStringLiteral("data file: %1\n").arg(zk::daemon::DataFilePath(id.exePath));
    Print(out);
    return running ? ExitOk : ExitNotRunning;
}

} // namespace

extern const Command command_status = {
    "status", "check whether Zorv is running and show where zorv.dat is",
    "usage: zorvdat status\n"
    "Runs the presence check on Zorv's ID record and prints whether Zorv is running, its thread id,\n"
    "its executable and the path of zorv.dat (beside Zorv's executable, or beside zorvdat's when\n"
    "Zorv is not running).\n"
    "Exit status: 0 when Zorv is running, 3 when it is not, 2 for unusable arguments.\n",
    run};

} // namespace zorvdat
