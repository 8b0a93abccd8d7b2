// The C++ view of the registry and its injected faults.
#include "platform/win32/registry.h"

#include <cstring>

#include "platform/win32/registry_tree.h"
#include "platform/win32/text.h"

namespace tavro::platform {

// The four bytes are stored in the host's byte order, and get_dword copies them back the same way.
RegValue RegValue::dword(DWORD v) {
    RegValue out{REG_DWORD, std::vector<BYTE>(4)};
    std::memcpy(out.data.data(), &v, 4);
    return out;
}

RegValue RegValue::string(std::string_view utf8, DWORD type) {
    std::u16string wide = utf16_from_utf8(utf8);
    // The terminator is part of the stored data and counts in its size: "ab" is held as 6 bytes.
    wide.push_back(0);
    RegValue out{type, std::vector<BYTE>(wide.size() * 2)};
    std::memcpy(out.data.data(), wide.data(), out.data.size());
    return out;
}

RegValue RegValue::binary(std::vector<BYTE> bytes) { return RegValue{REG_BINARY, std::move(bytes)}; }

Registry::Registry() : root_(std::make_shared<Key>()) {}
Registry::~Registry() = default;

// The lock covers only the copying of the pointer. A caller that walks or changes the tree must
// hold mutex() for as long as it does so.
std::shared_ptr<Registry::Key> Registry::root() const {
    std::lock_guard lock(mutex_);
    return root_;
}

bool Registry::key_exists(std::string_view path) const {
    std::lock_guard lock(mutex_);
    return find_key(root_, path) != nullptr;
}

void Registry::create_key(std::string_view path, bool is_volatile) {
    std::lock_guard lock(mutex_);
    // The flag of the key that comes back decides whether the change is noted, not the argument.
    // note takes the mutex again, which works because it is recursive.
    if (!create_key_path(root_, path, is_volatile)->is_volatile) note({Change::Kind::CreateKey, std::string(path), {}, {}});
}

bool Registry::delete_tree(std::string_view path) {
    std::lock_guard lock(mutex_);
    auto parts = split_key_path(path);
    // An empty path means the root itself, which cannot be deleted.
    if (parts.empty()) return false;
    const std::string last = parts.back();
    parts.pop_back();
    std::string parent_path;
    // Rebuilds the path without its last part, since removal is done on the parent: for "A\B\C"
    // the parent is "A\B" and the child "C".
    for (const auto& p : parts) parent_path = join_key_path(parent_path, p);
    const auto parent = find_key(root_, parent_path);
    if (parent == nullptr || !remove_child(*parent, last)) return false;
    note({Change::Kind::DeleteTree, std::string(path), {}, {}});
    return true;
}

std::vector<std::string> Registry::subkeys(std::string_view path) const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    if (const auto key = find_key(root_, path)) {
        for (const auto& [folded, child] : key->children) out.push_back(child->name);
    }
    return out;
}

void Registry::set(std::string_view path, std::string_view name, RegValue value) {
    std::lock_guard lock(mutex_);
    const auto key = create_key_path(root_, path, false);
    // Noted before the store below, because the value is moved from there and the change needs its
    // own copy.
    if (!key->is_volatile) note({Change::Kind::SetValue, std::string(path), std::string(name), value});
    // A value that is replaced keeps its position and the spelling of its name; a new one goes to
    // the end. Enumeration by index follows this order.
    if (RegValue* existing = key->value(name)) {
        *existing = std::move(value);
        return;
    }
    key->values.emplace_back(std::string(name), std::move(value));
}

void Registry::set_dword(std::string_view path, std::string_view name, DWORD v) { set(path, name, RegValue::dword(v)); }

void Registry::set_string(std::string_view path, std::string_view name, std::string_view utf8) {
    set(path, name, RegValue::string(utf8));
}

// Returns a copy, so the result stays valid after the lock is released and the value is changed or
// deleted.
std::optional<RegValue> Registry::get(std::string_view path, std::string_view name) const {
    std::lock_guard lock(mutex_);
    const auto key = find_key(root_, path);
    if (key == nullptr) return std::nullopt;
    const RegValue* v = key->value(name);
    return v == nullptr ? std::nullopt : std::optional<RegValue>(*v);
}

std::optional<DWORD> Registry::get_dword(std::string_view path, std::string_view name) const {
    const auto v = get(path, name);
    if (!v || v->type != REG_DWORD || v->data.size() != 4) return std::nullopt;
    DWORD out;
    std::memcpy(&out, v->data.data(), 4);
    return out;
}

std::optional<std::string> Registry::get_string(std::string_view path, std::string_view name) const {
    const auto v = get(path, name);
    if (!v || (v->type != REG_SZ && v->type != REG_EXPAND_SZ)) return std::nullopt;
    // An odd last byte is dropped: 5 bytes give 2 characters. The text then ends at the first NUL,
    // or at the end of the data when there is none, so unterminated data is still readable.
    std::u16string wide(v->data.size() / 2, u'\0');
    std::memcpy(wide.data(), v->data.data(), wide.size() * 2);
    if (const auto end = wide.find(u'\0'); end != std::u16string::npos) wide.resize(end);
    return utf8_from_utf16(wide);
}

bool Registry::delete_value(std::string_view path, std::string_view name) {
    std::lock_guard lock(mutex_);
    const auto key = find_key(root_, path);
    if (key == nullptr) return false;
    for (auto it = key->values.begin(); it != key->values.end(); ++it) {
        if (iequals(it->first, name)) {
            // Erasing invalidates the iterator, so the function returns without going round the
            // loop again.
            key->values.erase(it);
            if (!key->is_volatile) note({Change::Kind::DeleteValue, std::string(path), std::string(name), {}});
            return true;
        }
    }
    return false;
}

std::vector<std::string> Registry::value_names(std::string_view path) const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    if (const auto key = find_key(root_, path)) {
        for (const auto& [name, v] : key->values) out.push_back(name);
    }
    return out;
}

// Code that edits the tree directly through root() must report its changes here, as the Win32
// calls do. The order of the calls is kept, because a create followed by a delete replays
// differently from the reverse.
void Registry::note(Change change) {
    std::lock_guard lock(mutex_);
    changes_.push_back(std::move(change));
}

void Registry::inject(RegFault fault) {
    std::lock_guard lock(mutex_);
    faults_.push_back(std::move(fault));
}

void Registry::clear_faults() {
    std::lock_guard lock(mutex_);
    faults_.clear();
}

std::optional<DWORD> Registry::fault_for(RegOp op, std::string_view path, std::string_view value) const {
    std::lock_guard lock(mutex_);
    // Both paths go through the same join, so they are compared in the same form.
    const std::string wanted = join_key_path(path, "");
    for (const auto& f : faults_) {
        if (f.op != op || !iequals(join_key_path(f.path, ""), wanted)) continue;
        // A fault without a value name matches whatever value is asked for, so it cannot be aimed
        // at the unnamed value alone. The first match in injection order wins and stays in the
        // list.
        if (!f.value.empty() && !iequals(f.value, value)) continue;
        return f.error;
    }
    return std::nullopt;
}

}  // namespace tavro::platform
