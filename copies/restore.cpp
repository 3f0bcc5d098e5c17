/*
 * Replaces the data files of a data folder as one change that can be finished or taken back after
 * a crash. restoreBackup takes them from a backup, zip or folder, and replaceDataFiles from its
 * caller; both snapshot the present data, write the new files under temporary names and sync them.
 * Then they write a journal of the renames to do, which finishJournal carries out and undoJournal
 * takes back. A journal left behind makes both refuse to start until settleInterruptedRestore has
 * finished or undone it. removeLeftovers must leave temporary files alone while a restore is
 * pending, because the journal still needs them.
 */
#include "copies/restore.h"

#include <algorithm>
#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QSet>
#include <QStorageInfo>
#include <memory>
#include <optional>

#include "copies/backupzip.h"
#include "copies/picturelookup.h"
#include "copies/snapshots.h"
#include "store/codec.h"
#include "store/datafile.h"
#include "store/dogtable.h"
#include "store/durablefile.h"
#include "store/filenames.h"

namespace velmora {

namespace {

// Room left on the disk besides what the restore writes.
constexpr qint64 kSpareBytes = qint64(16) << 20;
// Written into the journal and compared by parseJournal, which rejects a journal with another
// number. A change to the journal's keys or their meaning needs a new number.
constexpr int kJournalFormat = 1;
// 4 MiB, the most that settleInterruptedRestore reads of a journal.
constexpr qint64 kMaxJournalBytes = qint64(4) << 20;
// Files are hashed and copied in pieces of 64 KiB, so a big one is not held whole in memory.
constexpr qint64 kChunk = 64 * 1024;

// Negative means no stop. With 2, the first two calls of stopHere let their rename happen and the
// third stops, so exactly two renames are done.
int g_stopAfterRenames = -1;

// Whether a test wants the restore to stop here, as if the program were killed.
bool stopHere(int* renames) {
    // Without a counter there is no stop: settleInterruptedRestore passes none, so it can finish
    // the work even while the test value is set.
    if (g_stopAfterRenames < 0 || !renames) return false;
    return (*renames)++ >= g_stopAfterRenames;
}

// For messages only. Paths in the journal and in comparisons keep '/', which folderOf and nameOf
// rely on: "/d/Perros.dat" gives "/d" and "Perros.dat".
QString shown(const QString& path) { return QDir::toNativeSeparators(path); }
QString folderOf(const QString& path) { return path.left(path.lastIndexOf(u'/')); }
QString nameOf(const QString& path) { return path.mid(path.lastIndexOf(u'/') + 1); }

// Tells whether the name is taken, even by a link whose target is gone. QFileInfo::exists alone
// follows links and would call such a name free.
bool present(const QString& path) {
#ifdef Q_OS_WIN
    // exists() is false for a link without its target, so the link itself is asked for too.
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
#else
    // lstat looks at the link and not at what it points to.
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
#endif
}

// The bytes of a file as the journal knows them.
struct Content {
    qint64 size = 0;
    QByteArray sha256;  // hexadecimal
    // Size and hash both have to match. Compared with an optional, a file that could not be read
    // equals no content.
    bool operator==(const Content&) const = default;
};

// Size and hash of the bytes now in the file, read piece by piece. Gives nothing when the file
// cannot be opened or a read fails, so half a file is not taken for a shorter whole one.
std::optional<Content> contentOf(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    Content content;
    while (!file.atEnd()) {
        const QByteArray chunk = file.read(kChunk);
        // An empty piece before the end means a failed read. Leaving the loop avoids turning
        // forever, and the error check below decides.
        if (chunk.isEmpty()) break;
        hash.addData(chunk);
        content.size += chunk.size();
    }
    if (file.error() != QFileDevice::NoError) return std::nullopt;
    content.sha256 = hash.result().toHex();
    return content;
}

// One file the journal puts in place: `from` (a temporary file; empty for a
// picture that comes with the new pictures folder) renamed to `to`.
struct Move {
    // Its presence on the disk is the progress mark: while it exists the rename is still to be
    // done, once it is gone the file is at `to`. No other record of progress is kept.
    QString from;
    QString to;
    // What the file must hold once in place. It lets a later start tell a whole file from a broken
    // one, and the undo tell a restored picture from another file of that name.
    Content content;
    QString name;          // data files: "Perros.dat" and so on
    // Decides the undo: true puts the old bytes back from the copy, false deletes the file.
    bool existed = false;  // data files: there was one before, kept in the copy made before
};

// What a restore puts where, as written in its journal.
struct Journal {
    // Goes into the message of settleInterruptedRestore, after "La última".
    QString what;              // what wrote the journal, as the user is told; empty for a restore
    QString beforeFolder;      // the copy of the data before the restore; empty when there were none
    // When set, the pictures below have an empty `from`, since one rename of the folder brings
    // them all.
    QString picturesStaged;    // a temporary folder that becomes `picturesFolder`; empty when it existed
    QString picturesFolder;
    QList<Move> pictures;      // new pictures only
    QList<Move> dataFiles;     // every data file of the kennel's set
};

// The keys are the format on the disk and moveFrom reads the same ones. The name and whether a
// file was there before are written for data files alone, which are the moves that have a name.
QJsonObject moveJson(const Move& move) {
    QJsonObject object{{"de", move.from},
                       {"a", move.to},
                       {"bytes", move.content.size},
                       {"sha256", QString::fromLatin1(move.content.sha256)}};
    if (!move.name.isEmpty()) {
        object.insert("nombre", move.name);
        object.insert("habia", move.existed);
    }
    return object;
}

// Reads back what moveJson wrote. Missing keys come out as empty text, false or -1, and the check
// at the end turns the ones that matter into a rejection.
std::optional<Move> moveFrom(const QJsonValue& value) {
    const QJsonObject object = value.toObject();
    Move move;
    move.from = object.value("de").toString();
    move.to = object.value("a").toString();
    // A missing or unusable size becomes -1 and is rejected below, while 0 stays valid for an
    // empty file.
    move.content.size = object.value("bytes").toInteger(-1);
    move.content.sha256 = object.value("sha256").toString().toLatin1();
    move.name = object.value("nombre").toString();
    move.existed = object.value("habia").toBool();
    // A SHA-256 is 32 bytes, so 64 hexadecimal digits. An empty `from` passes here because
    // pictures may have one; parseJournal asks more of data files.
    if (move.to.isEmpty() || move.content.size < 0 || move.content.sha256.size() != 64) return std::nullopt;
    return move;
}

QByteArray journalBytes(const Journal& journal) {
    QJsonArray pictures, data;
    for (const Move& move : journal.pictures) pictures.append(moveJson(move));
    for (const Move& move : journal.dataFiles) data.append(moveJson(move));
    // The first key doubles as the mark that this is a journal and as its format number.
    QJsonObject object{{"velmora-restauracion", kJournalFormat},
                             {"antes", journal.beforeFolder},
                             {"carpeta-de-fotos", journal.picturesFolder},
                             {"fotos-en", journal.picturesStaged},
                             {"fotos", pictures},
                             {"datos", data}};
    if (!journal.what.isEmpty()) object.insert("que", journal.what);
    return QJsonDocument(object).toJson();
}

// Gives a journal only when it can be acted on whole. One bad entry rejects everything, because
// carrying out part of the renames would mix old and new data.
std::optional<Journal> parseJournal(const QByteArray& bytes) {
    const QJsonObject object = QJsonDocument::fromJson(bytes).object();
    // Bytes that are not JSON give an empty object, whose missing number reads as 0 and fails here
    // as well.
    if (object.value("velmora-restauracion").toInt() != kJournalFormat) return std::nullopt;
    Journal journal;
    journal.what = object.value("que").toString();
    journal.beforeFolder = object.value("antes").toString();
    journal.picturesFolder = object.value("carpeta-de-fotos").toString();
    journal.picturesStaged = object.value("fotos-en").toString();
    for (const QJsonValue& value : object.value("fotos").toArray()) {
        const std::optional<Move> move = moveFrom(value);
        if (!move) return std::nullopt;
        journal.pictures << *move;
    }
    for (const QJsonValue& value : object.value("datos").toArray()) {
        const std::optional<Move> move = moveFrom(value);
        // A data file needs its temporary name, which tells whether it was put in place, and its
        // plain name, under which the undo finds it in the copy made before.
        if (!move || move->from.isEmpty() || move->name.isEmpty()) return std::nullopt;
        journal.dataFiles << *move;
    }
    // Both writers of journals list data files, so a journal with none does not describe work that
    // could be finished.
    if (journal.dataFiles.isEmpty()) return std::nullopt;
    return journal;
}

QString journalPath(const QString& dataFolder) { return dataFolder + u'/' + kRestoreJournal; }

// The journal appears whole under its name, or not at all.
bool writeJournal(const QString& dataFolder, const Journal& journal, QString* error) {
    const QByteArray bytes = journalBytes(journal);
    // Mode 0600: the journal can be read and written by its owner alone.
    const QString temporary = writeTemporaryFile(
        dataFolder, [&](const ChunkWriter& write) { return write(bytes.constData(), bytes.size()); }, error,
        0600);
    if (temporary.isEmpty()) return false;
    // Does not replace, so a journal that appeared in the meantime is kept. It may be the sole
    // record of another unfinished write.
    if (!renameNoReplace(temporary, journalPath(dataFolder), error)) {
        removeTree(temporary);
        return false;
    }
    // The new name has to reach the disk before the first rename is done. If that fails the
    // journal is taken away again, because the caller will now delete the temporary files it
    // names.
    if (!syncFolder(dataFolder, error)) {
        removeTree(journalPath(dataFolder));
        return false;
    }
    return true;
}

// The last step of finishing and of undoing. Once the journal is gone nothing can be resumed, so
// the callers sync the other folders first.
bool removeJournal(const QString& dataFolder, QString* error) {
    // A journal that is already gone counts as removed; it is an error only when the name is still
    // there.
    if (!QFile::remove(journalPath(dataFolder)) && present(journalPath(dataFolder))) {
        *error = QStringLiteral("no se pudo borrar «%1»").arg(kRestoreJournal);
        return false;
    }
    return syncFolder(dataFolder, error);
}

// Where a picture of the journal is now: under its temporary name, in the
// temporary folder that becomes the pictures folder, or in place.
QString pictureNow(const Journal& journal, const Move& move) {
    if (!move.from.isEmpty()) return present(move.from) ? move.from : move.to;
    // While the temporary folder exists the picture is inside it under its final name. For `to` =
    // "/d/fotos/luna.jpg" that is the temporary folder plus "/luna.jpg".
    if (!journal.picturesStaged.isEmpty() && present(journal.picturesStaged))
        return journal.picturesStaged + u'/' + nameOf(move.to);
    return move.to;
}

// Whether every file the journal names is there whole, under its temporary
// name or already in place, and every picture's name still free; when not, why.
QString whyUnfinishable(const Journal& journal) {
    // Both folders at once means another pictures folder appeared after the journal was written.
    // The rename does not replace, so it could not succeed.
    if (!journal.picturesStaged.isEmpty() && present(journal.picturesStaged) && present(journal.picturesFolder))
        return QStringLiteral("ya hay una carpeta «%1»").arg(shown(journal.picturesFolder));
    const auto check = [](const Move& move, const QString& now) -> QString {
        // A missing or unreadable file gives no content, which differs from the one expected. So
        // one comparison covers missing, cut short and changed.
        if (contentOf(now) != move.content)
            return QStringLiteral("falta o está incompleto «%1»")
                .arg(move.name.isEmpty() ? shown(move.to) : move.name);
        return {};
    };
    for (const Move& move : journal.pictures) {
        const QString now = pictureNow(journal, move);
        // True only for a picture still under its temporary name. One already in place is at `to`
        // itself, and its own presence there must not count as a clash.
        if (now == move.from && present(move.to))
            return QStringLiteral("ya hay un archivo «%1»").arg(shown(move.to));
        if (QString why = check(move, now); !why.isEmpty()) return why;
    }
    // No check for a free name here: data files are meant to replace what is there. After an undo
    // that stopped halfway, a file already put back fails this check where old and new bytes
    // differ, so the next start goes on undoing.
    for (const Move& move : journal.dataFiles)
        if (QString why = check(move, present(move.from) ? move.from : move.to); !why.isEmpty()) return why;
    return {};
}

// The folders whose entries the journal changes, to be synced.
QStringList touchedFolders(const QString& dataFolder, const Journal& journal) {
    QStringList folders{dataFolder};
    if (!journal.pictures.isEmpty() || !journal.picturesStaged.isEmpty()) folders << journal.picturesFolder;
    // A data file can be the target of a link and so live outside the data folder; its own folder
    // then needs the sync.
    for (const Move& move : journal.dataFiles)
        if (!folders.contains(folderOf(move.to))) folders << folderOf(move.to);
    return folders;
}

// Goes on after a failure, so one bad folder does not keep the others from being synced. The
// result is still false when one of them failed.
bool syncFolders(const QStringList& folders, QString* error) {
    bool synced = true;
    // A folder that does not exist is skipped without an error, such as a pictures folder that
    // never got its name.
    for (const QString& folder : folders)
        if (QFileInfo(folder).isDir()) synced = syncFolder(folder, error) && synced;
    return synced;
}

// Does every rename of the journal not yet done, then removes it. `stop`
// counts renames for a test that stops the restore halfway.
bool finishJournal(const QString& dataFolder, const Journal& journal, QString* error, int* stop = nullptr) {
    // stopHere comes first in the condition, so a wanted stop leaves the rename undone. The check
    // for the temporary folder makes a second run skip a rename that an earlier one did.
    if (!journal.picturesStaged.isEmpty() && present(journal.picturesStaged) &&
        (stopHere(stop) || !renameNoReplace(journal.picturesStaged, journal.picturesFolder, error)))
        return false;
    // Pictures that came with the folder have no `from` and were dealt with by the rename above.
    for (const Move& move : journal.pictures)
        if (!move.from.isEmpty() && present(move.from) &&
            (stopHere(stop) || !renameNoReplace(move.from, move.to, error)))
            return false;
    // The pictures are in place before any dog can point at them.
    if (!journal.pictures.isEmpty() && !syncFolders({journal.picturesFolder, dataFolder}, error)) return false;
    // Data files replace the old ones one by one, and a crash between two leaves a mix of old and
    // new. The journal is still there then, and this loop goes on with the files whose temporary
    // name remains.
    for (const Move& move : journal.dataFiles)
        if (present(move.from) && (stopHere(stop) || !renameReplacing(move.from, move.to, error))) return false;
    // A stop after the last rename but before the journal goes. With three renames in total, the
    // test value 3 stops here: the data are complete and the journal remains.
    if (stopHere(stop)) return false;
    // The renames must be on the disk before the journal leaves it. In the other order a power cut
    // could bring back old names with no journal to finish them.
    if (!syncFolders(touchedFolders(dataFolder, journal), error)) return false;
    return removeJournal(dataFolder, error);
}

// Puts back what the journal's renames replaced, from the copy made before
// the restore, and removes what it brought; then removes the journal.
bool undoJournal(const QString& dataFolder, const Journal& journal, QString* error) {
    // Data files go back before the pictures are removed, so no dog of the restored files is left
    // pointing at a picture that this loop's successor deletes while an error stops the undo.
    for (const Move& move : journal.dataFiles) {
        if (present(move.from)) {  // never put in place: the file there is the old one
            removeTree(move.from);
            continue;
        }
        // There was no such file before, so undoing means deleting it. One that is already gone is
        // fine, which lets an undo be repeated.
        if (!move.existed) {
            if (!QFile::remove(move.to) && present(move.to)) {
                *error = QStringLiteral("no se pudo borrar «%1»").arg(shown(move.to));
                return false;
            }
            continue;
        }
        // The copy made before holds the file under its plain name, even when the file itself is a
        // link's target elsewhere.
        const QString kept = journal.beforeFolder + u'/' + move.name;
#ifdef Q_OS_WIN
        const int mode = 0600;  // permissions come from the folder
#else
        struct stat info {};
        // The file put back takes the mode of the one it replaces, which was written with the mode
        // of the old one. 07777 keeps the permission bits and drops the file type; 0600 serves
        // when nothing is there.
        const int mode = ::stat(QFile::encodeName(move.to).constData(), &info) == 0 ? int(info.st_mode & 07777) : 0600;
#endif
        QString copied;
        // `copied` stays empty when there is no copy to read, and the check after this block then
        // ends the undo with the journal still in place.
        if (!journal.beforeFolder.isEmpty() && QFileInfo(kept).isFile()) {
            copied = writeTemporaryFile(
                folderOf(move.to),
                [&](const ChunkWriter& write) {
                    // The copy is read and written beside the destination, not moved, so the
                    // folder with the data from before stays complete for the user and for another
                    // try.
                    QFile file(kept);
                    if (!file.open(QIODevice::ReadOnly)) return false;
                    while (!file.atEnd()) {
                        const QByteArray chunk = file.read(kChunk);
                        // A piece that comes back empty before the end is a failed read. Returning
                        // false keeps a shortened file from being put in place.
                        if (chunk.isEmpty() || !write(chunk.constData(), chunk.size())) return false;
                    }
                    return file.error() == QFileDevice::NoError;
                },
                error, mode);
        }
        if (copied.isEmpty()) {
            // Keeps a reason already given by the write. This needs `*error` empty on entry, which
            // the callers see to.
            if (error->isEmpty()) *error = QStringLiteral("no se pudo leer «%1»").arg(shown(kept));
            return false;
        }
        // A temporary file that could not take its place has no use and no entry in the journal,
        // so it is removed at once.
        if (!renameReplacing(copied, move.to, error)) {
            removeTree(copied);
            return false;
        }
    }
    for (const Move& move : journal.pictures) {
        if (!move.from.isEmpty() && present(move.from)) removeTree(move.from);
        // Only the pictures this restore brought, never another file of that name.
        else if (contentOf(move.to) == move.content) QFile::remove(move.to);
    }
    if (!journal.picturesStaged.isEmpty()) {
        // Still under its temporary name: the folder goes with the pictures in it. Otherwise it
        // was already renamed and the loop above has taken the restored pictures out, so rmdir
        // succeeds only on an empty folder.
        if (present(journal.picturesStaged)) removeTree(journal.picturesStaged);
        else QDir().rmdir(journal.picturesFolder);  // only when nothing else went into it
    }
    if (!syncFolders(touchedFolders(dataFolder, journal), error)) return false;
    return removeJournal(dataFolder, error);
}

// Chooses the name of a picture written at `staged`: `name`, or "name (2)",
// "name (3)"... past the names taken by other files (letter case ignored),
// those of the folder and those chosen before (`chosen`: folded name -> the
// file holding its bytes now). A taken name whose file holds the same bytes is
// used instead (*reused). Empty when no name is left.
QString choosePictureName(const QStringList& inFolder, const QString& folder, QMap<QString, QString>* chosen,
                          const QString& staged, const QString& name, bool* reused) {
    // The number goes before the last dot: "luna.jpg" becomes "luna (2).jpg". A name that starts
    // with its only dot counts as having no extension, so ".luna" becomes ".luna (2)".
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString stem = dot > 0 ? name.left(dot) : name;
    const QString extension = dot > 0 ? name.mid(dot) : QString();
    for (int n = 1; n < 10000; ++n) {
        const QString candidate = n == 1 ? name : QStringLiteral("%1 (%2)%3").arg(stem).arg(n).arg(extension);
        bool taken = false;
        // Goes through the whole list because a folder that tells letter case apart can hold both
        // "Luna.jpg" and "luna.jpg", and either may have the same bytes.
        for (const QString& file : inFolder) {
            if (file.compare(candidate, Qt::CaseInsensitive) != 0) continue;
            taken = true;
            if (sameContent(staged, folder + u'/' + file)) {
                *reused = true;
                return file;
            }
        }
        const QString folded = candidate.toCaseFolded();
        // Pictures of this same restore are not in `inFolder`, which was listed before they were
        // written, so they are looked up here.
        if (const auto it = chosen->constFind(folded); it != chosen->cend()) {
            taken = true;
            if (sameContent(staged, *it)) {
                *reused = true;
                return candidate;
            }
        }
        // Taken by a different picture: try the next number. Equal bytes are looked for at each
        // number, so restoring the same backup again finds "luna (2).jpg" and adds no "luna
        // (3).jpg".
        if (taken) continue;
        *reused = false;
        // Records where the bytes are now, under the temporary name. A caller that renames the
        // file afterwards has to update this entry.
        chosen->insert(folded, staged);
        return candidate;
    }
    return {};
}

// Two restores that get the same base name must not share a folder: when the base is taken the
// next is "base-2", then "base-3".
QString uniqueBeforeRestoreName(const QString& dataFolder, const QDateTime& when) {
    const QString base = beforeRestoreName(when);
    QString name = base;
    for (int n = 2; QFileInfo::exists(copiesFolder(dataFolder) + u'/' + name); ++n)
        name = QStringLiteral("%1-%2").arg(base).arg(n);
    return name;
}

// Where a data file is written, and with which mode.
struct Destination {
    QString path;  // the file itself, or a link's target
    // Used for a file that did not exist; otherwise the old file's mode replaces it.
    int mode = 0600;
    bool existed = false;
};

}  // namespace

// The checks come first, then the snapshot, the staged files and the journal, and the renames
// last. Up to the journal a failure only has to delete what was staged; after it, finishJournal or
// undoJournal has to settle things.
RestoreResult restoreBackup(const QString& dataFolder, const QString& source, const Clock& clock, bool withoutLogo) {
    RestoreResult result;
    // Fills in the result and returns it, so a failure can leave in one statement. Fields set
    // earlier, such as the folder of the snapshot, stay in it.
    const auto stop = [&](RestoreResult::Code code, const QString& message) {
        result.code = code;
        result.message = message;
        return result;
    };

    // Read and check the whole copy before anything changes.
    const bool fromZip = !QFileInfo(source).isDir();
    // Kept past this block because the pictures are read from the zip later. It stays null for a
    // folder, which therefore brings no pictures and changes no picture paths.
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
    // Refused is for a backup that cannot be used; the failures below have to do with this
    // computer's folder or disk.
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
    // A journal here belongs to a write that was not settled, and its temporary files and snapshot
    // are still needed. Going on would change data that it may yet have to finish or undo.
    if (present(journalPath(dataFolder)))
        return stop(RestoreResult::Failed,
                    QStringLiteral("No se puede restaurar la copia: la restauración anterior no terminó. "
                                   "Cierre Velmora y vuelva a abrirlo. %1")
                        .arg(notChanged));
    // Each data file is written where it is: a link's target for a link.
    QMap<QString, Destination> destinations;
    // All destinations are worked out before the first write, so a problem with the last file is
    // found while nothing has changed.
    for (const QString& name : kennelFileNames()) {
        Destination destination;
        destination.path = writeTarget(dataFolder + u'/' + name);
#ifdef Q_OS_WIN
        const QFileInfo st(destination.path);
        destination.existed = st.exists();
        if (destination.existed && !st.isFile())
#else
        struct stat st {};
        // stat follows links, so this asks about the real file; a link whose target is missing
        // counts as not there.
        destination.existed = ::stat(QFile::encodeName(destination.path).constData(), &st) == 0;
        if (destination.existed && !S_ISREG(st.st_mode))
#endif
            return stop(RestoreResult::Failed,
                        QStringLiteral("No se puede restaurar la copia: «%1» no es un archivo, "
                                       "y Velmora no lo reemplaza. %2")
                            .arg(shown(destination.path), notChanged));
        // Happens with a link that points into a folder that is gone. Neither the temporary file
        // nor the final one could be created there.
        if (!destination.existed && !QFileInfo(folderOf(destination.path)).isDir())
            return stop(RestoreResult::Failed,
                        QStringLiteral("No se puede restaurar la copia: no existe la carpeta «%1», "
                                       "donde va «%2». %3")
                            .arg(shown(folderOf(destination.path)), name, notChanged));
#ifdef Q_OS_WIN
        if (destination.existed) destination.mode = 0600;  // permissions come from the folder
#else
        if (destination.existed) destination.mode = int(st.st_mode & 07777);
#endif
        destinations.insert(name, destination);
    }
    // With 10 MiB of pictures and 1 MiB of data files this asks for 10 + 16 + 2 = 28 MiB.
    qint64 needed = info.pictureBytes + kSpareBytes;
    for (const QByteArray& bytes : data) needed += 2 * bytes.size();  // the new files and the copy of the old
    const QStorageInfo disk(dataFolder);
    // The check is skipped when the free space is not known; a full disk then shows up as a failed
    // write while staging, which is cleaned up.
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
    // Not failed and not Made leaves the folder empty. The journal then carries an empty
    // `beforeFolder`, and the undo cannot put a replaced file back from it.
    if (before.code == SnapshotResult::Made) result.beforeRestoreFolder = before.folder;

    Journal journal;
    journal.beforeFolder = result.beforeRestoreFolder;
    journal.picturesFolder = picturesFolder(dataFolder);
    // Until the journal is written a failure removes what was staged: the data are as they were.
    QStringList staged;
    // Also resets the counters, since the caller must not be told of pictures or dogs that were
    // taken back. It serves again after a successful undoJournal, for the same message and the
    // same reset.
    const auto undoStaged = [&](const QString& why) {
        for (const QString& file : staged) removeTree(file);
        if (!journal.picturesStaged.isEmpty()) removeTree(journal.picturesStaged);
        result.picturesWritten = 0;
        result.dogsRepointed = 0;
        result.logoRepointed = false;
        return stop(RestoreResult::Failed, QStringLiteral("No se restauró la copia: %1. %2").arg(why, notChanged));
    };

    // The pictures, each under a temporary name until the journal's renames.
    // A logo left out is not written, unless it is also a dog's picture.
    QMap<QString, qint64> entries = reader ? reader->pictureEntries() : QMap<QString, qint64>();
    // The entry stays when a dog uses the same one, because leaving it out would take that dog's
    // picture away too.
    if (withoutLogo && info.logo &&
        std::none_of(info.pictures.cbegin(), info.pictures.cend(),
                     [&](const BackupPicture& picture) { return picture.entry == info.logo->entry; }))
        entries.remove(info.logo->entry);
    QMap<QString, QString> placed;  // picture entry -> its file in the pictures folder
    if (!entries.isEmpty()) {
        const QString& pictures = journal.picturesFolder;
        QString error;
        QString stage = pictures;
        // The name is taken by something that is not a folder. It is left as it is and the restore
        // ends here.
        if (present(pictures) && !QFileInfo(pictures).isDir())
            return undoStaged(QStringLiteral("no se pudo crear la carpeta «%1»").arg(shown(pictures)));
        // With no pictures folder yet, a whole folder is prepared under a temporary name and one
        // rename brings it in. With one already there, the temporary files go into it, beside
        // their final names.
        if (!present(pictures)) {
            journal.picturesStaged = createTemporaryFolder(dataFolder, &error);
            if (journal.picturesStaged.isEmpty())
                return undoStaged(QStringLiteral("no se pudo crear la carpeta «%1»").arg(shown(pictures)));
            stage = journal.picturesStaged;
        }
        // Hidden and system entries and subfolders count too, since each of them takes a name. The
        // list is empty when the folder does not exist yet.
        const QStringList inFolder =
            QDir(pictures).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        QMap<QString, QString> chosen;
        for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
            const QString& entry = it.key();
            QString problem;
            QCryptographicHash hash(QCryptographicHash::Sha256);
            Move move;
            // Size and hash are taken from the bytes as they pass to the file, so the picture is
            // read from the zip just once.
            const QString temporary = writeTemporaryFile(
                stage,
                [&](const ChunkWriter& write) {
                    return reader->readEntry(
                        entry,
                        [&](const char* bytes, qint64 size) {
                            hash.addData(QByteArrayView(bytes, size));
                            move.content.size += size;
                            return write(bytes, size);
                        },
                        &problem);
                },
                &error);
            // `problem` comes from reading the zip and `error` from writing the file; the first
            // says more when it is set.
            if (temporary.isEmpty()) return undoStaged(problem.isEmpty() ? error : problem);
            move.content.sha256 = hash.result().toHex();
            bool reused = false;
            // The entry without its folder prefix is the wanted file name.
            const QString name = choosePictureName(inFolder, pictures, &chosen, temporary,
                                                   entry.mid(kPictureEntryFolder.size()), &reused);
            // A picture that is already there gets no entry in the journal, so an undo has no move
            // that would delete a file the user had. The dog still gets its path through `placed`.
            if (name.isEmpty() || reused) {
                removeTree(temporary);
                if (name.isEmpty()) return undoStaged(QStringLiteral("no queda un nombre libre en «%1»").arg(shown(pictures)));
                placed.insert(entry, pictures + u'/' + name);
                continue;
            }
            move.to = pictures + u'/' + name;
            // `from` is filled in only for a picture that needs its own rename, and only those
            // need listing for the cleanup; the temporary folder is removed whole.
            if (journal.picturesStaged.isEmpty()) {
                move.from = temporary;
                staged << temporary;
            } else if (!renameNoReplace(temporary, stage + u'/' + name, &error)) {
                // Inside a folder of our own: the name comes with the folder.
                removeTree(temporary);
                return undoStaged(error);
            } else {
                // choosePictureName recorded the temporary name, which the rename has just ended.
                // A later picture of the same name has to be compared with the file where it is
                // now.
                chosen.insert(name.toCaseFolded(), stage + u'/' + name);
            }
            journal.pictures << move;
            // The final path, though the file is not there yet: dogs are pointed at where it will
            // be after the renames.
            placed.insert(entry, move.to);
        }
        if (!syncFolder(stage, &error)) return undoStaged(error);
        // Counts the new pictures; those found already in the folder are not among them.
        result.picturesWritten = int(journal.pictures.size());
    }

    // Dogs, and the kennel's logo, whose picture is not where the backup's
    // computer had it: the path of the restored picture; empty when the
    // stored path stays.
    const auto restoredPath = [&](const QString& entry, const QString& storedPath) -> QString {
        // A stored path that still leads to a file on this computer is kept, even when the same
        // picture was restored.
        if (!placed.contains(entry) || QFileInfo(storedPath).isFile()) return {};
        const QString path = QDir::toNativeSeparators(placed.value(entry));
        // A path that the data files cannot hold is not used, and the stored one stays.
        return path != storedPath && isStorable(path) ? path : QString();
    };
    QMap<int, QString> repointed;
    for (const BackupPicture& picture : info.pictures)
        if (const QString path = restoredPath(picture.entry, picture.storedPath); !path.isEmpty())
            repointed.insert(picture.dog, path);
    if (!repointed.isEmpty()) {
        // The change is made in the bytes about to be written, before they are staged and hashed,
        // so the journal's hash covers the new paths.
        const auto bytes = encodeText(withPicturePaths(decodeText(data.value(kDogsFile)), repointed));
        // When the changed text cannot be encoded, the file goes in as the backup has it and no
        // dog is counted as changed.
        if (bytes) {
            data.insert(kDogsFile, *bytes);
            result.dogsRepointed = int(repointed.size());
        }
    }
    if (info.logo && !withoutLogo) {
        const QString path = restoredPath(info.logo->entry, info.logo->storedPath);
        // No path means nothing to change, and the kennel file keeps the backup's bytes.
        const auto bytes = path.isEmpty()
                               ? std::nullopt
                               : encodeText(withKennelLogoPath(decodeText(data.value(kKennelFile)), path));
        if (bytes) {
            data.insert(kKennelFile, *bytes);
            result.logoRepointed = true;
        }
    }

    // Every new data file on the disk beside the one it replaces.
    QStringList stagedFolders{dataFolder};
    // Goes through the full set of names and not just those in `data`; a name missing there would
    // be written as an empty file.
    for (const QString& name : kennelFileNames()) {
        const QByteArray bytes = data.value(name);
        const Destination& destination = destinations[name];
        QString error;
        // Written in the folder of its destination, so that the later rename stays inside one
        // folder and does not have to copy between disks.
        const QString temporary = writeTemporaryFile(
            folderOf(destination.path),
            [&](const ChunkWriter& write) { return write(bytes.constData(), bytes.size()); }, &error,
            destination.mode);
        if (temporary.isEmpty()) return undoStaged(error);
        // Listed at once, so a failure on the next file removes this one too.
        staged << temporary;
        if (!stagedFolders.contains(folderOf(temporary))) stagedFolders << folderOf(temporary);
        Move move;
        move.from = temporary;
        move.to = destination.path;
        move.name = name;
        // Taken from the check made before anything was written; the undo depends on it.
        move.existed = destination.existed;
        move.content = {bytes.size(), QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()};
        journal.dataFiles << move;
    }
    QString error;
    // The staged names are synced before the journal is written, so a journal that survives a
    // power cut does not point at files that did not.
    if (!syncFolders(stagedFolders, &error) || !writeJournal(dataFolder, journal, &error)) return undoStaged(error);

    // From here the journal answers for the restore: finished, or undone.
    int renames = 0;
    if (!finishJournal(dataFolder, journal, &error, &renames)) {
        // Leaves the journal and the temporary files where they are, as a killed program would,
        // for settleInterruptedRestore to find.
        if (g_stopAfterRenames >= 0) return stop(RestoreResult::Failed, QStringLiteral("stopped for a test"));
        QString undoError;
        // The undo worked, so the data are as before and the usual message, with the reason the
        // finish failed, is true.
        if (undoJournal(dataFolder, journal, &undoError)) return undoStaged(error);
        // Neither finished nor undone. The journal stays, and settleInterruptedRestore picks it up
        // from there.
        QString message = QStringLiteral("La copia no se pudo terminar de restaurar: %1. Velmora lo intentará "
                                         "de nuevo la próxima vez que se abra.")
                              .arg(error);
        if (!result.beforeRestoreFolder.isEmpty())
            message += QStringLiteral(" Los datos de antes de restaurar están en «%1».")
                           .arg(shown(result.beforeRestoreFolder));
        return stop(RestoreResult::Failed, message);
    }

    result.code = RestoreResult::Restored;
    result.message = QStringLiteral("Se restauró la copia.");
    if (!result.beforeRestoreFolder.isEmpty())
        result.message += QStringLiteral(" Los datos que había antes se guardaron en «%1».")
                              .arg(shown(result.beforeRestoreFolder));
    return result;
}

// Puts `files` (file name -> its new bytes) in place with the same journal as a restore. Data
// files not in the map are left alone, and no pictures are touched. `beforeCopyName` names the
// snapshot taken first, and `what` is how a later start tells the user which write was cut short.
RestoreResult replaceDataFiles(const QString& dataFolder, const QMap<QString, QByteArray>& files,
                               const QString& beforeCopyName, const QString& what) {
    RestoreResult result;
    const auto stop = [&](RestoreResult::Code code, const QString& message) {
        result.code = code;
        result.message = message;
        return result;
    };
    const QString notChanged = QStringLiteral("Los datos no se han modificado.");
    if (!QFileInfo(dataFolder).isDir() && !QDir().mkpath(dataFolder))
        return stop(RestoreResult::Failed,
                    QStringLiteral("No se pudo crear la carpeta de datos «%1».").arg(shown(dataFolder)));
    if (isFolderReadOnly(dataFolder))
        return stop(RestoreResult::Failed, QStringLiteral("La carpeta de datos «%1» es de solo lectura. %2")
                                               .arg(shown(dataFolder), notChanged));
    if (present(journalPath(dataFolder)))
        return stop(RestoreResult::Failed,
                    QStringLiteral("Una escritura anterior no terminó. Cierre Velmora y vuelva a abrirlo. %1")
                        .arg(notChanged));
    QMap<QString, Destination> destinations;
    // Adds the old size of each file, for the snapshot, and its new size. An old file of 3 MiB
    // replaced by 4 MiB asks for 16 + 3 + 4 = 23 MiB.
    qint64 needed = kSpareBytes;
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        Destination destination;
        destination.path = writeTarget(dataFolder + u'/' + it.key());
#ifdef Q_OS_WIN
        const QFileInfo st(destination.path);
        destination.existed = st.exists();
        if (destination.existed && !st.isFile())
#else
        struct stat st {};
        // As in restoreBackup, a link is followed, and anything but a regular file ends the write
        // before something has changed.
        destination.existed = ::stat(QFile::encodeName(destination.path).constData(), &st) == 0;
        if (destination.existed && !S_ISREG(st.st_mode))
#endif
            return stop(RestoreResult::Failed, QStringLiteral("«%1» no es un archivo, y Velmora no lo reemplaza. %2")
                                                   .arg(shown(destination.path), notChanged));
        if (destination.existed) {
#ifdef Q_OS_WIN
            destination.mode = 0600;  // permissions come from the folder
            needed += st.size();
#else
            destination.mode = int(st.st_mode & 07777);
            needed += qint64(st.st_size);
#endif
        }
        needed += it.value().size();
        destinations.insert(it.key(), destination);
    }
    const QStorageInfo disk(dataFolder);
    if (disk.isValid() && disk.bytesAvailable() >= 0 && disk.bytesAvailable() < needed)
        return stop(RestoreResult::Failed, QStringLiteral("No hay espacio suficiente en el disco: hacen falta %1 "
                                                          "y quedan %2. %3")
                                               .arg(sizeText(needed), sizeText(disk.bytesAvailable()), notChanged));

    QString name = beforeCopyName;
    // The caller's name is kept when free; otherwise "-2", "-3" and so on are added, so an earlier
    // snapshot is not written over.
    for (int n = 2; QFileInfo::exists(copiesFolder(dataFolder) + u'/' + name); ++n)
        name = QStringLiteral("%1-%2").arg(beforeCopyName).arg(n);
    const SnapshotResult before = makeSnapshot(dataFolder, name);
    if (before.failed())
        return stop(RestoreResult::Failed, QStringLiteral("Antes de escribir no se pudo guardar una copia de los "
                                                          "datos actuales: %1. %2")
                                               .arg(before.detail, notChanged));
    if (before.code == SnapshotResult::Made) result.beforeRestoreFolder = before.folder;

    Journal journal;
    journal.what = what;
    journal.beforeFolder = result.beforeRestoreFolder;
    // Filled in though no pictures are moved. With no pictures and no temporary folder in the
    // journal, neither finishing nor undoing touches it.
    journal.picturesFolder = picturesFolder(dataFolder);
    QStringList staged;
    // Simpler than in restoreBackup: there is no pictures folder to remove and there are no
    // counters to reset.
    const auto undoStaged = [&](const QString& why) {
        for (const QString& file : staged) removeTree(file);
        return stop(RestoreResult::Failed, QStringLiteral("No se escribió nada: %1. %2").arg(why, notChanged));
    };
    QStringList stagedFolders{dataFolder};
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        const QByteArray& bytes = it.value();
        const Destination& destination = destinations[it.key()];
        QString error;
        // The temporary file is made beside its destination and gets the old file's mode, so the
        // rename changes the content and keeps the permissions.
        const QString temporary = writeTemporaryFile(
            folderOf(destination.path),
            [&](const ChunkWriter& write) { return write(bytes.constData(), bytes.size()); }, &error,
            destination.mode);
        if (temporary.isEmpty()) return undoStaged(error);
        staged << temporary;
        if (!stagedFolders.contains(folderOf(temporary))) stagedFolders << folderOf(temporary);
        Move move;
        move.from = temporary;
        move.to = destination.path;
        move.name = it.key();
        move.existed = destination.existed;
        move.content = {bytes.size(), QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()};
        journal.dataFiles << move;
    }
    QString error;
    // The same order as in a restore: staged files synced, then the journal, then the renames.
    if (!syncFolders(stagedFolders, &error) || !writeJournal(dataFolder, journal, &error)) return undoStaged(error);
    int renames = 0;
    if (!finishJournal(dataFolder, journal, &error, &renames)) {
        if (g_stopAfterRenames >= 0) return stop(RestoreResult::Failed, QStringLiteral("stopped for a test"));
        QString undoError;
        // Once undone, the temporary files are gone and the old bytes are back, so the message
        // that nothing was written holds.
        if (undoJournal(dataFolder, journal, &undoError)) return undoStaged(error);
        return stop(RestoreResult::Failed,
                    QStringLiteral("No se pudo terminar de escribir: %1. Velmora lo intentará de nuevo la próxima "
                                   "vez que se abra.")
                        .arg(error));
    }
    result.message = QStringLiteral("Escrito.");
    return result;
}

// For tests. The value holds for the whole process until it is set again; a negative one turns the
// stop off.
void stopRestoresAfterRenames(int renames) { g_stopAfterRenames = renames; }

// Run it before the data are read: until it has settled the journal, the data files may be a mix
// of old and new. It tries to finish first, then to undo, and leaves the journal in place when
// both fail, so that the next call tries again.
InterruptedRestore settleInterruptedRestore(const QString& dataFolder) {
    InterruptedRestore settled;
    const QString path = journalPath(dataFolder);
    // No journal means no interrupted work, and the result keeps its default values.
    if (!present(path)) return settled;
    QString stopped =
        QStringLiteral("La última restauración de una copia de los datos no terminó (Velmora se cerró o el "
                       "equipo se apagó mientras restauraba).");
    QFile file(path);
    std::optional<Journal> journal;
    // A journal longer than the limit would be cut short, fail to parse and be treated as damaged.
    if (file.open(QIODevice::ReadOnly)) journal = parseJournal(file.read(kMaxJournalBytes));
    // Closed before anything else: Windows removes no file that is open.
    file.close();
    // The journal names what was being written, so the message speaks of that and not of a
    // restore.
    if (journal && !journal->what.isEmpty())
        stopped = QStringLiteral("La última %1 no terminó (Velmora se cerró o el equipo se apagó mientras "
                                 "escribía).")
                      .arg(journal->what);
    if (!journal) {
        // Nothing can be done with it: it goes, and the user looks at the data.
        QFile::remove(path);
        settled.outcome = InterruptedRestore::Failed;
        settled.message = QStringLiteral("%1 Su registro «%2» está dañado, así que Velmora no sabe qué quedó a "
                                         "medias: revise los datos. Las copias de antes de cada restauración "
                                         "están en «%3».")
                              .arg(stopped, shown(path), shown(copiesFolder(dataFolder)));
        return settled;
    }
    const QString restoredCopy =
        journal->beforeFolder.isEmpty()
            ? QString()
            : QStringLiteral(" Los datos de antes de restaurar están en «%1».").arg(shown(journal->beforeFolder));
    QString error;
    // Checks the files before the first rename. Starting with one missing or damaged would replace
    // further good files and only then fail.
    const QString why = whyUnfinishable(*journal);
    // finishJournal skips the renames already done, so it goes on from wherever the last run
    // stopped.
    if (why.isEmpty() && finishJournal(dataFolder, *journal, &error)) {
        settled.outcome = InterruptedRestore::Finished;
        settled.message = journal->what.isEmpty()
                              ? QStringLiteral("%1 Se terminó ahora: los datos son los de la copia restaurada.%2")
                                    .arg(stopped, restoredCopy)
                              : QStringLiteral("%1 Se terminó ahora: los datos tienen todo lo que se escribía.%2")
                                    .arg(stopped, restoredCopy.isEmpty() ? QString()
                                                  : QStringLiteral(" Los datos de antes están en «%1».")
                                                        .arg(shown(journal->beforeFolder)));
        return settled;
    }
    // `why` is set when finishing was not even tried, `error` when it was tried and failed.
    const QString reason = why.isEmpty() ? error : why;
    // undoJournal writes its own reason only into an empty error, so the one from finishing must
    // not stay in it.
    error.clear();
    if (undoJournal(dataFolder, *journal, &error)) {
        settled.outcome = InterruptedRestore::Undone;
        settled.message = QStringLiteral("%1 No se pudo terminar (%2), así que se deshizo: los datos son los "
                                         "de antes de %3.")
                              .arg(stopped, reason,
                                   journal->what.isEmpty() ? QStringLiteral("restaurar") : QStringLiteral("empezar"));
        return settled;
    }
    // The journal is still there, and the message gives both reasons along with the folder of the
    // data from before.
    settled.outcome = InterruptedRestore::Failed;
    settled.message = QStringLiteral("%1 No se pudo terminar (%2) ni deshacer (%3). Velmora lo intentará de "
                                     "nuevo la próxima vez que se abra.%4")
                          .arg(stopped, reason, error, restoredCopy);
    return settled;
}

void removeLeftovers(const QString& dataFolder) {
    const DataFolder folder = DataFolder::fromPath(dataFolder);
    // While a restore is pending, the temporary files hold the new data its journal names.
    // Deleting them would make it impossible to finish.
    if (restorePending(folder)) return;
    (void)removeWriteLeftovers(folder);
    // These are the folders where temporary names are looked for, directly inside and not in their
    // subfolders. A temporary entry may itself be a folder, such as a staged pictures folder,
    // hence removeTree.
    for (const QString& where : {dataFolder, picturesFolder(dataFolder), copiesFolder(dataFolder)}) {
        const QStringList entries =
            QDir(where).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QString& name : entries)
            if (isTemporaryName(name)) removeTree(where + u'/' + name);
    }
}

}  // namespace velmora
