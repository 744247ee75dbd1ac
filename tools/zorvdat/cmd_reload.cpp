// zorvdat reload: asks the running Zorv to read zorv.dat again.
#include "commands.h"

#include "daemon/zorv_id.h"
#include "daemon/zorv_messages.h"

namespace zorvdat {

namespace {

// Accepts no arguments. It checks that Zorv is running, reads its ID record and posts the reload
// message to the thread named there.
int run(const QStringList& args) {
    if (!args.isEmpty())
        return UsageError(QStringLiteral("reload takes no arguments"));
    if (!zk::daemon::ZorvIsRunning())
        return Fail(QStringLiteral("Zorv is not running"), ExitNotRunning);
    const zk::daemon::TZorvID& id = zk::daemon::ZorvIdRecord();
    if (!zk::daemon::PostReload(id))
        return Fail(
            QStringLiteral("the reload message could not be delivered to Zorv (thread %1)").arg(id.threadId));
    // Exit 0 means only that the message was posted, as the help text says.
    Print(QStringLiteral("reload sent to Zorv (thread %1)\n").arg(id.threadId));
    return ExitOk;
}

} // namespace

extern const Command command_reload = {
    "reload", "ask the running Zorv to reload zorv.dat",
    "usage: zorvdat reload\n"
    "Posts the reload message to the running Zorv.\n"
    "Exit status: 0 when the message was posted, 3 when Zorv is not running, 1 when it could not be\n"
    "delivered, 2 for unusable arguments.\n",
    run};

} // namespace zorvdat
