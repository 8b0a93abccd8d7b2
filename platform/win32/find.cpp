// FindFirstFile / FindNextFile / FindClose: one directory, a pattern with '*'
// and '?' in its last part, matched ignoring case. "." and ".." are not listed.
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/win32/handles.h"
#include "platform/win32/paths.h"
#include "platform/win32/text.h"

namespace tavro::platform {
namespace {

namespace fs = std::filesystem;

// Lists a whole directory on the first call and serves the later calls from that snapshot, so
// files created or deleted in between change nothing in a running search. find_first splits the
// path, filters and sorts the names and stores them in a FindHandle in the shared handle table.
// fill turns one entry into the caller's A or W record. find_next moves the handle's cursor by one
// entry per call until the list runs out, and FindClose drops the handle.
struct Found {
    std::string name;  // UTF-8
    bool directory;
    std::uint64_t size;
};

class FindHandle final : public HandleObject {
public:
    explicit FindHandle(std::vector<Found> found) : found(std::move(found)) {}
    // CloseHandle asks this and refuses the handle, so a search is ended through FindClose.
    bool closable_by_close_handle() const override { return false; }
    std::vector<Found> found;
    // Index of the entry the next find_next call returns; equal to found.size() once the search is
    // exhausted.
    std::size_t next = 0;
};

// Each call settles the first pattern character and leaves the rest to the recursion. The whole
// name has to be used up: "a?" matches "ab" but not "abc".
bool matches(std::string_view pattern, std::string_view name) {
    if (pattern.empty()) return name.empty();
    if (pattern[0] == '*') {
        // Lets the star cover every length from nothing to the whole name, hence <=. For "*.ini"
        // and "fuzz.ini", skip 0 to 3 fail at the dot and skip 4 leaves ".ini", which matches.
        for (std::size_t skip = 0; skip <= name.size(); ++skip) {
            if (matches(pattern.substr(1), name.substr(skip))) return true;
        }
        return false;
    }
    // '?' needs a character too. The check also has to precede substr(1), which throws on an empty
    // view.
    if (name.empty()) return false;
    const bool same = pattern[0] == '?' || iequals(pattern.substr(0, 1), name.substr(0, 1));
    return same && matches(pattern.substr(1), name.substr(1));
}

HANDLE find_first(std::string_view wanted, Found& first) {
    const auto cut = wanted.find_last_of("\\/");
    // The separator stays with the directory: "C:\logs\*.txt" gives "C:\logs\" and the pattern
    // "*.txt".
    const std::string_view dir = cut == std::string_view::npos ? std::string_view("\\") : wanted.substr(0, cut + 1);
    std::string pattern(cut == std::string_view::npos ? wanted : wanted.substr(cut + 1));
    if (pattern == "*.*") pattern.erase(1);  // "*": also names without a dot, as the platform matches it
    const auto host = mapped_path(dir);
    if (!host) return INVALID_HANDLE_VALUE;
    std::error_code ec;
    if (!fs::is_directory(*host, ec)) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    std::vector<Found> found;
    // The error_code forms end the loop on a failure instead of throwing through the C interface.
    // The iterator itself leaves out "." and "..".
    for (fs::directory_iterator it(*host, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!matches(pattern, name)) continue;
        const bool directory = it->is_directory(ec);
        found.push_back({name, directory, directory ? 0 : static_cast<std::uint64_t>(it->file_size(ec))});
    }
    if (found.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    // In name order ignoring case, as the controllers' file systems list them.
    std::sort(found.begin(), found.end(),
              [](const Found& a, const Found& b) { return fold_case(a.name) < fold_case(b.name); });
    auto handle = std::make_shared<FindHandle>(std::move(found));
    // The local list has been moved from, so entry 0 is read through the handle. It goes to the
    // caller now, which is why the cursor starts at 1.
    first = handle->found[0];
    handle->next = 1;
    return insert_handle(std::move(handle));
}

template <class Data>
void fill(const Found& f, Data* data) {
    // Clears the fields not set below and also supplies the name's terminator, since at most
    // capacity - 1 characters are copied over the zeros.
    std::memset(data, 0, sizeof *data);
    data->dwFileAttributes = f.directory ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
    // A size of 0x140000000 (5 GiB) is split into high 1 and low 0x40000000.
    data->nFileSizeHigh = static_cast<DWORD>(f.size >> 32);
    data->nFileSizeLow = static_cast<DWORD>(f.size);
    constexpr std::size_t capacity = sizeof data->cFileName / sizeof data->cFileName[0];
    if constexpr (sizeof data->cFileName[0] == 1) {
        const std::string name = ansi_from_utf8(f.name).substr(0, capacity - 1);
        std::memcpy(data->cFileName, name.data(), name.size());
    } else {
        const std::u16string name = utf16_from_utf8(f.name).substr(0, capacity - 1);
        // memcpy counts bytes, and each UTF-16 unit takes two.
        std::memcpy(data->cFileName, name.data(), name.size() * 2);
    }
}

template <class Char, class Data>
HANDLE find_first_call(const Char* wanted, Data* data) {
    if (wanted == nullptr || data == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    Found first;
    const HANDLE h = find_first(utf8_of(wanted), first);
    // On failure the caller's record is left untouched.
    if (h != INVALID_HANDLE_VALUE) fill(first, data);
    return h;
}

template <class Data>
BOOL find_next(HANDLE handle, Data* data) {
    const auto find = find_handle_as<FindHandle>(handle);
    if (find == nullptr || data == nullptr) {
        SetLastError(find == nullptr ? ERROR_INVALID_HANDLE : ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The cursor stays put here, so further calls keep failing the same way.
    if (find->next >= find->found.size()) {
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    fill(find->found[find->next++], data);
    return TRUE;
}

}  // namespace
}  // namespace tavro::platform

using namespace tavro::platform;

extern "C" {

HANDLE FindFirstFileA(LPCSTR lpFileName, LPWIN32_FIND_DATAA lpFindFileData) {
    return find_first_call(lpFileName, lpFindFileData);
}

HANDLE FindFirstFileW(LPCWSTR lpFileName, LPWIN32_FIND_DATAW lpFindFileData) {
    return find_first_call(lpFileName, lpFindFileData);
}

BOOL FindNextFileA(HANDLE hFindFile, LPWIN32_FIND_DATAA lpFindFileData) { return find_next(hFindFile, lpFindFileData); }
BOOL FindNextFileW(HANDLE hFindFile, LPWIN32_FIND_DATAW lpFindFileData) { return find_next(hFindFile, lpFindFileData); }

BOOL FindClose(HANDLE hFindFile) {
    // The type check comes first, so a file or device handle passed by mistake stays open.
    if (find_handle_as<FindHandle>(hFindFile) == nullptr || !remove_handle(hFindFile)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

}  // extern "C"
