#pragma once
// File operations whose result survives a crash or a power cut: new files are
// forced to the disk before they are renamed into place, and folders are
// synced after a rename. Failures are described in Spanish for the messages
// the user reads: the reason, then the file's name in brackets. Paths are Qt
// paths ("/" separators).
#include <QByteArray>
#include <QString>
#include <functional>
#include <string>

namespace velmora {

// Names of the temporary files and folders this program makes, wherever it
// writes (the data folder, "Fotos", "Copias", beside a linked data file's
// target): ".tmp-velmora-" and six letters or digits, a dot first, so that no
// file a person makes by hand is taken for one. The zip library's own
// temporary file beside a backup being written adds "." and six more.
inline const QString kTemporaryPrefix = QStringLiteral(".tmp-velmora-");
bool isTemporaryName(const QString& name);
// A new temporary name (not checked against the folder).
QString newTemporaryName();

// Where a write of this path lands: the path itself, or, for a symbolic link
// (a data file kept on another disk), the file it leads to, followed through
// every link, relative ones read from the link's own folder. The link stays;
// the target is what is replaced. A link to nothing gives the path it names.
QString writeTarget(const QString& path);

// A short Spanish description of an error number (errno).
QString systemErrorText(int errorNumber);

#ifdef Q_OS_WIN
// The same for an error of Windows (GetLastError()); a file that another
// program holds open is told as such.
QString windowsErrorText(unsigned long code);
// The error number (errno) that stands for an error of Windows; 0 for none.
int errorNumberOf(unsigned long code);
// The path as Windows' own calls take it: "\\" separators, and "\\?\"
// before a path too long for the old limit.
std::wstring windowsPath(const QString& path);
#endif

// Forces a folder's entries (renames, new files) to the disk.
bool syncFolder(const QString& folder, QString* error);

// Creates a file that does not exist yet with the bytes, forced to the disk.
bool writeNewFile(const QString& path, const QByteArray& bytes, QString* error);

// Copies a file into a new file, forced to the disk. Refuses a source larger
// than `limit` bytes (negative: no limit).
bool copyToNewFile(const QString& from, const QString& to, qint64 limit, QString* error);

// Creates a new file in `folder` with a temporary name and fills it from
// `fill`, which is handed a writer and returns false (with the error set) to
// give up. The file is forced to the disk. Returns its path, or nothing when
// anything failed (the file is then removed). The file gets `mode`, or when
// that is negative the mode of any file the user makes (0666 less the umask).
using ChunkWriter = std::function<bool(const char* data, qint64 size)>;
QString writeTemporaryFile(const QString& folder, const std::function<bool(const ChunkWriter&)>& fill,
                           QString* error, int mode = -1);

// Renames, refusing to replace anything already at `to` (a folder as well).
bool renameNoReplace(const QString& from, const QString& to, QString* error);
// Renames a file over another one in the same folder.
bool renameReplacing(const QString& from, const QString& to, QString* error);

// Creates a new empty folder with a temporary name inside `parent`.
QString createTemporaryFolder(const QString& parent, QString* error);

// Removes a file, or a folder with everything in it, without following links.
bool removeTree(const QString& path);

// Whether the files of two paths hold the same bytes.
bool sameContent(const QString& a, const QString& b);

// Whether the folder is not to be written: on a read-only disk, not writable
// by this user, or with no write permission for anyone. The last counts even
// for the administrator, whom the system lets write anyway: the folder's owner
// marked it so.
bool isFolderReadOnly(const QString& folder);

}  // namespace velmora
