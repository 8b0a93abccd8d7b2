// Files of the controller's file system, and CreateFile's choice between a
// file and a device.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <list>
#include <mutex>

#include "platform/win32/device_open.h"
#include "platform/win32/devices.h"
#include "platform/win32/handles.h"
#include "platform/win32/paths.h"
#include "platform/win32/text.h"

namespace tavro::platform {
namespace {

namespace fs = std::filesystem;

// Share modes are kept among the opens of this process; another process's
// opens are not seen.
struct OpenFile {
    // The weakly_canonical form of the host path, so two spellings of one file compare equal.
    // open_file and delete_file must build it the same way.
    std::string path;
    DWORD access;
    DWORD share;
};

// The mutex guards the list. A std::list is needed because each FileHandle holds an iterator to
// its own entry, which must stay valid while other entries come and go.
struct ShareTable {
    std::mutex mutex;
    std::list<OpenFile> opens;
};

ShareTable& shares() {
    // Never deleted, so a FileHandle destroyed during process exit can still take the mutex and
    // erase its entry.
    static ShareTable* t = new ShareTable;
    return *t;
}

// GENERIC_ALL is in both masks, so it counts as reading and as writing in the share check, the
// open flags and the per-call checks.
constexpr DWORD kReadRights = GENERIC_READ | GENERIC_ALL;
constexpr DWORD kWriteRights = GENERIC_WRITE | GENERIC_ALL;

// The test runs both ways: the new open's access against the share mode of the existing one, and
// the reverse. If a file is open for GENERIC_READ with FILE_SHARE_READ, a second open for
// GENERIC_WRITE conflicts whatever it shares, because the first did not grant FILE_SHARE_WRITE.
bool conflicts(const OpenFile& a, DWORD access, DWORD share) {
    const bool reads = access & kReadRights, writes = access & kWriteRights;
    const bool a_reads = a.access & kReadRights, a_writes = a.access & kWriteRights;
    return (reads && !(a.share & FILE_SHARE_READ)) || (writes && !(a.share & FILE_SHARE_WRITE)) ||
           (a_reads && !(share & FILE_SHARE_READ)) || (a_writes && !(share & FILE_SHARE_WRITE));
}

// An errno not listed becomes ERROR_GEN_FAILURE. Callers for whom a code means something else,
// such as create_directory, translate it before coming here.
DWORD error_of_errno(int e) {
    switch (e) {
        case ENOENT: return ERROR_FILE_NOT_FOUND;
        case ENOTDIR: return ERROR_PATH_NOT_FOUND;
        case EACCES:
        case EPERM:
        case EISDIR: return ERROR_ACCESS_DENIED;
        case EEXIST: return ERROR_FILE_EXISTS;
        case EMFILE:
        case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
        case ENOSPC: return ERROR_DISK_FULL;
        case ENAMETOOLONG: return ERROR_INVALID_NAME;
        default: return ERROR_GEN_FAILURE;
    }
}

// Owns the descriptor and the entry in the share table. Both go when the last shared_ptr does, so
// a read still running on another thread keeps them past CloseHandle.
class FileHandle final : public HandleObject {
public:
    FileHandle(int fd, std::list<OpenFile>::iterator entry, DWORD access) : fd_(fd), entry_(entry), access_(access) {}
    // The descriptor is closed before the entry is erased, so the share table lists the open for
    // as long as the host has it. The destructor takes the share mutex, so it must not run on a
    // thread that already holds it.
    ~FileHandle() override {
        ::close(fd_);
        auto& t = shares();
        std::lock_guard lock(t.mutex);
        t.opens.erase(entry_);
    }

    DWORD read(void* buffer, DWORD length, DWORD* done) override {
        // The caller's rights decide, not the descriptor's mode: a handle opened with no access
        // has an O_RDONLY descriptor, and a truncating open may have been raised to O_RDWR.
        if (!(access_ & kReadRights)) return ERROR_ACCESS_DENIED;
        return transfer(done, length, [&](std::size_t at) {
            return ::read(fd_, static_cast<char*>(buffer) + at, length - at);
        });
    }

    DWORD write(const void* buffer, DWORD length, DWORD* done) override {
        if (!(access_ & kWriteRights)) return ERROR_ACCESS_DENIED;
        return transfer(done, length, [&](std::size_t at) {
            return ::write(fd_, static_cast<const char*>(buffer) + at, length - at);
        });
    }

    int fd() const { return fd_; }

private:
    // Repeats the step until `length` bytes have moved, since one host call may move fewer. With
    // length 10, steps of 6 and 4 give a count of 10; a 6 followed by 0 ends early with a count of
    // 6 and still succeeds. For length 0 the step is not called and the count is 0. `done` must
    // not be null.
    template <class Step>
    static DWORD transfer(DWORD* done, DWORD length, Step step) {
        std::size_t at = 0;
        while (at < length) {
            const ssize_t n = step(at);
            // An interrupted call moved nothing, so it is repeated at the same offset.
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return error_of_errno(errno);
            if (n == 0) break;  // end of file
            at += static_cast<std::size_t>(n);
        }
        *done = static_cast<DWORD>(at);
        return ERROR_SUCCESS;
    }

    int fd_;
    std::list<OpenFile>::iterator entry_;
    DWORD access_;
};

HANDLE fail(DWORD error) {
    SetLastError(error);
    return INVALID_HANDLE_VALUE;
}

// Runs `call` on the UTF-8 form of a caller's name; a NULL name fails with
// ERROR_INVALID_PARAMETER and `failed`.
template <class Char, class Result, class Call>
Result with_name(const Char* name, Result failed, Call call) {
    // `failed` is what the calling API returns on failure, and its type fixes Result: a handle, a
    // BOOL or an attribute DWORD.
    if (name == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return failed;
    }
    return call(utf8_of(name));
}

HANDLE open_file(std::string_view name, DWORD access, DWORD share, DWORD disposition) {
    const auto path = mapped_path(name);
    if (!path) return INVALID_HANDLE_VALUE;
    std::error_code ec;
    if (!fs::is_directory(path->parent_path(), ec)) return fail(ERROR_PATH_NOT_FOUND);
    if (fs::is_directory(*path, ec)) return fail(ERROR_ACCESS_DENIED);
    const bool existed = fs::exists(*path, ec);

    int flags = O_CLOEXEC;
    if ((access & kReadRights) && (access & kWriteRights)) {
        flags |= O_RDWR;
    } else if (access & kWriteRights) {
        flags |= O_WRONLY;
    } else {
        flags |= O_RDONLY;
    }
    switch (disposition) {
        case CREATE_NEW:
            if (existed) return fail(ERROR_FILE_EXISTS);
            flags |= O_CREAT | O_EXCL;
            break;
        case CREATE_ALWAYS: flags |= O_CREAT | O_TRUNC; break;
        case OPEN_EXISTING:
            if (!existed) return fail(ERROR_FILE_NOT_FOUND);
            break;
        case OPEN_ALWAYS: flags |= O_CREAT; break;
        case TRUNCATE_EXISTING:
            if (!existed) return fail(ERROR_FILE_NOT_FOUND);
            if (!(access & kWriteRights)) return fail(ERROR_INVALID_PARAMETER);
            flags |= O_TRUNC;
            break;
        default: return fail(ERROR_INVALID_PARAMETER);
    }
    // A truncating open needs write access on the host even when the caller
    // asked for none.
    if ((flags & O_TRUNC) && (flags & O_ACCMODE) == O_RDONLY) flags = (flags & ~O_ACCMODE) | O_RDWR;

    auto& t = shares();
    std::unique_lock lock(t.mutex);
    const std::string key = fs::weakly_canonical(*path, ec).string();
    for (const auto& open : t.opens) {
        if (open.path == key && conflicts(open, access, share)) return fail(ERROR_SHARING_VIOLATION);
    }
    // Opened without blocking and kept only when it is a regular file: a FIFO
    // or a device under the file root is no file of the controller's, and
    // opening a FIFO would wait for a writer.
    const int fd = ::open(path->c_str(), flags | O_NONBLOCK, 0644);
    if (fd < 0) return fail(error_of_errno(errno));
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail(ERROR_ACCESS_DENIED);
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    const auto entry = t.opens.insert(t.opens.end(), OpenFile{key, access, share});
    lock.unlock();
    const HANDLE handle = insert_handle(std::make_shared<FileHandle>(fd, entry, access));
    // Success that found the file in place reports it, as the platform does.
    SetLastError(existed && (disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS) ? ERROR_ALREADY_EXISTS
                                                                                         : ERROR_SUCCESS);
    return handle;
}

// A device path wins, then a bare name that is registered, then the file system. "\\.\tavrof-1"
// opens the device tavrof-1, and "COM1" opens a device if one has that name. A name containing a
// separator that is not a device path goes to open_file.
HANDLE create_file(std::string_view name, DWORD access, DWORD share, DWORD disposition) {
    if (const auto device = device_name_of(name); !device.empty()) return open_device(device, access, share);
    // A plain name of a registered device ("COM1") opens it as well.
    if (name.find_first_of("\\/") == std::string_view::npos && find_device(name) != nullptr) {
        return open_device(name, access, share);
    }
    return open_file(name, access, share, disposition);
}

// Null when the handle is not an open file, which callers report as ERROR_INVALID_HANDLE. The
// returned reference keeps the descriptor open even if another thread closes the handle meanwhile.
std::shared_ptr<FileHandle> file_of(HANDLE handle) { return find_handle_as<FileHandle>(handle); }

BOOL delete_file(std::string_view name) {
    const auto path = mapped_path(name);
    if (!path) return FALSE;
    std::error_code ec;
    if (fs::is_directory(*path, ec)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    {
        auto& t = shares();
        std::lock_guard lock(t.mutex);
        const std::string key = fs::weakly_canonical(*path, ec).string();
        for (const auto& open : t.opens) {
            // One open without FILE_SHARE_DELETE is enough to refuse. If all of them share
            // deletion, unlink removes the name and the open descriptors go on working.
            if (open.path == key && !(open.share & FILE_SHARE_DELETE)) {
                SetLastError(ERROR_SHARING_VIOLATION);
                return FALSE;
            }
        }
    }
    if (::unlink(path->c_str()) != 0) {
        SetLastError(error_of_errno(errno));
        return FALSE;
    }
    return TRUE;
}

// Open handles of this process block a rename unless they share deleting,
// as they block a delete.
bool open_without_delete_share(const fs::path& path) {
    auto& t = shares();
    std::lock_guard lock(t.mutex);
    std::error_code ec;
    const std::string key = fs::weakly_canonical(path, ec).string();
    for (const auto& open : t.opens) {
        if (open.path == key && !(open.share & FILE_SHARE_DELETE)) return true;
    }
    return false;
}

BOOL move_file(std::string_view from, std::string_view to, DWORD flags) {
    const auto source = mapped_path(from);
    if (!source) return FALSE;
    const auto target = mapped_path(to);
    if (!target) return FALSE;
    std::error_code ec;
    if (!fs::exists(*source, ec)) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    const bool target_exists = fs::exists(*target, ec);
    if (target_exists && !(flags & MOVEFILE_REPLACE_EXISTING)) {
        SetLastError(ERROR_ALREADY_EXISTS);
        return FALSE;
    }
    if (target_exists && fs::is_directory(*target, ec)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (open_without_delete_share(*source) || (target_exists && open_without_delete_share(*target))) {
        SetLastError(ERROR_SHARING_VIOLATION);
        return FALSE;
    }
    if (::rename(source->c_str(), target->c_str()) != 0) {
        SetLastError(error_of_errno(errno));
        return FALSE;
    }
    return TRUE;
}

BOOL create_directory(std::string_view name) {
    const auto path = mapped_path(name);
    if (!path) return FALSE;
    if (::mkdir(path->c_str(), 0755) != 0) {
        // The general mapping does not fit mkdir: EEXIST would become ERROR_FILE_EXISTS, and
        // ENOENT here means that a parent directory is missing.
        SetLastError(errno == EEXIST ? ERROR_ALREADY_EXISTS : errno == ENOENT ? ERROR_PATH_NOT_FOUND
                                                                               : error_of_errno(errno));
        return FALSE;
    }
    return TRUE;
}

DWORD file_attributes(std::string_view name) {
    const auto path = mapped_path(name);
    if (!path) return INVALID_FILE_ATTRIBUTES;
    std::error_code ec;
    const auto status = fs::status(*path, ec);
    if (ec || !fs::exists(status)) {
        // The parent tells the two errors apart: if it is a directory, only the last part of the
        // name is missing.
        SetLastError(fs::is_directory(path->parent_path(), ec) ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND);
        return INVALID_FILE_ATTRIBUTES;
    }
    if (fs::is_directory(status)) return FILE_ATTRIBUTE_DIRECTORY;
    // Only the owner's write bit counts: mode 0644 gives ARCHIVE and 0444 gives READONLY.
    // Directories have already returned, whatever their permissions.
    const bool writable = (status.permissions() & fs::perms::owner_write) != fs::perms::none;
    return writable ? FILE_ATTRIBUTE_ARCHIVE : FILE_ATTRIBUTE_READONLY;
}

template <class Char>
UINT copy_text(std::basic_string_view<Char> text, Char* buffer, UINT size) {
    // Sizes count characters, not bytes. A text of 10 needs a buffer of 11: with size 11 it is
    // copied and 10 returned, while with size 10 or a null buffer nothing is written and 11 is
    // returned, the size to allocate.
    const auto length = static_cast<UINT>(text.size());
    if (buffer == nullptr || size < length + 1) return length + 1;
    std::memcpy(buffer, text.data(), length * sizeof(Char));
    buffer[length] = 0;
    return length;
}

}  // namespace
}  // namespace tavro::platform

using namespace tavro::platform;

extern "C" {

HANDLE CreateFileA(LPCSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode, LPSECURITY_ATTRIBUTES,
                   DWORD dwCreationDisposition, DWORD dwFlagsAndAttributes, HANDLE) {
    // Tested before the name, so an overlapped open with a NULL name also gets
    // ERROR_NOT_SUPPORTED.
    if (dwFlagsAndAttributes & FILE_FLAG_OVERLAPPED) return fail(ERROR_NOT_SUPPORTED);
    return with_name(lpFileName, INVALID_HANDLE_VALUE, [&](const std::string& name) {
        return create_file(name, dwDesiredAccess, dwShareMode, dwCreationDisposition);
    });
}

HANDLE CreateFileW(LPCWSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode, LPSECURITY_ATTRIBUTES,
                   DWORD dwCreationDisposition, DWORD dwFlagsAndAttributes, HANDLE) {
    if (dwFlagsAndAttributes & FILE_FLAG_OVERLAPPED) return fail(ERROR_NOT_SUPPORTED);
    return with_name(lpFileName, INVALID_HANDLE_VALUE, [&](const std::string& name) {
        return create_file(name, dwDesiredAccess, dwShareMode, dwCreationDisposition);
    });
}

DWORD GetFileSize(HANDLE hFile, LPDWORD lpFileSizeHigh) {
    const auto file = file_of(hFile);
    struct stat st {};
    if (file == nullptr || ::fstat(file->fd(), &st) != 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return INVALID_FILE_SIZE;
    }
    const auto size = static_cast<std::uint64_t>(st.st_size);
    if (lpFileSizeHigh != nullptr) *lpFileSizeHigh = static_cast<DWORD>(size >> 32);
    // A low half of 0xFFFFFFFF equals INVALID_FILE_SIZE, as for a size of 0x1FFFFFFFF. The cleared
    // last error is how a caller tells that size from a failure.
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(size);
}

DWORD SetFilePointer(HANDLE hFile, LONG lDistanceToMove, PLONG lpDistanceToMoveHigh, DWORD dwMoveMethod) {
    const auto file = file_of(hFile);
    if (file == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return INVALID_SET_FILE_POINTER;
    }
    // Indexed by the move method, FILE_BEGIN, FILE_CURRENT and FILE_END being 0, 1 and 2. The
    // range check below must come before the lookup.
    static constexpr int kWhence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    if (dwMoveMethod > FILE_END) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_SET_FILE_POINTER;
    }
    // With a high part the two halves form one signed 64-bit distance. The low half goes through
    // DWORD so that its sign does not overwrite the high half: high -1 with low -16 gives -16, but
    // high 0 with low -16 moves forward by 4294967280. Without a high part the low half is itself
    // signed.
    const std::int64_t distance =
        lpDistanceToMoveHigh != nullptr
            ? static_cast<std::int64_t>((static_cast<std::uint64_t>(static_cast<DWORD>(*lpDistanceToMoveHigh)) << 32) |
                                        static_cast<DWORD>(lDistanceToMove))
            : lDistanceToMove;
    const off_t at = ::lseek(file->fd(), distance, kWhence[dwMoveMethod]);
    if (at < 0) {
        SetLastError(ERROR_NEGATIVE_SEEK);
        return INVALID_SET_FILE_POINTER;
    }
    // Written only after the seek succeeded; on failure the caller's high part is left as it was.
    if (lpDistanceToMoveHigh != nullptr) *lpDistanceToMoveHigh = static_cast<LONG>(static_cast<std::uint64_t>(at) >> 32);
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(at);
}

BOOL FlushFileBuffers(HANDLE hFile) {
    const auto file = file_of(hFile);
    if (file == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return ::fsync(file->fd()) == 0 ? TRUE : FALSE;
}

BOOL DeleteFileA(LPCSTR lpFileName) { return with_name(lpFileName, BOOL(FALSE), delete_file); }
BOOL DeleteFileW(LPCWSTR lpFileName) { return with_name(lpFileName, BOOL(FALSE), delete_file); }

BOOL MoveFileExA(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, DWORD dwFlags) {
    if (lpExistingFileName == nullptr || lpNewFileName == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return move_file(utf8_of(lpExistingFileName), utf8_of(lpNewFileName), dwFlags);
}
BOOL MoveFileExW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName, DWORD dwFlags) {
    if (lpExistingFileName == nullptr || lpNewFileName == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return move_file(utf8_of(lpExistingFileName), utf8_of(lpNewFileName), dwFlags);
}

BOOL CreateDirectoryA(LPCSTR lpPathName, LPSECURITY_ATTRIBUTES) {
    return with_name(lpPathName, BOOL(FALSE), create_directory);
}
BOOL CreateDirectoryW(LPCWSTR lpPathName, LPSECURITY_ATTRIBUTES) {
    return with_name(lpPathName, BOOL(FALSE), create_directory);
}

DWORD GetFileAttributesA(LPCSTR lpFileName) {
    // The cast makes Result a DWORD, the type file_attributes returns.
    return with_name(lpFileName, DWORD(INVALID_FILE_ATTRIBUTES), file_attributes);
}
DWORD GetFileAttributesW(LPCWSTR lpFileName) {
    return with_name(lpFileName, DWORD(INVALID_FILE_ATTRIBUTES), file_attributes);
}

UINT GetWindowsDirectoryA(LPSTR lpBuffer, UINT uSize) {
    return copy_text(std::string_view(windows_directory()), lpBuffer, uSize);
}

UINT GetWindowsDirectoryW(LPWSTR lpBuffer, UINT uSize) {
    // Kept in a local because the view passed to copy_text points into it.
    const std::u16string wide = utf16_from_utf8(windows_directory());
    return copy_text(std::u16string_view(wide), lpBuffer, uSize);
}

}  // extern "C"
