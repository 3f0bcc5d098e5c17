#pragma once
// Stands between the program and the C library's file calls (open, creat,
// write, pwrite, close, fsync, fdatasync, ftruncate, link, linkat, rename,
// renameat, renameat2, unlink, unlinkat, mkdir) in the crash test executable,
// to end the process with SIGKILL just before the Nth call of a write, and to
// log the calls with their paths and data (for the power-cut replay). Writes can be split into small pieces, each piece a call of
// its own, as the kernel may split a write when a process dies in it; pieces
// can also be slowed down, so that a kill at a random moment often lands
// inside a write. Disarmed, every call goes straight to the kernel.
#include <cstddef>
#include <string>
#include <vector>

namespace velmora::testing::tap {

// Bytes per piece of a write (0: whole writes) and a pause after each piece.
void setPieces(std::size_t bytes, unsigned pauseMicroseconds);

// Starts counting calls; the process kills itself just before call number
// killAt (1-based). killAt 0 only counts.
void arm(long killAt);
// Stops counting; returns the calls counted since arm().
long disarm();
// Bytes handed to write() between the last arm() and disarm().
long bytesWritten();

// Writes to a descriptor without counting or splitting (progress lines).
bool rawWriteAll(int fd, const void* data, std::size_t size);

// One file-system call as the kernel took it, for replaying what a power cut
// may keep of a run. Only calls that succeeded are logged.
struct Event {
    enum Kind { Open, Write, Truncate, Sync, Rename, Link, Unlink, Close, Mkdir, Mark };
    Kind kind = Mark;
    int fd = -1;             // Open (the new descriptor), Write, Truncate, Sync, Close
    std::string path;        // Open, Rename (from), Link (to), Unlink, Mkdir; Mark: its text
    std::string path2;       // Rename (to)
    std::string data;        // Write: the bytes written
    long long offset = 0;    // Write: where; Truncate: the new length
    bool created = false;    // Open: the call made the file
    bool truncated = false;  // Open: O_TRUNC on a file that was there
    bool anonymous = false;  // Open: O_TMPFILE, a file without a name in the folder `path`
    int linkedFd = -1;       // Link: the descriptor whose file gets the name, when linked by descriptor
    std::string linkedPath;  // Link: the name it already has, when linked by name
};

// Starts logging every file-system call (and stops counting nothing: kills
// still apply when armed). stopLog returns the calls logged since.
void startLog();
std::vector<Event> stopLog();
// A mark in the log, such as "the action reported done".
void mark(const std::string& text);

}  // namespace velmora::testing::tap
