#include "platform/win32/paths.h"

#include <string>
#include <vector>

#include "platform/boot/controller.h"
#include "platform/win32/text.h"

namespace tavro::platform {
namespace {

namespace fs = std::filesystem;

bool is_drive(std::string_view part) {
    return part.size() == 2 && part[1] == ':' &&
           ((part[0] >= 'A' && part[0] <= 'Z') || (part[0] >= 'a' && part[0] <= 'z'));
}

// The entry of `dir` whose name matches `name` ignoring case, else `name`.
std::string existing_name(const fs::path& dir, const std::string& name) {
    std::error_code ec;
    // An exact match wins over one that differs in case, which matters on a host where both can
    // exist.
    if (fs::exists(dir / name, ec)) return name;
    // A directory that cannot be opened sets ec and skips the loop, so parts still to be created
    // keep the caller's spelling.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string entry = it->path().filename().string();
        if (iequals(entry, name)) return entry;
    }
    return name;
}

}  // namespace

std::optional<fs::path> host_path(std::string_view controller_path, DWORD& error) {
    if (controller_path.empty()) {
        error = ERROR_PATH_NOT_FOUND;
        return std::nullopt;
    }
    if (controller_path.starts_with("\\\\") || controller_path.starts_with("//")) {
        error = ERROR_BAD_PATHNAME;  // network and device paths name no file here
        return std::nullopt;
    }
    std::vector<std::string> parts;
    std::string part;
    auto flush = [&] {
        if (part.empty() || part == ".") {
        } else if (part == "..") {
            // At the root there is nothing to pop, so "\a\..\..\b" ends as just "b".
            if (!parts.empty()) parts.pop_back();
        } else {
            parts.push_back(part);
        }
        part.clear();
    };
    for (char c : controller_path) {
        if (c == '\\' || c == '/') {
            flush();
            continue;
        }
        if (c == '\0' || c == '<' || c == '>' || c == '"' || c == '|' || c == '*' || c == '?' ||
            static_cast<unsigned char>(c) < 0x20) {
            error = ERROR_INVALID_NAME;
            return std::nullopt;
        }
        part += c;
    }
    flush();

    const bool xp = controller().kind() == hw::PlatformKind::BranoXpe;
    std::vector<std::string> mapped;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i == 0 && is_drive(parts[0])) {
            // The drive letter becomes an upper-case directory name: "c:\temp" gives C/temp.
            mapped.emplace_back(1, static_cast<char>(std::toupper(static_cast<unsigned char>(parts[0][0]))));
            continue;
        }
        // A colon is accepted only in a leading drive part.
        if (parts[i].find(':') != std::string::npos) {
            error = ERROR_INVALID_NAME;
            return std::nullopt;
        }
        if (i == 0 && xp) mapped.emplace_back("C");
        mapped.push_back(parts[i]);
    }
    // A path such as "\" has no parts, so the loop above never added the drive.
    if (xp && mapped.empty()) mapped.emplace_back("C");

    fs::path out = controller().file_root();
    for (const auto& name : mapped) out /= existing_name(out, name);
    return out;
}

std::optional<fs::path> mapped_path(std::string_view controller_path) {
    DWORD error = ERROR_SUCCESS;
    auto path = host_path(controller_path, error);
    if (!path) SetLastError(error);
    return path;
}

std::string_view windows_directory() {
    return controller().kind() == hw::PlatformKind::BranoXpe ? "C:\\WINDOWS" : "\\Windows";
}

}  // namespace tavro::platform
