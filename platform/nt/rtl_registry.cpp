// The kernel's registry routines, on top of the controller's registry: NT
// paths ("\Registry\Machine\...") are keys under the local machine key.
#include <cstring>
#include <string>
#include <vector>

#include "platform/nt/io_manager.h"
#include "platform/nt/object_space.h"

namespace tavro::nt {
namespace {

// Lower case because it is compared with folded text. The closing backslash keeps a longer name
// such as "\Registry\MachineX" from matching.
constexpr std::u16string_view kMachineRoot = u"\\registry\\machine\\";

struct RelativeRoot {
    ULONG relative_to;
    std::u16string_view prefix;
};
// Each prefix ends in a backslash so that the caller's path can be appended as it is. The absolute
// root is absent because machine_path strips a prefix there instead of adding one.
constexpr RelativeRoot kRelativeRoots[] = {
    {RTL_REGISTRY_SERVICES, u"SYSTEM\\CurrentControlSet\\Services\\"},
    {RTL_REGISTRY_CONTROL, u"SYSTEM\\CurrentControlSet\\Control\\"},
};

// Borrows the caller's text without copying, so the view must not outlive it. Null becomes an
// empty view.
std::u16string_view view(PCWSTR text) {
    if (text == nullptr) return {};
    std::size_t n = 0;
    while (text[n] != 0) ++n;
    return {reinterpret_cast<const char16_t*>(text), n};
}

// The key's path below the local machine key, or STATUS_OBJECT_NAME_NOT_FOUND /
// STATUS_INVALID_PARAMETER for a path this registry does not hold.
NTSTATUS machine_path(ULONG relative_to, PCWSTR path, std::u16string& out) {
    const auto text = view(path);
    if (relative_to == RTL_REGISTRY_ABSOLUTE) {
        // Only the prefix is folded, and only for the comparison; the rest keeps its case.
        // "\Registry\Machine\SYSTEM\Select" yields "SYSTEM\Select". Text shorter than the prefix
        // is cut by substr without throwing and fails the match.
        if (!fold_case(text.substr(0, kMachineRoot.size())).starts_with(kMachineRoot))
            return STATUS_OBJECT_NAME_NOT_FOUND;
        out = text.substr(kMachineRoot.size());
        return STATUS_SUCCESS;
    }
    for (const auto& root : kRelativeRoots) {
        if (root.relative_to == relative_to) {
            // With RTL_REGISTRY_SERVICES, "tavrof" becomes
            // "SYSTEM\CurrentControlSet\Services\tavrof".
            out = std::u16string(root.prefix) + std::u16string(text);
            return STATUS_SUCCESS;
        }
    }
    return STATUS_INVALID_PARAMETER;
}

// Errors without their own case collapse into STATUS_UNSUCCESSFUL, so callers can tell only a
// missing name and denied access apart.
NTSTATUS status_of(LONG error) {
    switch (error) {
    case ERROR_SUCCESS: return STATUS_SUCCESS;
    case ERROR_FILE_NOT_FOUND: return STATUS_OBJECT_NAME_NOT_FOUND;
    case ERROR_ACCESS_DENIED: return STATUS_ACCESS_DENIED;
    default: return STATUS_UNSUCCESSFUL;
    }
}

// Owns one registry handle and closes it on destruction, which covers the early returns of the
// routines below. get() only lends the handle.
class Key {
public:
    LONG open(HKEY parent, const std::u16string& path, REGSAM access) {
        // Releases the previous handle first, so that one object can be reopened for several
        // sub-keys in turn without leaking.
        close();
        return RegOpenKeyExW(parent, reinterpret_cast<LPCWSTR>(path.c_str()), 0, access, &key_);
    }
    HKEY get() const { return key_; }
    void close() {
        if (key_ != nullptr) RegCloseKey(key_);
        key_ = nullptr;
    }
    ~Key() { close(); }

private:
    HKEY key_ = nullptr;
};

bool is_text(ULONG type) { return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ; }

// Stores a value into a direct entry's EntryContext as the kernel does: text
// into the UNICODE_STRING there, up to four bytes into the ULONG there, longer
// data into a buffer whose negated size the caller put in its first LONG.
NTSTATUS store_direct(const RTL_QUERY_REGISTRY_TABLE& entry, ULONG type, const void* data, ULONG length) {
    if (entry.EntryContext == nullptr) return STATUS_INVALID_PARAMETER;
    if (is_text(type)) {
        auto* dest = static_cast<PUNICODE_STRING>(entry.EntryContext);
        if (dest->Buffer == nullptr) return STATUS_INVALID_PARAMETER;
        // MaximumLength is in bytes and must also hold the terminator if the stored value has one:
        // "ab" with its null needs 6.
        if (length > dest->MaximumLength) return STATUS_BUFFER_TOO_SMALL;
        std::memcpy(dest->Buffer, data, length);
        const ULONG chars = length / sizeof(WCHAR);
        // Length leaves out one trailing null if there is one: 6 bytes of "ab" plus null give 3
        // characters, then Length 4. Text stored without a null keeps its full length.
        dest->Length = static_cast<USHORT>((chars > 0 && dest->Buffer[chars - 1] == 0 ? chars - 1 : chars) *
                                           sizeof(WCHAR));
        return STATUS_SUCCESS;
    }
    // A value shorter than four bytes overwrites just that many, so the caller should clear the
    // ULONG beforehand.
    if (length <= sizeof(ULONG)) {
        std::memcpy(entry.EntryContext, data, length);
        return STATUS_SUCCESS;
    }
    // A first LONG of -16 announces room for 16 bytes; zero or a positive number is refused. The
    // negation is done in a wider type because the smallest LONG has no positive counterpart. The
    // data then overwrites this size, so the caller must set it again before another query.
    LONG size = 0;
    std::memcpy(&size, entry.EntryContext, sizeof size);
    if (size >= 0 || static_cast<ULONG>(-static_cast<long long>(size)) < length) return STATUS_BUFFER_TOO_SMALL;
    std::memcpy(entry.EntryContext, data, length);
    return STATUS_SUCCESS;
}

NTSTATUS deliver(const RTL_QUERY_REGISTRY_TABLE& entry, ULONG type, const void* data, ULONG length,
                 PVOID context) {
    // A direct entry bypasses QueryRoutine, and the type check applies to direct entries only.
    if (entry.Flags & RTL_QUERY_REGISTRY_DIRECT) {
        if ((entry.Flags & RTL_QUERY_REGISTRY_TYPECHECK) &&
            type != (entry.DefaultType >> RTL_QUERY_REGISTRY_TYPECHECK_SHIFT))
            return STATUS_OBJECT_TYPE_MISMATCH;
        return store_direct(entry, type, data, length);
    }
    return entry.QueryRoutine(entry.Name, type, const_cast<PVOID>(data), length, context, entry.EntryContext);
}

NTSTATUS deliver_default(const RTL_QUERY_REGISTRY_TABLE& entry, PVOID context) {
    // Removes the expected type from the top byte: 0x04000004 leaves type 4, which deliver then
    // checks against the same top byte. A default of another type would therefore be a mismatch.
    const ULONG type = (entry.Flags & RTL_QUERY_REGISTRY_TYPECHECK) ? entry.DefaultType & 0x00FFFFFF
                                                                     : entry.DefaultType;
    // REG_NONE means that no default was given: the missing value counts as success and the
    // destination stays untouched.
    if (type == REG_NONE) return STATUS_SUCCESS;
    ULONG length = entry.DefaultLength;
    // A zero length for text means "measure it": u"COM1" gives (4 + 1) * 2 = 10 bytes, terminator
    // included.
    if (length == 0 && is_text(type) && entry.DefaultData != nullptr)
        length = static_cast<ULONG>((view(static_cast<PCWSTR>(entry.DefaultData)).size() + 1) * sizeof(WCHAR));
    return deliver(entry, type, entry.DefaultData, length, context);
}

NTSTATUS query_one(HKEY key, const RTL_QUERY_REGISTRY_TABLE& entry, PVOID context) {
    DWORD type = 0;
    DWORD length = 0;
    // Without a buffer, this call reports only the type and the size that the second call needs.
    LONG error = RegQueryValueExW(key, entry.Name, nullptr, &type, nullptr, &length);
    if (error == ERROR_FILE_NOT_FOUND) {
        // REQUIRED takes precedence, so a default in the same entry is ignored.
        if (entry.Flags & RTL_QUERY_REGISTRY_REQUIRED) return STATUS_OBJECT_NAME_NOT_FOUND;
        return deliver_default(entry, context);
    }
    if (error != ERROR_SUCCESS && error != ERROR_MORE_DATA) return status_of(error);
    // The zeroed extra WCHAR puts a null behind text that was stored without one, and keeps the
    // buffer non-null for an empty value. The length passed on does not count it.
    std::vector<BYTE> data(length + sizeof(WCHAR));
    error = RegQueryValueExW(key, entry.Name, nullptr, &type, data.data(), &length);
    if (error != ERROR_SUCCESS) return status_of(error);
    return deliver(entry, type, data.data(), length, context);
}

// The last entry has neither a routine nor a name.
bool ends_table(const RTL_QUERY_REGISTRY_TABLE& entry) { return entry.QueryRoutine == nullptr && entry.Name == nullptr; }

}  // namespace
}  // namespace tavro::nt

using namespace tavro::nt;

extern "C" {

// Stops at the first failing entry; values delivered by earlier entries stay delivered.
// Environment is not used.
NTSTATUS RtlQueryRegistryValues(ULONG RelativeTo, PCWSTR Path, PRTL_QUERY_REGISTRY_TABLE QueryTable,
                                PVOID Context, PVOID) {
    if (QueryTable == nullptr) return STATUS_INVALID_PARAMETER;
    std::u16string path;
    if (NTSTATUS status = machine_path(RelativeTo, Path, path); !NT_SUCCESS(status)) return status;
    Key top;
    if (LONG error = top.open(HKEY_LOCAL_MACHINE, path, KEY_READ); error != ERROR_SUCCESS) return status_of(error);
    // Lives outside the loop because the entries after a sub-key entry go on reading through its
    // handle.
    Key sub;
    HKEY current = top.get();
    for (auto* entry = QueryTable; !ends_table(*entry); ++entry) {
        // The current key carries over from entry to entry until TOPKEY or another SUBKEY entry
        // changes it.
        if (entry->Flags & RTL_QUERY_REGISTRY_TOPKEY) current = top.get();
        if (entry->Flags & RTL_QUERY_REGISTRY_SUBKEY) {
            // Opened below the top key, not the current one, so successive sub-key entries are
            // siblings and do not nest. Reopening closes the handle that current may still hold,
            // which is why current is set again right after.
            if (LONG error = sub.open(top.get(), std::u16string(view(entry->Name)), KEY_READ); error != ERROR_SUCCESS)
                return status_of(error);
            current = sub.get();
            // A routine on a sub-key entry would enumerate its values, which
            // the drivers here do not ask for.
            if (entry->QueryRoutine != nullptr) return STATUS_NOT_IMPLEMENTED;
            continue;
        }
        if (entry->Name == nullptr) return STATUS_NOT_IMPLEMENTED;
        if (NTSTATUS status = query_one(current, *entry, Context); !NT_SUCCESS(status)) return status;
    }
    return STATUS_SUCCESS;
}

// The key must already exist, since opening does not create it; the value itself is created or
// replaced. ValueLength is in bytes and for text should include the terminator.
NTSTATUS RtlWriteRegistryValue(ULONG RelativeTo, PCWSTR Path, PCWSTR ValueName, ULONG ValueType,
                               PVOID ValueData, ULONG ValueLength) {
    std::u16string path;
    if (NTSTATUS status = machine_path(RelativeTo, Path, path); !NT_SUCCESS(status)) return status;
    Key key;
    if (LONG error = key.open(HKEY_LOCAL_MACHINE, path, KEY_SET_VALUE); error != ERROR_SUCCESS)
        return status_of(error);
    return status_of(RegSetValueExW(key.get(), ValueName, 0, ValueType, static_cast<const BYTE*>(ValueData),
                                    ValueLength));
}

}  // extern "C"
