#pragma once
// Stands between the program and the C library's file calls (write, open,
// close, fsync, fdatasync, ftruncate, linkat, rename, renameat2, unlink) in the
// crash test executable, to end the process with SIGKILL just before the Nth
// call of a write. Writes can be split into small pieces, each piece a call of
// its own, as the kernel may split a write when a process dies in it; pieces
// can also be slowed down, so that a kill at a random moment often lands
// inside a write. Disarmed, every call goes straight to the kernel.
#include <cstddef>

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

}  // namespace velmora::testing::tap
