/*
 * Opens a backup zip, checks its whole contents and reports whether it can be restored; a snapshot
 * folder is examined to the same kind of result. The BackupReader constructor runs read(), which
 * goes through the index first (names, kinds, declared sizes), then the manifest and the kennel's
 * files, and last compares and reads the pictures. The cheap checks come first, so that nothing is
 * unpacked from an archive whose index is already refused. Each failure in read() passes through
 * refuse(), which records the text for the user. The zip stays open as long as the reader lives,
 * so that readEntry() can deliver entries afterwards.
 */
#include "copies/backupzip.h"

#include <sys/stat.h>
#ifndef S_ISLNK  // Windows: the Unix mode a zip entry records
// The mask keeps the file type bits: 0120777 gives 0120000, a link, while 0100644 gives 0100000, a
// plain file.
#define S_ISLNK(mode) (((mode) & 0170000) == 0120000)
#endif

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <optional>

#include "copies/picturelookup.h"
#include "copies/snapshots.h"
#include "copies/ziplibrary.h"
#include "store/codec.h"
#include "store/dogtable.h"

namespace velmora {

namespace {

// Entries are read in pieces of this size, so a picture never has to fit in memory whole.
constexpr qint64 kChunk = 64 * 1024;

#ifdef Q_OS_WIN
// libzip for Windows takes its file names in UTF-8 (and hands them to the
// system in UTF-16): any name the user may give works.
QByteArray native(const QString& path) { return QDir::toNativeSeparators(path).toUtf8(); }
#else
// The same bytes QFile would use for this path, so that libzip opens the same file.
QByteArray native(const QString& path) { return QFile::encodeName(QDir::toNativeSeparators(path)); }
#endif

}  // namespace

// --- Reading ---------------------------------------------------------------

namespace {

// Three kinds of refusal follow: contents that are no backup, a backup that cannot be taken, and
// one that is damaged. The detail is a clause without a full stop, which is added here. Both texts
// go into one arg() call, so a "%2" within a file name is not replaced.
QString notABackup(const QString& file, const QString& detail) {
    return QStringLiteral("El archivo «%1» no es una copia de seguridad de Velmora: %2.").arg(file, detail);
}
QString cannotRestore(const QString& file, const QString& detail) {
    return QStringLiteral("No se puede restaurar el archivo «%1»: %2.").arg(file, detail);
}
QString damagedBackup(const QString& file, const QString& detail) {
    return QStringLiteral("El archivo «%1» está dañado: %2.").arg(file, detail);
}

}  // namespace

// The whole check runs here, every picture included, so building a reader takes time for a large
// backup. A failure shows as info_.ok false with its problem text.
BackupReader::BackupReader(const QString& zipPath)
    : path_(zipPath), shownName_(QFileInfo(zipPath).fileName()) {
    info_.isZip = true;
    info_.ok = read();
}

// zip_ is set only after lib_ was found, so testing it is enough. Discarding closes the archive
// without writing to it.
BackupReader::~BackupReader() {
    if (zip_) lib_->zip_discard(zip_);
}

// Returns false, so that read() can record the problem and leave in one statement. Kennel files
// read so far are dropped, but the date and the summary may already be filled: go by info_.ok.
bool BackupReader::refuse(const QString& problem) {
    info_.problem = problem;
    data_.clear();
    return false;
}

bool BackupReader::read() {
    const BackupLimits& limits = kBackupLimits;
    if (!QFileInfo(path_).isFile())
        return refuse(QStringLiteral("El archivo «%1» no existe.").arg(QDir::toNativeSeparators(path_)));
    QString missing;
    lib_ = zipLibrary(&missing);
    if (!lib_) return refuse(cannotRestore(shownName_, missing));
    int openError = 0;
    // Opened for reading only, with libzip's stricter consistency checks, which turn down archives
    // whose headers contradict each other.
    zip_ = lib_->zip_open(native(path_).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &openError);
    if (!zip_) {
        // Only trouble in opening or reading the file itself is told as such; other errors mean
        // that its contents do not make a usable zip.
        if (openError == ZIP_ER_OPEN || openError == ZIP_ER_READ)
            return refuse(QStringLiteral("No se pudo leer el archivo «%1».").arg(shownName_));
        return refuse(notABackup(shownName_, QStringLiteral("no es un archivo .zip válido, o está dañado")));
    }
    const zip_int64_t count = lib_->zip_get_num_entries(zip_, 0);
    if (count < 0) return refuse(damagedBackup(shownName_, QStringLiteral("no se pudo leer su índice")));
    // Tested before the loop, so that an enormous index is not walked through.
    if (count > limits.entries)
        return refuse(notABackup(shownName_, QStringLiteral("contiene demasiados archivos (%1)").arg(count)));

    // Every entry's name, kind and declared size, before anything is read.
    QMap<QString, quint64> dataEntries;
    // Sizes that have passed their limit; readWhole() later reserves memory by them.
    QMap<QString, qint64> declared;
    std::optional<quint64> manifestIndex;
    qint64 total = 0;
    for (zip_uint64_t i = 0; i < zip_uint64_t(count); ++i) {
        // Whatever encoding the entry's name was stored in, libzip hands it over as UTF-8.
        const char* raw = lib_->zip_get_name(zip_, i, ZIP_FL_ENC_GUESS);
        if (!raw) return refuse(damagedBackup(shownName_, QStringLiteral("no se pudo leer su índice")));
        const QString name = QString::fromUtf8(raw);
        if (isUnsafeName(name))
            return refuse(
                cannotRestore(shownName_, QStringLiteral("contiene un nombre de archivo no permitido (%1), "
                                                         "que podría escribir fuera de la carpeta de datos")
                                              .arg(QStringLiteral("«%1»").arg(name))));
        // indexOf_ keeps one index for each name, so with two entries of one name the entry
        // checked might not be the one read.
        if (indexOf_.contains(name))
            return refuse(damagedBackup(shownName_, QStringLiteral("contiene dos veces «%1»").arg(name)));
        indexOf_.insert(name, i);

        zip_stat_t stat;
        lib_->zip_stat_init(&stat);
        // A field counts only if its bit in valid is set. The size is required, because the limits
        // rest on it; the encryption and compression methods below are tested only when given.
        if (lib_->zip_stat_index(zip_, i, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
            return refuse(damagedBackup(shownName_, QStringLiteral("no se pudo leer «%1»").arg(name)));
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        // Entries made on Unix keep their mode in the upper 16 bits: 0xA1FF0000 shifted by 16 is
        // 0xA1FF, or 0120777, a link. Other systems' attributes mean something else and are not
        // tested.
        if (lib_->zip_file_get_external_attributes(zip_, i, 0, &system, &attributes) == 0 &&
            system == ZIP_OPSYS_UNIX && S_ISLNK(mode_t(attributes >> 16)))
            return refuse(cannotRestore(shownName_, QStringLiteral("contiene un enlace («%1»)").arg(name)));
        if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE)
            return refuse(
                cannotRestore(shownName_, QStringLiteral("«%1» está protegido con contraseña").arg(name)));
        if ((stat.valid & ZIP_STAT_COMP_METHOD) &&
            !lib_->zip_compression_method_supported(stat.comp_method, 0))
            return refuse(cannotRestore(
                shownName_,
                QStringLiteral("«%1» está comprimido de una forma que Velmora no conoce").arg(name)));

        // The name decides the kind, and the kind the limit. The picture folder's own entry has to
        // be empty, hence 0, and a name of no known kind refuses the whole backup.
        qint64 limit = 0;
        if (kennelFileNames().contains(name)) {
            limit = limits.dataFile;
            dataEntries.insert(name, i);
        } else if (name == kManifestName) {
            limit = limits.textFile;
            manifestIndex = i;
        } else if (name == kReadMeName) {
            limit = limits.textFile;
        } else if (name == kPictureEntryFolder) {
            limit = 0;
        } else if (isPictureEntry(name)) {
            limit = limits.picture;
            pictureEntries_.insert(name, qint64(stat.size));
        } else {
            return refuse(notABackup(
                shownName_, QStringLiteral("contiene «%1», que no forma parte de una copia").arg(name)));
        }
        // Compared unsigned: as a signed number, a size above INT64_MAX would turn negative and
        // slip under the limit. The min() keeps the size shown in the message within range for the
        // same reason.
        if (stat.size > zip_uint64_t(limit))
            return refuse(cannotRestore(
                shownName_, QStringLiteral("«%1» es demasiado grande (%2; el máximo es %3)")
                                .arg(name, sizeText(qint64(std::min<zip_uint64_t>(stat.size, INT64_MAX))),
                                     sizeText(limit))));
        declared.insert(name, qint64(stat.size));
        total += qint64(stat.size);
        // Tested after each entry, so the loop stops at the first one that takes the sum over the
        // maximum.
        if (total > limits.total)
            return refuse(
                cannotRestore(shownName_, QStringLiteral("la copia es demasiado grande (el máximo es %1)")
                                              .arg(sizeText(limits.total))));
    }
    // Only the dogs file and the manifest are required; other kennel files may be absent and are
    // listed in the summary.
    if (!dataEntries.contains(kDogsFile))
        return refuse(notABackup(shownName_, QStringLiteral("le falta «%1»").arg(kDogsFile)));
    if (!manifestIndex)
        return refuse(notABackup(shownName_, QStringLiteral("le falta «%1»").arg(kManifestName)));

    // Collects one entry in memory and, on failure, has already called refuse(), so callers just
    // return false. A writer that stops leaves the problem empty, which is why a general text is
    // put in then.
    const auto readWhole = [&](const QString& name, qint64 limit, QByteArray* bytes) {
        bytes->clear();
        bytes->reserve(declared.value(name));
        QString problem;
        const bool ok = readEntry(
            name,
            [&](const char* chunk, qint64 size) {
                if (bytes->size() + size > limit) return false;
                bytes->append(chunk, size);
                return true;
            },
            &problem);
        if (!ok)
            refuse(problem.isEmpty()
                       ? damagedBackup(shownName_, QStringLiteral("no se pudo leer «%1»").arg(name))
                       : problem);
        return ok;
    };

    QByteArray manifestBytes;
    if (!readWhole(kManifestName, limits.textFile, &manifestBytes)) return false;
    Manifest manifest;
    QString problem;
    if (!parseManifest(QString::fromUtf8(manifestBytes), &manifest, &problem)) {
        // A format above the one known here is told as a backup that cannot be restored, not as no
        // backup at all. This needs parseManifest() to have filled in the format even though it
        // failed.
        if (manifest.format > kBackupFormat) return refuse(cannotRestore(shownName_, problem));
        return refuse(notABackup(shownName_, problem));
    }
    info_.made = manifest.made;

    // An absent file is read and stored as empty bytes, so after this loop data_ has an entry for
    // each kennel file name.
    for (const QString& name : kennelFileNames()) {
        QByteArray bytes;
        if (dataEntries.contains(name)) {
            if (!readWhole(name, limits.dataFile, &bytes)) return false;
        } else {
            info_.summary.missingFiles << name;
        }
        if (!readKennelFile(name, bytes, &info_.summary, &problem))
            return refuse(cannotRestore(shownName_, problem));
        data_.insert(name, bytes);
    }

    // The manifest and the dogs file must tell the same pictures.
    const QList<DogPicture> dogs = dogPictures(decodeText(data_[kDogsFile]));
    QSet<QString> listed;
    for (BackupPicture& picture : manifest.pictures) {
        // Dogs are counted from 1 in the manifest: dog 1 is dogs[0], and with 3 dogs the last one
        // is 3. The comparison with the number of dogs must stay ahead of the indexing.
        const bool matches = picture.dog <= dogs.size() &&
                             dogs[picture.dog - 1].storedPath == picture.storedPath &&
                             pictureEntries_.contains(picture.entry);
        if (!matches)
            return refuse(damagedBackup(
                shownName_, QStringLiteral("su lista de fotos no coincide con «%1»").arg(kDogsFile)));
        // The size comes from the zip and not from the manifest; readEntry() confirms below that
        // the entry holds just that much.
        picture.size = pictureEntries_.value(picture.entry);
        listed.insert(picture.entry);
    }
    // Counted before the logo joins the set, so the summary tells only the dogs' pictures. An
    // entry listed for two dogs would count once.
    const qsizetype dogsPictures = listed.size();
    // And the manifest and the kennel's data the same logo.
    if (manifest.logo) {
        if (kennelLogoPath(decodeText(data_[kKennelFile])) != manifest.logo->storedPath ||
            !pictureEntries_.contains(manifest.logo->entry))
            return refuse(damagedBackup(
                shownName_, QStringLiteral("su lista de fotos no coincide con «%1»").arg(kKennelFile)));
        manifest.logo->size = pictureEntries_.value(manifest.logo->entry);
        listed.insert(manifest.logo->entry);
    }
    // The loops above found each listed picture in the zip; this one finds each picture of the zip
    // in the list, so that neither has more than the other.
    for (auto it = pictureEntries_.cbegin(); it != pictureEntries_.cend(); ++it) {
        if (!listed.contains(it.key()))
            return refuse(notABackup(
                shownName_, QStringLiteral("contiene «%1», que no forma parte de una copia").arg(it.key())));
        // Read whole once, so that a damaged picture is found before anything is restored.
        if (!readEntry(
                it.key(), [](const char*, qint64) { return true; }, &problem))
            return refuse(problem);
        info_.pictureBytes += it.value();
    }
    info_.pictures = manifest.pictures;
    info_.logo = manifest.logo;
    info_.summary.pictures = int(dogsPictures);
    info_.summary.logo = manifest.logo.has_value();
    return true;
}

// Hands the entry to the writer in pieces of at most 64 KB. A failure may come after some pieces
// were delivered, so on false the caller must throw away what it has written. The problem is set
// for every failure but the writer's own, where it is left as it was.
bool BackupReader::readEntry(const QString& entry, const ChunkWriter& write, QString* problem) {
    if (!lib_ || !zip_ || !indexOf_.contains(entry)) {
        *problem = damagedBackup(shownName_, QStringLiteral("le falta «%1»").arg(entry));
        return false;
    }
    const zip_uint64_t index = indexOf_.value(entry);
    zip_stat_t stat;
    lib_->zip_stat_init(&stat);
    if (lib_->zip_stat_index(zip_, index, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE)) {
        *problem = damagedBackup(shownName_, QStringLiteral("no se pudo leer «%1»").arg(entry));
        return false;
    }
    const qint64 declared = qint64(stat.size);
    zip_file_t* file = lib_->zip_fopen_index(zip_, index, 0);
    if (!file) {
        *problem = damagedBackup(shownName_, QStringLiteral("no se pudo leer «%1»").arg(entry));
        return false;
    }
    QByteArray buffer(kChunk, Qt::Uninitialized);
    qint64 read = 0;
    bool ok = true;
    for (;;) {
        const zip_int64_t n = lib_->zip_fread(file, buffer.data(), zip_uint64_t(buffer.size()));
        // libzip compares the checksum when it reaches the entry's end, so altered contents also
        // show up here as an error.
        if (n < 0) {
            *problem = damagedBackup(shownName_, QStringLiteral("no se pudo leer «%1»").arg(entry));
            ok = false;
            break;
        }
        if (n == 0) break;
        // Counted before the piece is handed on, so the writer never gets more than was declared.
        // With 100000 bytes declared, a first piece of 65536 passes and a second as large makes
        // 131072, which ends the loop.
        read += n;
        // A header that declares less than the entry holds: stop at once, so
        // that no lie about a size fills the memory or the disk.
        if (read > declared) {
            *problem = damagedBackup(shownName_,
                                     QStringLiteral("«%1» tiene más datos de los que declara").arg(entry));
            ok = false;
            break;
        }
        if (!write(buffer.constData(), n)) {
            ok = false;  // the writer says why, or the caller does
            break;
        }
    }
    // Closed on every way out of the loop. Its error counts only if nothing failed before, so that
    // the first problem's text is kept.
    if (lib_->zip_fclose(file) != 0 && ok) {
        *problem = damagedBackup(shownName_, QStringLiteral("no se pudo leer «%1»").arg(entry));
        ok = false;
    }
    if (ok && read != declared) {
        *problem =
            damagedBackup(shownName_, QStringLiteral("«%1» tiene menos datos de los que declara").arg(entry));
        ok = false;
    }
    return ok;
}

// The reader is gone when this returns and the zip is closed again; reading entries afterwards
// takes a BackupReader of its own.
BackupInfo inspectBackup(const QString& zipPath) { return BackupReader(zipPath).info(); }

// Examines a folder of kennel files. Some of them may be missing, as long as one is there and none
// has a problem. The date comes from the folder's name, not from the files.
BackupInfo inspectSnapshot(const QString& folder, QMap<QString, QByteArray>* data) {
    BackupInfo info;
    const QString name = QFileInfo(folder).fileName();
    if (!QFileInfo(folder).isDir()) {
        info.problem = QStringLiteral("La copia «%1» no existe.").arg(QDir::toNativeSeparators(folder));
        return info;
    }
    info.made = snapshotTime(name);
    const KennelFiles files = readKennelFolder(folder);
    info.summary = files.summary;
    // Asked before ok(), so that a folder without a single kennel file is told to be no copy at
    // all.
    if (files.bytes.isEmpty()) {
        info.problem = QStringLiteral(
                           "La carpeta «%1» no es una copia de los datos de Velmora: no contiene "
                           "ninguno de sus archivos.")
                           .arg(QDir::toNativeSeparators(folder));
        return info;
    }
    if (!files.ok()) {
        info.problem = QStringLiteral("No se puede restaurar la copia «%1»: %2.").arg(name, files.problem);
        return info;
    }
    info.ok = true;
    // May be null when only the check is wanted, and is filled only on success. Missing files are
    // added as empty bytes, as BackupReader does in data_, so that a caller can treat both sources
    // alike.
    if (data) {
        *data = files.bytes;
        for (const QString& missing : files.summary.missingFiles) data->insert(missing, QByteArray());
    }
    return info;
}

}  // namespace velmora
