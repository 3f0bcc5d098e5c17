#include "copies/backupzip.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRandomGenerator>
#include <QSet>

#include "store/codec.h"
#include "store/dogtable.h"
#include "copies/picturelookup.h"
#include "copies/snapshots.h"

namespace velmora {

namespace {

constexpr qint64 kChunk = 64 * 1024;
const QString kManifestMagic = QStringLiteral("velmora-copia");

QByteArray native(const QString& path) { return QFile::encodeName(QDir::toNativeSeparators(path)); }

// --- Names -----------------------------------------------------------------

// Characters that no picture entry holds: they mean something to some file
// system, or cannot be typed.
bool isReservedCharacter(QChar c) {
    return c.unicode() < 0x20 || c.unicode() == 0x7f || QStringView(u"\\/:*?\"<>|").contains(c);
}

// A file name as a picture entry may hold it.
QString entryFileName(const QString& fileName) {
    QString name = fileName;
    for (QChar& c : name)
        if (isReservedCharacter(c)) c = u'_';
    if (name.startsWith(u'.')) name[0] = u'_';
    if (name.isEmpty()) name = QStringLiteral("foto");
    return name;
}

// "rex.jpg", then "rex (2).jpg", "rex (3).jpg"...: the first whose letter
// case folded form is not taken yet.
QString uniqueName(const QString& name, QSet<QString>* taken) {
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString stem = dot > 0 ? name.left(dot) : name;
    const QString extension = dot > 0 ? name.mid(dot) : QString();
    QString candidate = name;
    for (int n = 2; taken->contains(candidate.toCaseFolded()); ++n)
        candidate = QStringLiteral("%1 (%2)%3").arg(stem).arg(n).arg(extension);
    taken->insert(candidate.toCaseFolded());
    return candidate;
}

// Whether an entry name could lead outside the folder it is restored into:
// an absolute path, a drive letter, a backslash, "." or ".." parts, control characters.
bool isUnsafeName(const QString& name) {
    if (name.isEmpty() || name.contains(u'\\') || name.startsWith(u'/')) return true;
    if (name.size() >= 2 && name[1] == u':' && name[0].isLetter()) return true;
    for (QChar c : name)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f) return true;
    const QStringList parts = name.split(u'/');
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString& part = parts[i];
        if (part == u"." || part == u"..") return true;
        if (part.isEmpty() && i != parts.size() - 1) return true;  // "a//b"; a trailing "/" marks a folder
    }
    return false;
}

bool isPictureEntry(const QString& name) {
    if (!name.startsWith(kPictureEntryFolder)) return false;
    const QString file = name.mid(kPictureEntryFolder.size());
    return !file.isEmpty() && entryFileName(file) == file;
}

// Pictures that are compressed already are stored as they are.
bool isCompressedPicture(const QString& name) {
    const QString suffix = QFileInfo(name).suffix().toLower();
    return suffix == u"jpg" || suffix == u"jpeg" || suffix == u"png" || suffix == u"gif";
}

// --- Manifest --------------------------------------------------------------

QString escapeField(QString text) {
    text.replace(u'%', QStringLiteral("%25"));
    text.replace(u'\t', QStringLiteral("%09"));
    text.replace(u'\r', QStringLiteral("%0D"));
    text.replace(u'\n', QStringLiteral("%0A"));
    return text;
}

QString unescapeField(const QString& text) {
    QString plain;
    plain.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'%' && i + 2 < text.size()) {
            bool ok = false;
            const int code = text.mid(i + 1, 2).toInt(&ok, 16);
            if (ok) {
                plain += QChar(code);
                i += 2;
                continue;
            }
        }
        plain += text[i];
    }
    return plain;
}

// --- libzip ------------------------------------------------------------------

QString zipErrorText(zip_error_t* error) {
    switch (zip_error_code_zip(error)) {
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
    if (zip_error_system_type(error) == ZIP_ET_SYS) return systemErrorText(zip_error_code_system(error));
    return QStringLiteral("error %1 de la biblioteca zip").arg(zip_error_code_zip(error));
}

struct ProgressState {
    const BackupProgress* progress = nullptr;
    qint64 total = 0;
    qint64 done = 0;
    bool cancelled = false;

    void tell(qint64 now) {
        if (cancelled || !progress || !*progress) return;
        done = std::clamp(now, done, total);
        if (!(*progress)(done, total)) cancelled = true;
    }
};

void onZipProgress(zip_t*, double fraction, void* state) {
    auto* s = static_cast<ProgressState*>(state);
    s->tell(qint64(fraction * double(s->total)));
}

int onZipCancel(zip_t*, void* state) { return static_cast<ProgressState*>(state)->cancelled ? 1 : 0; }

QString freeTemporaryPath(const QString& folder) {
    static const QString letters =
        QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
    for (;;) {
        QString path = folder + u'/' + kTemporaryPrefix;
        for (int i = 0; i < 6; ++i) path += letters[QRandomGenerator::global()->bounded(int(letters.size()))];
        if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink()) return path;
    }
}

bool syncFile(const QString& path) {
    const int fd = ::open(native(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool synced = ::fsync(fd) == 0;
    return ::close(fd) == 0 && synced;
}

}  // namespace

// --- Manifest and read-me --------------------------------------------------

QString manifestText(const QDateTime& made, const QList<BackupPicture>& pictures) {
    QString text;
    text += QStringLiteral(
        "# Copia de los datos de Velmora. Velmora lee este archivo al restaurar la copia: "
        "no lo modifique.\r\n");
    text += QStringLiteral("%1\t%2\r\n").arg(kManifestMagic).arg(kBackupFormat);
    text += QStringLiteral("fecha\t%1\r\n").arg(made.toString(Qt::ISODate));
    for (const BackupPicture& p : pictures)
        text += QStringLiteral("foto\t%1\t%2\t%3\t%4\r\n")
                    .arg(p.dog)
                    .arg(escapeField(p.entry), escapeField(p.storedPath), escapeField(p.dogName));
    return text;
}

bool parseManifest(const QString& text, Manifest* manifest, QString* problem) {
    *manifest = {};
    bool sawMagic = false;
    for (QString line : text.split(u'\n')) {
        if (line.endsWith(u'\r')) line.chop(1);
        if (line.isEmpty() || line.startsWith(u'#')) continue;
        const QStringList fields = line.split(u'\t');
        if (!sawMagic) {
            bool ok = false;
            const int format = fields.value(1).toInt(&ok);
            if (fields.size() != 2 || fields[0] != kManifestMagic || !ok || format < 1) {
                *problem = QStringLiteral("su lista «%1» no es de Velmora").arg(kManifestName);
                return false;
            }
            manifest->format = format;
            if (format > kBackupFormat) {
                *problem = QStringLiteral(
                    "la hizo una versión más nueva de Velmora; actualice Velmora para restaurarla");
                return false;
            }
            manifest->format = format;
            sawMagic = true;
        } else if (fields[0] == u"fecha" && fields.size() == 2) {
            manifest->made = QDateTime::fromString(fields[1], Qt::ISODate);
        } else if (fields[0] == u"foto") {
            bool ok = false;
            BackupPicture picture;
            picture.dog = fields.value(1).toInt(&ok);
            if (fields.size() != 5 || !ok || picture.dog < 1) {
                *problem = QStringLiteral("su lista «%1» está dañada").arg(kManifestName);
                return false;
            }
            picture.entry = unescapeField(fields[2]);
            picture.storedPath = unescapeField(fields[3]);
            picture.dogName = unescapeField(fields[4]);
            manifest->pictures.append(picture);
        }
        // Other lines are things a later version of the same format adds.
    }
    if (!sawMagic) {
        *problem = QStringLiteral("su lista «%1» no es de Velmora").arg(kManifestName);
        return false;
    }
    return true;
}

QByteArray readMeBytes(const QDateTime& made, int pictures) {
    const QLocale spanish(QLocale::Spanish, QLocale::Spain);
    const QStringList lines{
        QStringLiteral("Copia de seguridad de Velmora"),
        QStringLiteral("============================="),
        QString(),
        QStringLiteral("Este archivo .zip es una copia de los datos del criadero, hecha por Velmora"),
        QStringLiteral("el %1 a las %2.")
            .arg(spanish.toString(made.date(), QStringLiteral("d 'de' MMMM 'de' yyyy")),
                 made.time().toString(QStringLiteral("HH:mm"))),
        QString(),
        QStringLiteral("Contiene:"),
        QStringLiteral("  Perros.dat              los perros del criadero"),
        QStringLiteral("  Pedigree.dat            los pedigríes de los perros y de las crías"),
        QStringLiteral("  Criasplanificadas.dat   las crías planificadas"),
        QStringLiteral("  Criasnacidas.dat        las crías nacidas"),
        QStringLiteral("  Expo.dat                la libreta de exposiciones"),
        QStringLiteral("  Fotos                   las fotos de los perros (%1)").arg(pictures),
        QStringLiteral("  velmora-copia.txt       la lista con la que Velmora devuelve a cada perro su foto"),
        QString(),
        QStringLiteral("Cómo restaurar la copia:"),
        QStringLiteral("  1. Abra Velmora."),
        QStringLiteral("  2. Elija el menú «Archivo» → «Restaurar copia...»."),
        QStringLiteral("  3. Elija este archivo .zip, revise lo que contiene y confirme."),
        QString(),
        QStringLiteral("Antes de restaurar, Velmora guarda los datos que tiene en ese momento en la"),
        QStringLiteral("carpeta «Copias», dentro de su carpeta de datos, por si quiere volver atrás."),
        QStringLiteral("Las fotos se guardan en la carpeta «Fotos», dentro de la carpeta de datos."),
        QString(),
        QStringLiteral("No hace falta descomprimir este archivo, y no modifique lo que contiene:"),
        QStringLiteral("Velmora lo lee tal como está."),
    };
    return QByteArray("\xEF\xBB\xBF") + lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n";
}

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
    const QDateTime made = clock();

    // The data files, read once: the backup holds exactly these bytes.
    QMap<QString, QByteArray> data;
    QMap<QString, QDateTime> modified;
    qint64 total = 0;
    for (const QString& name : kennelFileNames()) {
        const QFileInfo info(dataFolder + u'/' + name);
        data.insert(name, QByteArray());
        modified.insert(name, made);
        if (!info.exists()) continue;
        if (info.size() > limits.dataFile)
            return fail(QStringLiteral("«%1» es demasiado grande (%2)").arg(name, sizeText(info.size())));
        QFile file(info.filePath());
        if (!file.open(QIODevice::ReadOnly)) return fail(QStringLiteral("no se pudo leer «%1»").arg(name));
        QByteArray bytes = file.read(limits.dataFile + 1);
        if (file.error() != QFileDevice::NoError)
            return fail(QStringLiteral("no se pudo leer «%1»").arg(name));
        if (bytes.size() > limits.dataFile) return fail(QStringLiteral("«%1» es demasiado grande").arg(name));
        total += bytes.size();
        data[name] = std::move(bytes);
        modified[name] = info.lastModified();
    }

    // Every picture once; a picture found under several dogs' paths is one entry.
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
    QList<BackupPicture> pictures;
    for (const DogPicture& dog : dogPictures(decodeText(data[kDogsFile]))) {
        if (isNoPhoto(dog.storedPath)) continue;
        const QString located = locatePicture(dataFolder, dog.storedPath);
        const QString described = QStringLiteral("%1: %2").arg(dog.name, dog.storedPath);
        if (located.isEmpty()) {
            result.missingPictures << described;
            continue;
        }
        const QFileInfo info(located);
        const QString key = info.canonicalFilePath();
        if (oversized.contains(key) || (!entryOfFile.contains(key) && info.size() > limits.picture)) {
            oversized.insert(key);
            result.oversizedPictures << described;
            continue;
        }
        if (!entryOfFile.contains(key)) {
            const QString entry = kPictureEntryFolder + uniqueName(entryFileName(info.fileName()), &taken);
            entryOfFile.insert(key, entry);
            files.append({located, entry, info.size(), info.lastModified()});
            total += info.size();
        }
        pictures.append({dog.dog, dog.name, dog.storedPath, entryOfFile.value(key), info.size()});
    }
    result.pictures = int(files.size());

    const QByteArray manifest = manifestText(made, pictures).toUtf8();
    const QByteArray readMe = readMeBytes(made, result.pictures);
    total += manifest.size() + readMe.size();
    if (total > limits.total)
        return fail(QStringLiteral("los datos y las fotos ocupan %1, más de lo que cabe en una copia (%2)")
                        .arg(sizeText(total), sizeText(limits.total)));

    const QString folder = QFileInfo(zipPath).absolutePath();
    if (!QFileInfo(folder).isDir()) return fail(QStringLiteral("la carpeta no existe"));
    const QString temporary = freeTemporaryPath(folder);
    int openError = 0;
    zip_t* zip = zip_open(native(temporary).constData(), ZIP_CREATE | ZIP_EXCL, &openError);
    if (!zip) {
        zip_error_t error;
        zip_error_init_with_code(&error, openError);
        const QString text = zipErrorText(&error);
        zip_error_fini(&error);
        return fail(text);
    }
    const auto discard = [&] {
        zip_discard(zip);
        QFile::remove(temporary);
    };
    const auto add = [&](const QString& entry, zip_source_t* source, const QDateTime& time) {
        if (!source) return false;
        const zip_int64_t index = zip_file_add(zip, entry.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            zip_source_free(source);
            return false;
        }
        const zip_int32_t method = isCompressedPicture(entry) && entry.startsWith(kPictureEntryFolder)
                                       ? ZIP_CM_STORE
                                       : ZIP_CM_DEFLATE;
        return zip_set_file_compression(zip, zip_uint64_t(index), method, 0) == 0 &&
               zip_file_set_mtime(zip, zip_uint64_t(index), time_t(time.toSecsSinceEpoch()), 0) == 0;
    };
    bool added = true;
    for (const QString& name : kennelFileNames()) {
        const QByteArray& bytes = data[name];
        added = added && add(name, zip_source_buffer(zip, bytes.constData(), zip_uint64_t(bytes.size()), 0),
                             modified[name]);
    }
    added =
        added && add(kManifestName,
                     zip_source_buffer(zip, manifest.constData(), zip_uint64_t(manifest.size()), 0), made);
    added = added && add(kReadMeName,
                         zip_source_buffer(zip, readMe.constData(), zip_uint64_t(readMe.size()), 0), made);
    for (const PictureFile& file : files)
        added = added &&
                add(file.entry, zip_source_file(zip, native(file.path).constData(), 0, -1), file.modified);
    if (!added) {
        const QString text = zipErrorText(zip_get_error(zip));
        discard();
        return fail(text);
    }

    ProgressState state;
    state.progress = &progress;
    state.total = total;
    state.tell(0);
    if (state.cancelled) {
        discard();
        result.code = BackupResult::Cancelled;
        return result;
    }
    zip_register_progress_callback_with_state(zip, 0.001, onZipProgress, nullptr, &state);
    zip_register_cancel_callback_with_state(zip, onZipCancel, nullptr, &state);
    if (zip_close(zip) != 0) {
        const QString text = zipErrorText(zip_get_error(zip));
        discard();
        if (state.cancelled) {
            result.code = BackupResult::Cancelled;
            return result;
        }
        return fail(text);
    }
    state.tell(total);
    if (state.cancelled) {
        QFile::remove(temporary);
        result.code = BackupResult::Cancelled;
        return result;
    }

    // libzip made the file as private as its temporary files; a backup is as
    // readable as any file the user makes.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::chmod(native(temporary).constData(), 0666 & ~mask);
    QString error;
    if (!syncFile(temporary)) {
        QFile::remove(temporary);
        return fail(QStringLiteral("no se pudo terminar de escribir el archivo"));
    }
    if (!renameReplacing(temporary, zipPath, &error)) {
        QFile::remove(temporary);
        return fail(error);
    }
    syncFolder(folder, &error);
    return result;
}

// --- Reading ---------------------------------------------------------------

namespace {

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

BackupReader::BackupReader(const QString& zipPath)
    : path_(zipPath), shownName_(QFileInfo(zipPath).fileName()) {
    info_.isZip = true;
    info_.ok = read();
}

BackupReader::~BackupReader() {
    if (zip_) zip_discard(zip_);
}

bool BackupReader::refuse(const QString& problem) {
    info_.problem = problem;
    data_.clear();
    return false;
}

bool BackupReader::read() {
    const BackupLimits& limits = kBackupLimits;
    if (!QFileInfo(path_).isFile())
        return refuse(QStringLiteral("El archivo «%1» no existe.").arg(QDir::toNativeSeparators(path_)));
    int openError = 0;
    zip_ = zip_open(native(path_).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &openError);
    if (!zip_) {
        if (openError == ZIP_ER_OPEN || openError == ZIP_ER_READ)
            return refuse(QStringLiteral("No se pudo leer el archivo «%1».").arg(shownName_));
        return refuse(notABackup(shownName_, QStringLiteral("no es un archivo .zip válido, o está dañado")));
    }
    const zip_int64_t count = zip_get_num_entries(zip_, 0);
    if (count < 0) return refuse(damagedBackup(shownName_, QStringLiteral("no se pudo leer su índice")));
    if (count > limits.entries)
        return refuse(notABackup(shownName_, QStringLiteral("contiene demasiados archivos (%1)").arg(count)));

    // Every entry's name, kind and declared size, before anything is read.
    QMap<QString, quint64> dataEntries;
    QMap<QString, qint64> declared;
    std::optional<quint64> manifestIndex;
    qint64 total = 0;
    for (zip_uint64_t i = 0; i < zip_uint64_t(count); ++i) {
        const char* raw = zip_get_name(zip_, i, ZIP_FL_ENC_GUESS);
        if (!raw) return refuse(damagedBackup(shownName_, QStringLiteral("no se pudo leer su índice")));
        const QString name = QString::fromUtf8(raw);
        if (isUnsafeName(name))
            return refuse(
                cannotRestore(shownName_, QStringLiteral("contiene un nombre de archivo no permitido (%1), "
                                                         "que podría escribir fuera de la carpeta de datos")
                                              .arg(QStringLiteral("«%1»").arg(name))));
        if (indexOf_.contains(name))
            return refuse(damagedBackup(shownName_, QStringLiteral("contiene dos veces «%1»").arg(name)));
        indexOf_.insert(name, i);

        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(zip_, i, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
            return refuse(damagedBackup(shownName_, QStringLiteral("no se pudo leer «%1»").arg(name)));
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        if (zip_file_get_external_attributes(zip_, i, 0, &system, &attributes) == 0 &&
            system == ZIP_OPSYS_UNIX && S_ISLNK(mode_t(attributes >> 16)))
            return refuse(cannotRestore(shownName_, QStringLiteral("contiene un enlace («%1»)").arg(name)));
        if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE)
            return refuse(
                cannotRestore(shownName_, QStringLiteral("«%1» está protegido con contraseña").arg(name)));
        if ((stat.valid & ZIP_STAT_COMP_METHOD) && !zip_compression_method_supported(stat.comp_method, 0))
            return refuse(cannotRestore(
                shownName_,
                QStringLiteral("«%1» está comprimido de una forma que Velmora no conoce").arg(name)));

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
        if (stat.size > zip_uint64_t(limit))
            return refuse(cannotRestore(
                shownName_, QStringLiteral("«%1» es demasiado grande (%2; el máximo es %3)")
                                .arg(name, sizeText(qint64(std::min<zip_uint64_t>(stat.size, INT64_MAX))),
                                     sizeText(limit))));
        declared.insert(name, qint64(stat.size));
        total += qint64(stat.size);
        if (total > limits.total)
            return refuse(
                cannotRestore(shownName_, QStringLiteral("la copia es demasiado grande (el máximo es %1)")
                                              .arg(sizeText(limits.total))));
    }
    if (!dataEntries.contains(kDogsFile))
        return refuse(notABackup(shownName_, QStringLiteral("le falta «%1»").arg(kDogsFile)));
    if (!manifestIndex)
        return refuse(notABackup(shownName_, QStringLiteral("le falta «%1»").arg(kManifestName)));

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
        if (manifest.format > kBackupFormat) return refuse(cannotRestore(shownName_, problem));
        return refuse(notABackup(shownName_, problem));
    }
    info_.made = manifest.made;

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
        const bool matches = picture.dog <= dogs.size() &&
                             dogs[picture.dog - 1].storedPath == picture.storedPath &&
                             pictureEntries_.contains(picture.entry);
        if (!matches)
            return refuse(damagedBackup(
                shownName_, QStringLiteral("su lista de fotos no coincide con «%1»").arg(kDogsFile)));
        picture.size = pictureEntries_.value(picture.entry);
        listed.insert(picture.entry);
    }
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
    info_.summary.pictures = int(pictureEntries_.size());
    return true;
}

bool BackupReader::readEntry(const QString& entry, const ChunkWriter& write, QString* problem) {
    if (!zip_ || !indexOf_.contains(entry)) {
        *problem = damagedBackup(shownName_, QStringLiteral("le falta «%1»").arg(entry));
        return false;
    }
    const zip_uint64_t index = indexOf_.value(entry);
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(zip_, index, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE)) {
        *problem = damagedBackup(shownName_, QStringLiteral("no se pudo leer «%1»").arg(entry));
        return false;
    }
    const qint64 declared = qint64(stat.size);
    zip_file_t* file = zip_fopen_index(zip_, index, 0);
    if (!file) {
        *problem = damagedBackup(shownName_, QStringLiteral("no se pudo leer «%1»").arg(entry));
        return false;
    }
    QByteArray buffer(kChunk, Qt::Uninitialized);
    qint64 read = 0;
    bool ok = true;
    for (;;) {
        const zip_int64_t n = zip_fread(file, buffer.data(), zip_uint64_t(buffer.size()));
        if (n < 0) {
            *problem = damagedBackup(shownName_, QStringLiteral("no se pudo leer «%1»").arg(entry));
            ok = false;
            break;
        }
        if (n == 0) break;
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
    if (zip_fclose(file) != 0 && ok) {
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

BackupInfo inspectBackup(const QString& zipPath) { return BackupReader(zipPath).info(); }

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
    if (data) {
        *data = files.bytes;
        for (const QString& missing : files.summary.missingFiles) data->insert(missing, QByteArray());
    }
    return info;
}

}  // namespace velmora
