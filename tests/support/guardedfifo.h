#pragma once
// A FIFO for tests of files that must never be waited on. Should the program
// open it the ordinary way and wait for a writer, a watchdog gives it one
// after some seconds and writes the bytes given into it (each time someone
// waits): the test then ends, and fails, instead of hanging.
#include <QtGlobal>
#ifndef Q_OS_WIN
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <QByteArray>
#include <QFile>
#include <QString>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace velmora::testing {

#ifdef Q_OS_WIN
// Windows keeps no FIFOs among its files (its pipes live apart, under
// \\.\pipe\): there the path names no file, which the program must leave out
// as it leaves out a FIFO, and nobody can wait on it.
class GuardedFifo {
public:
    GuardedFifo(const QString&, QByteArray) {}
    bool fired() { return false; }
};
#else
class GuardedFifo {
public:
    GuardedFifo(const QString& path, QByteArray bytes) : path_(QFile::encodeName(path)), bytes_(std::move(bytes)) {
        if (::mkfifo(path_.constData(), 0600) != 0) qFatal("cannot make the FIFO");
        watchdog_ = std::thread([this] { watch(); });
    }
    ~GuardedFifo() {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        wake_.notify_all();
        watchdog_.join();
    }
    GuardedFifo(const GuardedFifo&) = delete;
    GuardedFifo& operator=(const GuardedFifo&) = delete;
    // Whether someone was found waiting on the FIFO (and was given the bytes).
    bool fired() {
        std::lock_guard lock(mutex_);
        return fired_;
    }

private:
    void watch() {
        std::unique_lock lock(mutex_);
        if (wake_.wait_for(lock, std::chrono::seconds(5), [this] { return done_; })) return;
        while (!done_) {
            // Opens only while a reader holds the other end.
            const int fd = ::open(path_.constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {
                fired_ = true;
                (void)::write(fd, bytes_.constData(), size_t(bytes_.size()));
                ::close(fd);
            }
            wake_.wait_for(lock, std::chrono::milliseconds(50));
        }
    }

    QByteArray path_;
    QByteArray bytes_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool done_ = false;
    bool fired_ = false;
    std::thread watchdog_;
};
#endif

}  // namespace velmora::testing
