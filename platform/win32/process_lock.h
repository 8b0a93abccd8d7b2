#pragma once
// A lock held by one process of a state directory at a time: a lock file in
// the directory's "shared" folder. Named mutexes take it besides their
// ownership within the process, so that they exclude the other processes on
// the controller too. The system releases it when its process ends.
#include <sys/types.h>

#include <filesystem>
#include <string>

namespace tavro::platform {

class ProcessLock {
public:
    // The lock of `name` (any text; the file name escapes it) on the current
    // controller's state directory.
    explicit ProcessLock(const std::string& name);
    ~ProcessLock();
    ProcessLock(const ProcessLock&) = delete;
    ProcessLock& operator=(const ProcessLock&) = delete;

    // Takes the lock when no other process holds it; never waits. True also
    // when this process holds it already, and when the file cannot be used
    // (the lock then excludes nothing but the process's own threads).
    bool try_lock();
    void unlock();

private:
    std::filesystem::path file_;
    int fd_ = -1;
    pid_t pid_ = 0;  // the process that opened fd_: a forked child opens its own
    bool held_ = false;
};

}  // namespace tavro::platform
