#include "store/folderlock.h"

#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#ifdef Q_OS_WIN
#include <windows.h>

#include "store/durablefile.h"
#else
#include <sys/statvfs.h>
#include <unistd.h>
#endif

namespace velmora {

namespace {

QString firstLineOf(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromLatin1(file.readLine(256)).trimmed();
}

bool sameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Whether the process may still run: it exists, whoever owns it.
#ifdef Q_OS_WIN
// Windows gives the number of a process that ended to the next one soon
// (this very program may have it now): the process that runs under the
// number is the lock's only when it started before the lock was written.
bool processExists(qint64 pid, const QDateTime& lockWritten) {
    if (pid <= 0 || pid > qint64(UINT_MAX)) return false;
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, DWORD(pid));
    if (!process) return GetLastError() == ERROR_ACCESS_DENIED;  // another user's
    DWORD code = 0;
    bool running = GetExitCodeProcess(process, &code) && code == STILL_ACTIVE;
    FILETIME created{}, exited{}, kernel{}, user{};
    if (running && lockWritten.isValid() && GetProcessTimes(process, &created, &exited, &kernel, &user)) {
        // 100-nanosecond steps since 1601, to milliseconds since 1970.
        const quint64 ticks = (quint64(created.dwHighDateTime) << 32) | created.dwLowDateTime;
        const qint64 startedMs = qint64(ticks / 10000) - qint64(11644473600000);
        // A second's leeway: file times may be rounded.
        running = startedMs <= lockWritten.toMSecsSinceEpoch() + 1000;
    }
    CloseHandle(process);
    return running;
}
#else
bool processExists(qint64 pid) {
    if (pid <= 0 || pid > qint64(INT_MAX)) return false;
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}
#endif

// The error that creating and writing a small file in the folder meets now;
// 0 when it succeeds.
#ifdef Q_OS_WIN
int probeCreate(const QString& folder) {
    ULARGE_INTEGER free{};
    if (GetDiskFreeSpaceExW(windowsPath(folder).c_str(), &free, nullptr, nullptr) && free.QuadPart == 0)
        return ENOSPC;
    const QString name = folder + u'/' + newTemporaryName();
    HANDLE file = CreateFileW(windowsPath(name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        return errorNumberOf(code) ? errorNumberOf(code) : EIO;
    }
    const QByteArray block(4096, 'x');
    DWORD written = 0;
    int error = 0;
    if (!WriteFile(file, block.constData(), DWORD(block.size()), &written, nullptr) ||
        written != DWORD(block.size()) || !FlushFileBuffers(file)) {
        const DWORD code = GetLastError();
        error = errorNumberOf(code) ? errorNumberOf(code) : EIO;
    }
    CloseHandle(file);
    return error;
}
#else
int probeCreate(const QString& folder) {
    const QByteArray native = QFile::encodeName(folder);
    struct statvfs vfs {};
    if (::statvfs(native.constData(), &vfs) == 0) {
        if (vfs.f_flag & ST_RDONLY) return EROFS;
        if (vfs.f_bavail == 0) return ENOSPC;
    }
    QByteArray name = native + "/.velmora-probe-XXXXXX";
    const int fd = ::mkstemp(name.data());
    if (fd < 0) return errno;
    const QByteArray block(4096, 'x');
    int error = 0;
    if (::write(fd, block.constData(), size_t(block.size())) != block.size() || ::fsync(fd) != 0)
        error = errno == 0 ? EIO : errno;
    ::close(fd);
    ::unlink(name.constData());
    return error;
}
#endif

}  // namespace

ThisComputer ThisComputer::current() {
#ifdef Q_OS_WIN
    // Windows names no run of the computer: a lock of this computer is stale
    // when its process is gone.
    return {QSysInfo::machineHostName(), QString::fromLatin1(QSysInfo::machineUniqueId()),
            QString::fromLatin1(QSysInfo::bootUniqueId())};
#else
    return {QSysInfo::machineHostName(), QString::fromLatin1(QSysInfo::machineUniqueId()),
            firstLineOf(QStringLiteral("/proc/sys/kernel/random/boot_id"))};
#endif
}

LockStep decideLock(const LockAttempt& attempt, const ThisComputer& here) {
    switch (attempt.result) {
        case LockAttempt::Result::Taken:
            return LockStep::Proceed;
        case LockAttempt::Result::NotCreated:
            switch (attempt.createError) {
                case EROFS:
                case EACCES:
                case EPERM:
                    return LockStep::ReadOnly;
                case ENOSPC:
#ifdef EDQUOT
                case EDQUOT:
#endif
                    return LockStep::DiskFull;
                default:
                    return LockStep::CannotLock;
            }
        case LockAttempt::Result::Held:
            break;
    }
    // An empty lock file (the power failed while it was written) or one that
    // does not read as a lock was left by no running copy.
    if (!attempt.readable) return LockStep::TakeOver;
    const bool sameHost = attempt.hostname.isEmpty() || sameName(attempt.hostname, here.hostname);
    const bool sameMachine =
        attempt.machineId.isEmpty() || here.machineId.isEmpty() || attempt.machineId == here.machineId;
    // A shared folder or a USB stick: whether the copy there still runs cannot be known here.
    if (!sameHost || !sameMachine) return LockStep::AskOtherComputer;
    // Written before this computer last started: that process is gone, even
    // if its number now belongs to another one.
    if (!attempt.bootId.isEmpty() && !here.bootId.isEmpty() && attempt.bootId != here.bootId)
        return LockStep::TakeOver;
    return attempt.holderRunning ? LockStep::AlreadyRunning : LockStep::TakeOver;
}

DataFolderLock::DataFolderLock(const DataFolder& folder)
    : folderPath_(folder.path()), lock_(folder.filePath(kLockFileName)) {
    // The lock lasts as long as the program runs: it is never stale by age.
    lock_.setStaleLockTime(0);
}

DataFolderLock::~DataFolderLock() = default;

LockAttempt DataFolderLock::attempt() {
    LockAttempt attempt;
    // A lock of a process gone from this computer is taken over by QLockFile itself.
    if (lock_.tryLock(0)) return attempt;
    if (lock_.error() != QLockFile::LockFailedError) {
        attempt.result = LockAttempt::Result::NotCreated;
        attempt.createError = probeCreate(folderPath_);
        if (attempt.createError == 0 && lock_.error() == QLockFile::PermissionError) attempt.createError = EACCES;
        return attempt;
    }
    attempt.result = LockAttempt::Result::Held;
    attempt.readable = lock_.getLockInfo(&attempt.pid, &attempt.hostname, &attempt.appname);
    if (!attempt.readable) return attempt;
    attempt.written = QFileInfo(lock_.fileName()).lastModified();
    QFile file(lock_.fileName());
    if (file.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> lines = file.read(4096).split('\n');
        if (lines.size() > 3) attempt.machineId = QString::fromLatin1(lines[3].trimmed());
        if (lines.size() > 4) attempt.bootId = QString::fromLatin1(lines[4].trimmed());
    }
#ifdef Q_OS_WIN
    attempt.holderRunning = processExists(attempt.pid, attempt.written);
#else
    attempt.holderRunning = processExists(attempt.pid);
#endif
    return attempt;
}

bool DataFolderLock::takeOver() {
    if (!lock_.removeStaleLockFile() && QFileInfo::exists(lock_.fileName())) return false;
    return lock_.tryLock(0);
}

}  // namespace velmora
