#include "copies/restore.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QStorageInfo>
#include <memory>

#include "copies/backupzip.h"
#include "store/codec.h"
#include "store/dogtable.h"
#include "store/durablefile.h"
#include "copies/picturelookup.h"
#include "copies/snapshots.h"

namespace velmora {

namespace {

// Room left on the disk besides what the restore writes.
constexpr qint64 kSpareBytes = qint64(16) << 20;

QString shown(const QString& path) { return QDir::toNativeSeparators(path); }

// Gives the picture written at `temporary` its name in the pictures folder:
// `name`, or "name (2)", "name (3)"... past the names taken by other files
// (letter case ignored). A file that already holds the same bytes is used
// instead, and the temporary file removed. Returns the picture's path, and
// whether it is a new file.
QString placePicture(const QString& folder, const QString& temporary, const QString& name, bool* created,
                     QString* error) {
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString stem = dot > 0 ? name.left(dot) : name;
    const QString extension = dot > 0 ? name.mid(dot) : QString();
    for (int n = 1; n < 10000; ++n) {
        const QString candidate = n == 1 ? name : QStringLiteral("%1 (%2)%3").arg(stem).arg(n).arg(extension);
        const QStringList present =
            QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        bool taken = false;
        for (const QString& file : present) {
            if (file.compare(candidate, Qt::CaseInsensitive) != 0) continue;
            taken = true;
            if (sameContent(temporary, folder + u'/' + file)) {
                removeTree(temporary);
                *created = false;
                return folder + u'/' + file;
            }
        }
        if (taken) continue;
        const QString target = folder + u'/' + candidate;
        if (renameNoReplace(temporary, target, error)) {
            *created = true;
            return target;
        }
        if (QFileInfo::exists(target)) continue;  // made meanwhile
        return {};
    }
    return {};
}

QString uniqueBeforeRestoreName(const QString& dataFolder, const QDateTime& when) {
    const QString base = beforeRestoreName(when);
    QString name = base;
    for (int n = 2; QFileInfo::exists(copiesFolder(dataFolder) + u'/' + name); ++n)
        name = QStringLiteral("%1-%2").arg(base).arg(n);
    return name;
}

}  // namespace

RestoreResult restoreBackup(const QString& dataFolder, const QString& source, const Clock& clock) {
    RestoreResult result;
    const auto stop = [&](RestoreResult::Code code, const QString& message) {
        result.code = code;
        result.message = message;
        return result;
    };

    // Read and check the whole copy before anything changes.
    const bool fromZip = !QFileInfo(source).isDir();
    std::unique_ptr<BackupReader> reader;
    BackupInfo info;
    QMap<QString, QByteArray> data;
    if (fromZip) {
        reader = std::make_unique<BackupReader>(source);
        info = reader->info();
        data = reader->dataFiles();
    } else {
        info = inspectSnapshot(source, &data);
    }
    if (!info.ok) return stop(RestoreResult::Refused, info.problem);

    const QString notChanged = QStringLiteral("Los datos no se han modificado.");
    if (!QFileInfo(dataFolder).isDir() && !QDir().mkpath(dataFolder))
        return stop(RestoreResult::Failed,
                    QStringLiteral("No se pudo crear la carpeta de datos «%1».").arg(shown(dataFolder)));
    if (isFolderReadOnly(dataFolder))
        return stop(RestoreResult::Failed,
                    QStringLiteral("No se puede restaurar la copia: la carpeta de datos «%1» "
                                   "es de solo lectura. %2")
                        .arg(shown(dataFolder), notChanged));
    for (const QString& name : kennelFileNames()) {
        const QFileInfo present(dataFolder + u'/' + name);
        if ((present.exists() || present.isSymLink()) && (!present.isFile() || present.isSymLink()))
            return stop(RestoreResult::Failed,
                        QStringLiteral("No se puede restaurar la copia: «%1» no es un archivo, "
                                       "y Velmora no lo reemplaza. %2")
                            .arg(shown(present.filePath()), notChanged));
    }
    qint64 needed = info.pictureBytes + kSpareBytes;
    for (const QByteArray& bytes : data) needed += 2 * bytes.size();  // the new files and the copy of the old
    const QStorageInfo disk(dataFolder);
    if (disk.isValid() && disk.bytesAvailable() >= 0 && disk.bytesAvailable() < needed)
        return stop(
            RestoreResult::Failed,
            QStringLiteral("No hay espacio suficiente en el disco para restaurar la copia: hacen falta %1 "
                           "y quedan %2. %3")
                .arg(sizeText(needed), sizeText(disk.bytesAvailable()), notChanged));

    // The present data, kept where a restore never writes again.
    const SnapshotResult before = makeSnapshot(dataFolder, uniqueBeforeRestoreName(dataFolder, clock()));
    if (before.failed())
        return stop(RestoreResult::Failed,
                    QStringLiteral("No se restauró la copia: antes de restaurar no se pudo "
                                   "guardar una copia de los datos actuales: %1. %2")
                        .arg(before.detail, notChanged));
    if (before.code == SnapshotResult::Made) result.beforeRestoreFolder = before.folder;

    // From here a failure undoes what was written: the pictures new to the
    // folder and the data files not yet renamed into place.
    QStringList createdPictures;
    QStringList staged;
    const QString pictures = picturesFolder(dataFolder);
    const bool picturesFolderExisted = QFileInfo(pictures).isDir();
    const auto undo = [&](const QString& why) {
        for (const QString& file : staged) removeTree(file);
        for (const QString& file : createdPictures) removeTree(file);
        if (!picturesFolderExisted) QDir().rmdir(pictures);
        result.picturesWritten = 0;
        result.dogsRepointed = 0;
        return stop(RestoreResult::Failed,
                    QStringLiteral("No se restauró la copia: %1. %2").arg(why, notChanged));
    };

    QMap<QString, QString> placed;  // picture entry -> its file in the pictures folder
    if (reader && !reader->pictureEntries().isEmpty()) {
        if (!QDir().mkpath(pictures))
            return undo(QStringLiteral("no se pudo crear la carpeta «%1»").arg(shown(pictures)));
        for (auto it = reader->pictureEntries().cbegin(); it != reader->pictureEntries().cend(); ++it) {
            const QString& entry = it.key();
            QString problem, error;
            const QString temporary = writeTemporaryFile(
                pictures, [&](const ChunkWriter& write) { return reader->readEntry(entry, write, &problem); },
                &error);
            if (temporary.isEmpty()) return undo(problem.isEmpty() ? error : problem);
            bool created = false;
            const QString file =
                placePicture(pictures, temporary, entry.mid(kPictureEntryFolder.size()), &created, &error);
            if (file.isEmpty()) {
                removeTree(temporary);
                return undo(error);
            }
            if (created) createdPictures << file;
            placed.insert(entry, file);
        }
        result.picturesWritten = int(createdPictures.size());
    }

    // Dogs whose picture is not where the backup's computer had it.
    QMap<int, QString> repointed;
    for (const BackupPicture& picture : info.pictures) {
        if (!placed.contains(picture.entry) || QFileInfo(picture.storedPath).isFile()) continue;
        const QString path = QDir::toNativeSeparators(placed.value(picture.entry));
        if (path != picture.storedPath && isStorable(path)) repointed.insert(picture.dog, path);
    }
    if (!repointed.isEmpty()) {
        const auto bytes = encodeText(withPicturePaths(decodeText(data.value(kDogsFile)), repointed));
        if (bytes) {
            data.insert(kDogsFile, *bytes);
            result.dogsRepointed = int(repointed.size());
        }
    }

    // Every new data file on the disk beside the old one, then each renamed over it.
    for (const QString& name : kennelFileNames()) {
        const QByteArray bytes = data.value(name);
        QString error;
        const QString temporary = writeTemporaryFile(
            dataFolder, [&](const ChunkWriter& write) { return write(bytes.constData(), bytes.size()); },
            &error);
        if (temporary.isEmpty()) return undo(error);
        staged << temporary;
    }
    for (qsizetype i = 0; i < staged.size(); ++i) {
        QString error;
        if (!renameReplacing(staged[i], dataFolder + u'/' + kennelFileNames()[i], &error)) {
            if (i == 0) return undo(error);
            for (qsizetype j = i; j < staged.size(); ++j) removeTree(staged[j]);
            QString message = QStringLiteral("La copia se restauró solo en parte: %1.").arg(error);
            if (!result.beforeRestoreFolder.isEmpty())
                message += QStringLiteral(" Los datos de antes de restaurar están en «%1».")
                               .arg(shown(result.beforeRestoreFolder));
            return stop(RestoreResult::Failed, message);
        }
    }
    QString ignored;
    syncFolder(dataFolder, &ignored);

    result.code = RestoreResult::Restored;
    result.message = QStringLiteral("Se restauró la copia.");
    if (!result.beforeRestoreFolder.isEmpty())
        result.message += QStringLiteral(" Los datos que había antes se guardaron en «%1».")
                              .arg(shown(result.beforeRestoreFolder));
    return result;
}

}  // namespace velmora
