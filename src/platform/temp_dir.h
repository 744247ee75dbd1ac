#pragma once
// The per-user temporary folder: the stand-in for the Windows temporary path. Zorv's ID record and
// the message sockets live there, so it must be private to the user.

#include <QString>

namespace zk::platform {

// `$XDG_RUNTIME_DIR/zorv/` when the runtime folder exists, else `/tmp/zorv-<uid>/`, created with
// mode 0700 when missing. The result ends with "/". Empty when the folder cannot be made or is not
// a directory (symbolic links included) owned by the current user with mode exactly 0700; `error`
// then receives one line saying why.
QString UserTempDir(QString* error = nullptr);

} // namespace zk::platform
