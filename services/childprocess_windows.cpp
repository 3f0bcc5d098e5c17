// Work in a child process on Windows: the program started again with the
// task's switch, suspended, placed in a job object (a ceiling on its memory,
// ended when the job's last handle closes: when the program ends or is
// killed, so is the child), then let run. The input and the result share one
// section of memory, handed down as an inherited handle.
#include "services/childprocess.h"

#include <windows.h>

#include <psapi.h>
#include <shellapi.h>

#include <QString>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>

namespace velmora {

namespace {

// Memory a freshly started program takes before its task (Qt's libraries,
// the C++ run-time) beside the task's own ceiling.
constexpr qint64 kStartedProgram = qint64(160) * 1024 * 1024;

// Where the section holds the input's size, after the result's size.
constexpr qsizetype kInputSizeAt = 8;

std::wstring thisProgram() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
        if (n == 0) return {};
        if (n < path.size()) {
            path.resize(n);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

// In the child: a crash or an abort ends it at once, with no report window.
LONG WINAPI endOnCrash(EXCEPTION_POINTERS*) {
    TerminateProcess(GetCurrentProcess(), 3);
    return EXCEPTION_EXECUTE_HANDLER;
}
void endOnAbort(int) { TerminateProcess(GetCurrentProcess(), 3); }

[[noreturn]] void runAsChild(const ChildTask& task, HANDLE section, qsizetype capacity) {
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    SetUnhandledExceptionFilter(endOnCrash);
    std::signal(SIGABRT, endOnAbort);
    auto* memory = static_cast<uchar*>(MapViewOfFile(section, FILE_MAP_ALL_ACCESS, 0, 0, 0));
    if (!memory) ExitProcess(1);
    qint64 inputSize = 0;
    std::memcpy(&inputSize, memory + kInputSizeAt, sizeof inputSize);
    const QByteArray input = QByteArray::fromRawData(
        reinterpret_cast<const char*>(memory + ChildResult::kHeader + capacity), qsizetype(inputSize));
    qsizetype written = -1;
    try {
        written = task.work()(input, memory + ChildResult::kHeader, capacity);
    } catch (...) {
        written = -1;
    }
    if (written < 0 || written > capacity) ExitProcess(1);
    const qint64 size = written;
    std::memcpy(memory, &size, sizeof size);
    FlushViewOfFile(memory, sizeof size);
    UnmapViewOfFile(memory);
    ExitProcess(0);
}

class Handle {
public:
    explicit Handle(HANDLE h = nullptr) : h_(h) {}
    ~Handle() {
        if (h_ && h_ != INVALID_HANDLE_VALUE) CloseHandle(h_);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE get() const { return h_; }
    HANDLE* put() { return &h_; }

private:
    HANDLE h_;
};

}  // namespace

ChildTask::ChildTask(const char* name, ChildTaskWork work) : name_(name), work_(work) {
    // Started as this task's child: "--velmora-hija NAME SECTION CAPACITY".
    int count = 0;
    LPWSTR* args = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!args) return;
    const bool mine = count == 5 && QString::fromWCharArray(args[1]) == QLatin1String(kChildSwitch) &&
                      QString::fromWCharArray(args[2]) == QLatin1String(name);
    if (!mine) {
        LocalFree(args);
        return;
    }
    bool sectionOk = false, capacityOk = false;
    const quint64 section = QString::fromWCharArray(args[3]).toULongLong(&sectionOk);
    const qint64 capacity = QString::fromWCharArray(args[4]).toLongLong(&capacityOk);
    LocalFree(args);
    if (!sectionOk || !capacityOk || capacity < 0) ExitProcess(1);
    runAsChild(*this, reinterpret_cast<HANDLE>(quintptr(section)), qsizetype(capacity));
}

ChildResult::ChildResult(ChildResult&& other) noexcept
    : memory_(other.memory_), mapped_(other.mapped_), size_(other.size_) {
    other.memory_ = nullptr;
    other.mapped_ = 0;
    other.size_ = 0;
}

ChildResult::~ChildResult() {
    if (memory_) UnmapViewOfFile(memory_);
}

std::optional<ChildResult> runTaskInChild(const ChildTask& task, const QByteArray& input, qsizetype capacity,
                                          const ChildLimits& limits) {
    if (capacity < 0) return std::nullopt;
    const quint64 mapped = quint64(ChildResult::kHeader) + quint64(capacity) + quint64(input.size());
    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    Handle section(CreateFileMappingW(INVALID_HANDLE_VALUE, &inherited, PAGE_READWRITE, DWORD(mapped >> 32),
                                      DWORD(mapped & 0xFFFFFFFFu), nullptr));
    if (!section.get()) return std::nullopt;
    auto* memory = static_cast<uchar*>(MapViewOfFile(section.get(), FILE_MAP_ALL_ACCESS, 0, 0, 0));
    if (!memory) return std::nullopt;
    bool keep = false;
    struct Unmap {
        uchar* memory;
        bool* keep;
        ~Unmap() {
            if (!*keep) UnmapViewOfFile(memory);
        }
    } unmap{memory, &keep};
    const qint64 none = -1, inputSize = input.size();
    std::memcpy(memory, &none, sizeof none);
    std::memcpy(memory + kInputSizeAt, &inputSize, sizeof inputSize);
    if (!input.isEmpty()) std::memcpy(memory + ChildResult::kHeader + capacity, input.constData(), size_t(input.size()));

    Handle job(CreateJobObjectW(nullptr, nullptr));
    if (!job.get()) return std::nullopt;
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION ceiling{};
    ceiling.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_PROCESS_MEMORY |
                                               JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE |
                                               JOB_OBJECT_LIMIT_DIE_ON_UNHANDLED_EXCEPTION;
    ceiling.ProcessMemoryLimit = SIZE_T(limits.memory + kStartedProgram);
    if (!SetInformationJobObject(job.get(), JobObjectExtendedLimitInformation, &ceiling, sizeof ceiling))
        return std::nullopt;

    const std::wstring program = thisProgram();
    if (program.empty()) return std::nullopt;
    std::wstring line = L"\"" + program + L"\" " + QString::fromLatin1(kChildSwitch).toStdWString() + L" " +
                        QString::fromLatin1(task.name()).toStdWString() + L" " +
                        std::to_wstring(quintptr(section.get())) + L" " + std::to_wstring(qint64(capacity));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE, CREATE_SUSPENDED | CREATE_NO_WINDOW,
                        nullptr, nullptr, &startup, &started))
        return std::nullopt;
    Handle process(started.hProcess), thread(started.hThread);
    if (!AssignProcessToJobObject(job.get(), process.get())) {
        TerminateProcess(process.get(), 1);
        return std::nullopt;
    }
    ResumeThread(thread.get());
    // The job's ceiling ends a child that takes too much memory; the child is
    // also watched meanwhile, for systems that do not hold a job to its
    // ceiling (Wine does not).
    const SIZE_T ceilingBytes = ceiling.ProcessMemoryLimit;
    const ULONGLONG deadline = GetTickCount64() + ULONGLONG(std::max<qint64>(0, limits.time.count()));
    DWORD waited = WAIT_TIMEOUT;
    for (;;) {
        const ULONGLONG now = GetTickCount64();
        if (now >= deadline) break;
        waited = WaitForSingleObject(process.get(), DWORD(std::min<ULONGLONG>(deadline - now, 20)));
        if (waited != WAIT_TIMEOUT) break;
        PROCESS_MEMORY_COUNTERS_EX used{};
        if (GetProcessMemoryInfo(process.get(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&used), sizeof used) &&
            std::max(used.PrivateUsage, used.PagefileUsage) > ceilingBytes) {
            waited = WAIT_TIMEOUT;
            break;
        }
    }
    if (waited != WAIT_OBJECT_0) {
        TerminateProcess(process.get(), 1);
        WaitForSingleObject(process.get(), INFINITE);
        return std::nullopt;
    }
    DWORD code = 1;
    if (!GetExitCodeProcess(process.get(), &code) || code != 0) return std::nullopt;
    qint64 size = -1;
    std::memcpy(&size, memory, sizeof size);
    if (size < 0 || size > capacity) return std::nullopt;
    keep = true;
    return ChildResult(memory, qsizetype(mapped), qsizetype(size));
}

}  // namespace velmora
