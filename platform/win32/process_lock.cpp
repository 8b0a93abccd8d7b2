#include "platform/win32/process_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "platform/boot/controller.h"

namespace tavro::platform {
namespace {

// Letters, digits, '_', '-' and '.' stay; every other byte is %XX.
std::string file_name(const std::string& name) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const unsigned char c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                           c == '-' || c == '.';
        if (plain) {
            out += static_cast<char>(c);
            continue;
        }
        out += '%';
        out += kHex[c >> 4];
        out += kHex[c & 0xF];
    }
    return out + ".mutex";
}

}  // namespace

ProcessLock::ProcessLock(const std::string& name) : file_(controller().state_dir() / "shared" / file_name(name)) {}

ProcessLock::~ProcessLock() {
    if (fd_ >= 0 && pid_ == ::getpid()) ::close(fd_);
}

bool ProcessLock::try_lock() {
    if (pid_ != ::getpid()) {
        // A lock of the open file is shared with a forked child: the child
        // takes its own.
        fd_ = ::open(file_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        pid_ = ::getpid();
        held_ = false;
    }
    if (fd_ < 0 || held_) return true;
    held_ = ::flock(fd_, LOCK_EX | LOCK_NB) == 0;
    return held_;
}

void ProcessLock::unlock() {
    if (fd_ < 0 || !held_ || pid_ != ::getpid()) return;
    ::flock(fd_, LOCK_UN);
    held_ = false;
}

}  // namespace tavro::platform
