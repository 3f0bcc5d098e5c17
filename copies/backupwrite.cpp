/*
 * Packs the kennel's data files, pictures, manifest and read-me into one zip and renames it into
 * place. writeBackup reads and checks the data files in memory, gathers the pictures they name,
 * and turns to the target folder only once the total size is within the limit. libzip merely
 * queues entries until zip_close, so the byte arrays behind them must live until then. During
 * zip_close, onZipProgress and onZipCancel share one ProgressState: the first notes that the
 * caller gave up, the second tells libzip to stop. An open archive is dropped with discard; after
 * a successful zip_close only the temporary file is left to remove.
 */
#include "copies/backupzip.h"

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include "copies/picturelookup.h"
#include "copies/ziplibrary.h"
#include "store/codec.h"
#include "store/dogtable.h"

namespace velmora {

namespace {

#ifdef Q_OS_WIN
// libzip for Windows takes its file names in UTF-8 (and hands them to the
// system in UTF-16): any name the user may give works.
QByteArray native(const QString& path) { return QDir::toNativeSeparators(path).toUtf8(); }
#else
// These bytes go to open, chmod and libzip unchanged, so the name is encoded the way Qt encodes
// local file names.
QByteArray native(const QString& path) { return QFile::encodeName(QDir::toNativeSeparators(path)); }
#endif

// "rex.jpg", then "rex (2).jpg", "rex (3).jpg"...: the first whose letter
// case folded form is not taken yet.
QString uniqueName(const QString& name, QSet<QString>* taken) {
    // Only a dot past the first character starts an extension: "rex.old.jpg" splits into "rex.old"
    // and ".jpg", while ".jpg" is all stem.
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString stem = dot > 0 ? name.left(dot) : name;
    const QString extension = dot > 0 ? name.mid(dot) : QString();
    QString candidate = name;
    // With "rex.jpg" taken, "Rex.JPG" folds to the same text and becomes "Rex (2).JPG". Without
    // the folding, the two would be one file on a file system that ignores case.
    for (int n = 2; taken->contains(candidate.toCaseFolded()); ++n)
        candidate = QStringLiteral("%1 (%2)%3").arg(stem).arg(n).arg(extension);
    taken->insert(candidate.toCaseFolded());
    return candidate;
}
// Pictures that are compressed already are stored as they are.
bool isCompressedPicture(const QString& name) {
    const QString suffix = QFileInfo(name).suffix().toLower();
    return suffix == u"jpg" || suffix == u"jpeg" || suffix == u"png" || suffix == u"gif";
}
// --- libzip ------------------------------------------------------------------

QString zipErrorText(const ZipFunctions* lib, zip_error_t* error) {
    // Codes with a plain cause get their own words. Of the rest, those that carry a system error
    // show the system's text, and the others show the bare libzip number.
    switch (lib->zip_error_code_zip(error)) {
        case ZIP_ER_MEMORY:
            return QStringLiteral("no hay memoria suficiente");
        case ZIP_ER_CANCELLED:
            return QStringLiteral("se canceló");
        case ZIP_ER_NOZIP:
        case ZIP_ER_INCONS:
        case ZIP_ER_CRC:
        case ZIP_ER_COMPRESSED_DATA:
            return QStringLiteral("el archivo está dañado");
        default:
            break;
    }
    if (lib->zip_error_system_type(error) == ZIP_ET_SYS)
        return systemErrorText(lib->zip_error_code_system(error));
    return QStringLiteral("error %1 de la biblioteca zip").arg(lib->zip_error_code_zip(error));
}

// The total is set before the first tell and stays fixed. The done count never goes down, and
// cancelled, once set, stays set.
struct ProgressState {
    const BackupProgress* progress = nullptr;
    qint64 total = 0;
    qint64 done = 0;
    bool cancelled = false;

    void tell(qint64 now) {
        // After a cancel the caller is not asked again. The second test of progress matters
        // because calling an empty std::function throws.
        if (cancelled || !progress || !*progress) return;
        // Keeps the count from going back or past the end: with done 400 and total 1000, a report
        // of 350 stays at 400 and one of 1200 becomes 1000.
        done = std::clamp(now, done, total);
        if (!(*progress)(done, total)) cancelled = true;
    }
};

void onZipProgress(zip_t*, double fraction, void* state) {
    auto* s = static_cast<ProgressState*>(state);
    // libzip reports a fraction from 0 to 1, turned here into bytes: 0.25 of a total of 4000 is
    // 1000.
    s->tell(qint64(fraction * double(s->total)));
}

// A non-zero answer makes libzip abandon zip_close, which then returns an error.
int onZipCancel(zip_t*, void* state) { return static_cast<ProgressState*>(state)->cancelled ? 1 : 0; }

QString freeTemporaryPath(const QString& folder) {
    for (;;) {
        const QString path = folder + u'/' + newTemporaryName();
        // QFileInfo::exists follows links, so a link to nothing would look like a free name;
        // isSymLink rules that out.
        if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink()) return path;
    }
}

#ifdef Q_OS_WIN
bool syncFile(const QString& path) {
    // FlushFileBuffers needs a handle with write access, although nothing is written here.
    HANDLE file = CreateFileW(windowsPath(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    const bool synced = FlushFileBuffers(file) != 0;
    // The close comes first in the test so that the handle is released even when the flush failed.
    return CloseHandle(file) != 0 && synced;
}
#else
bool syncFile(const QString& path) {
    // A descriptor opened for reading is enough: fsync flushes the file's data, whichever
    // descriptor wrote it.
    const int fd = ::open(native(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool synced = ::fsync(fd) == 0;
    return ::close(fd) == 0 && synced;
}
#endif

}  // namespace

// --- Writing ---------------------------------------------------------------

BackupResult writeBackup(const QString& dataFolder, const QString& zipPath, const Clock& clock,
                         const BackupProgress& progress) {
    const BackupLimits& limits = kBackupLimits;
    BackupResult result;
    const QString shown = QDir::toNativeSeparators(zipPath);
    const auto fail = [&](const QString& detail) {
        result.code = BackupResult::Failed;
        result.message =
            QStringLiteral("No se pudo hacer la copia de seguridad en «%1»: %2.").arg(shown, detail);
        return result;
    };
    // Taken once, so the manifest, the read-me and the entries without a file time of their own
    // all carry the same moment.
    const QDateTime made = clock();
    QString missing;
    const ZipFunctions* lib = zipLibrary(&missing);
    if (!lib) return fail(missing);

    // The data files, read once: the backup holds exactly these bytes.
    QMap<QString, QByteArray> data;
    QMap<QString, QDateTime> modified;
    qint64 total = 0;
    for (const QString& name : kennelFileNames()) {
        const QFileInfo info(dataFolder + u'/' + name);
        // Filled in before the test for existence: a missing file keeps these values and so
        // becomes an empty entry dated with the backup.
        data.insert(name, QByteArray());
        modified.insert(name, made);
        if (!info.exists()) continue;
        if (info.size() > limits.dataFile)
            return fail(QStringLiteral("«%1» es demasiado grande (%2)").arg(name, sizeText(info.size())));
        QFile file(info.filePath());
        if (!file.open(QIODevice::ReadOnly)) return fail(QStringLiteral("no se pudo leer «%1»").arg(name));
        // Reads one byte more than allowed, so that a file that grew after the size test above
        // still shows as too large.
        QByteArray bytes = file.read(limits.dataFile + 1);
        if (file.error() != QFileDevice::NoError)
            return fail(QStringLiteral("no se pudo leer «%1»").arg(name));
        if (bytes.size() > limits.dataFile) return fail(QStringLiteral("«%1» es demasiado grande").arg(name));
        // A restore takes no damaged data file: a backup holding one would be
        // told saved and then refused when it is needed.
        DataSummary unused;
        if (QString damage; !readKennelFile(name, bytes, &unused, &damage))
            return fail(QStringLiteral("%1, y una copia con él no se podría restaurar. Repare ese archivo o "
                                       "restaure una copia anterior (vea «Si algo sale mal» en la ayuda)")
                            .arg(damage));
        // Counts bytes before compression; the same sum serves the size limit and the progress
        // scale.
        total += bytes.size();
        data[name] = std::move(bytes);
        modified[name] = info.lastModified();
    }

    // Every picture once; a picture found under several paths (dogs', the
    // logo's) is one entry.
    struct PictureFile {
        QString path;
        QString entry;
        qint64 size = 0;
        QDateTime modified;
    };
    QList<PictureFile> files;
    QMap<QString, QString> entryOfFile;  // canonical path -> entry
    QSet<QString> oversized;
    QSet<QString> taken;
    // The entry of a stored picture path; empty, and the picture reported by
    // its owner's name, when it is not found or too large.
    const auto include = [&](const QString& storedPath, const QString& owner) -> QString {
        const QString located = locatePicture(dataFolder, storedPath);
        const QString described = QStringLiteral("%1: %2").arg(owner, storedPath);
        if (located.isEmpty()) {
            result.missingPictures << described;
            return {};
        }
        const QFileInfo info(located);
        const QString key = info.canonicalFilePath();
        // A file that already has an entry is not measured again, so all its owners get the same
        // answer. One found too large is remembered by its canonical path, and each further owner
        // is reported as well.
        if (oversized.contains(key) || (!entryOfFile.contains(key) && info.size() > limits.picture)) {
            oversized.insert(key);
            result.oversizedPictures << described;
            return {};
        }
        if (!entryOfFile.contains(key)) {
            // Cleaning comes before the uniqueness test because it can make two names equal:
            // "a?.jpg" and "a*.jpg" both become "a_.jpg", and the second is then stored as "a_
            // (2).jpg".
            const QString entry = kPictureEntryFolder + uniqueName(entryFileName(info.fileName()), &taken);
            entryOfFile.insert(key, entry);
            files.append({located, entry, info.size(), info.lastModified()});
            total += info.size();
        }
        return entryOfFile.value(key);
    };
    QList<BackupPicture> pictures;
    // Read from the bytes already in memory, not from the disk again, so that the record numbers
    // in the manifest fit the dogs file in this same backup.
    for (const DogPicture& dog : dogPictures(decodeText(data[kDogsFile]))) {
        if (isNoPhoto(dog.storedPath)) continue;
        const QString entry = include(dog.storedPath, dog.name);
        if (!entry.isEmpty()) pictures.append({dog.dog, dog.name, dog.storedPath, entry, 0});
    }
    // Counts distinct files, not dogs, and is taken before the logo can add one: two dogs that
    // share a picture count as 1.
    result.pictures = int(files.size());
    // The kennel's logo, after the dogs: one that is also a dog's picture keeps the dog's entry.
    std::optional<BackupLogo> logo;
    if (const QString logoPath = kennelLogoPath(decodeText(data[kKennelFile])); !isNoPhoto(logoPath)) {
        if (const QString entry = include(logoPath, kLogoDescription); !entry.isEmpty())
            logo = BackupLogo{logoPath, entry};
    }
    result.logo = logo.has_value();

    const QByteArray manifest = manifestText(made, pictures, logo).toUtf8();
    const QByteArray readMe = readMeBytes(made, result.pictures, result.logo);
    total += manifest.size() + readMe.size();
    if (total > limits.total)
        return fail(QStringLiteral("los datos y las fotos ocupan %1, más de lo que cabe en una copia (%2)")
                        .arg(sizeText(total), sizeText(limits.total)));

    const QString folder = QFileInfo(zipPath).absolutePath();
    if (!QFileInfo(folder).isDir()) return fail(QStringLiteral("la carpeta no existe"));
    // The temporary file lies in the target's own folder, so the final rename does not have to
    // cross file systems.
    const QString temporary = freeTemporaryPath(folder);
    int openError = 0;
    // ZIP_EXCL makes the open fail if another file has taken the name since it was chosen.
    zip_t* zip = lib->zip_open(native(temporary).constData(), ZIP_CREATE | ZIP_EXCL, &openError);
    if (!zip) {
        zip_error_t error;
        // There is no archive to ask when the open fails, so the bare code is wrapped in an error
        // object, which must be released after use.
        lib->zip_error_init_with_code(&error, openError);
        const QString text = zipErrorText(lib, &error);
        lib->zip_error_fini(&error);
        return fail(text);
    }
    const auto discard = [&] {
        lib->zip_discard(zip);
        QFile::remove(temporary);
    };
    const auto add = [&](const QString& entry, zip_source_t* source, const QDateTime& time) {
        if (!source) return false;
        const zip_int64_t index =
            lib->zip_file_add(zip, entry.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
        // The archive takes over the source only when the add succeeds; after a failure it still
        // belongs to us. If a later step fails, the archive frees it.
        if (index < 0) {
            lib->zip_source_free(source);
            return false;
        }
        const zip_int32_t method = isCompressedPicture(entry) && entry.startsWith(kPictureEntryFolder)
                                       ? ZIP_CM_STORE
                                       : ZIP_CM_DEFLATE;
        return lib->zip_set_file_compression(zip, zip_uint64_t(index), method, 0) == 0 &&
               lib->zip_file_set_mtime(zip, zip_uint64_t(index), time_t(time.toSecsSinceEpoch()), 0) == 0;
    };
    // Once one add fails, the && chains skip the rest: no further source is created, and the
    // archive keeps the error of the step that failed.
    bool added = true;
    for (const QString& name : kennelFileNames()) {
        const QByteArray& bytes = data[name];
        added =
            added && add(name, lib->zip_source_buffer(zip, bytes.constData(), zip_uint64_t(bytes.size()), 0),
                         modified[name]);
    }
    added = added &&
            add(kManifestName,
                lib->zip_source_buffer(zip, manifest.constData(), zip_uint64_t(manifest.size()), 0), made);
    added =
        added && add(kReadMeName,
                     lib->zip_source_buffer(zip, readMe.constData(), zip_uint64_t(readMe.size()), 0), made);
    // Only the path is queued here; the picture is read inside zip_close, so one that has become
    // unreadable by then fails there. The length -1 means up to the end of the file.
    for (const PictureFile& file : files)
        added = added && add(file.entry, lib->zip_source_file(zip, native(file.path).constData(), 0, -1),
                             file.modified);
    if (!added) {
        // The error belongs to the archive, so its text has to be made before discard frees it.
        const QString text = zipErrorText(lib, lib->zip_get_error(zip));
        discard();
        return fail(text);
    }

    ProgressState state;
    state.progress = &progress;
    state.total = total;
    // Gives the caller a chance to cancel before any compressing starts.
    state.tell(0);
    if (state.cancelled) {
        discard();
        result.code = BackupResult::Cancelled;
        return result;
    }
    // Reports come at steps of about a thousandth. The state is a local variable, so libzip gets
    // no function to free it.
    lib->zip_register_progress_callback_with_state(zip, 0.001, onZipProgress, nullptr, &state);
    lib->zip_register_cancel_callback_with_state(zip, onZipCancel, nullptr, &state);
    // A failed zip_close leaves the archive open, so discard is still needed. A cancel also
    // arrives this way and is told apart by the flag, not by the error code.
    if (lib->zip_close(zip) != 0) {
        const QString text = zipErrorText(lib, lib->zip_get_error(zip));
        discard();
        if (state.cancelled) {
            result.code = BackupResult::Cancelled;
            return result;
        }
        return fail(text);
    }
    // Reports the full total and asks one last time. The test below also catches a cancel given
    // too late for libzip to notice it.
    state.tell(total);
    if (state.cancelled) {
        QFile::remove(temporary);
        result.code = BackupResult::Cancelled;
        return result;
    }

    // libzip made the file as private as its temporary files; a backup is as
    // readable as any file the user makes.
#ifndef Q_OS_WIN
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::chmod(native(temporary).constData(), 0666 & ~mask);
#endif
    QString error;
    // The contents must reach the disk before the rename; otherwise a power cut could leave the
    // final name on a file that is not whole.
    if (!syncFile(temporary)) {
        QFile::remove(temporary);
        return fail(QStringLiteral("no se pudo terminar de escribir el archivo"));
    }
    if (!renameReplacing(temporary, zipPath, &error)) {
        QFile::remove(temporary);
        return fail(error);
    }
    // A failure here does not change the result, since the backup already stands under its final
    // name.
    syncFolder(folder, &error);
    return result;
}

}  // namespace velmora
