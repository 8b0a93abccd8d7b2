// Shared data sections: a file per section in the state directory's
// "shared" folder, mapped shared into every process that asks for it.
#include "platform/boot/shared_section.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "platform/boot/controller.h"

namespace {

// Gives out named blocks of memory that are backed by files, so that processes using one state
// directory see each other's writes. A request has its name and size checked, is looked up in a
// process-wide table under the table's mutex, and is mapped from its file only when the table has
// no entry. Entries are not removed or unmapped, so an address stays usable until the process
// ends.
struct Section {
    void* address;
    std::size_t size;
};

struct Sections {
    std::mutex mutex;
    std::map<std::string, Section> mapped;
};

Sections& sections() {
    // Allocated once and not deleted, so code that runs during static destruction can still reach
    // the table.
    static auto* s = new Sections;
    return *s;
}

// The name becomes part of a file name, so dots and slashes are refused: "../escape" fails at its
// first character.
bool valid_name(std::string_view name) {
    if (name.empty() || name.size() > 64) return false;
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                        c == '-';
        if (!ok) return false;
    }
    return true;
}

// A section that cannot be mapped names its file and the cause on stderr:
// the caller (a DLL's attach) can only fail its load.
void* refuse(const std::filesystem::path& file, const std::string& cause) {
    std::fprintf(stderr, "tavro platform: shared section %s %s\n", file.c_str(), cause.c_str());
    return nullptr;
}

std::string failed(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

std::filesystem::path section_file(const std::string& name) {
    return tavro::platform::controller().state_dir() / "shared" / (name + ".section");
}

void* map_section(const std::filesystem::path& file, std::size_t size) {
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return refuse(file, failed("cannot be opened"));
    struct stat st {};
    std::string cause;
    if (::fstat(fd, &st) != 0) {
        cause = failed("cannot be read");
    } else if (!S_ISREG(st.st_mode)) {
        cause = "is not a regular file";
    } else if (static_cast<std::size_t>(st.st_size) < size && ::ftruncate(fd, size) != 0) {
        // Growing a fresh file zero-fills it; an existing one keeps its bytes.
        cause = failed("cannot be sized");
    }
    void* address = MAP_FAILED;
    if (cause.empty()) {
        address = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (address == MAP_FAILED) cause = failed("cannot be mapped");
    }
    ::close(fd);
    return cause.empty() ? address : refuse(file, cause);
}

}  // namespace

extern "C" void* tavro_shared_section(const char* name, std::size_t size) {
    if (name == nullptr || size == 0 || !valid_name(name)) return nullptr;
    auto& s = sections();
    std::lock_guard lock(s.mutex);
    // Keyed by the file: a later controller of the process (tests boot many)
    // has sections of its own.
    const std::string file = section_file(name).string();
    if (const auto it = s.mapped.find(file); it != s.mapped.end()) {
        return it->second.size >= size ? it->second.address : nullptr;
    }
    void* address = map_section(file, size);
    if (address != nullptr) s.mapped.emplace(file, Section{address, size});
    return address;
}
