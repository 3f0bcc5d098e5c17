#pragma once
// Putting a copy of the data in place of the present data: a backup .zip
// (see backupzip.h) or a copy folder from "<data folder>/Copias".
//
// A restore is all or nothing, across the data files and the pictures, even
// when the program is killed or the power cut halfway:
//  1. The copy is read and checked whole first; a refused copy changes nothing.
//  2. The present data files are copied into "Copias/AAAA-MM-DD-antes-de-
//     restaurar-HHMMSS" (see snapshots.h).
//  3. Everything is written under temporary names (see isTemporaryName) and
//     forced to the disk: the backup's pictures beside the others in
//     "<data folder>/Fotos" (or in a temporary folder that becomes "Fotos"
//     when there is none yet), and each data file beside the file it replaces
//     (for a data file that is a symbolic link, beside the link's target).
//     Nothing is put in place yet: a stop here leaves the old data and
//     temporary files, which the next start removes.
//  4. The journal, ".velmora-restauracion" in the data folder, is written and
//     forced to the disk: what goes where, with the size and SHA-256 of each
//     file, and the copy of step 2.
//  5. The renames: pictures first, so that no dog ever points at a missing
//     picture, then the data files; then the folders are synced and the
//     journal removed.
// A journal found at start-up (settleInterruptedRestore) is finished when
// every file it names is there whole, and undone otherwise (the copy of step 2
// put back, the new pictures removed); the user is told which.
//
// Pictures never replace a file: a picture is given a new name past the names
// taken ("rex (2).jpg"), and a file with the same bytes is used as it is. A
// dog whose stored picture path does not exist on this computer is pointed at
// its restored picture in "Perros.dat", and so is the kennel's logo in
// "Criadero.dat", the same way. A file that the copy lacks (a day
// copy holds only the files that existed) is restored empty, which is what the
// program makes of a missing file. A data file keeps its mode (a new one is
// readable by its owner only) and, when it is a symbolic link, stays a link.
//
// Like any write, a restore should come after DailySnapshots::ensureToday().
// The caller reloads whatever it holds of the data files afterwards.
#include <QByteArray>
#include <QMap>
#include <QString>

#include "copies/clock.h"

namespace velmora {

struct RestoreResult {
    enum Code { Restored, Refused, Failed };
    Code code = Restored;
    // Spanish: why the copy was refused, what failed, or what was done.
    QString message;
    QString beforeRestoreFolder;  // the copy of the data as they were; empty when there were none
    int picturesWritten = 0;      // new files in "<data folder>/Fotos"
    int dogsRepointed = 0;        // dogs pointed at their restored picture
    bool logoRepointed = false;   // the kennel's data pointed at their restored logo
    bool ok() const { return code == Restored; }
};

// `source` is a backup .zip or a copy folder. withoutLogo: the backup's logo
// is not restored (a logo that is no picture that can be shown): its entry is
// not written, unless a dog's picture is the same entry, and the kennel's
// data keep the logo's path as stored.
RestoreResult restoreBackup(const QString& dataFolder, const QString& source, const Clock& clock,
                            bool withoutLogo = false);

// Puts new bytes in place of some of the data files (by name: "Pedigree.dat",
// "Perros.dat"), all or nothing, as a restore does: a copy of the data as they
// are is made first under `beforeCopyName` in "Copias" (see snapshots.h), the
// new files are written under temporary names and forced to the disk, the
// journal is written, and the renames follow. A stop at any point leaves the
// old files or all the new ones; the journal left by a stop is settled at the
// next start by settleInterruptedRestore, which then speaks of `what` ("la
// importación de pedigríes"). The other data files are not touched.
// Refused (nothing written) when a restore's journal is pending, the folder
// cannot be written or the disk lacks room. On success beforeRestoreFolder
// names the copy of the data as they were (empty when there were none).
RestoreResult replaceDataFiles(const QString& dataFolder, const QMap<QString, QByteArray>& files,
                               const QString& beforeCopyName, const QString& what);

// What start-up did with a restore that was stopped before it finished.
struct InterruptedRestore {
    enum Outcome {
        None,      // no restore was under way
        Finished,  // every rename done: the data are the restored copy's
        Undone,    // the data before the restore put back
        Failed,    // neither could be done now; the journal stays for the next start
    };
    Outcome outcome = None;
    QString message;  // Spanish, for the user; empty for None
};

// Finishes or undoes a restore whose journal is in the data folder. Run at
// start-up, with the folder's lock held, before anything is read.
InterruptedRestore settleInterruptedRestore(const QString& dataFolder);

// For tests: the next restores stop, as if the program were killed, once the
// journal is written and this many of its renames are done (negative: never).
void stopRestoresAfterRenames(int renames);

// Removes the temporary files and folders that stopped writes, copies and
// restores left in the data folder, "Fotos", "Copias" and beside the targets
// of linked data files; nothing else, and nothing while a restore is pending.
void removeLeftovers(const QString& dataFolder);

}  // namespace velmora
