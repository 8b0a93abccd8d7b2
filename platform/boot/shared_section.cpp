// Shared data sections: a file per section in the state directory's
// "shared" folder, mapped shared into every process that asks for it.
#include "platform/boot/shared_section.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <mutex>
#include <string>

#include "platform/boot/controller.h"

namespace {

struct Section {
    void* address;
    std::size_t size;
};

struct Sections {
    std::mutex mutex;
    std::map<std::string, Section> mapped;
};

Sections& sections() {
    static auto* s = new Sections;
    return *s;
}

bool valid_name(std::string_view name) {
    if (name.empty() || name.size() > 64) return false;
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                        c == '-';
        if (!ok) return false;
    }
    return true;
}

void* map_section(const std::string& name, std::size_t size) {
    const auto dir = tavro::platform::controller().state_dir() / "shared";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    const auto file = dir / (name + ".section");
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return nullptr;
    struct stat st {};
    // Growing a fresh file zero-fills it; an existing one keeps its bytes.
    if (::fstat(fd, &st) != 0 || (static_cast<std::size_t>(st.st_size) < size && ::ftruncate(fd, size) != 0)) {
        ::close(fd);
        return nullptr;
    }
    void* address = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    ::close(fd);
    return address == MAP_FAILED ? nullptr : address;
}

}  // namespace

extern "C" void* tavro_shared_section(const char* name, std::size_t size) {
    if (name == nullptr || size == 0 || !valid_name(name)) return nullptr;
    auto& s = sections();
    std::lock_guard lock(s.mutex);
    if (const auto it = s.mapped.find(name); it != s.mapped.end()) {
        return it->second.size >= size ? it->second.address : nullptr;
    }
    void* address = map_section(name, size);
    if (address != nullptr) s.mapped.emplace(name, Section{address, size});
    return address;
}
