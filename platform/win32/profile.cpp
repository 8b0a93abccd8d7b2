// Private-profile (INI) files: 8-bit text, read and rewritten whole at each
// call, lines ending in CR LF as the platform writes them.
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/win32/paths.h"
#include "platform/win32/text.h"

namespace tavro::platform {
namespace {

namespace fs = std::filesystem;

// The mutex is allocated once and never destroyed, so a profile call made during static
// destruction at exit still finds it alive. It is not recursive: a function holding it must not
// call another that takes it.
std::mutex& profile_mutex() {
    static auto* m = new std::mutex;
    return *m;
}

// Strips blanks and tabs only; text made of nothing else gives an empty string.
std::string trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t");
    return std::string(text.substr(first, last - first + 1));
}

// The section name of a "[name]" line, or nothing.
std::optional<std::string> section_of(const std::string& line) {
    const std::string t = trim(line);
    if (t.size() < 2 || t.front() != '[') return std::nullopt;
    // The first closing bracket ends the name and the rest of the line is ignored: "[ Net ] x"
    // gives "Net".
    const auto close = t.find(']');
    if (close == std::string::npos) return std::nullopt;
    return trim(std::string_view(t).substr(1, close - 1));
}

// The key of a "key=value" line (and its value), or nothing.
std::optional<std::string> key_of(const std::string& line, std::string* value = nullptr) {
    const std::string t = trim(line);
    // Comment and header lines are ruled out first, since either may contain an equals sign.
    if (t.empty() || t.front() == ';' || t.front() == '[') return std::nullopt;
    const auto eq = t.find('=');
    if (eq == std::string::npos) return std::nullopt;
    if (value != nullptr) {
        std::string v = trim(std::string_view(t).substr(eq + 1));
        // One pair of matching quotes is removed after trimming, so quoted blanks survive: a value
        // written as " x " in quotes keeps both blanks. The length test stops a lone quote
        // character from counting as both ends of a pair.
        if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) v = v.substr(1, v.size() - 2);
        *value = v;
    }
    return trim(std::string_view(t).substr(0, eq));
}

std::optional<fs::path> profile_path(LPCSTR file) {
    if (file == nullptr) return std::nullopt;
    std::string name = utf8_from_ansi(file);
    // A bare file name lies in the Windows directory: "app.ini" becomes "C:\WINDOWS\app.ini" on XP
    // embedded and "\Windows\app.ini" otherwise.
    if (name.find_first_of("\\/:") == std::string::npos) name = std::string(windows_directory()) + "\\" + name;
    return mapped_path(name);
}

// A file that cannot be opened gives no lines, so a missing profile reads as an empty one.
std::vector<std::string> read_lines(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        // Lines ending in a bare LF are accepted too; write_lines later gives them CR LF.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

bool write_lines(const fs::path& path, const std::vector<std::string>& lines) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (const auto& line : lines) out << line << "\r\n";
    // The flush comes before the state is tested, so that an error in writing the buffered tail is
    // reported as well.
    return static_cast<bool>(out.flush());
}

// Copies the NUL-separated `items` (a list) or one text into the buffer.
DWORD copy_out(const std::vector<std::string>& items, bool list, LPSTR buffer, DWORD size) {
    if (buffer == nullptr || size == 0) return 0;
    if (!list) {
        const std::string& text = items[0];
        // One byte is kept for the terminator: "hello" with a size of 5 is cut to "hell" and
        // returns 4.
        const DWORD n = std::min<DWORD>(static_cast<DWORD>(text.size()), size - 1);
        std::memcpy(buffer, text.data(), n);
        buffer[n] = 0;
        return n;
    }
    if (size < 2) {
        buffer[0] = 0;
        return 0;
    }
    DWORD at = 0;
    for (const auto& text : items) {
        // An item needs its length plus its own NUL, and one further byte of the buffer is held
        // back for the NUL that closes the list.
        if (at + text.size() + 1 > size - 1) {
            // Cut short: what fits, then the two terminators.
            const DWORD n = size - 2 - at;
            std::memcpy(buffer + at, text.data(), n);
            buffer[size - 2] = 0;
            buffer[size - 1] = 0;
            return size - 2;
        }
        std::memcpy(buffer + at, text.data(), text.size());
        at += static_cast<DWORD>(text.size());
        buffer[at++] = 0;
    }
    // The closing NUL is not counted in the result: the items "a" and "bc" fill six bytes and
    // return 5.
    buffer[at] = 0;
    return at;
}

}  // namespace
}  // namespace tavro::platform

using namespace tavro::platform;

extern "C" {

// Serves three requests in one pass over the file. A null lpAppName lists the section names, a
// null lpKeyName lists the keys of one section, and otherwise the first matching key in file order
// gives the value. A path that cannot be mapped or a file that cannot be read acts like an empty
// profile, so the default is returned.
DWORD GetPrivateProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault, LPSTR lpReturnedString,
                               DWORD nSize, LPCSTR lpFileName) {
    std::lock_guard lock(profile_mutex());
    const auto path = profile_path(lpFileName);
    const auto lines = path ? read_lines(*path) : std::vector<std::string>();
    const std::string section = lpAppName != nullptr ? lpAppName : "", key = lpKeyName != nullptr ? lpKeyName : "";
    std::vector<std::string> found;
    bool in_section = false;
    for (const auto& line : lines) {
        if (const auto name = section_of(line)) {
            // Re-evaluated at each header, so the next section's header ends the current one. With
            // a null lpAppName it stays false and no key line is looked at.
            in_section = lpAppName != nullptr && iequals(*name, section);
            if (lpAppName == nullptr) found.push_back(*name);
            continue;
        }
        if (!in_section) continue;
        std::string value;
        const auto k = key_of(line, &value);
        if (!k) continue;
        if (lpKeyName == nullptr) {
            found.push_back(*k);
        } else if (iequals(*k, key)) {
            return copy_out({value}, false, lpReturnedString, nSize);
        }
    }
    if (lpAppName == nullptr || lpKeyName == nullptr) return copy_out(found, true, lpReturnedString, nSize);
    // The default, without its trailing blanks.
    std::string fallback = lpDefault != nullptr ? lpDefault : "";
    // For text that is empty or all blanks the search gives npos, and npos + 1 wraps to 0, which
    // erases everything. "ab  " is cut from index 2.
    fallback.erase(fallback.find_last_not_of(' ') + 1);
    return copy_out({fallback}, false, lpReturnedString, nSize);
}

// The lock is left to GetPrivateProfileStringA, because taking it here as well would deadlock.
UINT GetPrivateProfileIntA(LPCSTR lpAppName, LPCSTR lpKeyName, INT nDefault, LPCSTR lpFileName) {
    char text[64];
    // With an empty default, a length of 0 means that the key is missing or its value is empty;
    // both give nDefault.
    if (GetPrivateProfileStringA(lpAppName, lpKeyName, "", text, sizeof text, lpFileName) == 0) {
        return static_cast<UINT>(nDefault);
    }
    // Parsing is decimal and stops at the first character that does not fit: "12ab" gives 12 and
    // "abc" gives 0. A negative number comes back as its unsigned bit pattern.
    return static_cast<UINT>(std::strtol(text, nullptr, 10));
}

BOOL WritePrivateProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpString, LPCSTR lpFileName) {
    if (lpAppName == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard lock(profile_mutex());
    const auto path = profile_path(lpFileName);
    if (!path) return FALSE;
    std::error_code ec;
    // Only the directory must exist. A missing file reads as no lines and is created by the write.
    if (!fs::is_directory(path->parent_path(), ec)) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    auto lines = read_lines(*path);
    const std::string section = lpAppName, key = lpKeyName != nullptr ? lpKeyName : "";

    // The section's header line and the line after its last key.
    std::size_t header = lines.size(), end = lines.size();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto name = section_of(lines[i]);
        if (!name) continue;
        // The next header after the wanted section marks its end, so only the first section of
        // that name is edited.
        if (header != lines.size()) {
            end = i;
            break;
        }
        if (iequals(*name, section)) header = i;
    }
    if (header == lines.size()) {
        if (lpKeyName == nullptr || lpString == nullptr) return TRUE;  // nothing to delete
        lines.push_back("[" + section + "]");
        lines.push_back(key + "=" + lpString);
        return write_lines(*path, lines) ? TRUE : FALSE;
    }
    if (lpKeyName == nullptr) {
        // Removes the header and everything up to the next header, comments and blank lines
        // included.
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(header), lines.begin() + static_cast<std::ptrdiff_t>(end));
        return write_lines(*path, lines) ? TRUE : FALSE;
    }
    std::size_t insert_at = header + 1;
    for (std::size_t i = header + 1; i < end; ++i) {
        const auto k = key_of(lines[i]);
        if (!k) continue;
        if (iequals(*k, key)) {
            if (lpString == nullptr) {
                lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i));
            } else {
                // The key keeps the spelling it has in the file; only the text after the equals
                // sign changes.
                lines[i] = *k + "=" + lpString;
            }
            return write_lines(*path, lines) ? TRUE : FALSE;
        }
        // Moves past each key found, so a new key lands after the last one and before trailing
        // blank or comment lines. For "[a]", "x=1", an empty line and "[b]", it ends at 2, above
        // the empty line.
        insert_at = i + 1;
    }
    // Deleting a key that is not there succeeds and leaves the file untouched.
    if (lpString == nullptr) return TRUE;
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(insert_at), key + "=" + lpString);
    return write_lines(*path, lines) ? TRUE : FALSE;
}

}  // extern "C"
