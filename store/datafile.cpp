#include "store/datafile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <unistd.h>

#include "store/codec.h"
#include "store/dogtable.h"
#include "store/faults.h"
#include "store/filenames.h"

namespace velmora {

namespace {
FaultInjector* g_faults = nullptr;
BeforeWrite g_beforeWrite;

bool injected(FaultInjector::Op op, const QString& name) { return g_faults && g_faults->fails(op, name); }

// Writes all bytes, or as many as an injected fault lets through; true when all went.
bool writeAll(QFileDevice& file, const QString& name, const QByteArray& bytes) {
    qint64 allowed = bytes.size();
    if (g_faults) allowed = qBound<qint64>(0, g_faults->writable(name, bytes.size()), bytes.size());
    qint64 done = 0;
    while (done < allowed) {
        const qint64 n = file.write(bytes.constData() + done, allowed - done);
        if (n <= 0) return false;
        done += n;
    }
    return allowed == bytes.size() && !injected(FaultInjector::Op::Write, name);
}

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

DataFolder::DataFolder(const QString& applicationFolder)
    : path_(QDir::cleanPath(applicationFolder) + u'/' + kDataFolderName) {}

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
// Writes the bytes to a new file beside the old one, forces them to the disk
// and renames the new file over the old one. Until the rename the old file is
// untouched, and a process killed at any moment leaves either the old or the
// new file, never a mix. `openOp` is the open that a fault may refuse.
IoResult replaceFile(const QString& path, const QString& name, const QByteArray& bytes, FaultInjector::Op openOp) {
    const QFileInfo info(path);
    if (info.exists() && !info.isWritable())
        return IoResult::failure(IoResult::WriteFailed, name, QStringLiteral("Permission denied"));
    QSaveFile file(path);
    if (injected(openOp, name) || !file.open(QIODevice::WriteOnly))
        return IoResult::failure(IoResult::WriteFailed, name, file.errorString());
    // QSaveFile::commit ignores a failed sync, yet a full disk or an I/O error
    // may first show there; the new file must be on the disk before it replaces
    // the old one.
    if (!writeAll(file, name, bytes) || !file.flush() || ::fsync(file.handle()) != 0 ||
        injected(FaultInjector::Op::Commit, name)) {
        const QString error = file.errorString();
        file.cancelWriting();
        (void)file.commit();  // removes the unfinished copy; the old file is untouched
        return IoResult::failure(IoResult::WriteFailed, name, error);
    }
    if (!file.commit()) return IoResult::failure(IoResult::WriteFailed, name, file.errorString());
    return IoResult::success();
}
}  // namespace

IoResult rewriteDataFile(const DataFolder& folder, const QString& name, const QString& text) {
    if (!QFileInfo(folder.path()).isDir()) return IoResult::failure(IoResult::MissingFolder, name);
    const auto bytes = encodeText(text);
    if (!bytes) return IoResult::failure(IoResult::Unstorable, name);
    if (g_beforeWrite) g_beforeWrite(folder);
    return replaceFile(folder.filePath(name), name, *bytes, FaultInjector::Op::OpenWrite);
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
    if (old.exists()) {
        if (injected(FaultInjector::Op::OpenAppend, name) || !old.open(QIODevice::ReadOnly))
            return IoResult::failure(IoResult::WriteFailed, name, old.errorString());
        if (!readAll(old, &whole)) return IoResult::failure(IoResult::WriteFailed, name, old.errorString());
        old.close();
    }
    whole += *bytes;
    if (g_beforeWrite) g_beforeWrite(folder);
    return replaceFile(folder.filePath(name), name, whole, FaultInjector::Op::OpenAppend);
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
    if (injected(FaultInjector::Op::OpenWrite, name) || !file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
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
