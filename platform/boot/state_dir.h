#pragma once
// The state directory of a controller: its folders, the platform kind it was
// installed for, and the lock under which a boot checks that kind and
// installs.
#include <filesystem>

#include "platform/hw/rig.h"

namespace tavro::platform {

// Held while a boot checks the directory's kind and installs, so that two
// first boots (of one kind or of two) cannot both install.
class StateLock {
public:
    explicit StateLock(const std::filesystem::path& state_dir);
    ~StateLock();
    StateLock(const StateLock&) = delete;
    StateLock& operator=(const StateLock&) = delete;

private:
    int fd_;
};

// Creates the directory and its folders `files` and `shared`, and checks that
// each is a directory this process can write; throws StateError naming the
// cause otherwise.
void prepare_state_dir(const std::filesystem::path& state_dir);

// Under the lock: true when this boot installs. The kind is written (to the
// disk) before anything else of an installation, and a directory whose kind
// is missing, unreadable or another one is refused with StateError.
bool claim_state_dir(const std::filesystem::path& state_dir, hw::PlatformKind kind);

}  // namespace tavro::platform
