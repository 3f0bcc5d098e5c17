#pragma once
// Where the data folder is and whether it may be written. A folder on a CD, a
// read-only share or a folder without write permission is still opened: its
// files are read and shown, and every file class refuses to change them.
#include <QByteArray>
#include <QString>

#include "store/datafile.h"

namespace velmora {

// Whether the program may create, replace and remove files in the folder. A
// folder with no write bit for anyone counts as read-only even for a user the
// system lets write anywhere (root), and so does a folder on a read-only mount.
bool isWritableFolder(const QString& path);
// Whether an existing file may be changed: it has a write bit and the system
// lets this user write it.
bool isWritableFile(const QString& path);

// What the data folder and one of its files allow: Ok, or why changes to the
// file cannot be saved (ReadOnlyFolder, DiskFull, or the reason start-up gave
// the folder; ReadOnlyFile when only this file is read-only).
IoResult writeAccess(const DataFolder& folder, const QString& name);
// The same for the folder alone.
IoResult folderAccess(const DataFolder& folder);

// Whether the result says that the file cannot be written at all (as opposed
// to damage or a failure of one operation).
bool isReadOnlyAccess(const IoResult& result);
// Whether it concerns the whole data folder, which the user is told about
// once when the program starts.
bool concernsWholeFolder(const IoResult& result);

// Reads a file that a table or window keeps while it is shown. Where the file
// may be written this is the open-or-create rule; in a folder that cannot be
// written a missing file reads as empty and nothing is created. `access`
// receives what writeAccess says about the file.
IoResult readKeptFile(const DataFolder& folder, const QString& name, QString* text, IoResult* access);

// A path the program can open for a folder the system names with these bytes.
// A name that is not valid UTF-8 (a folder unpacked from a Windows archive as
// Latin-1, "Criadero Pe\xF1a") cannot be spelled as text; the folder is then
// opened once and reached through /proc/self/fd for the rest of the run.
// Empty when the folder cannot be opened.
QString usableFolderPath(const QByteArray& nativePath);
// How the user knows the folder that the path names, for messages: its own
// name, where a name that is not UTF-8 is read as Windows-1252 ("Peña").
QString displayPath(const QString& path);

// The folder holding the running program's executable, as a usable path.
QString executableFolder();

// The folder the program keeps its "Perros" folder in: the program's own
// folder whenever it already holds "Perros" (read-only or not), or when it may
// be written and is not an installed copy; the per-user folder otherwise, so
// an installed program never writes beside itself.
// On Windows an installed copy is one with the installer's uninstaller beside it.
QString chooseApplicationFolder(const QString& programFolder, const QString& userFolder);
inline const QString kWindowsUninstaller = QStringLiteral("Desinstalar.exe");

}  // namespace velmora
