#include "store/datafile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <unistd.h>

#include "store/codec.h"
#include "store/faults.h"

namespace velmora {

namespace {
QString g_applicationFolder;
FaultInjector* g_faults = nullptr;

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

void setApplicationFolder(const QString& folder) { g_applicationFolder = QDir::cleanPath(folder); }
QString applicationFolder() { return g_applicationFolder; }
QString dataFolderPath() { return g_applicationFolder + QStringLiteral("/Perros"); }
QString dataFilePath(const QString& name) { return dataFolderPath() + u'/' + name; }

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
        case IoResult::Damaged:
            return QStringLiteral("El archivo \"%1\" está dañado. Se muestran los datos leídos hasta el daño; "
                                  "para no perder lo que sigue, no se guardarán cambios en ese archivo "
                                  "hasta que se repare.")
                .arg(result.fileName);
        case IoResult::ReadOnly:
            return QStringLiteral("El archivo \"%1\" no se puede modificar en este momento.").arg(result.fileName);
    }
    return {};
}

IoResult readDataFile(const QString& name, QString* text) {
    if (!QFileInfo(dataFolderPath()).isDir()) return IoResult::failure(IoResult::MissingFolder, name);
    QFile file(dataFilePath(name));
    if (!file.exists()) return IoResult::failure(IoResult::MissingFile, name);
    if (injected(FaultInjector::Op::OpenRead, name) || !file.open(QIODevice::ReadOnly))
        return IoResult::failure(IoResult::ReadFailed, name);
    QByteArray bytes;
    if (!readAll(file, &bytes)) return IoResult::failure(IoResult::ReadFailed, name);
    *text = decodeText(bytes);
    return IoResult::success();
}

namespace {
// Writes the bytes to a new file beside the old one, forces them to the disk
// and renames the new file over the old one. Until the rename the old file is
// untouched, and a process killed at any moment leaves either the old or the
// new file, never a mix. `openOp` is the open that a fault may refuse.
IoResult replaceFile(const QString& name, const QByteArray& bytes, FaultInjector::Op openOp) {
    const QString path = dataFilePath(name);
    const QFileInfo info(path);
    if (info.exists() && !info.isWritable()) return IoResult::failure(IoResult::WriteFailed, name);
    QSaveFile file(path);
    if (injected(openOp, name) || !file.open(QIODevice::WriteOnly))
        return IoResult::failure(IoResult::WriteFailed, name);
    // QSaveFile::commit ignores a failed sync, yet a full disk or an I/O error
    // may first show there; the new file must be on the disk before it replaces
    // the old one.
    if (!writeAll(file, name, bytes) || !file.flush() || ::fsync(file.handle()) != 0 ||
        injected(FaultInjector::Op::Commit, name)) {
        file.cancelWriting();
        file.commit();  // removes the unfinished copy; the old file is untouched
        return IoResult::failure(IoResult::WriteFailed, name);
    }
    if (!file.commit()) return IoResult::failure(IoResult::WriteFailed, name);
    return IoResult::success();
}
}  // namespace

IoResult rewriteDataFile(const QString& name, const QString& text) {
    if (!QFileInfo(dataFolderPath()).isDir()) return IoResult::failure(IoResult::MissingFolder, name);
    const auto bytes = encodeText(text);
    if (!bytes) return IoResult::failure(IoResult::Unstorable, name);
    return replaceFile(name, *bytes, FaultInjector::Op::OpenWrite);
}

IoResult appendDataFile(const QString& name, const QString& text) {
    if (!QFileInfo(dataFolderPath()).isDir()) return IoResult::failure(IoResult::MissingFolder, name);
    const auto bytes = encodeText(text);
    if (!bytes) return IoResult::failure(IoResult::Unstorable, name);
    // Appending in place could leave part of a record behind when the program
    // is killed (or the machine stops) in the middle of the write, and the file
    // would read as damaged. The file is small: it is copied with the new
    // record at its end and the copy replaces it, as a rewrite does.
    QByteArray whole;
    QFile old(dataFilePath(name));
    if (old.exists()) {
        if (injected(FaultInjector::Op::OpenAppend, name) || !old.open(QIODevice::ReadOnly))
            return IoResult::failure(IoResult::WriteFailed, name);
        if (!readAll(old, &whole)) return IoResult::failure(IoResult::WriteFailed, name);
        old.close();
    }
    whole += *bytes;
    return replaceFile(name, whole, FaultInjector::Op::OpenAppend);
}

IoResult createDataFolder() {
    const QString none;
    if (injected(FaultInjector::Op::CreateFolder, none) || !QDir().mkpath(dataFolderPath()))
        return IoResult::failure(IoResult::WriteFailed, QStringLiteral("Perros"));
    return IoResult::success();
}

IoResult createEmptyDataFile(const QString& name) {
    if (!QFileInfo(dataFolderPath()).isDir()) return IoResult::failure(IoResult::MissingFolder, name);
    QFile file(dataFilePath(name));
    if (file.exists()) return IoResult::success();
    if (injected(FaultInjector::Op::OpenWrite, name) || !file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return file.exists() ? IoResult::success() : IoResult::failure(IoResult::WriteFailed, name);
    return IoResult::success();
}

IoResult runOpenOrCreate(const QString& name, const std::function<IoResult()>& action) {
    IoResult result;
    for (int run = 0; run < 3; ++run) {
        result = action();
        IoResult repair;
        if (result.code == IoResult::MissingFile) {
            repair = createEmptyDataFile(name);
            if (repair.code == IoResult::MissingFolder) repair = createDataFolder();
        } else if (result.code == IoResult::MissingFolder) {
            repair = createDataFolder();
        } else {
            return result;
        }
        if (!repair.ok()) return repair;
    }
    return result;
}

}  // namespace velmora
