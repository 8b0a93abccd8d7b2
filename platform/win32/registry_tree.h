#pragma once
// The registry's keys as a tree, shared by the C++ view and the Win32 calls.
// Callers hold the registry's mutex.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/win32/registry.h"

namespace tavro::platform {

struct Registry::Key {
    std::string name;  // as created
    bool is_volatile = false;
    bool deleted = false;  // handles still open on a deleted key see ERROR_KEY_DELETED
    std::map<std::string, std::shared_ptr<Key>> children;  // by folded name, the enumeration order
    std::vector<std::pair<std::string, RegValue>> values;  // in the order they were first set

    RegValue* value(std::string_view value_name);
    void mark_deleted();
};

using RegKey = Registry::Key;

// "A\\B\\" -> {"A", "B"}; empty parts (doubled or outer backslashes) dropped.
std::vector<std::string> split_key_path(std::string_view path);
std::string join_key_path(std::string_view parent, std::string_view child);
std::shared_ptr<RegKey> find_key(const std::shared_ptr<RegKey>& from, std::string_view path);
// Creates what is missing; a key below a volatile key is volatile too.
// `created` tells whether the last part was new.
std::shared_ptr<RegKey> create_key_path(const std::shared_ptr<RegKey>& from, std::string_view path, bool is_volatile,
                                        bool* created = nullptr);
// Removes `child` (one part) from `parent`; false when there is none.
bool remove_child(RegKey& parent, std::string_view child);

}  // namespace tavro::platform
