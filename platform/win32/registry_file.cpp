// The registry file of a state directory: one line per key and per value,
// closed by a line with the record count and a CRC-32 of everything before
// it, so that a truncated or altered file is refused rather than read short.
//
//   tavro-registry 1
//   key	SYSTEM\CurrentControlSet\Services\tavrof
//   value	ActiveDevices	4	06000000
//   end	2	1a2b3c4d
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <unordered_map>
#include <unordered_set>

#include "platform/win32/durable_write.h"
#include "platform/win32/registry.h"
#include "platform/win32/registry_tree.h"
#include "platform/win32/text.h"

namespace tavro::platform {
namespace {

constexpr std::string_view kHeader = "tavro-registry 1";
// A save writes <file>.tmp.<pid> and renames it over the file.
constexpr std::string_view kTempInfix = ".tmp.";

// Built at compile time for the reflected CRC-32 polynomial 0xEDB88320. Entry i is what eight
// shift steps make of the byte i, so crc32 needs one lookup per byte.
constexpr std::array<std::uint32_t, 256> make_crc_table() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    return table;
}
constexpr auto kCrcTable = make_crc_table();

// The all-ones start and the final inversion are both part of the stored checksum: change either
// and existing files fail the check in Parser::parse. Empty input gives 0.
std::uint32_t crc32(std::string_view bytes) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (char b : bytes) c = kCrcTable[(c ^ static_cast<unsigned char>(b)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// Names may hold any character but the field and line separators.
std::string escape(std::string_view text) {
    std::string out;
    for (char c : text) {
        // The percent sign is escaped too, since it marks an escape: "a%b" is written as "a%25b"
        // and a tab as "%09".
        if (c == '%' || c == '\t' || c == '\n' || c == '\r') {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", static_cast<unsigned char>(c));
            out += buf;
        } else {
            out += c;
        }
    }
    return out;
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// On false, `out` holds whatever was decoded up to the bad escape, so callers must not use it.
bool unescape(std::string_view text, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // Both digits must lie inside the text. In "a%4" the sign is at 1 and 1 + 2 reaches the
        // size 3, so it is refused; "a%41" has size 4 and gives "aA".
        if (i + 2 >= text.size()) return false;
        const int hi = hex_digit(text[i + 1]), lo = hex_digit(text[i + 2]);
        if (hi < 0 || lo < 0) return false;
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
    }
    return true;
}

bool parse_hex_bytes(std::string_view text, std::vector<BYTE>& out) {
    if (text.size() % 2 != 0) return false;
    out.clear();
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int hi = hex_digit(text[i]), lo = hex_digit(text[i + 1]);
        if (hi < 0 || lo < 0) return false;
        out.push_back(static_cast<BYTE>(hi * 16 + lo));
    }
    return true;
}

// The views point into `line` and live no longer than its text. There is at least one field, even
// for an empty line, so f[0] can be read unchecked. Neighbouring tabs give empty fields: an
// unnamed value without data still splits into four.
std::vector<std::string_view> fields(std::string_view line) {
    std::vector<std::string_view> out;
    while (true) {
        const auto cut = line.find('\t');
        out.push_back(line.substr(0, cut));
        if (cut == std::string_view::npos) return out;
        line.remove_prefix(cut + 1);
    }
}

// Writes a key, its values, then its children, depth first. Values carry no path and belong to the
// latest key line, so they must come before the first child. `records` counts each line written,
// for the end line.
void write_key(std::ostringstream& out, const RegKey& key, const std::string& path, std::size_t& records,
               bool with_volatile) {
    // This skips the whole subtree, which loses no lasting key because create_key_path makes
    // everything below a volatile key volatile.
    if (key.is_volatile && !with_volatile) return;
    // The root has the empty path. Reading that line back yields no path parts and so the root
    // itself, which lets the root's own values survive.
    out << "key\t" << escape(path) << '\n';
    ++records;
    for (const auto& [name, v] : key.values) {
        out << "value\t" << escape(name) << '\t' << v.type << '\t';
        for (BYTE b : v.data) {
            char buf[3];
            std::snprintf(buf, sizeof buf, "%02x", b);
            out << buf;
        }
        out << '\n';
        ++records;
    }
    // The path is built from the name as created, not from the folded map key, so the spelling is
    // kept in the file.
    for (const auto& [folded, child] : key.children) write_key(out, *child, join_key_path(path, child->name), records, with_volatile);
}

class Parser {
public:
    explicit Parser(const std::filesystem::path& file) : file_(file.string()) {}

    std::shared_ptr<RegKey> parse(std::string_view text) {
        const auto root = std::make_shared<RegKey>();
        std::shared_ptr<RegKey> current;
        std::size_t records = 0;
        std::size_t offset = 0;
        for (line_ = 1; offset < text.size(); ++line_) {
            const auto eol = text.find('\n', offset);
            if (eol == std::string_view::npos) fail("the last line is cut off");
            const std::string_view line = text.substr(offset, eol - offset);
            const auto f = fields(line);
            if (line_ == 1) {
                if (line != kHeader) fail("not a registry file (no \"" + std::string(kHeader) + "\" header)");
            } else if (f[0] == "key" && f.size() == 2) {
                std::string path;
                if (!unescape(f[1], path)) fail("bad key path");
                current = create_key_path(root, path, false);
                ++records;
            } else if (f[0] == "value" && f.size() == 4) {
                if (current == nullptr) fail("value before any key");
                RegValue v;
                std::string name;
                if (!unescape(f[1], name)) fail("bad value name");
                if (!parse_number(f[2], v.type)) fail("bad value type");
                if (!parse_hex_bytes(f[3], v.data)) fail("bad value data");
                // An index of the names seen keeps a load linear in the values of a key.
                if (!seen_[current.get()].insert(fold_case(name)).second) fail("value '" + name + "' given twice");
                current->values.emplace_back(std::move(name), std::move(v));
                ++records;
            } else if (f[0] == "end" && f.size() == 3) {
                DWORD count = 0, crc = 0;
                if (!parse_number(f[1], count) || count != records) fail("record count does not match");
                if (!parse_number(f[2], crc, 16) || crc != crc32(text.substr(0, offset))) fail("checksum does not match");
                if (eol + 1 != text.size()) fail("data after the end line");
                return root;
            } else {
                fail("unknown record");
            }
            offset = eol + 1;
        }
        fail("no end line (the file is cut off)");
    }

private:
    // Ten characters are enough for 4294967295 and keep the sum far inside 64 bits even in base 16
    // (below 2^40). The range check then refuses 4294967296. `out` is set only on success.
    static bool parse_number(std::string_view text, DWORD& out, int base = 10) {
        if (text.empty() || text.size() > 10) return false;
        std::uint64_t v = 0;
        for (char c : text) {
            const int d = hex_digit(c);
            if (d < 0 || d >= base) return false;
            v = v * base + d;
        }
        if (v > 0xFFFFFFFFu) return false;
        out = static_cast<DWORD>(v);
        return true;
    }

    [[noreturn]] void fail(const std::string& what) const {
        throw RegistryError("corrupt registry file " + file_ + ":" + std::to_string(line_) + ": " + what +
                            "; refusing to boot on it (repair or remove the file)");
    }

    std::string file_;
    std::size_t line_ = 0;
    std::unordered_map<const RegKey*, std::unordered_set<std::string>> seen_;
};

// The tree of a registry file; an empty one when there is no file.
std::shared_ptr<RegKey> read_tree(const std::filesystem::path& file) {
    std::error_code ec;
    const auto status = std::filesystem::status(file, ec);
    if (status.type() == std::filesystem::file_type::not_found) return std::make_shared<RegKey>();
    if (status.type() != std::filesystem::file_type::regular) {
        throw RegistryError("registry file " + file.string() + " is not a regular file (" +
                            (status.type() == std::filesystem::file_type::directory ? "a directory" : "not a file") +
                            "); refusing to boot on it (remove it)");
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) throw RegistryError("cannot read registry file " + file.string());
    std::ostringstream buffer;
    buffer << in.rdbuf();
    return Parser(file).parse(buffer.str());
}

void write_tree(const RegKey& root, const std::filesystem::path& file) {
    std::ostringstream out;
    out << kHeader << '\n';
    std::size_t records = 0;
    write_key(out, root, "", records, false);
    std::string text = out.str();
    char end[64];
    std::snprintf(end, sizeof end, "end\t%zu\t%08x\n", records, crc32(text));
    text += end;

    std::string error;
    if (!replace_durably(file, file.string() + std::string(kTempInfix) + std::to_string(::getpid()), text, error)) {
        throw RegistryError("registry not saved: " + error);
    }
}

// Temporaries a killed save left behind. Saves under the file lock write
// theirs only while they hold it, so every one found under it is stale.
void remove_stale_temporaries(const std::filesystem::path& file) {
    const std::string prefix = file.filename().string() + std::string(kTempInfix);
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(file.parent_path(), ec)) {
        if (entry.path().filename().string().starts_with(prefix)) std::filesystem::remove(entry.path(), ec);
    }
}

// Replays one recorded change by path, since the tree read from the file shares no nodes with the
// one in memory. Deleting something already gone does nothing.
void apply(const std::shared_ptr<RegKey>& root, const Registry::Change& c) {
    using Kind = Registry::Change::Kind;
    switch (c.kind) {
        case Kind::CreateKey: create_key_path(root, c.path, false); break;
        case Kind::SetValue: {
            const auto key = create_key_path(root, c.path, false);
            if (RegValue* v = key->value(c.name)) {
                *v = c.value;
            } else {
                // A new value goes to the end; an existing one keeps its place and its first
                // spelling.
                key->values.emplace_back(c.name, c.value);
            }
            break;
        }
        case Kind::DeleteValue:
            if (const auto key = find_key(root, c.path)) {
                std::erase_if(key->values, [&](const auto& v) { return iequals(v.first, c.name); });
            }
            break;
        case Kind::DeleteTree: {
            // remove_child wants the parent and a single part: "A\B\C" becomes parent "A\B" and
            // last "C". With one part the parent path is empty, which finds the root. An empty
            // path would mean the root itself and is ignored.
            auto parts = split_key_path(c.path);
            if (parts.empty()) break;
            const std::string last = parts.back();
            parts.pop_back();
            std::string parent_path;
            for (const auto& p : parts) parent_path = join_key_path(parent_path, p);
            if (const auto parent = find_key(root, parent_path)) remove_child(*parent, last);
            break;
        }
    }
}

// Held while a process reads, merges and replaces the registry file.
class FileLock {
public:
    // The lock is on a companion file because the rename in write_tree puts a new file in the
    // registry's place, and a lock on the old one would not hold off later openers. flock waits
    // until the holder lets go.
    explicit FileLock(const std::filesystem::path& file)
        : fd_(::open((file.string() + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644)) {
        if (fd_ < 0 || ::flock(fd_, LOCK_EX) != 0) throw RegistryError("cannot lock registry file " + file.string());
    }
    ~FileLock() { ::close(fd_); }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    int fd_;
};

}  // namespace

void Registry::load(const std::filesystem::path& file) {
    // Read before the mutex is taken; if it throws, the current tree and its changes stay as they
    // were.
    auto root = read_tree(file);
    std::lock_guard lock(mutex_);
    // Handles still open on the old tree must see their keys as deleted, not go on changing a tree
    // nobody saves.
    root_->mark_deleted();
    root_ = std::move(root);
    changes_.clear();
}

void Registry::save(const std::filesystem::path& file) const {
    std::lock_guard lock(mutex_);
    // Replaces the file with this process's tree alone, without merging, and leaves `changes_` in
    // place.
    write_tree(*root_, file);
}

void Registry::merge_into(const std::filesystem::path& file) {
    std::lock_guard lock(mutex_);
    FileLock file_lock(file);
    remove_stale_temporaries(file);
    const auto tree = read_tree(file);
    for (const auto& change : changes_) apply(tree, change);
    write_tree(*tree, file);
    changes_.clear();
}

std::string Registry::dump() const {
    std::ostringstream out;
    std::size_t records = 0;
    std::lock_guard lock(mutex_);
    // Includes volatile keys and has neither header nor end line, so the parser would refuse this
    // text.
    write_key(out, *root_, "", records, true);
    return out.str();
}

}  // namespace tavro::platform
