#pragma once
// The lock that keeps two running copies of the program from changing the same
// data folder: the file "Perros/.velmora.lock", as QLockFile writes it (the
// process number, the program's name and the computer's name on its first
// lines). What start-up does about a lock it cannot take is decided by
// decideLock from what the attempt met, so that every case can be tried
// without processes, other computers or full disks.
#include <QDateTime>
#include <QLockFile>
#include <QString>

#include "store/datafile.h"

namespace velmora {

inline const QString kLockFileName = QStringLiteral(".velmora.lock");

// What an attempt to take the lock met.
struct LockAttempt {
    enum class Result {
        Taken,       // the lock is ours (a lock left by a process gone from this computer included)
        Held,        // a lock file is there and was not taken over
        NotCreated,  // no lock file could be made in the folder
    };
    Result result = Result::Taken;

    // Held: whether the lock file reads as a lock (an empty file, left by a
    // power cut, or one holding anything else does not), and what it says.
    bool readable = false;
    qint64 pid = 0;
    QString hostname;
    QString appname;
    QDateTime written;  // when the lock file was last written
    // The lines a lock file may also hold after those three: the computer's
    // own identity and the identity of its current run (since it started);
    // empty when the file does not hold them.
    QString machineId;
    QString bootId;
    // Held by a process of this computer: whether that process still runs.
    bool holderRunning = false;

    // NotCreated: the system's error number for creating a file in the folder
    // (EROFS, EACCES, ENOSPC, ...); 0 when it is not known.
    int createError = 0;
};

enum class LockStep {
    Proceed,           // the lock is ours: start
    AlreadyRunning,    // another copy runs on this computer: tell the user and end
    TakeOver,          // the lock is stale: remove it, take it and start
    AskOtherComputer,  // another computer holds it: ask whether to open anyway
    ReadOnly,          // the folder cannot be written: start without changes
    DiskFull,          // the disk is full: start without changes, and say so
    CannotLock,        // another failure: start without changes, with the system's reason
};

// This computer as a lock file names it.
struct ThisComputer {
    QString hostname;
    QString machineId;
    QString bootId;
    static ThisComputer current();
};

// What start-up does after the attempt.
LockStep decideLock(const LockAttempt& attempt, const ThisComputer& here);

// The lock of one data folder, held while the object lives.
class DataFolderLock {
public:
    explicit DataFolderLock(const DataFolder& folder);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    // Tries to take the lock at once.
    LockAttempt attempt();
    // Removes the lock file there (stale, or one the user chose to override)
    // and takes the lock. False when it could not be taken.
    bool takeOver();
    bool isLocked() const { return lock_.isLocked(); }
    QString filePath() const { return lock_.fileName(); }

private:
    QString folderPath_;
    QLockFile lock_;
};

}  // namespace velmora
