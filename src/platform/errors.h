#pragma once
// The program's own errors about files, folders and the system. Every such error derives from
// EZorvKonfError, so one catch takes them all; the XML library keeps its own error
// (zk::xml::EqxXMLError), and an error of ours caused by it carries it as its cause.
//
//   try {
//       zk::datafile::WriteDataFile(data, path);
//   } catch (const zk::platform::EZorvKonfError& e) {
//       ShowError(e.Message()); // one line in Polish, naming the file and the reason
//   }

#include <QString>

#include <exception>
#include <stdexcept>

namespace zk::platform {

class EZorvKonfError : public std::runtime_error {
public:
    // `message`: one line meant for the user, in Polish. `cause`: the error that led to this one
    // (for instance the XML library's), kept for whoever wants its details.
    explicit EZorvKonfError(const QString& message, std::exception_ptr cause = nullptr);
    explicit EZorvKonfError(const std::string& message, std::exception_ptr cause = nullptr);
    explicit EZorvKonfError(const char* message, std::exception_ptr cause = nullptr); // UTF-8

    // what() as text.
    QString Message() const { return QString::fromUtf8(what()); }
    // The error this one was raised for; null when it has none.
    const std::exception_ptr& Cause() const { return FCause; }

private:
    std::exception_ptr FCause;
};

} // namespace zk::platform
