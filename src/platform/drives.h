#pragma once
// Drive letters. Linux has none of the 26 Windows drives, so every letter answers "no drive".

#include <QChar>

namespace zk::platform {

// The Windows drive type codes (GetDriveType).
enum class DriveType {
    Unknown = 0,
    NoRootDir = 1,
    Removable = 2,
    Fixed = 3,
    Remote = 4,
    CdRom = 5,
    RamDisk = 6
};

// The type of drive `letter` ('A' to 'Z', either case); NoRootDir for every letter here.
DriveType GetDriveType(QChar letter);

} // namespace zk::platform
