#pragma once
// A seam through which tests make file operations fail as a full disk, an I/O
// error or a read-only file would. Nothing is installed in the program.
#include <QString>

namespace velmora {

class FaultInjector {
public:
    virtual ~FaultInjector() = default;
    enum class Op { OpenRead, OpenWrite, OpenAppend, Write, Commit, CreateFolder };
    // Whether the operation on the file (its name, e.g. "Perros.dat") fails.
    virtual bool fails(Op op, const QString& fileName) = 0;
    // For Op::Write: how many of the requested bytes are written before the
    // write fails; the full size means the write succeeds.
    virtual qint64 writable(const QString& fileName, qint64 requested) {
        (void)fileName;
        return requested;
    }
};

// Installs an injector for the lifetime of this object.
class ScopedFaultInjector {
public:
    explicit ScopedFaultInjector(FaultInjector* injector);
    ~ScopedFaultInjector();
    ScopedFaultInjector(const ScopedFaultInjector&) = delete;
    ScopedFaultInjector& operator=(const ScopedFaultInjector&) = delete;

private:
    FaultInjector* previous_;
};

FaultInjector* currentFaultInjector();

// Called with the call's name ("CreateFileW", "WriteFile", "FlushFileBuffers",
// "MoveFileExW", ...) before each file call that the durable writes make
// through Windows' own functions (store/durablefile_windows.cpp), so that a
// test can end the process there, as a crash would. Nothing is installed in
// the program; elsewhere the tests take the C library's calls themselves.
using FileCallTap = void (*)(const char* call);
void setFileCallTap(FileCallTap tap);
void tapFileCall(const char* call);

}  // namespace velmora
