/*
 * Switches a memory between a process-local buffer and a shared file mapping, with bytes_ pointing
 * at whichever is in use.
 */
#include "platform/hw/battery_memory.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace tavro::hw {

BatteryMemory::BatteryMemory(std::size_t size, std::uint8_t fill)
    : size_(size), fill_(fill), local_(size, fill), bytes_(local_.data()) {}

BatteryMemory::~BatteryMemory() { unmap(); }

void BatteryMemory::unmap() {
    if (mapping_ != nullptr) munmap(mapping_, size_);
    mapping_ = nullptr;
    bytes_ = local_.data();
}

bool BatteryMemory::keep_in(const std::filesystem::path& file) {
    const int fd = open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    struct stat st {};
    // A file of another size is not this memory's: it starts again filled.
    const bool fresh = fstat(fd, &st) != 0 || static_cast<std::size_t>(st.st_size) != size_;
    // The file must span size_ bytes, since touching mapped pages beyond its end raises SIGBUS.
    if (fresh && ftruncate(fd, static_cast<off_t>(size_)) != 0) {
        close(fd);
        return false;
    }
    void* m = mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    // The mapping outlives its descriptor.
    close(fd);
    if (m == MAP_FAILED) return false;
    // The old mapping goes only once the new one exists, so a failed call leaves the current bytes
    // in use.
    unmap();
    mapping_ = m;
    bytes_ = static_cast<std::uint8_t*>(m);
    if (fresh) std::memset(bytes_, fill_, size_);
    return true;
}

}  // namespace tavro::hw
