#pragma once
// Copies of the data files kept inside the data folder, in "<data folder>/Copias":
//  - a day copy "AAAA-MM-DD", made before the first change of each day, of the
//    files as they stood; the newest kKeptDailySnapshots are kept;
//  - a copy before each restore, "AAAA-MM-DD-antes-de-restaurar-HHMMSS", and
//    before each import of pedigrees, "AAAA-MM-DD-antes-de-importar-HHMMSS"
//    (restoring it undoes the import). Their names are not a day's, so the
//    pruning of day copies passes them by, as it passes by everything else in
//    "Copias": the program never removes them.
// A copy is made in a temporary folder inside "Copias" (a name beginning with
// ".tmp-velmora-") and renamed into place once every file is on the disk, so
// that a crash leaves the whole copy or none, at most with a temporary folder
// that the next copy removes. Pictures are not copied: they are only read.
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include "copies/clock.h"
#include "copies/kenneldata.h"

namespace velmora {

inline constexpr int kKeptDailySnapshots = 30;

// "<data folder>/Copias".
QString copiesFolder(const QString& dataFolder);

struct SnapshotResult {
    enum Code {
        Made,                // the copy was made
        AlreadyMade,         // there is one already (made earlier today, by this run or another)
        NothingToCopy,       // no data file exists yet
        ReadOnlyFolder,      // the data folder is not to be written: no copy, and no error
        Failed,              // detail says why; nothing half-made is left
        FailureAlreadyTold,  // today's copy failed before; the user was told then
    };
    Code code = Made;
    QString folder;  // the copy's folder, when made or already there
    QString detail;  // Spanish: what failed
    bool failed() const { return code == Failed; }
    // The Spanish sentence the user reads when today's copy failed; empty otherwise.
    QString userMessage() const;
};

// Copies the data files that exist into "<data folder>/Copias/<name>", which
// must not exist yet (AlreadyMade when it does). Leftover temporary folders in
// "Copias" are removed first.
SnapshotResult makeSnapshot(const QString& dataFolder, const QString& name);

// The day copies. Call ensureToday() before the first write of each day.
class DailySnapshots {
public:
    DailySnapshots(QString dataFolder, Clock clock);

    // Makes today's copy unless it is there, then removes the day copies past
    // the newest kKeptDailySnapshots. Runs once a day: later calls of the same
    // day do nothing and, after a failure, say FailureAlreadyTold, so that the
    // user is told once.
    SnapshotResult ensureToday();

private:
    QString dataFolder_;
    Clock clock_;
    QDate lastDay_;
    bool lastFailed_ = false;
};

// Removes the day copies past the newest `kept`, and nothing else.
void pruneDailySnapshots(const QString& dataFolder, int kept = kKeptDailySnapshots);

// The name of the copy made before a restore (an import) at that time.
QString beforeRestoreName(const QDateTime& when);
QString beforeImportName(const QDateTime& when);
// When the copy of that folder name was made (a day copy: the day at 00:00);
// invalid for a name that is not a copy's.
QDateTime snapshotTime(const QString& name, bool* beforeRestore = nullptr, bool* beforeImport = nullptr);

struct SnapshotInfo {
    QString path;
    QString name;
    QDateTime when;  // a day copy: the day at 00:00
    bool beforeRestore = false;
    bool beforeImport = false;
    DataSummary summary;
    // Spanish: "miércoles, 16 de diciembre de 2026" or, for a copy made before
    // a restore, the same with its time and ", antes de restaurar"; before an
    // import, its time and ", antes de importar (deshacer la importación)".
    QString label() const;
};

// The day copies and the copies made before a restore or an import, newest first, each
// with a summary of what it holds.
QList<SnapshotInfo> listSnapshots(const QString& dataFolder);

}  // namespace velmora
