// A window storage file of any bytes, plain (first byte even) or encrypted with a key (odd): it
// loads as some document or as none, the windows' lookups and writes work on it, and what is then
// saved loads back with the same values (or, when the loaded text held what the file does not
// trust, as an empty document, never as wrong values).
#include "storage/storage_document.h"

#include <cstdint>
#include <cstdlib>

using namespace zk::storage;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > (1 << 20))
        return 0;
    const QByteArray key = (data[0] & 1) ? QByteArray("klucz") : QByteArray();
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    TqxXML doc;
    LoadStorageBytes(doc, bytes, key);

    // What a window does: its section, its placement read and written, a listed property.
    TPlik p;
    p.xml = &doc;
    p.OpenSection(QStringLiteral("MainForm"));
    const std::optional<QString> dir = p.ReadValue(QStringLiteral("od.InitialDir"));
    p.SelectArea(tzFormPoz);
    const std::optional<QString> width = p.ReadValue(QStringLiteral("Width"));
    p.WriteValue(QStringLiteral("Top"), QStringLiteral("10"));
    p.SelectArea(tzUserData);
    p.WriteValue(QStringLiteral("pcMain_ActivePageIndex"), QStringLiteral("2"));

    TqxXML back;
    LoadStorageBytes(back, StorageDocumentBytes(doc, key), key);
    // A file the reload does not trust as a whole reads as empty; otherwise the values are there.
    if (back.MainNode()->Count() == 0)
        return 0;
    TPlik q;
    q.xml = &back;
    q.OpenSection(QStringLiteral("MainForm"));
    if (q.ReadValue(QStringLiteral("od.InitialDir")).has_value() != dir.has_value())
        std::abort();
    q.SelectArea(tzFormPoz);
    if (q.ReadValue(QStringLiteral("Top")) != QStringLiteral("10"))
        std::abort();
    q.SelectArea(tzUserData);
    if (q.ReadValue(QStringLiteral("pcMain_ActivePageIndex")) != QStringLiteral("2"))
        std::abort();
    (void)width;
    return 0;
}
