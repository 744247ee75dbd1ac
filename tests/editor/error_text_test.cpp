// What the user reads for an error the editor caught: ours as they are (Polish already), the XML
// and standard libraries' English texts never.
#include "datafile/datafile.h"
#include "editor/error_text.h"
#include "platform/atomic_file.h"
#include "xml/xml_document.h"
#include "xml/xml_object.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <new>
#include <stdexcept>

namespace {

// Each case throws one exception and expects the exact Polish text ErrorText gives for it; the
// library cases carry English messages that the expected text does not include.
TEST(ErrorText, OursAsTheyAreTheLibrariesInPolish) {
    struct Case {
        const char* name;
        // A callable that throws the case's exception.
        std::function<void()> fails;
        // The exact text ErrorText must return for it.
        QString shown;
    } cases[] = {
        {"a file", [] { throw zk::platform::EFileError(QStringLiteral("/a/zorv.dat"), ENOSPC); },
         QStringLiteral("/a/zorv.dat: brak miejsca na dysku")},
        {"a data file",
         [] { throw zk::datafile::EDataFileError(QStringLiteral("Nie można zapisać pliku \"/a/zorv.dat\": brak uprawnień.")); },
         QStringLiteral("Nie można zapisać pliku \"/a/zorv.dat\": brak uprawnień.")},
        {"a damaged data file", [] { throw zk::datafile::EDataFileDamaged(QStringLiteral("/a/zorv.dat"), 7, 2); },
         QStringLiteral("Plik \"/a/zorv.dat\" jest uszkodzony: odczyt zatrzymał się w wierszu 7 (odczytane "
                        "polecenia: 2).")},
        {"the XML library", [] { throw zk::xml::EqxXMLError("Cannot write file /a/x.xml: Permission denied"); },
         QStringLiteral("Nie udało się przetworzyć dokumentu XML.")},
        {"a number text", [] { throw zk::xml::EConvertError("'x' is not a valid floating point value"); },
         QStringLiteral("Tekst nie jest poprawną liczbą.")},
        {"no memory", [] { throw std::bad_alloc(); }, QStringLiteral("Zabrakło pamięci, by dokończyć tę operację.")},
        {"anything else", [] { throw std::out_of_range("vector::_M_range_check: __n (which is 3)"); },
         QStringLiteral("Wystąpił nieoczekiwany błąd programu (szczegóły na standardowym wyjściu błędów).")},
    };
    for (const Case& c : cases) {
        // Names the case, so a failed expectation shows which exception it came from.
        SCOPED_TRACE(c.name);
        try {
            c.fails();
            // Reached only if fails() returned without throwing, so such a case fails instead of
            // passing unchecked.
            ADD_FAILURE() << "nothing thrown";
        } catch (const std::exception& e) {
            // Every case is caught through the std::exception base, so ErrorText must tell the
            // cases apart by the exception's dynamic type.
            EXPECT_EQ(zk::editor::ErrorText(e), c.shown);
        }
    }
}

} // namespace
