// zorvdat: the command-line companion of ZorvKonf. Dispatches `zorvdat <command> [args]` to the
// commands listed in commands.cpp.
#include "commands.h"

#include "platform/atomic_file.h"
#include "platform/errors.h"
#include "support/ver_info.h"

#include <QCoreApplication>

#include <cerrno>
#include <exception>
#include <new>
#include <stdexcept>

namespace {

void printGeneralHelp() {
    QString text = QStringLiteral("usage: zorvdat <command> [arguments]\n"
                                  "       zorvdat <command> --help\n"
                                  "       zorvdat --help | --version\n"
                                  "The command-line companion of ZorvKonf: reads, checks and rewrites zorv.dat, and\n"
                                  "talks to the running Zorv.\n\n"
                                  "commands:\n");
    for (const zorvdat::Command* cmd : zorvdat::Commands())
        text += QStringLiteral("  %1  %2\n").arg(QString::fromUtf8(cmd->name).leftJustified(12), QString::fromUtf8(cmd->summary));
    text += QStringLiteral("\noptions:\n"
                           "  -h, --help    show this help, or a command's own after its name, and exit\n"
                           "  --version     show the version and exit\n"
                           "\nexit status:\n"
                           "  0  success\n"
                           "  1  failure: a file that cannot be written, a damaged file (show, normalize, xml),\n"
                           "     problems of the file or errors found (check; warnings and information\n"
                           "     do not count), a message that could not be delivered (reload),\n"
                           "     any other file or system error (with its reason)\n"
                           "  2  unusable arguments, or an input file that cannot be read\n"
                           "  3  Zorv is not running (status, reload)\n"
                           "  4  an unexpected error (a fault of zorvdat, or out of memory); what it was\n"
                           "     is on standard error\n");
    zorvdat::Print(text);
}

// The command whose words begin `args` (the longest such name, so "xml dump" beats "xml").
const zorvdat::Command* findCommand(const QStringList& args, qsizetype& words) {
    const zorvdat::Command* best = nullptr;
    words = 0;
    for (const zorvdat::Command* cmd : zorvdat::Commands()) {
        const QStringList name = QString::fromUtf8(cmd->name).split(u' ');
        if (name.size() > words && args.size() >= name.size() && args.mid(0, name.size()) == name) {
            best = cmd;
            words = name.size();
        }
    }
    return best;
}

// A testing aid: ZORVDAT_TEST_THROW names an exception to throw where the command would run, so
// that the tests see what the top level does with each kind (file, std, memory, other).
void ThrowForTest() {
    const QByteArray kind = qgetenv("ZORVDAT_TEST_THROW");
    if (kind.isEmpty())
        return;
    if (kind == "file")
        throw zk::platform::EFileError(QStringLiteral("/test/zorv.dat"), EIO);
    if (kind == "memory")
        throw std::bad_alloc();
    if (kind == "other")
        throw -1;
    throw std::logic_error("thrown for a test");
}

int Run(const QStringList& args) {
    if (args.isEmpty())
        return zorvdat::UsageError(QStringLiteral("no command given"));
    if (args.first() == u"--help" || args.first() == u"-h") {
        printGeneralHelp();
        return zorvdat::ExitOk;
    }
    if (args.first() == u"--version") {
        zorvdat::Print(QStringLiteral("zorvdat %1\n").arg(zk::support::OwnVersionText()));
        return zorvdat::ExitOk;
    }

    qsizetype words = 0;
    const zorvdat::Command* cmd = findCommand(args, words);
    if (!cmd)
        return zorvdat::UsageError(QStringLiteral("unknown command: %1").arg(args.first()));
    const QStringList rest = args.mid(words);
    if (rest.contains(u"--help") || rest.contains(u"-h")) {
        zorvdat::Print(QString::fromUtf8(cmd->help));
        return zorvdat::ExitOk;
    }
    ThrowForTest();
    return cmd->run(rest);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Whatever a command does not handle ends here, with one line and a status of its own,
    // never as an abort.
    try {
        return Run(app.arguments().mid(1));
    } catch (const zk::platform::EZorvKonfError& e) {
        return zorvdat::Fail(e.Message()); // a file or the system refused: the reason, in Polish
    } catch (const std::bad_alloc&) {
        return zorvdat::Fail(QStringLiteral("unexpected error: out of memory"), zorvdat::ExitInternal);
    } catch (const std::exception& e) {
        return zorvdat::Fail(QStringLiteral("unexpected error: %1").arg(QString::fromUtf8(e.what())),
                             zorvdat::ExitInternal);
    } catch (...) {
        return zorvdat::Fail(QStringLiteral("unexpected error of an unknown kind"), zorvdat::ExitInternal);
    }
}
