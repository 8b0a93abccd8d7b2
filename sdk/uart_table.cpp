// The serial port table: created empty when the library loads, lookups by
// handle, one process-wide lock around every change and lookup.
#include "sdk/uart_table.h"

#include <array>
#include <atomic>
#include <cstring>
#include <mutex>

namespace vam::uart {
namespace {

// An entry without a value is free. `lock` guards `entries` and stays held from the search for a
// handle to the end of the change that follows it.
struct Table {
    std::mutex lock;
    std::array<std::optional<PortRecord>, kTableEntries> entries;
};

Table& table() {
    static Table t;
    return t;
}

// Kept outside the table's lock because uart_Read loads it again after each byte it gets; a change
// made by another thread counts from the next byte of a read already running.
std::atomic<DWORD> shared_read_timeout{kDefaultReadTimeout};

// The caller holds `t.lock` and keeps it while it uses the result, since the pointer leads into
// the table itself.
std::optional<PortRecord>* entry_of(Table& t, HANDLE handle) {
    for (auto& e : t.entries)
        if (e && e->handle == handle) return &e;
    return nullptr;
}

}  // namespace

std::optional<PortRecord> find(HANDLE handle) {
    Table& t = table();
    std::lock_guard lock(t.lock);
    auto* e = entry_of(t, handle);
    return e ? **e : std::optional<PortRecord>{};
}

bool add(HANDLE handle) {
    Table& t = table();
    std::lock_guard lock(t.lock);
    // A second entry for the same handle would outlive remove(), which empties just the first
    // match.
    if (entry_of(t, handle)) return true;
    for (auto& e : t.entries) {
        if (e) continue;
        e = PortRecord{handle};
        return true;
    }
    return false;
}

// uart_Close calls this before CloseHandle, because Windows may give a closed handle's value to
// the next port opened.
bool remove(HANDLE handle) {
    Table& t = table();
    std::lock_guard lock(t.lock);
    auto* e = entry_of(t, handle);
    if (!e) return false;
    e->reset();
    return true;
}

bool set_checksum(HANDLE handle, int enable) {
    Table& t = table();
    std::lock_guard lock(t.lock);
    auto* e = entry_of(t, handle);
    if (!e) return false;
    (*e)->checksum = enable;
    return true;
}

bool set_terminator(HANDLE handle, const char* terminator) {
    if (terminator == nullptr || std::strlen(terminator) > kMaxTerminator) return false;
    Table& t = table();
    std::lock_guard lock(t.lock);
    auto* e = entry_of(t, handle);
    if (!e) return false;
    (*e)->terminator = terminator;
    return true;
}

DWORD read_timeout() { return shared_read_timeout.load(); }
void set_read_timeout(DWORD milliseconds) { shared_read_timeout.store(milliseconds); }

}  // namespace vam::uart
