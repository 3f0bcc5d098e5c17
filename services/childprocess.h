#pragma once
// Work that a library does on bytes from outside, when a damaged or hostile
// file can make that library crash, abort on one of its own checks, claim
// gigabytes or never end: the work runs in a child process (a fork of the
// program, which sees the program's memory as it was), so that only the child
// ends, and the program is told that nothing came of it. The child writes
// its result into memory shared with the program; it gets a ceiling on the
// memory it may add and a time after which it is ended.
//
// The work runs in a copy of the program that has only the calling thread: it
// may compute and allocate, but must not use locks or objects that other
// threads of the program use (Qt's thread pool and event loop, a library
// loaded meanwhile). Libraries it calls are loaded by the program before.
#include <QByteArray>
#include <QtGlobal>
#include <chrono>
#include <functional>
#include <optional>

namespace velmora {

struct ChildLimits {
    // Bytes of memory (address space) the child may take beyond what the
    // program holds when it starts it.
    qint64 memory = qint64(2) * 1024 * 1024 * 1024;
    // Time after which the child is ended, its result discarded.
    std::chrono::milliseconds time{10000};
};

// The result a child left in the shared memory; unmapped when destroyed.
class ChildResult {
public:
    ChildResult(uchar* memory, qsizetype mapped, qsizetype size) : memory_(memory), mapped_(mapped), size_(size) {}
    ChildResult(ChildResult&& other) noexcept;
    ChildResult& operator=(ChildResult&&) = delete;
    ChildResult(const ChildResult&) = delete;
    ChildResult& operator=(const ChildResult&) = delete;
    ~ChildResult();

    const uchar* data() const { return memory_ + kHeader; }
    qsizetype size() const { return size_; }

    // Bytes at the start of the shared memory where the child notes its result's size.
    static constexpr qsizetype kHeader = 16;

private:
    uchar* memory_ = nullptr;
    qsizetype mapped_ = 0;
    qsizetype size_ = 0;
};

// What the child does: writes at most capacity bytes at buffer and gives how
// many it wrote, or a negative number when nothing came of the work.
using ChildWork = std::function<qsizetype(uchar* buffer, qsizetype capacity)>;

#ifndef Q_OS_WIN
// Runs the work in a child process and gives its result once the child has
// ended normally within the limits; nothing when it gave no result, crashed,
// aborted, ran out of its memory or time (it is then ended), or the child
// could not be made. Waits for the child: the caller's thread is held meanwhile.
std::optional<ChildResult> runInChild(qsizetype capacity, const ChildLimits& limits, const ChildWork& work);
#endif

// Work known by a name, which a child can run on bytes handed to it: on
// Windows, where a process cannot be copied, the child is the program started
// again with a switch that names the task (kept out of the user's way: it is
// no option of the program), in a job object with the memory ceiling that
// ends it with the program; the bytes and the result travel through shared
// memory. Elsewhere the child is a fork, as for runInChild. A task is a
// static object of the file that defines the work:
//
//     qsizetype measure(const QByteArray& input, uchar* buffer, qsizetype capacity);
//     const ChildTask kMeasure("medir", measure);
//     runTaskInChild(kMeasure, bytes, 16, limits);
//
// In a program started as that task's child the object's constructor runs the
// task at once and ends the process: nothing else of the program starts.
using ChildTaskWork = qsizetype (*)(const QByteArray& input, uchar* buffer, qsizetype capacity);
class ChildTask {
public:
    ChildTask(const char* name, ChildTaskWork work);
    const char* name() const { return name_; }
    ChildTaskWork work() const { return work_; }

private:
    const char* name_;
    ChildTaskWork work_;
};

// The command-line switch that starts the program as a child.
inline constexpr char kChildSwitch[] = "--velmora-hija";

// Runs the task on the input in a child, with the same results as runInChild.
std::optional<ChildResult> runTaskInChild(const ChildTask& task, const QByteArray& input, qsizetype capacity,
                                          const ChildLimits& limits);

}  // namespace velmora
