/*
 * Stands in for the C library's file calls: each wrapper first counts itself in call(), which may
 * kill the process there, then makes the raw system call, then logs it if it succeeded and logging
 * is on. arm() and disarm() bound the counting, startLog() and stopLog() the logging, and either
 * works without the other. The piece size and pause from setPieces() hold whether armed or not.
 * All state is in plain globals without a lock, so control calls and tapped calls must not run on
 * several threads at once.
 */
#include "tests/crash/syscalltap.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <csignal>
#include <cstdarg>
#include <ctime>
#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

using velmora::testing::tap::Event;

namespace {

bool g_armed = false;
long g_calls = 0;
long g_bytes = 0;
// The number of the call to die at, counted from 1; 0 only counts.
long g_killAt = 0;
// The most bytes one write() passes on; 0 leaves writes whole.
std::size_t g_piece = 0;
unsigned g_pauseMicroseconds = 0;

// syscall() maps errors to -1 and errno, as the C library's calls do.
long kernel(long number, long a = 0, long b = 0, long c = 0, long d = 0, long e = 0) {
    // The wrappers must reach the kernel through here: calling write() or open() by name would
    // enter the wrappers again, count twice and recurse.
    return ::syscall(number, a, b, c, d, e);
}

bool g_logging = false;
// Held by pointer and not deleted, so a file call made while static objects are being destroyed
// still finds the log.
std::vector<Event>* g_log = nullptr;

void log(Event&& event) {
    if (!g_log) g_log = new std::vector<Event>;
    g_log->push_back(std::move(event));
}

// The absolute path of a path given to a call relative to a folder's descriptor.
std::string absolute(int dirfd, const char* path) {
    if (!path) return {};
    if (path[0] == '/') return path;
    char buffer[4096];
    long n = -1;
    if (dirfd == AT_FDCWD) {
        // The raw call returns a length that includes the final zero byte, hence strlen().
        // readlinkat() below adds no zero byte, so there its count is used as it is.
        n = kernel(SYS_getcwd, long(buffer), sizeof buffer);
        n = n > 0 ? long(std::strlen(buffer)) : -1;
    } else {
        const std::string link = "/proc/self/fd/" + std::to_string(dirfd);
        n = kernel(SYS_readlinkat, AT_FDCWD, long(link.c_str()), long(buffer), sizeof buffer);
    }
    // Without a base the path goes back as it was given, still relative.
    if (n <= 0) return path;
    std::string base(buffer, size_t(n));
    // An empty path stands for the descriptor itself. Otherwise the two are joined: a folder open
    // at "/tmp/d" and "a.dat" give "/tmp/d/a.dat".
    if (path[0] == '\0') return base;
    return base + "/" + path;
}

// Counts one call of a write; dies when its number has come.
void call() {
    if (!g_armed) return;
    ++g_calls;
    // The kill comes before the system call: with killAt = 3 the first two calls have taken effect
    // and the third never reaches the kernel.
    if (g_killAt > 0 && g_calls >= g_killAt) {
        // SIGKILL cannot be caught, so no destructor, exit handler or buffer flush runs. What the
        // kernel already took stays, unlike in a power cut.
        kernel(SYS_kill, long(kernel(SYS_getpid)), SIGKILL);
        // Holds this thread here, so that it cannot return and make the call before the signal
        // takes effect.
        for (;;) pause();
    }
}

void pauseAfterPiece() {
    if (g_pauseMicroseconds == 0) return;
    // The whole pause goes into the nanoseconds field, which must stay below one second, so the
    // pause has to be under 1,000,000 microseconds; 500 gives 500,000 ns.
    timespec t{0, long(g_pauseMicroseconds) * 1000};
    kernel(SYS_nanosleep, long(&t), 0);
}

// O_TMPFILE includes the bit of O_DIRECTORY, so all its bits are compared; a plain test would take
// opening a folder for making a file.
bool makesFile(int flags) { return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE; }

int openAt(int dirfd, const char* path, int flags, mode_t mode) {
    call();
    bool existed = true;
    // Asked before the open, because afterwards the file exists either way and a new one could not
    // be told from an old one.
    if (g_logging && (flags & O_CREAT)) existed = kernel(SYS_faccessat, dirfd, long(path), F_OK) == 0;
    const int fd = int(kernel(SYS_openat, dirfd, long(path), flags, mode));
    if (g_logging && fd >= 0) {
        Event e;
        e.kind = Event::Open;
        e.fd = fd;
        e.path = absolute(dirfd, path);
        e.created = (flags & O_CREAT) && !existed;
        // A file just made has nothing to cut, so only one that existed and is opened for writing
        // counts as truncated.
        e.truncated = (flags & O_TRUNC) && existed && (flags & O_ACCMODE) != O_RDONLY;
        e.anonymous = (flags & O_TMPFILE) == O_TMPFILE;
        log(std::move(e));
    }
    return fd;
}

// open() and open64(): the mode follows the flags only when a file may be made.
int openFile(int dirfd, const char* path, int flags, va_list args) {
    // Reading an argument that the caller did not pass is undefined, so the mode is taken only
    // when the flags call for one.
    const mode_t mode = makesFile(flags) ? va_arg(args, mode_t) : 0;
    return openAt(dirfd, path, flags, mode);
}

void logWrite(int fd, const void* buffer, long written, long long offset) {
    // Takes the count the kernel returned, so a short write logs only the bytes that went. Pipes
    // and terminals have no offset, lseek() gives -1 for them, and they are left out.
    if (!g_logging || written <= 0 || offset < 0) return;
    Event e;
    e.kind = Event::Write;
    e.fd = fd;
    e.data.assign(static_cast<const char*>(buffer), size_t(written));
    e.offset = offset;
    log(std::move(e));
}

// Must be called before the write, which moves the offset. The extra system call is made only
// while logging.
long long currentOffset(int fd) { return g_logging ? kernel(SYS_lseek, fd, 0, SEEK_CUR) : 0; }

void logFd(Event::Kind kind, int fd, long result, long long offset = 0) {
    if (!g_logging || result < 0) return;
    Event e;
    e.kind = kind;
    e.fd = fd;
    e.offset = offset;
    log(std::move(e));
}

void logPaths(Event::Kind kind, long result, std::string path, std::string path2 = {}) {
    if (!g_logging || result < 0) return;
    Event e;
    e.kind = kind;
    e.path = std::move(path);
    e.path2 = std::move(path2);
    log(std::move(e));
}

int renameAt(int olddirfd, const char* oldpath, int newdirfd, const char* newpath, unsigned flags) {
    call();
    const long r = kernel(SYS_renameat2, olddirfd, long(oldpath), newdirfd, long(newpath), long(flags));
    // absolute() only joins text and does not look the file up, so it still works for the old name
    // after the rename.
    if (g_logging) logPaths(Event::Rename, r, absolute(olddirfd, oldpath), absolute(newdirfd, newpath));
    return int(r);
}

}  // namespace

namespace velmora::testing::tap {

void setPieces(std::size_t bytes, unsigned pauseMicroseconds) {
    g_piece = bytes;
    g_pauseMicroseconds = pauseMicroseconds;
}

// Starts both counts afresh. A run armed with 0 gives the number of calls through disarm(), which
// is the range of killAt values that can strike in an equal run.
void arm(long killAt) {
    g_calls = 0;
    g_bytes = 0;
    g_killAt = killAt;
    g_armed = true;
}

// The byte count is kept as well, and bytesWritten() can be read until the next arm().
long disarm() {
    g_armed = false;
    return g_calls;
}

long bytesWritten() { return g_bytes; }

void startLog() {
    if (!g_log) g_log = new std::vector<Event>;
    g_log->clear();
    g_logging = true;
}

std::vector<Event> stopLog() {
    g_logging = false;
    std::vector<Event> events;
    // The swap hands the events over without copying them and leaves the log empty.
    if (g_log) events.swap(*g_log);
    return events;
}

// The text travels in the path field; the folder model passes marks over.
void mark(const std::string& text) {
    if (!g_logging) return;
    Event e;
    e.kind = Event::Mark;
    e.path = text;
    log(std::move(e));
}

// Goes past the wrappers, so these bytes are not counted, cut into pieces or logged, and cannot
// set off the kill.
bool rawWriteAll(int fd, const void* data, std::size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const long n = kernel(SYS_write, fd, long(p), long(size));
        if (n < 0 && errno == EINTR) continue;
        // A write that takes nothing is a failure too; going on would loop without end.
        if (n <= 0) return false;
        p += n;
        size -= std::size_t(n);
    }
    return true;
}

}  // namespace velmora::testing::tap

// The C library's entry points, as the Qt library and the program call them.
extern "C" {

ssize_t write(int fd, const void* buffer, size_t count) {
    // Descriptors 0 to 2, the standard streams, are not cut. With pieces of 4096, a write of 10000
    // bytes becomes three counted calls of 4096, 4096 and 1808 if the caller sends the rest each
    // time; the last fits and has no pause after it.
    const bool whole = g_piece == 0 || count <= g_piece || fd <= 2;
    // One piece per call: a short count goes back, and the caller writes the rest.
    call();
    const long long offset = currentOffset(fd);
    const long n = kernel(SYS_write, fd, long(buffer), long(whole ? count : g_piece));
    if (g_armed && n > 0) g_bytes += n;
    logWrite(fd, buffer, n, offset);
    if (!whole) pauseAfterPiece();
    return n;
}

// Not cut into pieces. The offset comes from the caller and the descriptor's own position plays no
// part, so currentOffset() is not asked.
ssize_t pwrite(int fd, const void* buffer, size_t count, off_t offset) {
    call();
    const long n = kernel(SYS_pwrite64, fd, long(buffer), long(count), long(offset));
    if (g_armed && n > 0) g_bytes += n;
    logWrite(fd, buffer, n, offset);
    return n;
}

ssize_t pwrite64(int fd, const void* buffer, size_t count, off64_t offset) {
    // Passed on to the wrapper above, which counts and logs it once; a call() here would count it
    // twice.
    return pwrite(fd, buffer, count, off_t(offset));
}

int open(const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const int fd = openFile(AT_FDCWD, path, flags, args);
    va_end(args);
    return fd;
}

int open64(const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    // O_LARGEFILE is what sets open64() apart from open(), and the raw call needs it spelled out.
    const int fd = openFile(AT_FDCWD, path, flags | O_LARGEFILE, args);
    va_end(args);
    return fd;
}

int openat(int dirfd, const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const int fd = openFile(dirfd, path, flags, args);
    va_end(args);
    return fd;
}

int openat64(int dirfd, const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const int fd = openFile(dirfd, path, flags | O_LARGEFILE, args);
    va_end(args);
    return fd;
}

int creat(const char* path, mode_t mode) { return openAt(AT_FDCWD, path, O_CREAT | O_WRONLY | O_TRUNC, mode); }

int creat64(const char* path, mode_t mode) {
    return openAt(AT_FDCWD, path, O_CREAT | O_WRONLY | O_TRUNC | O_LARGEFILE, mode);
}

int close(int fd) {
    call();
    // Logged so that the replay forgets the number before the kernel gives it to another file.
    const long r = kernel(SYS_close, fd);
    logFd(Event::Close, fd, r);
    return int(r);
}

int fsync(int fd) {
    call();
    const long r = kernel(SYS_fsync, fd);
    // A failed sync is not logged, so the replay does not take the data as being on the disk.
    logFd(Event::Sync, fd, r);
    return int(r);
}

int fdatasync(int fd) {
    call();
    const long r = kernel(SYS_fdatasync, fd);
    // Logged as the same event as fsync(), so the replay treats both alike.
    logFd(Event::Sync, fd, r);
    return int(r);
}

int ftruncate(int fd, off_t length) {
    call();
    const long r = kernel(SYS_ftruncate, fd, long(length));
    // The new length travels in the offset field.
    logFd(Event::Truncate, fd, r, length);
    return int(r);
}

int ftruncate64(int fd, off64_t length) { return ftruncate(fd, off_t(length)); }

int linkat(int olddirfd, const char* oldpath, int newdirfd, const char* newpath, int flags) {
    call();
    const long r = kernel(SYS_linkat, olddirfd, long(oldpath), newdirfd, long(newpath), flags);
    if (g_logging && r >= 0) {
        Event e;
        e.kind = Event::Link;
        e.path = absolute(newdirfd, newpath);
        const std::string proc = "/proc/self/fd/";
        // A file can be named in three ways: an empty path with AT_EMPTY_PATH means olddirfd
        // itself, "/proc/self/fd/7" means descriptor 7, and anything else is an ordinary path. The
        // first two reach a file that has no name yet.
        if ((flags & AT_EMPTY_PATH) && oldpath && oldpath[0] == '\0')
            e.linkedFd = olddirfd;
        else if (oldpath && std::strncmp(oldpath, proc.c_str(), proc.size()) == 0)
            e.linkedFd = std::atoi(oldpath + proc.size());
        else
            e.linkedPath = absolute(olddirfd, oldpath);
        log(std::move(e));
    }
    return int(r);
}

int link(const char* oldpath, const char* newpath) { return linkat(AT_FDCWD, oldpath, AT_FDCWD, newpath, 0); }

int rename(const char* oldpath, const char* newpath) { return renameAt(AT_FDCWD, oldpath, AT_FDCWD, newpath, 0); }

int renameat(int olddirfd, const char* oldpath, int newdirfd, const char* newpath) {
    return renameAt(olddirfd, oldpath, newdirfd, newpath, 0);
}

int renameat2(int olddirfd, const char* oldpath, int newdirfd, const char* newpath, unsigned int flags) {
    return renameAt(olddirfd, oldpath, newdirfd, newpath, flags);
}

int unlinkat(int dirfd, const char* path, int flags) {
    call();
    const long r = kernel(SYS_unlinkat, dirfd, long(path), flags);
    // With AT_REMOVEDIR the call removes a folder; it is counted but not logged, as Unlink events
    // stand for files.
    if (!(flags & AT_REMOVEDIR)) logPaths(Event::Unlink, r, absolute(dirfd, path));
    return int(r);
}

int unlink(const char* path) { return unlinkat(AT_FDCWD, path, 0); }

int mkdir(const char* path, mode_t mode) {
    call();
    const long r = kernel(SYS_mkdirat, AT_FDCWD, long(path), mode);
    logPaths(Event::Mkdir, r, absolute(AT_FDCWD, path));
    return int(r);
}

}  // extern "C"
