/*
 * Gives the low-level file steps from which a safe write is built: create a file under a new name,
 * force its bytes to the disk, rename it into place and sync the folder. Each step is separate, so
 * the caller puts them in that order. Functions that fail while creating a file remove it again,
 * and report through an optional error text in Spanish. The POSIX parts are left out on Windows,
 * while the temporary names, error texts, tree removal and comparison are built everywhere.
 */
#include "store/durablefile.h"

#ifndef Q_OS_WIN
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#endif

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QRandomGenerator>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

namespace velmora {

namespace {

// The most bytes handed to one write call, and the buffer size for copying and comparing, so that
// large files are not held in memory whole.
constexpr qint64 kChunk = 64 * 1024;

#ifndef Q_OS_WIN
QByteArray native(const QString& path) { return QFile::encodeName(QDir::toNativeSeparators(path)); }

// The reason, and the file it concerns unless that is one of our temporary names.
void setError(QString* error, const QString& path, int errorNumber) {
    // Callers may pass null when they don't need the reason. The error number comes as a value,
    // because the calls made below could change errno.
    if (!error) return;
    *error = systemErrorText(errorNumber);
    // A full disk while writing Perros.dat reads "el disco está lleno («Perros.dat»)". A path
    // ending in a slash has no file name, and then the reason stands alone.
    const QString name = QFileInfo(path).fileName();
    if (!name.isEmpty() && !isTemporaryName(name)) *error += QStringLiteral(" («%1»)").arg(name);
}

// A descriptor closed when it goes out of scope, unless handed over.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    // A copy would close the same descriptor twice, the second time perhaps one that has since
    // been given to another file.
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    // Closes now; false (errno set) when the close reports an error.
    bool close() {
        // Closing twice is harmless and counts as success, which lets the failure paths call
        // close() after syncAndClose has already done so.
        if (fd_ < 0) return true;
        const int fd = fd_;
        // Forgotten before the close, so that the destructor does not try the number again even
        // when the close reports an error.
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

// Repeats until everything is written, since write may take less than it was offered. With full
// writes, 150000 bytes go out as 65536, 65536 and 18928.
bool writeAll(int fd, const char* data, qint64 size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(std::min(size, kChunk)));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write that returns 0 sets no errno, yet callers read errno for the reason.
            if (n == 0) errno = EIO;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

// Forces the file to the disk and closes it; false (errno set) on failure.
bool syncAndClose(Descriptor& file) {
    // On a failed sync the descriptor stays open; the caller or the destructor closes it.
    if (::fsync(file.get()) != 0) return false;
    return file.close();
}
#endif

}  // namespace

// Accepts the prefix with six letters or digits, and optionally a dot and six more: both
// .tmp-velmora-Ab12Cd and .tmp-velmora-Ab12Cd.x9Y8z7 match. Names made in this file must keep
// fitting this pattern, or they would no longer be recognised as temporary.
bool isTemporaryName(const QString& name) {
    static const QRegularExpression pattern(QStringLiteral("^\\.tmp-velmora-[A-Za-z0-9]{6}(\\.[A-Za-z0-9]{6})?$"));
    return pattern.match(name).hasMatch();
}

// The name is random but not checked against the folder; creating it with writeNewFile fails if it
// is taken. The array size less one leaves out the closing null, so the index runs from 0 to 61.
QString newTemporaryName() {
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString name = kTemporaryPrefix;
    for (int i = 0; i < 6; ++i)
        name += QLatin1Char(kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters) - 1)]);
    return name;
}

#ifndef Q_OS_WIN
// Follows symbolic links by hand to the path they end at, which need not exist. Renaming over that
// path replaces the file itself, whereas renaming over the link would replace the link.
QString writeTarget(const QString& path) {
    QString current = path;
    // As many links as the system itself follows before it gives up.
    for (int hop = 0; hop < 40; ++hop) {
        char target[PATH_MAX];
        const ssize_t size = ::readlink(native(current).constData(), target, sizeof target);
        // readlink fails on anything that is not a link, which is the normal end of the walk. A
        // result that fills the buffer may have been cut, so it is not followed.
        if (size <= 0 || size >= ssize_t(sizeof target)) return current;
        // readlink adds no closing null, hence the explicit size. From /a/b/x.dat, a link to
        // ../c/y.dat gives /a/b/../c/y.dat.
        const QString next = QFile::decodeName(QByteArray(target, size));
        // Put together as text: ".." is left for the system to resolve, which
        // knows where each folder of the path really is.
        current = next.startsWith(u'/') ? next : current.left(current.lastIndexOf(u'/') + 1) + next;
    }
    return current;
}

#endif

QString systemErrorText(int errorNumber) {
    switch (errorNumber) {
        case ENOSPC:
            return QStringLiteral("el disco está lleno");
#ifdef EDQUOT
        case EDQUOT:
            return QStringLiteral("se agotó el espacio permitido en el disco");
#endif
        case EACCES:
        case EPERM:
            return QStringLiteral("no hay permiso de lectura o escritura");
        case EROFS:
            return QStringLiteral("el disco es de solo lectura");
        case ENOENT:
            return QStringLiteral("no existe");
        case ENOTDIR:
            return QStringLiteral("una parte de la ruta no es una carpeta");
        case EEXIST:
        case ENOTEMPTY:
            return QStringLiteral("ya existe");
        case EIO:
            return QStringLiteral("error de lectura o escritura en el disco");
        case EFBIG:
            return QStringLiteral("el archivo es demasiado grande");
        case ENAMETOOLONG:
            return QStringLiteral("el nombre es demasiado largo");
        case EMFILE:
        case ENFILE:
            return QStringLiteral("hay demasiados archivos abiertos");
        default:
            return QStringLiteral("error del sistema %1 (%2)")
                .arg(errorNumber)
                .arg(QString::fromLocal8Bit(std::strerror(errorNumber)));
    }
}

#ifndef Q_OS_WIN
// Syncing a file does not by itself secure its name in the folder; this does, so it belongs after
// a creation or rename that must survive a power cut.
bool syncFolder(const QString& folder, QString* error) {
    Descriptor dir(::open(native(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // The tests stop at the first failure, so errno still belongs to that step when it is
    // reported.
    if (!dir.valid() || ::fsync(dir.get()) != 0 || !dir.close()) {
        setError(error, folder, errno);
        return false;
    }
    return true;
}

bool writeNewFile(const QString& path, const QByteArray& bytes, QString* error) {
    // O_EXCL makes the open fail when the name exists, even as a link. The cleanup below therefore
    // removes only a file created here.
    Descriptor file(::open(native(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (!file.valid()) {
        setError(error, path, errno);
        return false;
    }
    if (!writeAll(file.get(), bytes.constData(), bytes.size()) || !syncAndClose(file)) {
        // Kept before closing and unlinking, either of which may overwrite errno.
        const int saved = errno;
        file.close();
        ::unlink(native(path).constData());
        setError(error, path, saved);
        return false;
    }
    return true;
}

// A negative limit means none. The limit is checked against the size before the target is created,
// and again on the bytes read, because the source may grow during the copy.
bool copyToNewFile(const QString& from, const QString& to, qint64 limit, QString* error) {
    Descriptor source(::open(native(from).constData(), O_RDONLY | O_CLOEXEC));
    if (!source.valid()) {
        setError(error, from, errno);
        return false;
    }
    struct stat info {};
    if (::fstat(source.get(), &info) != 0) {
        setError(error, from, errno);
        return false;
    }
    if (limit >= 0 && info.st_size > limit) {
        setError(error, from, EFBIG);
        return false;
    }
    Descriptor target(::open(native(to).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (!target.valid()) {
        setError(error, to, errno);
        return false;
    }
    // Expects errno to hold the reason, and takes the path that failed, so that the message names
    // the source or the target correctly.
    const auto fail = [&](const QString& path) {
        const int saved = errno;
        target.close();
        ::unlink(native(to).constData());
        setError(error, path, saved);
        return false;
    };
    QByteArray buffer(kChunk, Qt::Uninitialized);
    qint64 copied = 0;
    for (;;) {
        const ssize_t n = ::read(source.get(), buffer.data(), size_t(buffer.size()));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return fail(from);
        if (n == 0) break;
        copied += n;
        if (limit >= 0 && copied > limit) {
            // No system call failed here, so the reason is set by hand for fail() to pick up.
            errno = EFBIG;
            return fail(from);
        }
        if (!writeAll(target.get(), buffer.constData(), n)) return fail(to);
    }
    if (!syncAndClose(target)) return fail(to);
    return true;
}

// Returns the path of a synced, closed file, or an empty string with nothing left behind. The
// filler supplies the content through the writer it is given; renaming the file into place and
// syncing the folder remain with the caller.
QString writeTemporaryFile(const QString& folder, const std::function<bool(const ChunkWriter&)>& fill,
                           QString* error, int mode) {
    QByteArray pattern = native(folder + u'/' + kTemporaryPrefix + QStringLiteral("XXXXXX"));
    Descriptor file(::mkostemp(pattern.data(), O_CLOEXEC));
    if (!file.valid()) {
        setError(error, folder, errno);
        return {};
    }
    const QString path = QFile::decodeName(pattern);
    // mkstemp makes the file private; a copy is as readable as any other file.
    if (mode < 0) {
        // The mask can be read only by setting it, so the second call puts it back. A mask of 022
        // gives mode 0644.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = int(0666 & ~mask);
    }
    ::fchmod(file.get(), mode_t(mode));
    // Remembers a failed write even if the filler ignores the writer's answer and returns true.
    bool writeFailed = false;
    const ChunkWriter writer = [&](const char* data, qint64 size) {
        if (writeAll(file.get(), data, size)) return true;
        setError(error, path, errno);
        writeFailed = true;
        return false;
    };
    // When the filler gives up by itself, the error it set stands.
    bool done = fill(writer) && !writeFailed;
    if (done && !syncAndClose(file)) {
        setError(error, path, errno);
        done = false;
    }
    if (!done) {
        file.close();
        ::unlink(pattern.constData());
        return {};
    }
    return path;
}

bool renameNoReplace(const QString& from, const QString& to, QString* error) {
    const QByteArray source = native(from), target = native(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return true;
    // These two errors mean the flag is not supported and lead to the fallback; any other one,
    // such as an existing target, is final.
    if (errno != EINVAL && errno != ENOSYS) {
        setError(error, to, errno);
        return false;
    }
    // A file system without the flag: look first. Only this program writes
    // these names, one copy of it at a time.
    struct stat info {};
    // lstat looks at the link itself, so a link whose target is missing still counts as a taken
    // name.
    if (::lstat(target.constData(), &info) == 0) {
        setError(error, to, EEXIST);
        return false;
    }
    if (::rename(source.constData(), target.constData()) != 0) {
        setError(error, to, errno);
        return false;
    }
    return true;
}

// Readers of the target name see either the old file or the new one. Both paths must be on the
// same file system, as rename does not copy.
bool renameReplacing(const QString& from, const QString& to, QString* error) {
    if (::rename(native(from).constData(), native(to).constData()) != 0) {
        setError(error, to, errno);
        return false;
    }
    return true;
}

QString createTemporaryFolder(const QString& parent, QString* error) {
    QByteArray pattern = native(parent + u'/' + kTemporaryPrefix + QStringLiteral("XXXXXX"));
    if (!::mkdtemp(pattern.data())) {
        setError(error, parent, errno);
        return {};
    }
    // mkdtemp makes the folder private; a copy is as readable as its data.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::chmod(pattern.constData(), 0777 & ~mask);
    return QFile::decodeName(pattern);
}
#endif

bool removeTree(const QString& path) {
    const QFileInfo info(path);
    // A link is removed itself, not what it points to, and a path that is already gone counts as
    // success.
    if (info.isSymLink() || !info.isDir()) return QFile::remove(path) || !QFileInfo::exists(path);
    // QDir::removeRecursively removes links to folders without entering them.
    return QDir(path).removeRecursively();
}

bool sameContent(const QString& a, const QString& b) {
    QFile first(a), second(b);
    if (!first.open(QIODevice::ReadOnly) || !second.open(QIODevice::ReadOnly)) return false;
    if (first.size() != second.size()) return false;
    while (!first.atEnd()) {
        const QByteArray x = first.read(kChunk), y = second.read(kChunk);
        // The empty check ends the loop when a read fails on both sides, which would otherwise
        // compare as equal without advancing.
        if (x != y || x.isEmpty()) return false;
    }
    return second.atEnd() && first.error() == QFileDevice::NoError && second.error() == QFileDevice::NoError;
}

#ifndef Q_OS_WIN
bool isFolderReadOnly(const QString& folder) {
    const QByteArray path = native(folder);
    struct stat info {};
    // A folder that cannot be examined, a missing one for instance, is not reported as read-only.
    if (::stat(path.constData(), &info) != 0) return false;
    // Checked apart from access(), which grants root write access whatever the permission bits
    // say.
    if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return true;
    struct statvfs disk {};
    if (::statvfs(path.constData(), &disk) == 0 && (disk.f_flag & ST_RDONLY)) return true;
    return ::access(path.constData(), W_OK) != 0 && (errno == EACCES || errno == EROFS || errno == EPERM);
}
#endif

}  // namespace velmora
