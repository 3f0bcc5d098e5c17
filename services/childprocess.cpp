#include "services/childprocess.h"

// Children on Windows: childprocess_windows.cpp.
#ifndef Q_OS_WIN
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QScopeGuard>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace velmora {

ChildTask::ChildTask(const char* name, ChildTaskWork work) : name_(name), work_(work) {}

std::optional<ChildResult> runTaskInChild(const ChildTask& task, const QByteArray& input, qsizetype capacity,
                                          const ChildLimits& limits) {
    return runInChild(capacity, limits,
                      [&](uchar* buffer, qsizetype room) { return task.work()(input, buffer, room); });
}

namespace {

// The program's address space now, in bytes (what the child's ceiling is added to).
qint64 addressSpaceInUse() {
    const int fd = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    char text[128] = {};
    const ssize_t n = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (n <= 0) return -1;
    char* end = nullptr;
    const long long pages = std::strtoll(text, &end, 10);
    if (end == text || pages <= 0) return -1;
    return qint64(pages) * qint64(::sysconf(_SC_PAGESIZE));
}

void lowerLimit(int resource, rlim_t wanted) {
    struct rlimit limit {};
    if (::getrlimit(resource, &limit) != 0) return;
    if (limit.rlim_max != RLIM_INFINITY && limit.rlim_max < wanted) wanted = limit.rlim_max;
    limit.rlim_cur = wanted;
    limit.rlim_max = wanted;
    ::setrlimit(resource, &limit);
}

// In the child: it ends as the system ends a process on a crash, with none of
// the program's own handlers (a sanitizer's, a fuzzer's) writing reports of
// the program; it dies with the program; it leaves no core file.
[[noreturn]] void runChild(uchar* memory, qsizetype capacity, const ChildLimits& limits, qint64 inUse,
                           const ChildWork& work) {
    struct sigaction plain {};
    plain.sa_handler = SIG_DFL;
    sigemptyset(&plain.sa_mask);
    for (int signal = 1; signal < NSIG; ++signal)
        if (signal != SIGKILL && signal != SIGSTOP) ::sigaction(signal, &plain, nullptr);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);

    lowerLimit(RLIMIT_CORE, 0);
    if (inUse > 0) lowerLimit(RLIMIT_AS, rlim_t(inUse + limits.memory));

    qsizetype written = -1;
    try {
        written = work(memory + ChildResult::kHeader, capacity);
    } catch (...) {
        written = -1;
    }
    if (written < 0 || written > capacity) ::_exit(1);
    const qint64 size = written;
    std::memcpy(memory, &size, sizeof size);
    ::_exit(0);
}

// Waits until the child closes its end of the pipe (it has ended) or the time
// is up; true when it ended in time.
bool endedInTime(int fd, std::chrono::milliseconds time) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + time;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) return false;
        struct pollfd watch {fd, POLLIN, 0};
        const int ready = ::poll(&watch, 1, int(std::min<qint64>(left.count(), 1000 * 60)));
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) return false;
        if (ready == 0) continue;  // the deadline is checked above
        char byte = 0;
        const ssize_t n = ::read(fd, &byte, 1);
        if (n == 0) return true;  // every write end closed: the child is gone
        if (n < 0 && errno != EINTR && errno != EAGAIN) return false;
    }
}

}  // namespace

ChildResult::ChildResult(ChildResult&& other) noexcept
    : memory_(other.memory_), mapped_(other.mapped_), size_(other.size_) {
    other.memory_ = nullptr;
    other.mapped_ = 0;
    other.size_ = 0;
}

ChildResult::~ChildResult() {
    if (memory_) ::munmap(memory_, size_t(mapped_));
}

std::optional<ChildResult> runInChild(qsizetype capacity, const ChildLimits& limits, const ChildWork& work) {
    if (capacity < 0) return std::nullopt;
    const qsizetype mapped = capacity + ChildResult::kHeader;
    // Only the pages the child writes take memory.
    void* shared = ::mmap(nullptr, size_t(mapped), PROT_READ | PROT_WRITE,
                          MAP_SHARED | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (shared == MAP_FAILED) return std::nullopt;
    auto unmap = qScopeGuard([&] { ::munmap(shared, size_t(mapped)); });

    int ends[2] = {-1, -1};
    if (::pipe2(ends, O_CLOEXEC) != 0) return std::nullopt;
    const qint64 inUse = addressSpaceInUse();
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ends[0]);
        runChild(static_cast<uchar*>(shared), capacity, limits, inUse, work);
    }
    ::close(ends[1]);
    if (child < 0) {
        ::close(ends[0]);
        return std::nullopt;
    }
    const bool inTime = endedInTime(ends[0], limits.time);
    ::close(ends[0]);
    if (!inTime) ::kill(child, SIGKILL);
    int status = 0;
    pid_t waited = -1;
    do {
        waited = ::waitpid(child, &status, 0);
    } while (waited < 0 && errno == EINTR);
    if (!inTime || waited != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;

    qint64 size = -1;
    std::memcpy(&size, shared, sizeof size);
    if (size < 0 || size > capacity) return std::nullopt;
    unmap.dismiss();
    return ChildResult(static_cast<uchar*>(shared), mapped, qsizetype(size));
}

}  // namespace velmora
#endif
