#pragma once
// Cases about what only the POSIX systems have (permission bits, mounts,
// FIFOs, symbolic links made by any user, fork, libcups) are compiled there
// alone; on Windows each is skipped with its reason, so that a run names them.
#include <QTest>

#ifdef Q_OS_WIN
#define VELMORA_POSIX_ONLY_CASE(name, reason) \
    void name() { QSKIP(reason); }
#endif

// A case that reads its result back with a tool of Linux (poppler's
// pdftotext and pdfinfo, Python, unzip): Windows has none of them, so the
// case is skipped there.
#ifdef Q_OS_WIN
#define VELMORA_NEEDS_LINUX_TOOLS() QSKIP("reads its result with a tool of Linux (poppler, Python or unzip)")
#else
#define VELMORA_NEEDS_LINUX_TOOLS() \
    do {                            \
    } while (0)
#endif

// A case that makes its HEIC photos with libheif's encoder: the Windows
// build's libheif decodes only (HEIC photos on Windows are shown in the
// Windows day of tools/test-windows, from a photo made on Debian).
#ifdef Q_OS_WIN
#define VELMORA_NEEDS_HEIC_ENCODER() QSKIP("makes HEIC photos, and the Windows build's libheif has no encoder")
#else
#define VELMORA_NEEDS_HEIC_ENCODER() \
    do {                             \
    } while (0)
#endif
