#include "tests/crash/syscalltap.h"

#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <ctime>
#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

bool g_armed = false;
long g_calls = 0;
long g_bytes = 0;
long g_killAt = 0;
std::size_t g_piece = 0;
unsigned g_pauseMicroseconds = 0;

// syscall() maps errors to -1 and errno, as the C library's calls do.
long kernel(long number, long a = 0, long b = 0, long c = 0, long d = 0, long e = 0) {
    return ::syscall(number, a, b, c, d, e);
}

// Counts one call of a write; dies when its number has come.
void call() {
    if (!g_armed) return;
    ++g_calls;
    if (g_killAt > 0 && g_calls >= g_killAt) {
        kernel(SYS_kill, long(kernel(SYS_getpid)), SIGKILL);
        for (;;) pause();
    }
}

void pauseAfterPiece() {
    if (g_pauseMicroseconds == 0) return;
    timespec t{0, long(g_pauseMicroseconds) * 1000};
    kernel(SYS_nanosleep, long(&t), 0);
}

// open() and open64(): the mode follows the flags only when a file may be made.
int openFile(const char* path, int flags, va_list args) {
    const mode_t mode = (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? va_arg(args, mode_t) : 0;
    call();
    return int(kernel(SYS_openat, AT_FDCWD, long(path), flags, mode));
}

}  // namespace

namespace velmora::testing::tap {

void setPieces(std::size_t bytes, unsigned pauseMicroseconds) {
    g_piece = bytes;
    g_pauseMicroseconds = pauseMicroseconds;
}

void arm(long killAt) {
    g_calls = 0;
    g_bytes = 0;
    g_killAt = killAt;
    g_armed = true;
}

long disarm() {
    g_armed = false;
    return g_calls;
}

long bytesWritten() { return g_bytes; }

bool rawWriteAll(int fd, const void* data, std::size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const long n = kernel(SYS_write, fd, long(p), long(size));
        if (n < 0 && errno == EINTR) continue;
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
    if (g_piece == 0 || count <= g_piece || fd <= 2) {
        call();
        const long n = kernel(SYS_write, fd, long(buffer), long(count));
        if (g_armed && n > 0) g_bytes += n;
        return n;
    }
    // One piece per call: a short count goes back, and the caller writes the rest.
    call();
    const long n = kernel(SYS_write, fd, long(buffer), long(g_piece));
    if (g_armed && n > 0) g_bytes += n;
    pauseAfterPiece();
    return n;
}

int open(const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const int fd = openFile(path, flags, args);
    va_end(args);
    return fd;
}

int open64(const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const int fd = openFile(path, flags | O_LARGEFILE, args);
    va_end(args);
    return fd;
}

int close(int fd) {
    call();
    return int(kernel(SYS_close, fd));
}

int fsync(int fd) {
    call();
    return int(kernel(SYS_fsync, fd));
}

int fdatasync(int fd) {
    call();
    return int(kernel(SYS_fdatasync, fd));
}

int ftruncate(int fd, off_t length) {
    call();
    return int(kernel(SYS_ftruncate, fd, long(length)));
}

int ftruncate64(int fd, off64_t length) {
    call();
    return int(kernel(SYS_ftruncate, fd, long(length)));
}

int linkat(int olddirfd, const char* oldpath, int newdirfd, const char* newpath, int flags) {
    call();
    return int(kernel(SYS_linkat, olddirfd, long(oldpath), newdirfd, long(newpath), flags));
}

int rename(const char* oldpath, const char* newpath) {
    call();
    return int(kernel(SYS_renameat2, AT_FDCWD, long(oldpath), AT_FDCWD, long(newpath), 0));
}

int renameat2(int olddirfd, const char* oldpath, int newdirfd, const char* newpath, unsigned int flags) {
    call();
    return int(kernel(SYS_renameat2, olddirfd, long(oldpath), newdirfd, long(newpath), long(flags)));
}

int unlink(const char* path) {
    call();
    return int(kernel(SYS_unlinkat, AT_FDCWD, long(path), 0));
}

}  // extern "C"
