/*
 * Constructors of EZorvKonfError; each passes its message to std::runtime_error and keeps the
 * cause.
 */
#include "platform/errors.h"

namespace zk::platform {

// toStdString stores the message as UTF-8, which Message() decodes back with fromUtf8.
EZorvKonfError::EZorvKonfError(const QString& message, std::exception_ptr cause)
    : std::runtime_error(message.toStdString()), FCause(std::move(cause)) {}

EZorvKonfError::EZorvKonfError(const std::string& message, std::exception_ptr cause)
    : std::runtime_error(message), FCause(std::move(cause)) {}

EZorvKonfError::EZorvKonfError(const char* message, std::exception_ptr cause)
    : std::runtime_error(message), FCause(std::move(cause)) {}

} // namespace zk::platform
