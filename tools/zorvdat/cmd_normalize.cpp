// zorvdat normalize: read a data file and write it the way the editor saves it.
#include "commands.h"
#include "datafile_io.h"

#include "datafile/datafile.h"

namespace zorvdat {

namespace {

int run(const QStringList& args) {
    if (args.size() != 2)
        return UsageError(QStringLiteral("normalize needs IN and OUT"));
    QByteArray bytes;
    if (!ReadInput(args[0], bytes))
        return ExitUsage;
    TWszystkieDane data;
    zk::datafile::ReadDataBytes(data, bytes);
    try {
        zk::datafile::WriteDataFile(data, args[1]);
    } catch (const zk::xml::EqxXMLError& e) {
        return Fail(QString::fromUtf8(e.what()));
    }
    return ExitOk;
}

} // namespace

extern const Command command_normalize = {
    "normalize", "rewrite a data file as the editor saves it",
    "usage: zorvdat normalize IN OUT\n"
    "Reads IN as the editor does and writes OUT exactly as the editor would save it (replacing OUT\n"
    "only when the whole file was written). IN and OUT may be the same file.\n",
    run};

} // namespace zorvdat
