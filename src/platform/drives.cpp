/*
 * Answers NoRootDir for every drive letter, since Linux has none.
 */
#include "platform/drives.h"

namespace zk::platform {

DriveType GetDriveType(QChar) {
    return DriveType::NoRootDir;
}

} // namespace zk::platform
