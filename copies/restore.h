#pragma once
// Putting a copy of the data in place of the present data: a backup .zip
// (see backupzip.h) or a copy folder from "<data folder>/Copias".
//
// The copy is read and checked whole first; a refused copy changes nothing.
// Then the present data files are copied into "Copias/AAAA-MM-DD-antes-de-
// restaurar-HHMMSS" (see snapshots.h), the backup's pictures are written into
// "<data folder>/Fotos" (never over a different file: a new name is chosen,
// and a file with the same bytes is used as it is), and the six data files
// are written beside the present ones and then renamed over them. A dog whose
// stored picture path does not exist on this computer is pointed at its
// restored picture in "Perros.dat". A file that the copy lacks (a day copy
// holds only the files that existed) is restored empty, which is what the
// program makes of a missing file.
//
// Like any write, a restore should come after DailySnapshots::ensureToday().
// The caller reloads whatever it holds of the data files afterwards.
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
    bool ok() const { return code == Restored; }
};

// `source` is a backup .zip or a copy folder.
RestoreResult restoreBackup(const QString& dataFolder, const QString& source, const Clock& clock);

}  // namespace velmora
