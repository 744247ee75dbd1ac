/*
 * Turns a caught exception into the message shown to the user by testing its dynamic type, from
 * the program's own errors through the XML and allocation errors to a generic sentence.
 */
#include "editor/error_text.h"

#include "platform/errors.h"
#include "xml/xml_document.h"
#include "xml/xml_object.h"

#include <QtGlobal>

#include <new>

namespace zk::editor {

QString ErrorText(const std::exception& e) {
    // The program's own errors are shown as they are and are not logged.
    if (const auto* own = dynamic_cast<const zk::platform::EZorvKonfError*>(&e))
        return own->Message();
    // Every other exception is logged before its type is tested, so a recognised library error
    // also leaves its text in the log.
    qWarning("zorvkonf: %s", e.what());
    if (dynamic_cast<const zk::xml::EqxXMLError*>(&e))
        return QStringLiteral("Nie udało się przetworzyć dokumentu XML.");
    if (dynamic_cast<const zk::xml::EConvertError*>(&e))
        return QStringLiteral("Tekst nie jest poprawną liczbą.");
    if (dynamic_cast<const std::bad_alloc*>(&e))
        return QStringLiteral("Zabrakło pamięci, by dokończyć tę operację.");
    return QStringLiteral("Wystąpił nieoczekiwany błąd programu (szczegóły na standardowym wyjściu błędów).");
}

} // namespace zk::editor
