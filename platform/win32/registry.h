#pragma once
// The controller's registry (the local machine tree) as C++: what the boot,
// the device managers and tests read and write without going through the
// Win32 calls, the faults tests inject into those calls, and persistence.
// Key and value names compare case-insensitively (ASCII letters); paths are
// below HKEY_LOCAL_MACHINE, separated by backslashes ("Drivers\\Active").
// Names are held as UTF-8; string values as UTF-16, as the platform does.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win32/windows.h"

namespace tavro::platform {

struct RegValue {
    DWORD type = REG_NONE;
    std::vector<BYTE> data;
    bool operator==(const RegValue&) const = default;

    static RegValue dword(DWORD v);
    // REG_SZ in UTF-16 with its terminator, from UTF-8 text.
    static RegValue string(std::string_view utf8, DWORD type = REG_SZ);
    static RegValue binary(std::vector<BYTE> bytes);
};

// A registry file that cannot be read as one.
class RegistryError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Where an injected fault strikes. A value of the wrong type needs no fault:
// set() it with that type.
enum class RegOp { Open, Create, Query, Set, DeleteValue, DeleteKey, Enum };

struct RegFault {
    RegOp op;
    std::string path;   // the key (for Open/Create/DeleteKey: the key opened, created or deleted)
    std::string value;  // the value name for Query/Set/DeleteValue; empty matches every value
    DWORD error = ERROR_ACCESS_DENIED;
};

class Registry {
public:
    Registry();
    ~Registry();
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;

    bool key_exists(std::string_view path) const;
    // Creates the key and its missing parents. A volatile key and everything
    // below it is never written to the registry file.
    void create_key(std::string_view path, bool is_volatile = false);
    // Deletes the key with everything below it; false when it does not exist.
    bool delete_tree(std::string_view path);
    std::vector<std::string> subkeys(std::string_view path) const;

    // Creates the key when missing.
    void set(std::string_view path, std::string_view name, RegValue value);
    void set_dword(std::string_view path, std::string_view name, DWORD v);
    void set_string(std::string_view path, std::string_view name, std::string_view utf8);
    std::optional<RegValue> get(std::string_view path, std::string_view name) const;
    // The value when it is a REG_DWORD of 4 bytes.
    std::optional<DWORD> get_dword(std::string_view path, std::string_view name) const;
    // The value when it is a REG_SZ or REG_EXPAND_SZ, without its terminator.
    std::optional<std::string> get_string(std::string_view path, std::string_view name) const;
    bool delete_value(std::string_view path, std::string_view name);
    std::vector<std::string> value_names(std::string_view path) const;

    // Every later call of `op` on that key (and value) fails with the error
    // until the faults are cleared.
    void inject(RegFault fault);
    void clear_faults();
    std::optional<DWORD> fault_for(RegOp op, std::string_view path, std::string_view value = {}) const;

    // Replaces the whole tree with the file's. A missing file gives an empty
    // registry; a file that is not a whole registry file throws RegistryError
    // (naming the file and line) and leaves the tree as it was.
    void load(const std::filesystem::path& file);
    // Writes the persistent keys to a temporary file beside `file`, then
    // renames it over `file`: a crash leaves the old or the new file whole.
    // Throws RegistryError when the file cannot be written.
    void save(const std::filesystem::path& file) const;
    // Like save, but writes the file as it is now (another process on the
    // same state directory may have saved since) with the changes made here
    // since the last load or merge applied on top, under a lock on the file.
    // Throws RegistryError when the file is corrupt or cannot be written.
    void merge_into(const std::filesystem::path& file);
    // The tree as text, for test failure messages.
    std::string dump() const;

    // The store behind the Win32 calls (registry_api.cpp).
    struct Key;
    std::shared_ptr<Key> root() const;
    std::recursive_mutex& mutex() const { return mutex_; }

    // One change to a persistent key, as merge_into replays it.
    struct Change {
        enum class Kind { CreateKey, DeleteTree, SetValue, DeleteValue } kind;
        std::string path;
        std::string name;
        RegValue value;
    };
    void note(Change change);

private:
    mutable std::recursive_mutex mutex_;
    std::shared_ptr<Key> root_;
    std::vector<RegFault> faults_;
    std::vector<Change> changes_;
};

// The running controller's registry (boots the controller on first use).
Registry& registry();

}  // namespace tavro::platform
