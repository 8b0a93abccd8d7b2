#pragma once
// The process's table of open serial ports: each registered port's checksum
// flag and terminator, and the read time-out that all ports share.
#include <optional>
#include <string>

#include "platform/win32/windows.h"

namespace vam::uart {

inline constexpr std::size_t kTableEntries = 256;
inline constexpr std::size_t kMaxTerminator = 255;
inline constexpr DWORD kDefaultReadTimeout = 200;  // ms

struct PortRecord {
    HANDLE handle = nullptr;
    int checksum = 0;
    std::string terminator = "\r";
};

// A copy of the handle's record, so that no exchange holds the table's lock.
std::optional<PortRecord> find(HANDLE handle);
// False when all entries are in use; a handle already there stays as it is.
bool add(HANDLE handle);
bool remove(HANDLE handle);
bool set_checksum(HANDLE handle, int enable);
bool set_terminator(HANDLE handle, const char* terminator);

DWORD read_timeout();
void set_read_timeout(DWORD milliseconds);

}  // namespace vam::uart
