// The durable file operations on Windows: files are written with WriteFile and
// forced to the disk with FlushFileBuffers before they are renamed into place
// with MoveFileExW (MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH, which
// returns once the rename is on the disk). A file that another program holds
// open for a moment (an antivirus scanning it, a sync client uploading it) is
// tried again for a short while before the failure is told.
#include "store/durablefile.h"
#include "store/faults.h"

#include <windows.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <cerrno>

namespace velmora {

namespace {

// Builds writes that outlast a crash from Windows file calls. Contents go into a new file through
// writeNewFile, copyToNewFile or writeTemporaryFile, which share writeAll and then syncAndClose,
// and which remove the file they created when a later step fails. The rename functions then move a
// finished file into place, and syncFolder flushes the folder's entries. The helpers report
// failure through the thread's last error code, so it has to be read before another system call
// can replace it; setError turns it into the Spanish message.
constexpr DWORD kChunk = 64 * 1024;
// How long a file held by another program is waited for, in steps.
constexpr int kBusyTries = 20;
constexpr int kBusyPauseMs = 100;

// Accepts a null `error`, for callers that want no message. The name is left out when it is a
// temporary one or when the path ends in "/", which gives an empty file name;
// "C:/Datos/Perros.dat" adds " («Perros.dat»)".
void setError(QString* error, const QString& path, DWORD code) {
    if (!error) return;
    *error = windowsErrorText(code);
    const QString name = QFileInfo(path).fileName();
    if (!name.isEmpty() && !isTemporaryName(name)) *error += QStringLiteral(" («%1»)").arg(name);
}

// Access denied counts as busy too, so a real lack of permission is also retried and is told only
// after the last try.
bool isBusy(DWORD code) {
    return code == ERROR_SHARING_VIOLATION || code == ERROR_LOCK_VIOLATION || code == ERROR_ACCESS_DENIED ||
           code == ERROR_USER_MAPPED_FILE;
}

// Runs the call again while the file is held by another program; the error
// of the last try is left in GetLastError().
template <typename Call>
bool whileBusy(Call call) {
    for (int attempt = 0;; ++attempt) {
        if (call()) return true;
        const DWORD code = GetLastError();
        // With 20 tries there are at most 19 pauses of 100 ms, so the calling thread can be held
        // for about 1.9 seconds. Codes that waiting cannot cure, such as a file that already
        // exists, end the loop at the first try.
        if (!isBusy(code) || attempt + 1 >= kBusyTries) {
            SetLastError(code);
            return false;
        }
        QThread::msleep(kBusyPauseMs);
    }
}

// Sole owner of a system handle, closed at the latest when the object goes out of scope. Copying
// is forbidden because two owners would close the same handle twice.
class Handle {
public:
    explicit Handle(HANDLE h) : h_(h) {}
    ~Handle() {
        if (valid()) CloseHandle(h_);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE get() const { return h_; }
    // Both values are tested because Windows calls differ in which one they return for failure;
    // CreateFileW gives INVALID_HANDLE_VALUE.
    bool valid() const { return h_ != INVALID_HANDLE_VALUE && h_ != nullptr; }
    bool close() {
        if (!valid()) return true;
        const HANDLE h = h_;
        // Forgotten before it is closed, so that a second close() or the destructor does nothing,
        // even when CloseHandle fails. Windows may reuse the number for another object, which a
        // second close would hit.
        h_ = INVALID_HANDLE_VALUE;
        return CloseHandle(h) != 0;
    }

private:
    HANDLE h_;
};

HANDLE createNew(const std::wstring& path) {
    HANDLE h = INVALID_HANDLE_VALUE;
    whileBusy([&] {
        tapFileCall("CreateFileW");
        // CREATE_NEW makes the existence check and the creation one step, so a file already there
        // is never truncated. Share mode 0 keeps other programs from opening the file until it is
        // closed.
        h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        return h != INVALID_HANDLE_VALUE;
    });
    return h;
}

// Writes at most 64 KiB a call and advances by what was really written, so a partial write goes on
// from where it stopped. 153600 bytes take parts of 65536, 65536 and 22528. A size of 0 succeeds
// without a call.
bool writeAll(HANDLE h, const char* data, qint64 size) {
    while (size > 0) {
        DWORD written = 0;
        const DWORD part = DWORD(std::min<qint64>(size, kChunk));
        tapFileCall("WriteFile");
        if (!WriteFile(h, data, part, &written, nullptr)) return false;
        // A successful call that wrote nothing would repeat for ever, and it leaves no error code;
        // one is set here, which errorNumberOf turns into EIO.
        if (written == 0) {
            SetLastError(ERROR_WRITE_FAULT);
            return false;
        }
        data += written;
        size -= written;
    }
    return true;
}

// The flush needs the handle still open, so it comes first. When it fails the file stays open, and
// the caller has to close it before removing it.
bool syncAndClose(Handle& file) {
    tapFileCall("FlushFileBuffers");
    if (!FlushFileBuffers(file.get())) return false;
    tapFileCall("CloseHandle");
    return file.close();
}

// The result is ignored, since this only clears up after a failure. Close the file first: it was
// opened without delete sharing, so Windows refuses to delete it while the handle is open. The
// call can change the last error, so save the code beforehand.
void removeFile(const QString& path) {
    tapFileCall("DeleteFileW");
    DeleteFileW(windowsPath(path).c_str());
}

}  // namespace

std::wstring windowsPath(const QString& path) {
    // Cleaning comes before the prefix because Windows takes a "\\?\" path literally, without
    // resolving "/" or "..".
    QString native = QDir::toNativeSeparators(QDir::cleanPath(path));
    // Past the old 260-character limit a path is handed to the system whole,
    // as "\\?\C:\..." or "\\?\UNC\server\share\...".
    if (native.size() >= 240 && !native.startsWith(QStringLiteral("\\\\?\\"))) {
        // The network form is tested first and loses its two leading separators:
        // "\\server\share\x" becomes "\\?\UNC\server\share\x". A long path of neither form, such
        // as a relative one, goes unprefixed.
        if (native.startsWith(QStringLiteral("\\\\")))
            native = QStringLiteral("\\\\?\\UNC\\") + native.mid(2);
        else if (native.size() > 2 && native.at(1) == u':')
            native = QStringLiteral("\\\\?\\") + native;
    }
    return native.toStdWString();
}

// Several Windows codes share one errno, so the way back is not unique. Sharing and lock
// violations are not in the table and give 0; windowsErrorText deals with them before asking here.
int errorNumberOf(unsigned long code) {
    switch (code) {
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return ENOSPC;
        case ERROR_ACCESS_DENIED:
        case ERROR_PRIVILEGE_NOT_HELD:
            return EACCES;
        case ERROR_WRITE_PROTECT:
            return EROFS;
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_DRIVE:
            return ENOENT;
        case ERROR_DIRECTORY:
            return ENOTDIR;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS:
        case ERROR_DIR_NOT_EMPTY:
            return EEXIST;
        case ERROR_FILENAME_EXCED_RANGE:
            return ENAMETOOLONG;
        case ERROR_TOO_MANY_OPEN_FILES:
            return EMFILE;
        case ERROR_CRC:
        case ERROR_READ_FAULT:
        case ERROR_WRITE_FAULT:
        case ERROR_GEN_FAILURE:
        case ERROR_NOT_READY:
            return EIO;
        default:
            return 0;
    }
}

QString windowsErrorText(unsigned long code) {
    if (code == ERROR_SHARING_VIOLATION || code == ERROR_LOCK_VIOLATION || code == ERROR_USER_MAPPED_FILE)
        return QStringLiteral("otro programa tiene el archivo abierto (un antivirus o un programa de "
                              "sincronización); inténtelo de nuevo en unos momentos");
    if (const int number = errorNumberOf(code)) return systemErrorText(number);
    wchar_t* text = nullptr;
    // IGNORE_INSERTS is needed because no arguments are passed for placeholders in the system's
    // message. The buffer is allocated by the call and released with LocalFree; if no message is
    // found, `text` stays null and the brackets come out empty.
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                   nullptr, DWORD(code), MAKELANGID(LANG_SPANISH, SUBLANG_DEFAULT), reinterpret_cast<LPWSTR>(&text),
                   0, nullptr);
    const QString what = text ? QString::fromWCharArray(text).trimmed() : QString();
    if (text) LocalFree(text);
    return QStringLiteral("error del sistema %1 (%2)").arg(code).arg(what);
}

QString writeTarget(const QString& path) {
    // Links are rare on Windows; one is followed as on any other system.
    QString current = path;
    // The bound ends the walk when links lead round in a circle; after 40 hops the path reached is
    // returned as it is.
    for (int hop = 0; hop < 40; ++hop) {
        const QFileInfo info(current);
        if (!info.isSymLink()) return current;
        const QString next = info.symLinkTarget();
        if (next.isEmpty()) return current;
        current = next;
    }
    return current;
}

bool syncFolder(const QString& folder, QString* error) {
    // A folder opened for writing can be flushed on NTFS; file systems that
    // cannot (FAT on a pendrive, a network share) take the renames, made with
    // MOVEFILE_WRITE_THROUGH, to the disk before they return.
    Handle dir(CreateFileW(windowsPath(folder).c_str(), GENERIC_READ | GENERIC_WRITE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                           FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!dir.valid()) {
        const DWORD code = GetLastError();
        // These codes are taken to mean that the folder cannot be opened for flushing, and count
        // as success with `error` untouched. Others, such as a folder that is not there, are
        // failures.
        if (code == ERROR_ACCESS_DENIED || code == ERROR_INVALID_PARAMETER || code == ERROR_INVALID_FUNCTION)
            return true;
        setError(error, folder, code);
        return false;
    }
    tapFileCall("FlushFileBuffers");
    if (!FlushFileBuffers(dir.get())) {
        const DWORD code = GetLastError();
        if (code == ERROR_ACCESS_DENIED || code == ERROR_INVALID_FUNCTION || code == ERROR_INVALID_HANDLE ||
            code == ERROR_NOT_SUPPORTED)
            return true;
        setError(error, folder, code);
        return false;
    }
    return true;
}

bool writeNewFile(const QString& path, const QByteArray& bytes, QString* error) {
    Handle file(createNew(windowsPath(path)));
    // Nothing is removed here: when creation fails, a file at the path belongs to someone else.
    if (!file.valid()) {
        setError(error, path, GetLastError());
        return false;
    }
    if (!writeAll(file.get(), bytes.constData(), bytes.size()) || !syncAndClose(file)) {
        // Kept before the clean-up, whose calls can replace the last error.
        const DWORD saved = GetLastError();
        file.close();
        removeFile(path);
        setError(error, path, saved);
        return false;
    }
    return true;
}

bool copyToNewFile(const QString& from, const QString& to, qint64 limit, QString* error) {
    HANDLE opened = INVALID_HANDLE_VALUE;
    whileBusy([&] {
        // Write sharing lets a source be read while another program has it open for writing, so
        // its size can change during the copy.
        opened = CreateFileW(windowsPath(from).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                             OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
        return opened != INVALID_HANDLE_VALUE;
    });
    Handle source(opened);
    if (!source.valid()) {
        setError(error, from, GetLastError());
        return false;
    }
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(source.get(), &size)) {
        setError(error, from, GetLastError());
        return false;
    }
    // Refuses a source already too large before the target is created. A file of exactly `limit`
    // bytes passes.
    if (limit >= 0 && size.QuadPart > limit) {
        if (error) *error = systemErrorText(EFBIG) + QStringLiteral(" («%1»)").arg(QFileInfo(from).fileName());
        return false;
    }
    Handle target(createNew(windowsPath(to)));
    if (!target.valid()) {
        setError(error, to, GetLastError());
        return false;
    }
    // Usable only once the target has been created here, since it deletes `to`. The code comes in
    // as an argument, so it is read before closing and deleting can change it.
    const auto fail = [&](const QString& path, DWORD code) {
        target.close();
        removeFile(to);
        setError(error, path, code);
        return false;
    };
    QByteArray buffer(kChunk, Qt::Uninitialized);
    qint64 copied = 0;
    for (;;) {
        DWORD n = 0;
        if (!ReadFile(source.get(), buffer.data(), DWORD(buffer.size()), &n, nullptr))
            return fail(from, GetLastError());
        if (n == 0) break;
        copied += n;
        // Counts again because the source may have grown since its size was read. The test
        // precedes the write, so the target never exceeds the limit: with 100000, the first 65536
        // bytes are written, and a second full part makes 131072 and stops the copy.
        if (limit >= 0 && copied > limit) {
            target.close();
            removeFile(to);
            if (error) *error = systemErrorText(EFBIG) + QStringLiteral(" («%1»)").arg(QFileInfo(from).fileName());
            return false;
        }
        if (!writeAll(target.get(), buffer.constData(), n)) return fail(to, GetLastError());
    }
    if (!syncAndClose(target)) return fail(to, GetLastError());
    return true;
}

QString writeTemporaryFile(const QString& folder, const std::function<bool(const ChunkWriter&)>& fill,
                           QString* error, int mode) {
    // The file's permissions come from the folder, as for any file made there.
    (void)mode;
    QString path;
    HANDLE h = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < 100 && h == INVALID_HANDLE_VALUE; ++attempt) {
        path = folder + u'/' + newTemporaryName();
        tapFileCall("CreateFileW");
        h = CreateFileW(windowsPath(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                        nullptr);
        // Only a name already taken is worth another name; any other failure ends the loop with
        // its code still in GetLastError() for the message below.
        if (h == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) break;
    }
    Handle file(h);
    if (!file.valid()) {
        setError(error, folder, GetLastError());
        return {};
    }
    bool writeFailed = false;
    const ChunkWriter writer = [&](const char* data, qint64 size) {
        if (writeAll(file.get(), data, size)) return true;
        setError(error, path, GetLastError());
        writeFailed = true;
        return false;
    };
    // `writeFailed` catches a `fill` that ignores the writer's false and returns true, which would
    // otherwise pass off a cut file as complete. When `fill` itself gives up, the message is the
    // one it set.
    bool done = fill(writer) && !writeFailed;
    if (done && !syncAndClose(file)) {
        setError(error, path, GetLastError());
        done = false;
    }
    if (!done) {
        file.close();
        removeFile(path);
        return {};
    }
    return path;
}

bool renameNoReplace(const QString& from, const QString& to, QString* error) {
    const std::wstring source = windowsPath(from), target = windowsPath(to);
    // Without MOVEFILE_REPLACE_EXISTING the move fails when anything is at `to`.
    tapFileCall("MoveFileExW");
    // Without MOVEFILE_COPY_ALLOWED a move to another volume fails instead of turning into a copy,
    // which would not be a single step.
    if (whileBusy([&] { return MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH) != 0; }))
        return true;
    setError(error, to, GetLastError());
    return false;
}

bool renameReplacing(const QString& from, const QString& to, QString* error) {
    const std::wstring source = windowsPath(from), target = windowsPath(to);
    tapFileCall("MoveFileExW");
    if (whileBusy([&] {
            return MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
        }))
        return true;
    setError(error, to, GetLastError());
    return false;
}

QString createTemporaryFolder(const QString& parent, QString* error) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString path = parent + u'/' + newTemporaryName();
        tapFileCall("CreateDirectoryW");
        if (CreateDirectoryW(windowsPath(path).c_str(), nullptr)) return path;
        // A name clash leads to a new name; any other error is final and is reported against the
        // parent.
        if (GetLastError() != ERROR_ALREADY_EXISTS) break;
    }
    setError(error, parent, GetLastError());
    return {};
}

bool isFolderReadOnly(const QString& folder) {
    const std::wstring path = windowsPath(folder);
    const DWORD attributes = GetFileAttributesW(path.c_str());
    // A missing path, or one that is not a folder, is not called read-only.
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) return false;
    // The read-only mark of a folder means nothing to Windows; whether a file
    // can be made in it is asked by making one, gone when closed.
    const QString probe = folder + u'/' + newTemporaryName();
    HANDLE h = CreateFileW(windowsPath(probe).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
        CloseHandle(h);
        return false;
    }
    const DWORD code = GetLastError();
    // Only refusals of permission or a write-protected disk count. Other failures of the probe, a
    // full disk for example, give false.
    return code == ERROR_ACCESS_DENIED || code == ERROR_WRITE_PROTECT || code == ERROR_PRIVILEGE_NOT_HELD;
}

}  // namespace velmora
