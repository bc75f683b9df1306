// Windows drive letters mapped onto folders, so the programs find their files
// by the same "C:\..." paths on every system.
//
// Drive C is the folder named by the environment variable QV_DRIVE_C; without it,
// the first folder called "drive_c" found beside the program's folder or beside
// one of its parent folders (the build tree lays the installation out as
// <build>/drive_c, the programs live in <build>/tools/<name>/). Any other letter X
// is mapped only when QV_DRIVE_X names a folder.
//
// Lookup ignores case (accented letters too) and treats "/" and "\" alike.
#pragma once

#include <QChar>
#include <QString>

namespace qvtools {

// Folder standing for the drive, or an empty string when the letter is not mapped.
QString driveRoot(QChar letter);

// True for "C:...", "c:/..." and for rooted paths "\..." or "/..." written the Windows way
// (the latter only when they use a backslash, since "/x" is also a native path).
bool isWindowsPath(const QString& path);

// The drive letter of the program's own folder: the mapped drive that holds it,
// else C (the program in the build tree stands for the installed one).
QChar programDriveLetter();

// Native path of a Windows path. Every component that exists is matched
// case-insensitively; the rest keep the spelling given, so a file to be created
// gets the name asked for. A path on an unmapped drive maps to an empty string.
// A path without a drive ("\Quintavelo\...") is on the program's drive.
QString mapWindowsPath(const QString& windowsPath);

// Any path a program is handed: Windows paths are mapped, native ones kept.
QString toNativePath(const QString& path);

// The Windows form ("C:\OBRAS\PLANTA.DWG") of a native path under a mapped drive,
// or an empty string when the path lies on no mapped drive.
QString toWindowsPath(const QString& nativePath);

// Case-insensitive equality of two file names, accents included.
bool sameFileName(const QString& a, const QString& b);

}  // namespace qvtools
