#pragma once
// Cases about what only the POSIX systems have (permission bits, mounts,
// FIFOs, symbolic links made by any user, fork, libcups) are compiled there
// alone; on Windows each is skipped with its reason, so that a run names them.
#include <QTest>

#ifdef Q_OS_WIN
#define VELMORA_POSIX_ONLY_CASE(name, reason) \
    void name() { QSKIP(reason); }
#endif
