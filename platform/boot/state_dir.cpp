#include "platform/boot/state_dir.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>

#include "platform/boot/controller.h"
#include "platform/win32/durable_write.h"

namespace tavro::platform {
namespace {

namespace fs = std::filesystem;

constexpr const char* kLockFile = "state.lock";
constexpr const char* kKindFile = "platform";
constexpr const char* kRegistryFile = "registry.txt";
constexpr const char* kFolders[] = {"files", "shared"};

[[noreturn]] void refuse(const fs::path& state_dir, const std::string& why) {
    throw StateError("state directory " + state_dir.string() + ": " + why);
}

void make_directory(const fs::path& state_dir, const fs::path& dir) {
    std::error_code ec;
    if (fs::exists(dir, ec) && !fs::is_directory(dir, ec)) {
        refuse(state_dir, dir.string() + " is not a directory (remove it)");
    }
    fs::create_directories(dir, ec);
    if (ec) refuse(state_dir, "cannot create " + dir.string() + ": " + ec.message());
}

// A probe file proves the directory writable for this process, whatever its
// mode bits say (a read-only mount, another owner).
void check_writable(const fs::path& state_dir, const fs::path& dir) {
    const fs::path probe = dir / (".write-probe." + std::to_string(::getpid()));
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        refuse(state_dir, "cannot write in " + dir.string() + ": " + std::strerror(errno) +
                              "; its changes would be lost (name a writable one with TAVRO_STATE)");
    }
    ::close(fd);
    ::unlink(probe.c_str());
}

constexpr hw::PlatformKind kKinds[] = {hw::PlatformKind::BranoXpe, hw::PlatformKind::BranoCe6, hw::PlatformKind::Selvo};

std::string kind_names() {
    std::string out;
    for (auto kind : kKinds) out += (out.empty() ? "" : ", ") + std::string(hw::to_string(kind));
    return out;
}

bool is_kind_name(std::string_view name) {
    for (auto kind : kKinds)
        if (hw::to_string(kind) == name) return true;
    return false;
}

}  // namespace

StateLock::StateLock(const fs::path& state_dir)
    : fd_(::open((state_dir / kLockFile).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644)) {
    if (fd_ < 0 || ::flock(fd_, LOCK_EX) != 0) {
        const std::string why = std::strerror(errno);
        if (fd_ >= 0) ::close(fd_);
        refuse(state_dir, "cannot lock " + (state_dir / kLockFile).string() + ": " + why);
    }
}

StateLock::~StateLock() { ::close(fd_); }

void prepare_state_dir(const fs::path& state_dir) {
    make_directory(state_dir, state_dir);
    for (const char* folder : kFolders) make_directory(state_dir, state_dir / folder);
    check_writable(state_dir, state_dir);
    for (const char* folder : kFolders) check_writable(state_dir, state_dir / folder);
}

bool claim_state_dir(const fs::path& state_dir, hw::PlatformKind kind) {
    const fs::path file = state_dir / kKindFile;
    const std::string name(hw::to_string(kind));
    std::error_code ec;
    const bool has_registry = fs::exists(state_dir / kRegistryFile, ec);
    const auto type = fs::status(file, ec).type();
    if (type == fs::file_type::not_found) {
        if (has_registry) {
            refuse(state_dir, "it holds a registry but no file " + file.string() +
                                  " naming its platform kind; write the kind (" + kind_names() +
                                  ") into it, or remove the directory");
        }
        std::string error;
        if (!replace_durably(file, file.string() + ".tmp", name + "\n", error)) refuse(state_dir, error);
        return true;
    }
    std::ifstream in(file);
    std::string installed;
    if (type != fs::file_type::regular || !(in >> installed) || !is_kind_name(installed)) {
        refuse(state_dir, "its file " + file.string() + " names no platform kind (" + kind_names() +
                              "); repair it, or remove the directory");
    }
    if (installed != name) {
        throw StateError("state directory " + state_dir.string() + " holds a " + installed + " controller, not a " +
                         name + " one; name another with TAVRO_STATE");
    }
    return !has_registry;
}

}  // namespace tavro::platform
