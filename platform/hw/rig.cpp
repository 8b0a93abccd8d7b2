#include "platform/hw/rig.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sstream>
#include <toml++/toml.h>

namespace tavro::hw {
namespace {

constexpr std::pair<std::string_view, PlatformKind> kPlatformNames[] = {
    {"brano-xpe", PlatformKind::BranoXpe},
    {"brano-ce6", PlatformKind::BranoCe6},
    {"selvo", PlatformKind::Selvo},
};

constexpr std::pair<std::string_view, ModuleKind> kModuleNames[] = {
    {"empty", ModuleKind::Empty},
    {"tavrof", ModuleKind::TavroF},
    {"quemo", ModuleKind::Quemo},
    {"quemof", ModuleKind::QuemoF},
};

// Reports a bad rig as "file:line: key 'k': what".
class Reader {
public:
    explicit Reader(const std::string& source) : source_(source) {}

    [[noreturn]] void fail(const toml::node* node, const std::string& key, const std::string& what) const {
        std::ostringstream out;
        out << source_;
        if (node && node->source().begin.line) out << ':' << node->source().begin.line;
        out << ": key '" << key << "': " << what;
        throw RigError(out.str());
    }

    void only_keys(const toml::table& table, const std::string& path,
                   std::initializer_list<std::string_view> allowed) const {
        for (auto&& [k, v] : table) {
            bool known = false;
            for (auto a : allowed) known = known || a == k.str();
            if (!known) fail(&v, join(path, k.str()), "unknown key");
        }
    }

    template <typename T>
    T integer(const toml::node& node, const std::string& key, T lo, T hi) const {
        const auto* v = node.as_integer();
        if (!v) fail(&node, key, "expected an integer");
        const std::int64_t x = v->get();
        if (x < static_cast<std::int64_t>(lo) || x > static_cast<std::int64_t>(hi))
            fail(&node, key, "value " + std::to_string(x) + " out of range " + std::to_string(lo) + " to " +
                                 std::to_string(hi));
        return static_cast<T>(x);
    }

    bool boolean(const toml::node& node, const std::string& key) const {
        const auto* v = node.as_boolean();
        if (!v) fail(&node, key, "expected true or false");
        return v->get();
    }

    double number(const toml::node& node, const std::string& key) const {
        if (const auto* f = node.as_floating_point()) return f->get();
        if (const auto* i = node.as_integer()) return static_cast<double>(i->get());
        fail(&node, key, "expected a number");
    }

    template <typename E, std::size_t N>
    E name(const toml::node& node, const std::string& key, const std::pair<std::string_view, E> (&names)[N]) const {
        const auto* s = node.as_string();
        std::string choices;
        for (auto& [n, e] : names) choices += (choices.empty() ? "" : ", ") + std::string(n);
        if (!s) fail(&node, key, "expected one of " + choices);
        for (auto& [n, e] : names)
            if (n == s->get()) return e;
        fail(&node, key, "'" + s->get() + "' is not one of " + choices);
    }

    static std::string join(const std::string& path, std::string_view key) {
        return path.empty() ? std::string(key) : path + "." + std::string(key);
    }

private:
    const std::string& source_;
};

constexpr std::int32_t kPosMin = INT32_MIN;
constexpr std::int32_t kPosMax = INT32_MAX;

AxisMachine parse_axis(const Reader& r, const toml::table& t, const std::string& path) {
    r.only_keys(t, path,
                {"limit_positive", "limit_negative", "near_home", "near_home_width", "home", "home_width",
                 "index_spacing", "encoder_ratio", "alarm", "emergency", "in_position", "in_position_delay_us",
                 "position"});
    AxisMachine m;
    auto opt_pos = [&](std::string_view key, std::optional<std::int32_t>& out) {
        if (const auto* n = t.get(key)) out = r.integer(*n, Reader::join(path, key), kPosMin, kPosMax);
    };
    auto width = [&](std::string_view key, std::int32_t& out) {
        if (const auto* n = t.get(key)) out = r.integer<std::int32_t>(*n, Reader::join(path, key), 1, kPosMax);
    };
    auto flag = [&](std::string_view key, bool& out) {
        if (const auto* n = t.get(key)) out = r.boolean(*n, Reader::join(path, key));
    };
    opt_pos("limit_positive", m.limit_positive);
    opt_pos("limit_negative", m.limit_negative);
    opt_pos("near_home", m.near_home);
    opt_pos("home", m.home);
    width("near_home_width", m.near_home_width);
    width("home_width", m.home_width);
    width("index_spacing", m.index_spacing);
    if (const auto* n = t.get("encoder_ratio")) {
        m.encoder_ratio = r.number(*n, Reader::join(path, "encoder_ratio"));
        if (!(m.encoder_ratio > 0.0 && m.encoder_ratio <= 1000.0))
            r.fail(n, Reader::join(path, "encoder_ratio"), "must be above 0 and at most 1000");
    }
    flag("alarm", m.alarm);
    flag("emergency", m.emergency);
    flag("in_position", m.in_position);
    if (const auto* n = t.get("in_position_delay_us"))
        m.in_position_delay_us = r.integer<std::int64_t>(*n, Reader::join(path, "in_position_delay_us"), 0, 10'000'000);
    if (const auto* n = t.get("position")) m.position = r.integer(*n, Reader::join(path, "position"), kPosMin, kPosMax);
    if (m.limit_positive && m.limit_negative && *m.limit_negative >= *m.limit_positive)
        r.fail(t.get("limit_negative"), Reader::join(path, "limit_negative"), "must lie below limit_positive");
    return m;
}

SlotRig parse_slot(const Reader& r, const toml::table& t, const std::string& path, PlatformKind kind,
                   unsigned slot) {
    r.only_keys(t, path, {"module", "stride", "registered", "vorbus_inputs", "x", "y"});
    SlotRig s;
    if (const auto* n = t.get("module")) s.module = r.name(*n, Reader::join(path, "module"), kModuleNames);
    else r.fail(&t, Reader::join(path, "module"), "missing");
    if (const auto* n = t.get("stride")) s.stride = r.integer<unsigned>(*n, Reader::join(path, "stride"), 1, 16);
    // By default the installation registered what it can drive: every kernel
    // driver slot on Brano XP embedded, the TavroF slots on Windows CE.
    s.registered = kind == PlatformKind::BranoXpe ? slot >= 1 : s.module == ModuleKind::TavroF;
    if (const auto* n = t.get("registered")) s.registered = r.boolean(*n, Reader::join(path, "registered"));
    if (const auto* n = t.get("vorbus_inputs")) {
        const std::string key = Reader::join(path, "vorbus_inputs");
        const auto* a = n->as_array();
        if (!a || a->size() != kVorbusGroups) r.fail(n, key, "expected 8 words, groups 8 to 15");
        for (std::size_t g = 0; g < kVorbusGroups; ++g)
            s.vorbus_inputs[g] = r.integer<std::uint16_t>(*a->get(g), key, 0, 0xFFFF);
    }
    const char* axis_keys[] = {"x", "y"};
    for (int a = 0; a < 2; ++a) {
        const auto* n = t.get(axis_keys[a]);
        if (!n) continue;
        const std::string key = Reader::join(path, axis_keys[a]);
        if (!n->is_table()) r.fail(n, key, "expected a table");
        if (s.module != ModuleKind::TavroF) r.fail(n, key, "only a TavroF slot has axes");
        s.axes[a] = parse_axis(r, *n->as_table(), key);
    }
    return s;
}

// [board]: the controller board's switches, ids and Super I/O faults.
BoardRig parse_board(const Reader& r, const toml::table& t) {
    r.only_keys(t, "board",
                {"processor_name", "hardware_id", "dip_switch", "slot_code", "superio_chip_id",
                 "superio_activate_stuck", "superio_base_zero"});
    BoardRig b;
    if (const auto* n = t.get("processor_name")) {
        const auto* s = n->as_string();
        if (!s) r.fail(n, "board.processor_name", "expected a text");
        b.processor_name = s->get();
    }
    auto byte = [&](std::string_view key, std::uint8_t& out, std::uint8_t hi) {
        if (const auto* n = t.get(key)) out = r.integer<std::uint8_t>(*n, Reader::join("board", key), 0, hi);
    };
    byte("hardware_id", b.hardware_id, 0xFF);
    byte("dip_switch", b.dip_switch, 0xFF);
    byte("slot_code", b.slot_code, 7);
    if (const auto* n = t.get("superio_chip_id"))
        b.superio_chip_id = r.integer<std::uint16_t>(*n, "board.superio_chip_id", 0, 0xFFFF);
    if (const auto* n = t.get("superio_activate_stuck"))
        b.superio_activate_stuck = r.boolean(*n, "board.superio_activate_stuck");
    if (const auto* n = t.get("superio_base_zero")) b.superio_base_zero = r.boolean(*n, "board.superio_base_zero");
    return b;
}

}  // namespace

std::string_view to_string(PlatformKind kind) {
    for (auto& [n, k] : kPlatformNames)
        if (k == kind) return n;
    return "?";
}

std::string_view to_string(ModuleKind kind) {
    for (auto& [n, k] : kModuleNames)
        if (k == kind) return n;
    return "?";
}

Rig parse_rig(std::string_view text, const std::string& source) {
    const Reader r(source);
    toml::table root;
    try {
        root = toml::parse(text, source);
    } catch (const toml::parse_error& e) {
        std::ostringstream out;
        out << source << ':' << e.source().begin.line << ": " << e.description();
        throw RigError(out.str());
    }
    r.only_keys(root, "", {"platform", "slot", "board"});
    Rig rig;
    rig.source = source;
    if (const auto* n = root.get("platform")) rig.kind = r.name(*n, "platform", kPlatformNames);
    else r.fail(nullptr, "platform", "missing");

    if (const auto* n = root.get("slot")) {
        const auto* slots = n->as_table();
        if (!slots) r.fail(n, "slot", "expected a table of slots");
        for (auto&& [k, v] : *slots) {
            const std::string path = "slot." + std::string(k.str());
            unsigned slot = 0;
            const std::string ks(k.str());
            // Slot 0 holds the CPU, except on Selvo, whose backplane takes a card there.
            const char first = rig.kind == PlatformKind::Selvo ? '0' : '1';
            if (ks.size() != 1 || ks[0] < first || ks[0] > '7')
                r.fail(&v, path, first == '0' ? "slots are 0 to 7" : "slots are 1 to 7");
            slot = static_cast<unsigned>(ks[0] - '0');
            if (!v.is_table()) r.fail(&v, path, "expected a table");
            rig.slots[slot] = parse_slot(r, *v.as_table(), path, rig.kind, slot);
        }
    }
    if (const auto* n = root.get("board")) {
        if (!n->is_table()) r.fail(n, "board", "expected a table");
        rig.board = parse_board(r, *n->as_table());
    }
    if (rig.kind == PlatformKind::BranoXpe)
        for (unsigned slot = 1; slot < kSlotCount; ++slot)
            if (rig.slots[slot].stride != 1) {
                const std::string key = "slot." + std::to_string(slot) + ".stride";
                const toml::node* stride = root.at_path(key).node();
                r.fail(stride ? stride : root.get("slot"), key, "the kernel driver's slots have stride 1");
            }
    return rig;
}

// A rig file is small text; anything larger is not one.
constexpr off_t kRigFileMaxBytes = 1 << 20;

// Opened without blocking, so that a FIFO named as the rig cannot hold the
// boot; only a regular file of a sane size is read.
Rig load_rig_file(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) throw RigError(path + ": cannot be read");
    struct stat st {};
    std::string why;
    if (::fstat(fd, &st) != 0) {
        why = "cannot be read";
    } else if (!S_ISREG(st.st_mode)) {
        why = S_ISDIR(st.st_mode) ? "cannot be read (a directory)" : "cannot be read (not a regular file)";
    } else if (st.st_size > kRigFileMaxBytes) {
        why = "cannot be read (" + std::to_string(st.st_size) + " bytes, more than a rig file's " +
              std::to_string(kRigFileMaxBytes) + ")";
    }
    std::string text;
    if (why.empty()) {
        text.resize(static_cast<std::size_t>(st.st_size));
        std::size_t done = 0;
        while (done < text.size()) {
            const ssize_t n = ::read(fd, text.data() + done, text.size() - done);
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        if (done != text.size()) why = "cannot be read";
    }
    ::close(fd);
    if (!why.empty()) throw RigError(path + ": " + why);
    return parse_rig(text, path);
}

std::string_view default_rig_text(PlatformKind kind) {
    // Two TavroF cards with machines behind their axes, a four-axis module
    // beside them and the rest empty.
    static constexpr std::string_view kAxes = R"(
[slot.1.x]
limit_positive = 2000000
limit_negative = -2000000
near_home = -20000
home = -18000
index_spacing = 1000
[slot.1.y]
limit_positive = 2000000
limit_negative = -2000000
near_home = -20000
home = -18000
index_spacing = 1000
[slot.2.x]
limit_positive = 500000
limit_negative = -500000
[slot.2.y]
limit_positive = 500000
limit_negative = -500000
)";
    static const std::string xpe = std::string("platform = \"brano-xpe\"\n[slot.1]\nmodule = \"tavrof\"\n"
                                               "[slot.2]\nmodule = \"tavrof\"\n[slot.3]\nmodule = \"quemof\"\n") +
                                   std::string(kAxes);
    static const std::string ce6 = std::string("platform = \"brano-ce6\"\n[slot.1]\nmodule = \"tavrof\"\n"
                                               "[slot.2]\nmodule = \"tavrof\"\n[slot.3]\nmodule = \"quemo\"\n") +
                                   std::string(kAxes);
    static const std::string selvo = std::string("platform = \"selvo\"\n[slot.1]\nmodule = \"tavrof\"\n"
                                                 "[slot.2]\nmodule = \"tavrof\"\n") +
                                     std::string(kAxes);
    switch (kind) {
    case PlatformKind::BranoXpe: return xpe;
    case PlatformKind::BranoCe6: return ce6;
    case PlatformKind::Selvo: return selvo;
    }
    return xpe;
}

Rig default_rig(PlatformKind kind) {
    return parse_rig(default_rig_text(kind), "<default:" + std::string(to_string(kind)) + ">");
}

}  // namespace tavro::hw
