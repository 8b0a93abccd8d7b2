// The registry calls on the running controller's registry.
#include <cstring>

#include "platform/boot/controller.h"
#include "platform/win32/handles.h"
#include "platform/win32/registry_tree.h"
#include "platform/win32/text.h"

namespace tavro::platform {
namespace {

// The handle table's object for an open registry key. It shares ownership of the key, so a handle
// left open after the key is deleted still points to valid memory, and resolve can report the
// deletion.
class KeyHandle final : public HandleObject {
public:
    KeyHandle(std::shared_ptr<RegKey> key, std::string path, REGSAM access)
        : key(std::move(key)), path(std::move(path)), access(access) {}
    bool closable_by_close_handle() const override { return false; }

    std::shared_ptr<RegKey> key;
    // The full path below HKEY_LOCAL_MACHINE, kept because faults and change notes are addressed
    // by path and not by key object.
    std::string path;
    REGSAM access;
};

bool is_local_machine(HKEY key) { return key == HKEY_LOCAL_MACHINE; }

// Covers the fixed root handles, which are plain numbers and have no entry in the handle table.
bool is_predefined(HKEY key) {
    const auto v = reinterpret_cast<ULONG_PTR>(key);
    return v >= 0x80000000u && v <= 0x80000003u;
}

// The key a handle stands for, with the registry locked by the caller.
struct Opened {
    // Shared ownership keeps the key alive for the whole call, even when another thread closes the
    // handle meanwhile.
    std::shared_ptr<RegKey> key;
    std::string path;
    REGSAM access = 0;
};

// Turns a handle into its key, path and rights; the key calls below start here, directly or
// through locate. HKEY_LOCAL_MACHINE must be tested first, because it also lies in the predefined
// range that is answered with ERROR_FILE_NOT_FOUND. The typed lookup makes a file or device handle
// fail as ERROR_INVALID_HANDLE.
LSTATUS resolve(Registry& reg, HKEY handle, Opened& out) {
    if (is_local_machine(handle)) {
        out = {reg.root(), "", KEY_ALL_ACCESS};
        return ERROR_SUCCESS;
    }
    // The other predefined trees are not modelled and read as empty.
    if (is_predefined(handle)) return ERROR_FILE_NOT_FOUND;
    const auto object = find_handle_as<KeyHandle>(reinterpret_cast<HANDLE>(handle));
    if (object == nullptr) return ERROR_INVALID_HANDLE;
    if (object->key->deleted) return ERROR_KEY_DELETED;
    out = {object->key, object->path, object->access};
    return ERROR_SUCCESS;
}

// The rights a new handle gets for `sam`. Windows CE ignores the requested
// access (its callers pass 0) and grants everything.
REGSAM rights_of(REGSAM sam) {
    if (controller().kind() != hw::PlatformKind::BranoXpe) return KEY_ALL_ACCESS;
    if ((sam & KEY_ALL_ACCESS) == KEY_ALL_ACCESS || (sam & GENERIC_ALL) != 0) return KEY_ALL_ACCESS;
    // Keeps only the rights specific to registry keys, which are the low six bits. KEY_READ,
    // 0x20019, becomes 0x19: query values, enumerate sub-keys and notify. The generic bits lie
    // outside this mask, so they are translated separately below.
    REGSAM rights = sam & 0x3F;
    if ((sam & GENERIC_READ) != 0) rights |= KEY_READ & 0x3F;
    if ((sam & GENERIC_WRITE) != 0) rights |= KEY_WRITE & 0x3F;
    return rights;
}

// The key a handle stands for and the full path of its sub-key `sub`, unless
// a fault is injected on `op` there.
LSTATUS locate(Registry& reg, HKEY parent, const std::string& sub, RegOp op, Opened& base, std::string& path) {
    if (const LSTATUS e = resolve(reg, parent, base); e != ERROR_SUCCESS) return e;
    path = join_key_path(base.path, sub);
    // Checked before any lookup of the sub-key, so a fault can be injected on a key that does not
    // exist. A bad parent handle is still reported first.
    if (const auto fault = reg.fault_for(op, path)) return static_cast<LSTATUS>(*fault);
    return ERROR_SUCCESS;
}

LSTATUS open_key(HKEY parent, const std::string& sub, REGSAM sam, PHKEY result) {
    if (result == nullptr) return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    auto& reg = registry();
    // Held from resolving the parent to inserting the new handle, so the key cannot be deleted in
    // between by a call that takes the same lock.
    std::lock_guard lock(reg.mutex());
    Opened base;
    std::string path;
    // On this and later failures the caller's handle is already null, as it was cleared before the
    // first lookup.
    if (const LSTATUS e = locate(reg, parent, sub, RegOp::Open, base, path); e != ERROR_SUCCESS) return e;
    auto key = find_key(base.key, sub);
    if (key == nullptr) return ERROR_FILE_NOT_FOUND;
    *result = reinterpret_cast<HKEY>(insert_handle(std::make_shared<KeyHandle>(std::move(key), path, rights_of(sam))));
    return ERROR_SUCCESS;
}

LSTATUS create_key(HKEY parent, const std::string& sub, DWORD options, REGSAM sam, PHKEY result, LPDWORD disposition) {
    if (result == nullptr) return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    auto& reg = registry();
    std::lock_guard lock(reg.mutex());
    Opened base;
    std::string path;
    if (const LSTATUS e = locate(reg, parent, sub, RegOp::Create, base, path); e != ERROR_SUCCESS) return e;
    auto existing = find_key(base.key, sub);
    // The right to create is needed only when something will be created. A handle without it can
    // still open an existing sub-key through this call.
    if (existing == nullptr && (base.access & KEY_CREATE_SUB_KEY) == 0) return ERROR_ACCESS_DENIED;
    bool created = false;
    auto key = existing != nullptr ? existing
                                   : create_key_path(base.key, sub, (options & REG_OPTION_VOLATILE) != 0, &created);
    // This call edits the tree directly, so it must note the change itself or merge_into would not
    // replay it. Only the full path is noted, because creating a key also creates its missing
    // parents.
    if (created && !key->is_volatile) reg.note({Registry::Change::Kind::CreateKey, path, {}, {}});
    if (disposition != nullptr) *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    *result = reinterpret_cast<HKEY>(insert_handle(std::make_shared<KeyHandle>(std::move(key), path, rights_of(sam))));
    return ERROR_SUCCESS;
}

// These types are stored as UTF-16 and converted by the 8-bit calls. Data of other types passes
// through both forms byte for byte.
bool is_string_type(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ; }

// The stored UTF-16 data of a string value in the 8-bit form.
std::vector<BYTE> ansi_data(const RegValue& v) {
    std::u16string wide(v.data.size() / 2, u'\0');
    std::memcpy(wide.data(), v.data.data(), wide.size() * 2);
    // NULs inside (REG_MULTI_SZ) survive: convert piece by piece.
    std::string ansi;
    std::size_t start = 0;
    // The bound includes the end itself, where a list that ends in a NUL leaves one last empty
    // piece. The five characters a, NUL, b, NUL, NUL give the pieces "a", "b", "" and "", with a
    // NUL written after each of the first three, so five bytes come out.
    while (start <= wide.size()) {
        const auto end = wide.find(u'\0', start);
        const auto piece = std::u16string_view(wide).substr(start, end == std::u16string::npos ? end : end - start);
        ansi += ansi_from_utf8(utf8_from_utf16(piece));
        if (end == std::u16string::npos) break;
        ansi += '\0';
        start = end + 1;
    }
    return {ansi.begin(), ansi.end()};
}

// Widens each byte to one 16-bit character, so embedded and closing NULs stay in place and the
// size exactly doubles: "Hi" with its terminator goes from 3 bytes to 6. No terminator is added
// when the caller passed none.
std::vector<BYTE> wide_data(const BYTE* data, DWORD size) {
    const std::string ansi(reinterpret_cast<const char*>(data), size);
    std::u16string wide;
    for (char c : ansi) wide += static_cast<char16_t>(static_cast<unsigned char>(c));
    std::vector<BYTE> out(wide.size() * 2);
    std::memcpy(out.data(), wide.data(), out.size());
    return out;
}

// Follows the Win32 size protocol. A null buffer asks for the size alone, and a short buffer gets
// ERROR_MORE_DATA with the needed size and no data: for 6 bytes and a buffer of 4, *lpcbData
// becomes 6. The type is written first, so it is set on the failing returns too.
LSTATUS copy_out(const std::vector<BYTE>& data, DWORD type, LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData) {
    if (lpType != nullptr) *lpType = type;
    // Without a size pointer only the type can be asked for, since the length of the buffer is
    // unknown.
    if (lpcbData == nullptr) return lpData == nullptr ? ERROR_SUCCESS : ERROR_INVALID_PARAMETER;
    const auto size = static_cast<DWORD>(data.size());
    if (lpData == nullptr) {
        *lpcbData = size;
        return ERROR_SUCCESS;
    }
    if (*lpcbData < size) {
        *lpcbData = size;
        return ERROR_MORE_DATA;
    }
    // The data pointer of an empty vector may be null, which memcpy does not permit even for a
    // length of 0.
    if (size != 0) std::memcpy(lpData, data.data(), size);
    *lpcbData = size;
    return ERROR_SUCCESS;
}

LSTATUS query_value(HKEY handle, const std::string& name, bool ansi, LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData) {
    auto& reg = registry();
    std::lock_guard lock(reg.mutex());
    Opened key;
    if (const LSTATUS e = resolve(reg, handle, key); e != ERROR_SUCCESS) return e;
    if ((key.access & KEY_QUERY_VALUE) == 0) return ERROR_ACCESS_DENIED;
    // Comes after the access check but before the lookup, so an injected error is seen even for a
    // value that does not exist.
    if (const auto fault = reg.fault_for(RegOp::Query, key.path, name)) return static_cast<LSTATUS>(*fault);
    const RegValue* v = key.key->value(name);
    if (v == nullptr) return ERROR_FILE_NOT_FOUND;
    // Converted before the size is compared, so the size reported is that of the 8-bit form: "ab"
    // is stored in 6 bytes but reported as 3.
    if (ansi && is_string_type(v->type)) return copy_out(ansi_data(*v), v->type, lpType, lpData, lpcbData);
    return copy_out(v->data, v->type, lpType, lpData, lpcbData);
}

LSTATUS set_value(HKEY handle, const std::string& name, DWORD type, std::vector<BYTE> data) {
    auto& reg = registry();
    std::lock_guard lock(reg.mutex());
    Opened key;
    if (const LSTATUS e = resolve(reg, handle, key); e != ERROR_SUCCESS) return e;
    if ((key.access & KEY_SET_VALUE) == 0) return ERROR_ACCESS_DENIED;
    if (const auto fault = reg.fault_for(RegOp::Set, key.path, name)) return static_cast<LSTATUS>(*fault);
    RegValue value{type, std::move(data)};
    // Copies the value into the change before it is moved into the tree below. Values of a
    // volatile key are not noted, as they are never written to the registry file.
    if (!key.key->is_volatile) reg.note({Registry::Change::Kind::SetValue, key.path, name, value});
    if (RegValue* existing = key.key->value(name)) {
        *existing = std::move(value);
    } else {
        key.key->values.emplace_back(name, std::move(value));
    }
    return ERROR_SUCCESS;
}

LSTATUS delete_value(HKEY handle, const std::string& name) {
    auto& reg = registry();
    std::lock_guard lock(reg.mutex());
    Opened key;
    if (const LSTATUS e = resolve(reg, handle, key); e != ERROR_SUCCESS) return e;
    // Deleting a value needs the same right as setting one.
    if ((key.access & KEY_SET_VALUE) == 0) return ERROR_ACCESS_DENIED;
    if (const auto fault = reg.fault_for(RegOp::DeleteValue, key.path, name)) return static_cast<LSTATUS>(*fault);
    auto& values = key.key->values;
    for (auto it = values.begin(); it != values.end(); ++it) {
        if (iequals(it->first, name)) {
            // The erase invalidates the iterator, so the loop is left at once.
            values.erase(it);
            if (!key.key->is_volatile) reg.note({Registry::Change::Kind::DeleteValue, key.path, name, {}});
            return ERROR_SUCCESS;
        }
    }
    return ERROR_FILE_NOT_FOUND;
}

// Windows CE deletes a key with everything below it; Windows NT refuses a
// key that still has sub-keys.
LSTATUS delete_key(HKEY handle, const std::string& sub) {
    auto& reg = registry();
    const bool recursive = controller().kind() != hw::PlatformKind::BranoXpe;
    std::lock_guard lock(reg.mutex());
    Opened base;
    if (const LSTATUS e = resolve(reg, handle, base); e != ERROR_SUCCESS) return e;
    auto parts = split_key_path(sub);
    // An empty sub-key name would mean the handle's own key, which this call does not delete.
    if (parts.empty()) return ERROR_INVALID_PARAMETER;
    const std::string path = join_key_path(base.path, sub);
    if (const auto fault = reg.fault_for(RegOp::DeleteKey, path)) return static_cast<LSTATUS>(*fault);
    const std::string last = parts.back();
    parts.pop_back();
    std::string parent_path;
    // This path is relative to the handle's key, for the search below it, while `path` above is
    // the full one used for the fault and the change note.
    for (const auto& p : parts) parent_path = join_key_path(parent_path, p);
    const auto parent = find_key(base.key, parent_path);
    const auto target = parent == nullptr ? nullptr : find_key(parent, last);
    if (target == nullptr) return ERROR_FILE_NOT_FOUND;
    if (!recursive && !target->children.empty()) return ERROR_ACCESS_DENIED;
    remove_child(*parent, last);
    // `target` still owns the key after its removal from the parent, which is what makes it
    // possible to read its flag here.
    if (!target->is_volatile) reg.note({Registry::Change::Kind::DeleteTree, path, {}, {}});
    return ERROR_SUCCESS;
}

// Copies `name` into a buffer of *size characters (terminator included);
// *size becomes the name's length.
template <class Char>
LSTATUS copy_name(const std::basic_string<Char>& name, Char* buffer, LPDWORD size) {
    if (buffer == nullptr || size == nullptr) return ERROR_INVALID_PARAMETER;
    // Sizes count characters, not bytes, and include the terminator: "Net" fits in 4 but not in 3.
    // When it does not fit, *size is left as it was.
    if (name.size() + 1 > *size) return ERROR_MORE_DATA;
    std::memcpy(buffer, name.c_str(), (name.size() + 1) * sizeof(Char));
    *size = static_cast<DWORD>(name.size());
    return ERROR_SUCCESS;
}

// Serves both character widths; the size of Char selects the conversion. The index counts through
// the children as they are now, so creating or deleting sub-keys between two calls can shift what
// an index refers to.
template <class Char>
LSTATUS enum_key(HKEY handle, DWORD index, Char* name, LPDWORD size) {
    auto& reg = registry();
    std::lock_guard lock(reg.mutex());
    Opened key;
    if (const LSTATUS e = resolve(reg, handle, key); e != ERROR_SUCCESS) return e;
    if ((key.access & KEY_ENUMERATE_SUB_KEYS) == 0) return ERROR_ACCESS_DENIED;
    if (const auto fault = reg.fault_for(RegOp::Enum, key.path)) return static_cast<LSTATUS>(*fault);
    // std::next does no bounds check, so the index must be tested before it is used.
    if (index >= key.key->children.size()) return ERROR_NO_MORE_ITEMS;
    const auto& child = std::next(key.key->children.begin(), index)->second;
    if constexpr (sizeof(Char) == 1) {
        return copy_name(ansi_from_utf8(child->name), name, size);
    } else {
        return copy_name(utf16_from_utf8(child->name), name, size);
    }
}

template <class Char>
LSTATUS enum_value(HKEY handle, DWORD index, Char* name, LPDWORD name_size, LPDWORD lpType, LPBYTE lpData,
                   LPDWORD lpcbData) {
    auto& reg = registry();
    std::lock_guard lock(reg.mutex());
    Opened key;
    if (const LSTATUS e = resolve(reg, handle, key); e != ERROR_SUCCESS) return e;
    if ((key.access & KEY_QUERY_VALUE) == 0) return ERROR_ACCESS_DENIED;
    // The index is a position in the value list, so deleting a value moves the later ones down by
    // one.
    if (index >= key.key->values.size()) return ERROR_NO_MORE_ITEMS;
    const auto& [value_name, v] = key.key->values[index];
    LSTATUS e;
    if constexpr (sizeof(Char) == 1) {
        e = copy_name(ansi_from_utf8(value_name), name, name_size);
    } else {
        e = copy_name(utf16_from_utf8(value_name), name, name_size);
    }
    // When the name does not fit, the type and data outputs are left untouched.
    if (e != ERROR_SUCCESS) return e;
    const bool ansi = sizeof(Char) == 1 && is_string_type(v.type);
    // The name has been delivered by now even if the data does not fit. *name_size then holds the
    // name's length without terminator, so a caller must reset it before trying again: after
    // "Port" it is 4, and 5 are needed.
    return copy_out(ansi ? ansi_data(v) : v.data, v.type, lpType, lpData, lpcbData);
}


}  // namespace
}  // namespace tavro::platform

using namespace tavro::platform;

extern "C" {

// The 8-bit and wide forms differ only in how the name is converted to UTF-8; both then run the
// same open_key. The unnamed parameter is ignored.
LSTATUS RegOpenKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD, REGSAM samDesired, PHKEY phkResult) {
    return open_key(hKey, utf8_of(lpSubKey), samDesired, phkResult);
}

LSTATUS RegOpenKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD, REGSAM samDesired, PHKEY phkResult) {
    return open_key(hKey, utf8_of(lpSubKey), samDesired, phkResult);
}

// The class and security parameters are ignored. Of the options, create_key looks only at
// REG_OPTION_VOLATILE.
LSTATUS RegCreateKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD, LPSTR, DWORD dwOptions, REGSAM samDesired,
                        LPSECURITY_ATTRIBUTES, PHKEY phkResult, LPDWORD lpdwDisposition) {
    return create_key(hKey, utf8_of(lpSubKey), dwOptions, samDesired, phkResult, lpdwDisposition);
}

LSTATUS RegCreateKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD, LPWSTR, DWORD dwOptions, REGSAM samDesired,
                        LPSECURITY_ATTRIBUTES, PHKEY phkResult, LPDWORD lpdwDisposition) {
    return create_key(hKey, utf8_of(lpSubKey), dwOptions, samDesired, phkResult, lpdwDisposition);
}

LSTATUS RegQueryValueExA(HKEY hKey, LPCSTR lpValueName, LPDWORD, LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData) {
    return query_value(hKey, utf8_of(lpValueName), true, lpType, lpData, lpcbData);
}

LSTATUS RegQueryValueExW(HKEY hKey, LPCWSTR lpValueName, LPDWORD, LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData) {
    return query_value(hKey, utf8_of(lpValueName), false, lpType, lpData, lpcbData);
}

LSTATUS RegSetValueExA(HKEY hKey, LPCSTR lpValueName, DWORD, DWORD dwType, const BYTE* lpData, DWORD cbData) {
    // A null pointer is accepted only with a size of 0, which stores an empty value.
    if (lpData == nullptr && cbData != 0) return ERROR_INVALID_PARAMETER;
    // Strings are widened here so that the stored form is UTF-16 whichever call wrote it; a later
    // wide query needs no conversion.
    std::vector<BYTE> data = is_string_type(dwType) ? wide_data(lpData, cbData)
                                                    : std::vector<BYTE>(lpData, lpData + cbData);
    return set_value(hKey, utf8_of(lpValueName), dwType, std::move(data));
}

LSTATUS RegSetValueExW(HKEY hKey, LPCWSTR lpValueName, DWORD, DWORD dwType, const BYTE* lpData, DWORD cbData) {
    if (lpData == nullptr && cbData != 0) return ERROR_INVALID_PARAMETER;
    // Wide data is stored as given, string or not, without checking for a terminator.
    return set_value(hKey, utf8_of(lpValueName), dwType, std::vector<BYTE>(lpData, lpData + cbData));
}

LSTATUS RegEnumKeyExA(HKEY hKey, DWORD dwIndex, LPSTR lpName, LPDWORD lpcchName, LPDWORD, LPSTR, LPDWORD,
                      PFILETIME) {
    return enum_key(hKey, dwIndex, lpName, lpcchName);
}

LSTATUS RegEnumKeyExW(HKEY hKey, DWORD dwIndex, LPWSTR lpName, LPDWORD lpcchName, LPDWORD, LPWSTR, LPDWORD,
                      PFILETIME) {
    return enum_key(hKey, dwIndex, lpName, lpcchName);
}

LSTATUS RegEnumValueA(HKEY hKey, DWORD dwIndex, LPSTR lpValueName, LPDWORD lpcchValueName, LPDWORD, LPDWORD lpType,
                      LPBYTE lpData, LPDWORD lpcbData) {
    return enum_value(hKey, dwIndex, lpValueName, lpcchValueName, lpType, lpData, lpcbData);
}

LSTATUS RegEnumValueW(HKEY hKey, DWORD dwIndex, LPWSTR lpValueName, LPDWORD lpcchValueName, LPDWORD, LPDWORD lpType,
                      LPBYTE lpData, LPDWORD lpcbData) {
    return enum_value(hKey, dwIndex, lpValueName, lpcchValueName, lpType, lpData, lpcbData);
}

LSTATUS RegDeleteValueA(HKEY hKey, LPCSTR lpValueName) { return delete_value(hKey, utf8_of(lpValueName)); }
LSTATUS RegDeleteValueW(HKEY hKey, LPCWSTR lpValueName) { return delete_value(hKey, utf8_of(lpValueName)); }
LSTATUS RegDeleteKeyA(HKEY hKey, LPCSTR lpSubKey) { return delete_key(hKey, utf8_of(lpSubKey)); }
LSTATUS RegDeleteKeyW(HKEY hKey, LPCWSTR lpSubKey) { return delete_key(hKey, utf8_of(lpSubKey)); }

LSTATUS RegCloseKey(HKEY hKey) {
    // The fixed roots are not in the handle table, so closing one succeeds and changes nothing.
    if (is_predefined(hKey)) return ERROR_SUCCESS;
    const auto handle = reinterpret_cast<HANDLE>(hKey);
    // The type is checked before removal, so this call cannot close a file or device handle. A
    // call in progress on another thread keeps its own reference to the key.
    if (find_handle_as<KeyHandle>(handle) == nullptr) return ERROR_INVALID_HANDLE;
    remove_handle(handle);
    return ERROR_SUCCESS;
}

LSTATUS RegFlushKey(HKEY hKey) {
    auto& reg = registry();
    {
        // The lock is needed only to check the handle, and the inner block releases it before the
        // save starts.
        std::lock_guard lock(reg.mutex());
        Opened key;
        if (const LSTATUS e = resolve(reg, hKey, key); e != ERROR_SUCCESS) return e;
    }
    try {
        // Saves through the controller for the registry as a whole; the handle serves only as a
        // validity check.
        controller().save_registry();
    } catch (const std::exception&) {
        // Stops standard exceptions here, since callers of this C interface expect an error code.
        return ERROR_CANTWRITE;
    }
    return ERROR_SUCCESS;
}

}  // extern "C"
