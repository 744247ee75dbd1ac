// The program's errors and what catches them: every file and system error of ours is an
// EZorvKonfError; the XML library's error stays its own, so a data file that cannot be written is
// no XML error. Each row is a real failing call.
#include "datafile/backups.h"
#include "datafile/datafile.h"
#include "platform/atomic_file.h"
#include "platform/errors.h"
#include "platform/system_error.h"
#include "support/ver_info.h"
#include "xml/xml_document.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

using zk::platform::EFileError;
using zk::platform::EZorvKonfError;
using zk::xml::EqxXMLError;
using namespace zk::datafile;

namespace {

// ASSERT_TRUE in a void helper returns only from the helper, so a failed open skips the write but
// lets the calling test run on; the file is closed when f leaves scope.
void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// What a thrown error is caught as.
struct CaughtAs {
    bool own = false;      // EZorvKonfError
    bool file = false;     // EFileError
    bool dataFile = false; // EDataFileError
    bool damaged = false;  // EDataFileDamaged
    bool refused = false;  // EBackupFolderRefused
    bool verInfo = false;  // EVerInfoException
    bool xml = false;      // EqxXMLError
    bool standard = false; // std::exception
    // The defaulted comparison compares every flag, so one EXPECT_EQ checks the whole set of
    // handlers at once.
    bool operator==(const CaughtAs&) const = default;
};

// gtest prints a CaughtAs through this operator when EXPECT_EQ fails, so the message shows each
// flag of both sides and which ones differ.
std::ostream& operator<<(std::ostream& os, const CaughtAs& c) {
    return os << "own " << c.own << " file " << c.file << " dataFile " << c.dataFile << " damaged " << c.damaged
              << " refused " << c.refused << " verInfo " << c.verInfo << " xml " << c.xml << " std " << c.standard;
}

// Rethrows the stored error and reports whether a handler for E takes it, that is, whether E is
// the thrown type or one of its public bases; any other type falls to catch (...) and gives false.
// The exception_ptr stays valid, so one error can be tested many times.
template <typename E>
bool Catches(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const E&) {
        return true;
    } catch (...) {
        return false;
    }
}

// Each flag is a separate rethrow, so flags are independent and several can be set: an
// EDataFileDamaged, for example, sets own, dataFile, damaged and standard.
CaughtAs Classify(const std::exception_ptr& error) {
    CaughtAs c;
    c.own = Catches<EZorvKonfError>(error);
    c.file = Catches<EFileError>(error);
    c.dataFile = Catches<EDataFileError>(error);
    c.damaged = Catches<EDataFileDamaged>(error);
    c.refused = Catches<EBackupFolderRefused>(error);
    c.verInfo = Catches<zk::support::EVerInfoException>(error);
    c.xml = Catches<EqxXMLError>(error);
    c.standard = Catches<std::exception>(error);
    return c;
}

TEST(Errors, EachKindIsCaughtByItsBasesOnly) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.filePath(QStringLiteral("folder"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString plain = dir.filePath(QStringLiteral("plain"));
    WriteBytes(plain, "x");
    const QString damaged = dir.filePath(QStringLiteral("damaged.dat"));
    // The element opened as <0> is closed as </1>, so the XML parse fails inside the list.
    WriteBytes(damaged, "<?xml version=\"1.0\"?>\n<Polecenia><0 typ=\"1\"></1>");
    const QString blocked = dir.filePath(QStringLiteral("blocked.dat"));
    // A valid data file whose neighbour blocked.kopie is a plain file; the backup case relies on
    // that name being taken by something that is not a folder.
    WriteBytes(blocked, DataFileBytes(TWszystkieDane{}));
    WriteBytes(blocked + QStringLiteral(".kopie"), "not a folder");

    // Designated initializers leave every unnamed flag false; xmlError keeps own false because the
    // library's error is not one of ours.
    const CaughtAs fileError{.own = true, .file = true, .standard = true};
    const CaughtAs dataFileError{.own = true, .dataFile = true, .standard = true};
    const CaughtAs damagedError{.own = true, .dataFile = true, .damaged = true, .standard = true};
    const CaughtAs refusedError{.own = true, .dataFile = true, .refused = true, .standard = true};
    const CaughtAs verInfoError{.own = true, .verInfo = true, .standard = true};
    const CaughtAs xmlError{.xml = true, .standard = true};
    struct Case {
        const char* name;
        std::function<void()> fails;
        CaughtAs expected;
    } cases[] = {
        {"reading a folder as a file", [&] { zk::platform::ReadFileIfExists(folder); }, fileError},
        {"replacing a file below a file",
         [&] { zk::platform::WriteFileAtomically(plain + QStringLiteral("/x"), "y"); }, fileError},
        {"saving data over a folder", [&] { WriteDataFile(TWszystkieDane{}, folder); }, dataFileError},
        {"reading data from a folder",
         [&] {
             TWszystkieDane d;
             ReadDataFile(d, folder);
         },
         dataFileError},
        {"reading a damaged data file",
         [&] {
             TWszystkieDane d;
             ReadDataFile(d, damaged);
         },
         damagedError},
        {"a backup where a file blocks its folder", [&] { KeepBackup(blocked); }, refusedError},
        {"version information of a file without it", [&] { zk::support::TVerInfoRes r(plain); }, verInfoError},
        {"the XML library saving below a file",
         [&] {
             zk::xml::TqxXML doc;
             doc.SaveToFile(plain + QStringLiteral("/x.xml"));
         },
         xmlError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Stays null if fails() returns normally; the ASSERT_TRUE below then ends the whole test
        // instead of classifying nothing.
        std::exception_ptr error;
        try {
            c.fails();
        } catch (...) {
            error = std::current_exception();
        }
        ASSERT_TRUE(error) << "nothing thrown";
        EXPECT_EQ(Classify(error), c.expected);
        // Ours read as one Polish line naming what failed.
        if (c.expected.own) {
            try {
                std::rethrow_exception(error);
            } catch (const EZorvKonfError& e) {
                EXPECT_FALSE(e.Message().isEmpty());
                EXPECT_FALSE(e.Message().contains(u'\n'));
                // None of these failing calls wraps a lower error, so each cause is empty.
                EXPECT_FALSE(e.Cause());
            }
        }
    }
}

TEST(Errors, AnErrorOfOursCarriesTheXmlErrorThatCausedIt) {
    // The error is built by hand around an XML error, standing for a data file save that fails
    // while building the XML document.
    const EDataFileError e(QStringLiteral("Nie można zapisać pliku \"a\": nie udało się zbudować dokumentu XML z danych."),
                           std::make_exception_ptr(EqxXMLError("XML: the tree is nested too deep")));
    // make_exception_ptr throws e by value, so thrown holds an EDataFileError and the XML error
    // only as its cause.
    const std::exception_ptr thrown = std::make_exception_ptr(e);
    EXPECT_FALSE(Catches<EqxXMLError>(thrown)); // the data file's error, not the library's
    EXPECT_TRUE(Catches<EZorvKonfError>(thrown));
    // ASSERT so that a null cause stops the test before rethrow_exception is given an empty
    // pointer.
    ASSERT_TRUE(e.Cause());
    try {
        // Rethrowing the cause shows it keeps its own type and text: it is caught as EqxXMLError,
        // not as ours.
        std::rethrow_exception(e.Cause());
    } catch (const EqxXMLError& cause) {
        EXPECT_STREQ(cause.what(), "XML: the tree is nested too deep");
    }
    EXPECT_EQ(e.Message(), QString::fromUtf8("Nie można zapisać pliku \"a\": nie udało się zbudować dokumentu XML z danych."));
}

} // namespace
