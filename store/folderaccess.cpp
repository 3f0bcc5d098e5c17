#include "store/folderaccess.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <climits>
#ifdef Q_OS_WIN
#include <windows.h>

#include "store/durablefile.h"
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#endif

#include "store/codec.h"
#include "store/filenames.h"

namespace velmora {

namespace {

#ifdef Q_OS_WIN
// Windows: a folder may be written when a file can be made in it (the
// read-only mark of a folder means nothing to Windows; permissions are in
// its access list), a file when it lacks the read-only mark and opens for
// writing. Names are UTF-16: every folder can be spelled as text.
bool onReadOnlyVolume(const QString& path) {
    wchar_t root[MAX_PATH + 1] = {};
    DWORD flags = 0;
    return GetVolumePathNameW(windowsPath(path).c_str(), root, MAX_PATH) &&
           GetVolumeInformationW(root, nullptr, 0, nullptr, nullptr, &flags, nullptr, 0) &&
           (flags & FILE_READ_ONLY_VOLUME) != 0;
}
}  // namespace

bool isWritableFolder(const QString& path) {
    if (path.isEmpty() || !QFileInfo(path).isDir()) return false;
    return !onReadOnlyVolume(path) && !isFolderReadOnly(path);
}

bool isWritableFile(const QString& path) {
    if (path.isEmpty()) return false;
    const std::wstring native = windowsPath(path);
    const DWORD attributes = GetFileAttributesW(native.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_READONLY)) return false;
    // Opened for writing and closed at once: nothing is changed. Another
    // program reading it (shared) does not make it read-only.
    HANDLE file = CreateFileW(native.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        CloseHandle(file);
        return !onReadOnlyVolume(path);
    }
    const DWORD code = GetLastError();
    return code == ERROR_SHARING_VIOLATION || code == ERROR_LOCK_VIOLATION;
}
#else
const QString kOpenedFolders = QStringLiteral("/proc/self/fd/");

bool onReadOnlyMount(const QByteArray& native) {
    struct statvfs vfs {};
    return ::statvfs(native.constData(), &vfs) == 0 && (vfs.f_flag & ST_RDONLY) != 0;
}

bool hasWriteBit(const struct stat& st) { return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0; }

}  // namespace

bool isWritableFolder(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    if (native.isEmpty() || ::stat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    return hasWriteBit(st) && ::access(native.constData(), W_OK | X_OK) == 0 && !onReadOnlyMount(native);
}

bool isWritableFile(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    if (native.isEmpty() || ::stat(native.constData(), &st) != 0) return false;
    return hasWriteBit(st) && ::access(native.constData(), W_OK) == 0 && !onReadOnlyMount(native);
}

#endif

IoResult folderAccess(const DataFolder& folder) {
    if (const IoResult* reason = folder.readOnlyReason()) return *reason;
    // A folder that is missing is created by the open-or-create rule, which
    // tells its own failure.
    if (QFileInfo(folder.path()).isDir() && !isWritableFolder(folder.path()))
        return IoResult::failure(IoResult::ReadOnlyFolder, displayPath(folder.path()));
    return IoResult::success();
}

IoResult writeAccess(const DataFolder& folder, const QString& name) {
    if (IoResult access = folderAccess(folder); !access.ok()) return access;
    const QString path = folder.filePath(name);
    if (QFileInfo::exists(path) && !isWritableFile(path)) return IoResult::failure(IoResult::ReadOnlyFile, name);
    return IoResult::success();
}

bool isReadOnlyAccess(const IoResult& result) {
    return result.code == IoResult::ReadOnlyFolder || result.code == IoResult::ReadOnlyFile ||
           result.code == IoResult::DiskFull;
}

bool concernsWholeFolder(const IoResult& result) {
    return result.code == IoResult::ReadOnlyFolder || result.code == IoResult::DiskFull;
}

IoResult readKeptFile(const DataFolder& folder, const QString& name, QString* text, IoResult* access) {
    *access = writeAccess(folder, name);
    if (!concernsWholeFolder(*access))
        return runOpenOrCreate(folder, name, [&] { return readDataFile(folder, name, text); });
    // Nothing is created where nothing may be written: a file that is not
    // there holds nothing yet.
    const IoResult read = readDataFile(folder, name, text);
    if (read.code == IoResult::MissingFile || read.code == IoResult::MissingFolder) {
        text->clear();
        return IoResult::success();
    }
    return read;
}

#ifdef Q_OS_WIN
QString usableFolderPath(const QByteArray& nativePath) { return QFile::decodeName(nativePath); }

QString displayPath(const QString& path) { return QDir::toNativeSeparators(path); }

QString executableFolder() { return QCoreApplication::applicationDirPath(); }

QString chooseApplicationFolder(const QString& programFolder, const QString& userFolder) {
    if (!programFolder.isEmpty()) {
        // Data beside the program are the user's data, wherever they are.
        if (QFileInfo::exists(programFolder + u'/' + kDataFolderName)) return programFolder;
        // An installed copy has its uninstaller beside it: its data go to the
        // user's own folder. A copy unpacked on a pendrive keeps them beside it.
        const bool installed = QFileInfo::exists(programFolder + u'/' + kWindowsUninstaller);
        if (!installed && isWritableFolder(programFolder)) return programFolder;
    }
    QDir().mkpath(userFolder);
    return userFolder;
}
#else
QString usableFolderPath(const QByteArray& nativePath) {
    const QString decoded = QFile::decodeName(nativePath);
    if (QFile::encodeName(decoded) == nativePath) return decoded;
    // Opened once for the whole run; the descriptor is never closed.
    static QHash<QByteArray, QString> opened;
    if (const auto known = opened.constFind(nativePath); known != opened.cend()) return *known;
    const int fd = ::open(nativePath.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return {};
    const QString path = kOpenedFolders + QString::number(fd);
    opened.insert(nativePath, path);
    return path;
}

QString displayPath(const QString& path) {
    if (!path.startsWith(kOpenedFolders)) return path;
    const qsizetype end = path.indexOf(u'/', kOpenedFolders.size());
    const QString link = end < 0 ? path : path.left(end);
    char target[PATH_MAX];
    const ssize_t size = ::readlink(QFile::encodeName(link).constData(), target, sizeof target);
    if (size <= 0) return path;
    // Each name that is not UTF-8 is read as the Windows text it most likely
    // came from; the others as they are.
    QStringList names;
    for (const QByteArray& name : QByteArray(target, size).split('/')) {
        const QString decoded = QFile::decodeName(name);
        names << (QFile::encodeName(decoded) == name ? decoded : decodeText(name));
    }
    return names.join(u'/') + (end < 0 ? QString() : path.mid(end));
}

QString executableFolder() {
    char target[PATH_MAX];
    const ssize_t size = ::readlink("/proc/self/exe", target, sizeof target);
    if (size > 0) {
        const QByteArray exe(target, size);
        const qsizetype slash = exe.lastIndexOf('/');
        if (slash >= 0) {
            const QString folder = usableFolderPath(slash == 0 ? QByteArray("/") : exe.left(slash));
            if (!folder.isEmpty()) return folder;
        }
    }
    return QCoreApplication::applicationDirPath();
}

QString chooseApplicationFolder(const QString& programFolder, const QString& userFolder) {
    if (!programFolder.isEmpty()) {
        // Data beside the program are the user's data, wherever they are.
        if (QFileInfo::exists(programFolder + u'/' + kDataFolderName)) return programFolder;
        // An installed copy keeps its own files in ../share/velmora; the
        // kernel resolves "..", since the folder may be a /proc/self/fd name.
        struct stat st {};
        const bool installed =
            ::stat(QFile::encodeName(programFolder + QStringLiteral("/../share/velmora")).constData(), &st) == 0 &&
            S_ISDIR(st.st_mode);
        if (!installed && isWritableFolder(programFolder)) return programFolder;
    }
    QDir().mkpath(userFolder);
    return userFolder;
}
#endif

}  // namespace velmora
