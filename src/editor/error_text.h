#pragma once
// The words the user reads for an error the editor caught. The program's own errors
// (zk::platform::EZorvKonfError and what derives from it) are already one Polish line naming the
// file and the reason; the XML library's and the standard library's own texts are English and
// meant for developers, so the user reads a Polish sentence instead and the original text goes to
// the log (qWarning).

#include <QString>

#include <exception>

namespace zk::editor {

QString ErrorText(const std::exception& e);

} // namespace zk::editor
