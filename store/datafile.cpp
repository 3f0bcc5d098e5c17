#include "store/datafile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <optional>
#ifndef Q_OS_WIN
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "store/codec.h"
#include "store/dogtable.h"
#include "store/durablefile.h"
#include "store/faults.h"
#include "store/filenames.h"
#include "store/filestamp.h"

namespace velmora {

namespace {
FaultInjector* g_faults = nullptr;
BeforeWrite g_beforeWrite;

bool injected(FaultInjector::Op op, const QString& name) { return g_faults && g_faults->fails(op, name); }

// Reads the whole open file. A read error after part of the file is taken by
// Qt for the end of the file, so the bytes are also counted against its size.
bool readAll(QFile& file, QByteArray* bytes) {
    const qint64 size = file.size();
    *bytes = file.readAll();
    return file.error() == QFileDevice::NoError && bytes->size() == size;
}
}  // namespace

ScopedFaultInjector::ScopedFaultInjector(FaultInjector* injector) : previous_(g_faults) { g_faults = injector; }
ScopedFaultInjector::~ScopedFaultInjector() { g_faults = previous_; }
FaultInjector* currentFaultInjector() { return g_faults; }

void setBeforeWrite(BeforeWrite hook) { g_beforeWrite = std::move(hook); }

namespace {
FileCallTap g_fileCallTap = nullptr;
}
void setFileCallTap(FileCallTap tap) { g_fileCallTap = tap; }
void tapFileCall(const char* call) {
    if (g_fileCallTap) g_fileCallTap(call);
}

DataFolder::DataFolder(const QString& applicationFolder)
    : path_(QDir::cleanPath(applicationFolder) + u'/' + kDataFolderName) {}

DataFolder DataFolder::fromPath(const QString& path) {
    DataFolder folder;
    folder.path_ = path;
    return folder;
}

void DataFolder::setReadOnly(const IoResult& reason) { readOnly_ = std::make_shared<const IoResult>(reason); }

QString userMessage(const IoResult& result) {
    switch (result.code) {
        case IoResult::Ok:
            return {};
        case IoResult::MissingFolder:
        case IoResult::MissingFile:
            return QStringLiteral("No se pudo crear la carpeta de datos o el archivo \"%1\".").arg(result.fileName);
        case IoResult::ReadFailed:
            return QStringLiteral("No se pudo leer el archivo \"%1\".").arg(result.fileName);
        case IoResult::WriteFailed:
            return QStringLiteral("No se pudo guardar en el archivo \"%1\". Verifique que la carpeta de datos "
                                  "permita escribir y que haya espacio en el disco. El cambio no se guardó.")
                .arg(result.fileName);
        case IoResult::Unstorable:
            return QStringLiteral("El texto tiene caracteres que no se pueden guardar. "
                                  "Quítelos e intente de nuevo. El cambio no se guardó.");
        case IoResult::Damaged: {
            QString message =
                QStringLiteral("El archivo \"%1\" está dañado. Se muestran los datos leídos hasta el daño; "
                               "para no perder lo que sigue, no se guardarán cambios en ese archivo "
                               "hasta que se repare.")
                    .arg(result.fileName);
            if (result.line > 0) message += QStringLiteral(" (línea %1)").arg(result.line);
            return message;
        }
        case IoResult::NoRecord: {
            const QString where =
                result.line > 0 ? QStringLiteral(" (su texto empieza en la línea %1)").arg(result.line) : QString();
            return QStringLiteral("El archivo \"%1\" está dañado desde el comienzo%2: no tiene ningún dato que "
                                  "Velmora pueda leer. Se dejó como está y no se guardarán cambios en él, para no "
                                  "perder lo que contiene. Al volver a abrir Velmora podrá empezarlo de nuevo, "
                                  "guardando aparte el archivo dañado.")
                .arg(result.fileName, where);
        }
        case IoResult::TooMany:
            return QStringLiteral(
                       "El archivo \"%1\" tiene más de %2 perros. Se muestran los primeros %2; para no "
                       "perder los demás, no se guardarán cambios de perros mientras el archivo tenga más de %2.")
                .arg(result.fileName)
                .arg(MAX_DOGS);
        case IoResult::ReadOnly:
            return QStringLiteral("El archivo \"%1\" no se puede modificar en este momento.").arg(result.fileName);
        case IoResult::ReadOnlyFolder: {
            QString message = QStringLiteral("Los datos están en una carpeta de solo lectura («%1»): se pueden ver "
                                             "e imprimir, pero no se pueden guardar cambios.")
                                  .arg(result.fileName);
            if (!result.systemError.isEmpty()) message += QStringLiteral(" (%1)").arg(result.systemError);
            return message;
        }
        case IoResult::ReadOnlyFile:
            return QStringLiteral("El archivo \"%1\" es de solo lectura: se puede ver e imprimir, pero no se "
                                  "pueden guardar cambios en él.")
                .arg(result.fileName);
        case IoResult::DiskFull:
            return QStringLiteral("El disco de la carpeta de datos («%1») está lleno: se pueden ver e imprimir "
                                  "los datos, pero no se pueden guardar cambios. Libere espacio en el disco y "
                                  "vuelva a abrir Velmora.")
                .arg(result.fileName);
        case IoResult::ChangedOutside:
            return QStringLiteral("Otro programa cambió el archivo \"%1\" mientras Velmora estaba abierto. "
                                  "Para no borrar ese cambio, el suyo no se guardó. Velmora volvió a leer el "
                                  "archivo: revise los datos y, si todavía hace falta, haga su cambio otra vez.")
                .arg(result.fileName);
    }
    return {};
}

IoResult readDataFile(const DataFolder& folder, const QString& name, QString* text) {
    if (!QFileInfo(folder.path()).isDir()) return IoResult::failure(IoResult::MissingFolder, name);
    QFile file(folder.filePath(name));
    if (!file.exists()) return IoResult::failure(IoResult::MissingFile, name);
    if (injected(FaultInjector::Op::OpenRead, name) || !file.open(QIODevice::ReadOnly))
        return IoResult::failure(IoResult::ReadFailed, name, file.errorString());
    QByteArray bytes;
    if (!readAll(file, &bytes)) return IoResult::failure(IoResult::ReadFailed, name, file.errorString());
    *text = decodeText(bytes);
    return IoResult::success();
}

namespace {
// The names earlier versions gave the temporary file of a data file: "." +
// name + ".velmora-" + six letters or digits. Their leftovers go at start-up too.
const QString kEarlierTemporaryTag = QStringLiteral(".velmora-");
constexpr int kTemporaryLetters = 6;

#ifdef Q_OS_WIN
// Windows: the bytes go to a new temporary file beside the file (written,
// flushed with FlushFileBuffers, through store/durablefile.h), which is moved
// over it with MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH. The file's
// permissions are those of its folder. Injected faults act as elsewhere.
IoResult writeTemporary(const QString& where, const QString& name, const QByteArray& bytes,
                        FaultInjector::Op openOp, QString* path) {
    if (injected(openOp, name)) return IoResult::failure(IoResult::WriteFailed, name, systemErrorText(EACCES));
    qint64 allowed = bytes.size();
    if (g_faults) allowed = qBound<qint64>(0, g_faults->writable(name, bytes.size()), bytes.size());
    QString error;
    const QString written = writeTemporaryFile(
        where,
        [&](const ChunkWriter& write) {
            if (!write(bytes.constData(), allowed)) return false;
            if (allowed != bytes.size() || injected(FaultInjector::Op::Write, name)) {
                error = systemErrorText(ENOSPC);
                return false;
            }
            if (injected(FaultInjector::Op::Commit, name)) {
                error = systemErrorText(EIO);
                return false;
            }
            return true;
        },
        &error);
    if (written.isEmpty()) return IoResult::failure(IoResult::WriteFailed, name, error);
    *path = written;
    return IoResult::success();
}

IoResult replaceFile(const DataFolder& folder, const QString& name, const QByteArray& bytes, FaultInjector::Op openOp,
                     const std::optional<QByteArray>& previous) {
    const QString target = writeTarget(folder.filePath(name));
    const QString where = target.left(target.lastIndexOf(u'/'));
    const QFileInfo old(target);
    const bool existed = old.exists();
    if (existed && !old.isWritable())
        return IoResult::failure(IoResult::WriteFailed, name, systemErrorText(EACCES));
    QString temporary;
    if (IoResult written = writeTemporary(where, name, bytes, openOp, &temporary); !written.ok()) return written;
    QString error;
    if (!renameReplacing(temporary, target, &error)) {
        QFile::remove(temporary);
        return IoResult::failure(IoResult::WriteFailed, name, error);
    }
    QString folderError;
    if (syncFolder(where, &folderError)) return IoResult::success();
    if (previous) {
        (void)replaceFile(folder, name, *previous, openOp, std::nullopt);
    } else if (!existed) {
        QFile::remove(target);
    }
    return IoResult::failure(IoResult::WriteFailed, name, folderError);
}
#else
// Writes all bytes to the descriptor, or as many as an injected fault lets
// through; a short write is followed by the rest. True when all went.
bool writeAll(int fd, const QString& name, const QByteArray& bytes, int* error) {
    qint64 allowed = bytes.size();
    if (g_faults) allowed = qBound<qint64>(0, g_faults->writable(name, bytes.size()), bytes.size());
    qint64 done = 0;
    while (done < allowed) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(allowed - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            *error = n < 0 ? errno : ENOSPC;
            return false;
        }
        done += n;
    }
    *error = ENOSPC;
    return allowed == bytes.size() && !injected(FaultInjector::Op::Write, name);
}

// Writes the bytes to a new temporary file in `where` (the folder of the file
// it will replace), with the mode given, and forces them to the disk. On
// success *path names the file; on failure nothing is left behind. `openOp`
// is the open that a fault may refuse.
IoResult writeTemporary(const QString& where, const QString& name, const QByteArray& bytes, mode_t mode,
                        FaultInjector::Op openOp, QByteArray* path) {
    if (injected(openOp, name)) return IoResult::failure(IoResult::WriteFailed, name, systemErrorText(EACCES));
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        *path = QFile::encodeName(where + u'/' + newTemporaryName());
        fd = ::open(path->constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return IoResult::failure(IoResult::WriteFailed, name, systemErrorText(errno));
    // The mode is set before the sync, so that it reaches the disk with the data.
    int error = 0;
    bool written = true;
    if (::fchmod(fd, mode) != 0) {
        error = errno;
        written = false;
    } else if (!writeAll(fd, name, bytes, &error)) {
        written = false;
    } else if (::fsync(fd) != 0) {
        error = errno;
        written = false;
    } else if (injected(FaultInjector::Op::Commit, name)) {
        error = EIO;
        written = false;
    }
    // A failed close may be the first sign of a write that never reached the disk.
    if (::close(fd) != 0 && written) {
        error = errno;
        written = false;
    }
    if (!written) {
        ::unlink(path->constData());
        return IoResult::failure(IoResult::WriteFailed, name, systemErrorText(error));
    }
    return IoResult::success();
}

// Replaces the file: the bytes go to a temporary file beside it, which is
// synced, given the old file's mode (0600 for a new file) and renamed over it;
// then the folder is synced, so that the new name survives a power cut as well
// as a killed process. Until the rename the old file is untouched. When the
// folder cannot be synced, the change may not last, so it is undone: the
// previous content (when known) is put back the same way, and the write fails.
// A data file that is a symbolic link has its target replaced, beside the
// target: the link stays as it is.
IoResult replaceFile(const DataFolder& folder, const QString& name, const QByteArray& bytes, FaultInjector::Op openOp,
                     const std::optional<QByteArray>& previous) {
    const QString target = writeTarget(folder.filePath(name));
    const QString where = target.left(target.lastIndexOf(u'/'));
    const QByteArray path = QFile::encodeName(target);
    struct stat old {};
    const bool existed = ::stat(path.constData(), &old) == 0;
    if (existed && ::access(path.constData(), W_OK) != 0)
        return IoResult::failure(IoResult::WriteFailed, name, systemErrorText(errno));
    const mode_t mode = existed ? (old.st_mode & 07777) : (S_IRUSR | S_IWUSR);
    QByteArray temporary;
    if (IoResult written = writeTemporary(where, name, bytes, mode, openOp, &temporary); !written.ok())
        return written;
    if (::rename(temporary.constData(), path.constData()) != 0) {
        const int error = errno;
        ::unlink(temporary.constData());
        return IoResult::failure(IoResult::WriteFailed, name, systemErrorText(error));
    }
    // Syncing the folder makes the new name last: syncing the file does not.
    QString folderError;
    if (syncFolder(where, &folderError)) return IoResult::success();
    if (previous) {
        (void)replaceFile(folder, name, *previous, openOp, std::nullopt);
    } else if (!existed) {
        ::unlink(path.constData());
    }
    return IoResult::failure(IoResult::WriteFailed, name, folderError);
}

#endif

}  // namespace

IoResult rewriteDataFile(const DataFolder& folder, const QString& name, const QString& text) {
    if (!QFileInfo(folder.path()).isDir()) return IoResult::failure(IoResult::MissingFolder, name);
    const auto bytes = encodeText(text);
    if (!bytes) return IoResult::failure(IoResult::Unstorable, name);
    // The old content is kept to be put back should the change not last; a
    // file that cannot even be read is not replaced.
    std::optional<QByteArray> previous;
    QFile old(folder.filePath(name));
    if (old.exists()) {
        QByteArray content;
        if (!old.open(QIODevice::ReadOnly) || !readAll(old, &content))
            return IoResult::failure(IoResult::WriteFailed, name, old.errorString());
        old.close();
        previous = std::move(content);
    }
    if (g_beforeWrite) g_beforeWrite(folder);
    return replaceFile(folder, name, *bytes, FaultInjector::Op::OpenWrite, previous);
}

IoResult appendDataFile(const DataFolder& folder, const QString& name, const QString& text) {
    if (!QFileInfo(folder.path()).isDir()) return IoResult::failure(IoResult::MissingFolder, name);
    const auto bytes = encodeText(text);
    if (!bytes) return IoResult::failure(IoResult::Unstorable, name);
    // Appending in place could leave part of a record behind when the program
    // is killed (or the machine stops) in the middle of the write, and the file
    // would read as damaged. The file is small: it is copied with the new
    // record at its end and the copy replaces it, as a rewrite does.
    QByteArray whole;
    QFile old(folder.filePath(name));
    std::optional<QByteArray> previous;
    if (old.exists()) {
        if (injected(FaultInjector::Op::OpenAppend, name) || !old.open(QIODevice::ReadOnly))
            return IoResult::failure(IoResult::WriteFailed, name, old.errorString());
        if (!readAll(old, &whole)) return IoResult::failure(IoResult::WriteFailed, name, old.errorString());
        old.close();
        previous = whole;
    }
    whole += *bytes;
    if (g_beforeWrite) g_beforeWrite(folder);
    return replaceFile(folder, name, whole, FaultInjector::Op::OpenAppend, previous);
}

bool isWriteLeftover(const QString& fileName) {
    if (isTemporaryName(fileName)) return true;
    for (const QString& name : kDataFiles) {
        const QString prefix = u'.' + name + kEarlierTemporaryTag;
        if (fileName.size() != prefix.size() + kTemporaryLetters || !fileName.startsWith(prefix)) continue;
        bool letters = true;
        for (QChar c : QStringView(fileName).mid(prefix.size()))
            letters = letters && c.unicode() < 128 && c.isLetterOrNumber();
        if (letters) return true;
    }
    return false;
}

bool restorePending(const DataFolder& folder) {
#ifdef Q_OS_WIN
    const QFileInfo journal(folder.filePath(kRestoreJournal));
    return journal.exists() || journal.isSymLink();
#else
    struct stat info {};
    return ::lstat(QFile::encodeName(folder.filePath(kRestoreJournal)).constData(), &info) == 0;
#endif
}

QStringList writeFolders(const DataFolder& folder) {
    QStringList folders{folder.path()};
    for (const QString& name : kDataFiles) {
        const QString target = writeTarget(folder.filePath(name));
        const QString where = target.left(target.lastIndexOf(u'/'));
        if (!folders.contains(where)) folders << where;
    }
    return folders;
}

IoResult removeWriteLeftovers(const DataFolder& folder) {
    IoResult result;
    if (restorePending(folder)) return result;
    for (const QString& where : writeFolders(folder)) {
        const QDir dir(where);
        for (const QString& file : dir.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
            if (!isWriteLeftover(file)) continue;
#ifdef Q_OS_WIN
            QFile leftover(dir.filePath(file));
            if (!leftover.remove() && leftover.exists() && result.ok())
                result = IoResult::failure(IoResult::WriteFailed, file, leftover.errorString());
#else
            if (::unlink(QFile::encodeName(dir.filePath(file)).constData()) != 0 && errno != ENOENT && result.ok())
                result = IoResult::failure(IoResult::WriteFailed, file, systemErrorText(errno));
#endif
        }
    }
    return result;
}

QString damagedCopyName(const QString& name, const QDateTime& when) {
    const QString stem = name.endsWith(QStringLiteral(".dat")) ? name.chopped(4) : name;
    return QStringLiteral("%1-dañado-%2.dat").arg(stem, when.toString(QStringLiteral("yyyy-MM-dd-HHmmss")));
}

IoResult setAsideDamagedFile(const DataFolder& folder, const QString& name, const QString& text,
                             const QDateTime& when, QString* keptAs) {
    QFile file(folder.filePath(name));
    QByteArray bytes;
    if (!file.open(QIODevice::ReadOnly) || !readAll(file, &bytes))
        return IoResult::failure(IoResult::ReadFailed, name, file.errorString());
    file.close();
    FileStamp found = FileStamp::ofText(text);
    if (FileStamp::ofBytes(bytes) != found) return IoResult::failure(IoResult::ChangedOutside, name);
    const QString first = damagedCopyName(name, when);
    QString copy = first;
    for (int n = 2; QFileInfo::exists(folder.filePath(copy)) && n < 1000; ++n)
        copy = first.chopped(4) + QStringLiteral("-%1.dat").arg(n);
    // Written whole under a temporary name, for its owner only like every
    // data file, then given its name: never a copy cut short.
    QString error;
    const QString temporary = writeTemporaryFile(
        folder.path(),
        [&](const ChunkWriter& write) { return write(bytes.constData(), bytes.size()); }, &error, 0600);
    if (temporary.isEmpty()) return IoResult::failure(IoResult::WriteFailed, copy, error);
    if (!renameNoReplace(temporary, folder.filePath(copy), &error)) {
        ::unlink(QFile::encodeName(temporary).constData());
        return IoResult::failure(IoResult::WriteFailed, copy, error);
    }
    if (!syncFolder(folder.path(), &error)) {
        ::unlink(QFile::encodeName(folder.filePath(copy)).constData());
        return IoResult::failure(IoResult::WriteFailed, copy, error);
    }
    const IoResult emptied = rewriteIfUnchanged(folder, name, QString(), &found);
    if (!emptied.ok()) {
        ::unlink(QFile::encodeName(folder.filePath(copy)).constData());
        return emptied;
    }
    *keptAs = copy;
    return IoResult::success();
}

IoResult createDataFolder(const DataFolder& folder) {
    const QString none;
    if (injected(FaultInjector::Op::CreateFolder, none) || !QDir().mkpath(folder.path()))
        return IoResult::failure(IoResult::WriteFailed, kDataFolderName);
    return IoResult::success();
}

IoResult createEmptyDataFile(const DataFolder& folder, const QString& name) {
    if (!QFileInfo(folder.path()).isDir()) return IoResult::failure(IoResult::MissingFolder, name);
    QFile file(folder.filePath(name));
    if (file.exists()) return IoResult::success();
    // Readable by its owner only, like every data file the program makes.
    if (injected(FaultInjector::Op::OpenWrite, name) ||
        !file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return file.exists() ? IoResult::success()
                             : IoResult::failure(IoResult::WriteFailed, name, file.errorString());
    return IoResult::success();
}

IoResult runOpenOrCreate(const DataFolder& folder, const QString& name, const std::function<IoResult()>& action) {
    IoResult result;
    for (int run = 0; run < 3; ++run) {
        result = action();
        IoResult repair;
        if (result.code == IoResult::MissingFile) {
            repair = createEmptyDataFile(folder, name);
            if (repair.code == IoResult::MissingFolder) repair = createDataFolder(folder);
        } else if (result.code == IoResult::MissingFolder) {
            repair = createDataFolder(folder);
        } else {
            return result;
        }
        if (!repair.ok()) return repair;
    }
    return result;
}

IoResult appendToReadFile(const DataFolder& folder, const QString& name, const QString& appended, bool readSomething,
                          const std::function<QString()>& wholeText) {
    return runOpenOrCreate(folder, name, [&] {
        if (readSomething && !QFileInfo::exists(folder.filePath(name)))
            return rewriteDataFile(folder, name, wholeText());
        return appendDataFile(folder, name, appended);
    });
}

}  // namespace velmora
