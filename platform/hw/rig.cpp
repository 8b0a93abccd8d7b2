#include "platform/hw/rig.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sstream>
#include <toml++/toml.h>

namespace tavro::hw {
namespace {

// The two name tables are read in both directions: Reader::name finds a kind by its text,
// to_string finds the text by its kind. Their order is also the order of the choices listed in
// error messages.
constexpr std::pair<std::string_view, PlatformKind> kPlatformNames[] = {
    {"brano-xpe", PlatformKind::BranoXpe},
    {"brano-ce6", PlatformKind::BranoCe6},
    {"selvo", PlatformKind::Selvo},
};

constexpr std::pair<std::string_view, OneWireLine> kOneWireLines[] = {
    {"rom", OneWireLine::Rom}, {"absent", OneWireLine::Absent}, {"shorted", OneWireLine::Shorted}};

constexpr std::pair<std::string_view, ModuleKind> kModuleNames[] = {
#define TAVRO_MODULE_KIND(kind, rig_name, id, device) {rig_name, ModuleKind::kind},
#include "platform/hw/module_kinds.def"
};

// Reports a bad rig as "file:line: key 'k': what".
class Reader {
public:
    explicit Reader(const std::string& source) : source_(source) {}

    [[noreturn]] void fail(const toml::node* node, const std::string& key, const std::string& what) const {
        std::ostringstream out;
        out << source_;
        // A null node, or one without a known position, leaves the line number out. A missing
        // platform key therefore reads "file: key 'platform': missing".
        if (node && node->source().begin.line) out << ':' << node->source().begin.line;
        out << ": key '" << key << "': " << what;
        throw RigError(out.str());
    }

    // Refuses a misspelt key, which would otherwise leave a default in force without notice. Only
    // names are compared here; the values are checked where they are read.
    void only_keys(const toml::table& table, const std::string& path,
                   std::initializer_list<std::string_view> allowed) const {
        for (auto&& [k, v] : table) {
            bool known = false;
            for (auto a : allowed) known = known || a == k.str();
            if (!known) fail(&v, join(path, k.str()), "unknown key");
        }
    }

    // The bounds are compared in 64 bits before the cast, so 70000 for a 16-bit word is refused
    // and not wrapped to 4464. T must be a type whose bounds fit in std::int64_t.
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

    // Takes integers too, so encoder_ratio = 2 means the same as 2.0.
    double number(const toml::node& node, const std::string& key) const {
        if (const auto* f = node.as_floating_point()) return f->get();
        if (const auto* i = node.as_integer()) return static_cast<double>(i->get());
        fail(&node, key, "expected a number");
    }

    template <typename E, std::size_t N>
    E name(const toml::node& node, const std::string& key, const std::pair<std::string_view, E> (&names)[N]) const {
        const auto* s = node.as_string();
        std::string choices;
        // Built before the type check because both failures below quote the list. The match itself
        // is exact, including case.
        for (auto& [n, e] : names) choices += (choices.empty() ? "" : ", ") + std::string(n);
        if (!s) fail(&node, key, "expected one of " + choices);
        for (auto& [n, e] : names)
            if (n == s->get()) return e;
        fail(&node, key, "'" + s->get() + "' is not one of " + choices);
    }

    // An empty path stands for the root table and gives the bare key; "slot.1" and "x" give
    // "slot.1.x".
    static std::string join(const std::string& path, std::string_view key) {
        return path.empty() ? std::string(key) : path + "." + std::string(key);
    }

private:
    // A reference, not a copy: the string must outlive the Reader. In parse_rig it is the caller's
    // argument, which lasts for the whole parse.
    const std::string& source_;
};

constexpr std::int32_t kPosMin = INT32_MIN;
constexpr std::int32_t kPosMax = INT32_MAX;

// Starts from the defaults of AxisMachine and overwrites just what the table names, so an absent
// key keeps its default.
AxisMachine parse_axis(const Reader& r, const toml::table& t, const std::string& path) {
    r.only_keys(t, path,
                {"limit_positive", "limit_negative", "near_home", "near_home_width", "home", "home_width",
                 "index_spacing", "encoder_ratio", "alarm", "emergency", "in_position", "in_position_delay_us",
                 "position"});
    AxisMachine m;
    // Writes into an optional, so that a switch at position 0 stays distinct from one that is not
    // given.
    auto opt_pos = [&](std::string_view key, std::optional<std::int32_t>& out) {
        if (const auto* n = t.get(key)) out = r.integer(*n, Reader::join(path, key), kPosMin, kPosMax);
    };
    // The lower bound of 1 rules out empty and negative widths, and an index spacing of 0.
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
        // Written as a negated range test so that a TOML nan, for which both comparisons are
        // false, is refused as well.
        if (!(m.encoder_ratio > 0.0 && m.encoder_ratio <= 1000.0))
            r.fail(n, Reader::join(path, "encoder_ratio"), "must be above 0 and at most 1000");
    }
    flag("alarm", m.alarm);
    flag("emergency", m.emergency);
    flag("in_position", m.in_position);
    if (const auto* n = t.get("in_position_delay_us"))
        m.in_position_delay_us = r.integer<std::int64_t>(*n, Reader::join(path, "in_position_delay_us"), 0, 10'000'000);
    if (const auto* n = t.get("position")) m.position = r.integer(*n, Reader::join(path, "position"), kPosMin, kPosMax);
    // Needs both limits; equal positions are refused too, since no travel would be left between
    // them.
    if (m.limit_positive && m.limit_negative && *m.limit_negative >= *m.limit_positive)
        r.fail(t.get("limit_negative"), Reader::join(path, "limit_negative"), "must lie below limit_positive");
    return m;
}

// ---- serial ports, the serial I/O modules and the parallel digital module ----

constexpr std::pair<std::string_view, VeskKind> kVeskKinds[] = {
    {"digital", VeskKind::Digital},
    {"analog_in", VeskKind::AnalogIn},
    {"analog_out", VeskKind::AnalogOut},
    {"counter", VeskKind::Counter},
};
constexpr std::pair<std::string_view, std::uint8_t> kParities[] = {
    {"N", 0}, {"O", 1}, {"E", 2}, {"M", 3}, {"S", 4},
};
constexpr std::pair<std::string_view, std::uint8_t> kStopBits[] = {{"1", 0}, {"1.5", 1}, {"2", 2}};
constexpr unsigned kMaxComPorts = 300;

const toml::table& table_of(const Reader& r, const toml::node& n, const std::string& path) {
    if (!n.is_table()) r.fail(&n, path, "expected a table");
    return *n.as_table();
}

VeskModuleRig parse_vesk_module(const Reader& r, const toml::table& t, const std::string& path, bool remote) {
    if (remote) {
        r.only_keys(t, path, {"address", "kind", "inputs", "outputs", "channels", "checksum", "hex", "response_us",
                              "input_value", "values"});
    } else {
        r.only_keys(t, path, {"kind", "inputs", "outputs", "channels", "checksum", "hex", "response_us",
                              "input_value", "values"});
    }
    VeskModuleRig m;
    auto key = [&](std::string_view k) { return Reader::join(path, k); };
    if (const auto* n = t.get("kind")) m.kind = r.name(*n, key("kind"), kVeskKinds);
    if (const auto* n = t.get("address")) m.address = r.integer<unsigned>(*n, key("address"), 0, 0xFF);
    else if (remote) r.fail(&t, key("address"), "missing");
    if (const auto* n = t.get("inputs")) m.inputs = r.integer<unsigned>(*n, key("inputs"), 0, 32);
    if (const auto* n = t.get("outputs")) m.outputs = r.integer<unsigned>(*n, key("outputs"), 0, 32);
    if (const auto* n = t.get("channels")) m.channels = r.integer<unsigned>(*n, key("channels"), 1, 32);
    if (const auto* n = t.get("checksum")) m.checksum = r.boolean(*n, key("checksum"));
    if (const auto* n = t.get("hex")) m.hex = r.boolean(*n, key("hex"));
    if (const auto* n = t.get("response_us"))
        m.response_us = r.integer<std::int64_t>(*n, key("response_us"), 0, 10'000'000);
    if (const auto* n = t.get("input_value"))
        m.input_value = r.integer<std::uint32_t>(*n, key("input_value"), 0, 0xFFFFFFFFu);
    if (const auto* n = t.get("values")) {
        const auto* a = n->as_array();
        if (!a || a->size() > m.channels) r.fail(n, key("values"), "expected at most one number per channel");
        for (const auto& v : *a) m.values.push_back(r.number(v, key("values")));
    }
    return m;
}

void parse_line(const Reader& r, const toml::table& t, const std::string& path, LineRig& line) {
    auto key = [&](std::string_view k) { return Reader::join(path, k); };
    if (const auto* n = t.get("baud")) line.baud = r.integer<std::uint32_t>(*n, key("baud"), 50, 4'000'000);
    if (const auto* n = t.get("data_bits")) line.data_bits = r.integer<std::uint8_t>(*n, key("data_bits"), 5, 8);
    if (const auto* n = t.get("parity")) line.parity = r.name(*n, key("parity"), kParities);
    if (const auto* n = t.get("stop_bits")) line.stop_bits = r.name(*n, key("stop_bits"), kStopBits);
}

SerialRig parse_serial(const Reader& r, const toml::node& node) {
    const toml::table& t = table_of(r, node, "serial");
    r.only_keys(t, "serial", {"ports", "backplane_port", "backplane_line", "network"});
    SerialRig s;
    if (const auto* n = t.get("ports")) s.ports = r.integer<unsigned>(*n, "serial.ports", 0, kMaxComPorts);
    if (const auto* n = t.get("backplane_port"))
        s.backplane_port = r.integer<unsigned>(*n, "serial.backplane_port", 0, s.ports);
    if (const auto* n = t.get("backplane_line")) {
        const toml::table& line = table_of(r, *n, "serial.backplane_line");
        r.only_keys(line, "serial.backplane_line", {"baud", "data_bits", "parity", "stop_bits"});
        parse_line(r, line, "serial.backplane_line", s.backplane_line);
    }
    const auto* networks = t.get("network");
    if (!networks) return s;
    const auto* list = networks->as_array();
    if (!list) r.fail(networks, "serial.network", "expected an array of tables ([[serial.network]])");
    for (std::size_t i = 0; i < list->size(); ++i) {
        const std::string path = "serial.network." + std::to_string(i);
        const toml::table& nt = table_of(r, *list->get(i), path);
        r.only_keys(nt, path, {"port", "baud", "data_bits", "parity", "stop_bits", "module"});
        SerialNetworkRig net;
        if (const auto* n = nt.get("port")) net.port = r.integer<unsigned>(*n, path + ".port", 1, s.ports);
        else r.fail(&nt, path + ".port", "missing");
        for (const auto& other : s.networks)
            if (other.port == net.port)
                r.fail(nt.get("port"), path + ".port", "the port already carries a line");
        if (net.port == s.backplane_port) r.fail(nt.get("port"), path + ".port", "the port carries the backplane line");
        parse_line(r, nt, path, net.line);
        if (const auto* mods = nt.get("module")) {
            const auto* ml = mods->as_array();
            if (!ml) r.fail(mods, path + ".module", "expected an array of tables");
            for (std::size_t k = 0; k < ml->size(); ++k) {
                const std::string mpath = path + ".module." + std::to_string(k);
                VeskModuleRig m = parse_vesk_module(r, table_of(r, *ml->get(k), mpath), mpath, true);
                for (const auto& o : net.modules)
                    if (o.address == m.address) r.fail(ml->get(k), mpath + ".address", "address already taken");
                net.modules.push_back(std::move(m));
            }
        }
        s.networks.push_back(std::move(net));
    }
    return s;
}

// The keys of a slot that only a serial or a parallel digital module has.
void parse_slot_io(const Reader& r, const toml::table& t, const std::string& path, SlotRig& s) {
    if (const auto* n = t.get("serial")) {
        if (s.module != ModuleKind::Serial) r.fail(n, Reader::join(path, "serial"), "only a serial slot has it");
        const std::string key = Reader::join(path, "serial");
        s.serial = parse_vesk_module(r, table_of(r, *n, key), key, false);
    }
    for (const char* k : {"dio_id", "dio_inputs"}) {
        const auto* n = t.get(k);
        if (n && s.module != ModuleKind::ParallelDio) r.fail(n, Reader::join(path, k), "only a dio slot has it");
    }
    if (const auto* n = t.get("dio_id")) s.dio_id = r.integer<std::uint8_t>(*n, Reader::join(path, "dio_id"), 0, 0xFE);
    if (const auto* n = t.get("dio_inputs"))
        s.dio_inputs = r.integer<std::uint32_t>(*n, Reader::join(path, "dio_inputs"), 0, 0xFFFFFFFFu);
}

SlotRig parse_slot(const Reader& r, const toml::table& t, const std::string& path, PlatformKind kind,
                   unsigned slot) {
    r.only_keys(t, path,
                {"module", "stride", "registered", "vorbus_inputs", "x", "y", "serial", "dio_id", "dio_inputs",
                 "interrupt_every_ms"});
    SlotRig s;
    if (const auto* n = t.get("module")) s.module = r.name(*n, Reader::join(path, "module"), kModuleNames);
    else r.fail(&t, Reader::join(path, "module"), "missing");
    if (const auto* n = t.get("stride")) s.stride = r.integer<unsigned>(*n, Reader::join(path, "stride"), 1, 16);
    if (const auto* n = t.get("interrupt_every_ms"))
        s.interrupt_every_ms = r.integer<std::uint32_t>(*n, Reader::join(path, "interrupt_every_ms"), 0, 3'600'000);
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
    parse_slot_io(r, t, path, s);
    return s;
}

// [board]: the controller board's switches, ids and Super I/O faults.
BoardRig parse_board(const Reader& r, const toml::table& t) {
    r.only_keys(t, "board",
                {"processor_name", "hardware_id", "dip_switch", "slot_code", "superio_chip_id",
                 "superio_activate_stuck", "superio_base_zero", "rotary_switch", "serial_rom", "serial_line", "slot_events"});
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
    byte("rotary_switch", b.rotary_switch, 15);
    if (const auto* n = t.get("serial_rom")) {
        const auto* a = n->as_array();
        if (!a || a->size() != 8) r.fail(n, "board.serial_rom", "expected 8 bytes");
        std::array<std::uint8_t, 8> rom{};
        for (std::size_t i = 0; i < rom.size(); ++i) rom[i] = r.integer<std::uint8_t>(*a->get(i), "board.serial_rom", 0, 0xFF);
        b.serial_rom = rom;
    }
    if (const auto* n = t.get("serial_line")) b.serial_line = r.name(*n, "board.serial_line", kOneWireLines);
    if (const auto* n = t.get("slot_events")) b.slot_events = r.boolean(*n, "board.slot_events");
    return b;
}

}  // namespace

// The returned view points at a string literal and stays valid for the life of the program. A
// value outside the enum gives "?".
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
    r.only_keys(root, "", {"platform", "slot", "board", "serial"});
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
    if (const auto* n = root.get("serial")) rig.serial = parse_serial(r, *n);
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
    // The platform key must stand before the first table header, or TOML would count it as part of
    // that table. The axis tables may follow later headers because their names carry the full
    // path. The string is static, so the returned view stays valid after the call.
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
    // Reached only by a value outside the enum.
    return xpe;
}

// The source becomes a text such as "<default:brano-ce6>", which then stands where a file name
// would in errors.
Rig default_rig(PlatformKind kind) {
    return parse_rig(default_rig_text(kind), "<default:" + std::string(to_string(kind)) + ">");
}

}  // namespace tavro::hw
