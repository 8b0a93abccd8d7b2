#include "platform/win32/registry_tree.h"

#include "platform/win32/text.h"

namespace tavro::platform {

RegValue* RegKey::value(std::string_view value_name) {
    for (auto& [name, v] : values) {
        if (iequals(name, value_name)) return &v;
    }
    return nullptr;
}

void RegKey::mark_deleted() {
    deleted = true;
    for (auto& [folded, child] : children) child->mark_deleted();
}

std::vector<std::string> split_key_path(std::string_view path) {
    std::vector<std::string> parts;
    while (!path.empty()) {
        const auto cut = path.find('\\');
        const auto part = path.substr(0, cut);
        if (!part.empty()) parts.emplace_back(part);
        if (cut == std::string_view::npos) break;
        path.remove_prefix(cut + 1);
    }
    return parts;
}

// Splitting both sides drops stray backslashes: "" and "A" give "A", not "\A".
std::string join_key_path(std::string_view parent, std::string_view child) {
    std::string out;
    auto append = [&out](const std::string& part) {
        if (!out.empty()) out += '\\';
        out += part;
    };
    for (const auto& part : split_key_path(parent)) append(part);
    for (const auto& part : split_key_path(child)) append(part);
    return out;
}

std::shared_ptr<RegKey> find_key(const std::shared_ptr<RegKey>& from, std::string_view path) {
    auto key = from;
    // A path without parts returns `from` itself.
    for (const auto& part : split_key_path(path)) {
        const auto it = key->children.find(fold_case(part));
        if (it == key->children.end()) return nullptr;
        key = it->second;
    }
    return key;
}

std::shared_ptr<RegKey> create_key_path(const std::shared_ptr<RegKey>& from, std::string_view path, bool is_volatile,
                                        bool* created) {
    auto key = from;
    bool made = false;
    const auto parts = split_key_path(path);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        // Indexing inserts a null pointer for a missing part, which marks it as new and is filled
        // at once.
        auto& slot = key->children[fold_case(parts[i])];
        made = slot == nullptr;
        if (made) {
            slot = std::make_shared<RegKey>();
            slot->name = parts[i];
            // Parents made on the way keep their parent's kind.
            slot->is_volatile = key->is_volatile || (is_volatile && i + 1 == parts.size());
        }
        key = slot;
    }
    if (created != nullptr) *created = made;
    return key;
}

bool remove_child(RegKey& parent, std::string_view child) {
    const auto it = parent.children.find(fold_case(child));
    if (it == parent.children.end()) return false;
    // Marked first, because erasing may free the key.
    it->second->mark_deleted();
    parent.children.erase(it);
    return true;
}

}  // namespace tavro::platform
