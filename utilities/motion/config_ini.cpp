#include "utilities/motion/config_ini.h"

#include <cstdio>
#include <limits>
#include <vector>

#include "utilities/motion/movra_texts.h"

namespace {

namespace cfg = tavro::config;

constexpr char kAxisLetters[2] = {'X', 'Y'};

// Where a key's value lives in the entry, and the range its field holds.
enum class Field { Byte, Word, Long };

struct IniKey {
    const char* name;  // after "<letter>-"
    Field field;
    std::uint8_t cfg::AxisConfigEntry::*byte = nullptr;
    std::uint16_t cfg::AxisConfigEntry::*word = nullptr;
    std::int32_t cfg::AxisConfigEntry::*number = nullptr;
};

constexpr IniKey byte_key(const char* name, std::uint8_t cfg::AxisConfigEntry::*m) { return {name, Field::Byte, m}; }
constexpr IniKey word_key(const char* name, std::uint16_t cfg::AxisConfigEntry::*m) {
    return {name, Field::Word, nullptr, m};
}
constexpr IniKey long_key(const char* name, std::int32_t cfg::AxisConfigEntry::*m) {
    return {name, Field::Long, nullptr, nullptr, m};
}

using E = cfg::AxisConfigEntry;
constexpr IniKey kPulseModeKey = byte_key("PULSE_MODE", &E::pulseMode);
// The keys after PULSE_MODE, in file order; the software-limit keys sit
// between INDEX_LEVEL and INP_EN, written only while the limit is on.
constexpr IniKey kLevelKeys[] = {
    byte_key("ENC_MODE", &E::encMode),       byte_key("LMT_LEVEL", &E::lmtLevel),
    byte_key("HOME_LEVEL", &E::homeLevel),   byte_key("NRHOME_LEVEL", &E::nrHomeLevel),
    byte_key("INDEX_LEVEL", &E::indexLevel),
};
constexpr IniKey kLimitKeys[] = {
    byte_key("SLIMIT_SRC", &E::slimitSrc),
    long_key("SLIMIT_PLUS", &E::slimitPlus),
    long_key("SLIMIT_MINUS", &E::slimitMinus),
};
constexpr IniKey kInputKeys[] = {
    byte_key("INP_EN", &E::inpEnable),     byte_key("INP_LEVEL", &E::inpLevel),
    byte_key("IN3_EN", &E::in3Enable),     byte_key("IN3_LEVEL", &E::in3Level),
    byte_key("ALM_EN", &E::almEnable),     byte_key("ALM_LEVE", &E::almLevel),
    word_key("FILTER_MODE", &E::filterMode), word_key("DELAY_TIME", &E::delayTime),
};

std::string key_name(char letter, const IniKey& key) { return std::string(1, letter) + "-" + key.name; }
std::string section_name(int slot) { return "CardNo:" + std::to_string(slot & 0xFF); }

// ---- saving ----------------------------------------------------------------

class IniWriter {
public:
    explicit IniWriter(std::string path) : path_(std::move(path)) {}
    bool ok() const { return ok_; }
    const std::string& path() const { return path_; }

    void put(const std::string& section, const std::string& key, long long value, const char* format = "%lld") {
        if (!ok_) return;
        char text[32];
        std::snprintf(text, sizeof text, format, value);
        ok_ = WritePrivateProfileStringA(section.c_str(), key.c_str(), text, path_.c_str()) != FALSE;
    }

private:
    std::string path_;
    bool ok_ = true;
};

void write_keys(IniWriter& out, const std::string& section, char letter, const AxisConfig& c) {
    out.put(section, key_name(letter, kPulseModeKey), c.pulseMode);
    const std::int32_t levels[] = {c.encMode, c.lmtLevel, c.homeLevel, c.nrHomeLevel, c.indexLevel};
    for (std::size_t i = 0; i < std::size(kLevelKeys); ++i) out.put(section, key_name(letter, kLevelKeys[i]), levels[i]);
    if (c.slimitEnable != 0) {
        const std::int32_t limits[] = {c.slimitSrc, c.slimitPlus, c.slimitMinus};
        for (std::size_t i = 0; i < std::size(kLimitKeys); ++i) out.put(section, key_name(letter, kLimitKeys[i]), limits[i]);
    }
    const long long inputs[] = {c.inpEnable, c.inpLevel, c.in3Enable, c.in3Level, c.almEnable, c.almLevel, c.filterMode};
    for (std::size_t i = 0; i < std::size(inputs); ++i) out.put(section, key_name(letter, kInputKeys[i]), inputs[i]);
    // The delay value carries a line break of its own, so every axis group
    // ends with a blank line.
    out.put(section, key_name(letter, kInputKeys[7]), c.delayTime, "%lld\r\n");
}

// ---- loading ---------------------------------------------------------------

enum class Read { Ok, Missing, Incompatible };

class IniReader {
public:
    IniReader(const char* path, std::string section) : path_(path), section_(std::move(section)) {}

    // The key's text; empty when missing. A text too long for any field's
    // number reads as incompatible, never as a cut number.
    Read text(const std::string& key, std::string& out) const {
        char buffer[64];
        const DWORD n = GetPrivateProfileStringA(section_.c_str(), key.c_str(), "", buffer, sizeof buffer, path_);
        if (n >= sizeof buffer - 1) return Read::Incompatible;
        out.assign(buffer, n);
        return out.empty() ? Read::Missing : Read::Ok;
    }

private:
    const char* path_;
    std::string section_;
};

// A decimal number as "%d" finds it at the start of the text (blanks, a
// sign, digits; 0 when there are none), checked against the field's range.
bool parse_in_range(const std::string& text, Field field, long long& value) {
    std::size_t at = text.find_first_not_of(" \t");
    if (at == std::string::npos) return value = 0, true;
    bool negative = false;
    if (text[at] == '+' || text[at] == '-') negative = text[at++] == '-';
    long long magnitude = 0;
    bool digits = false;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        digits = true;
        magnitude = magnitude * 10 + (text[at] - '0');
        if (magnitude > (1LL << 32)) return false;
    }
    value = !digits ? 0 : negative ? -magnitude : magnitude;
    switch (field) {
        case Field::Byte: return value >= 0 && value <= 0xFF;
        case Field::Word: return value >= 0 && value <= 0xFFFF;
        case Field::Long:
            return value >= std::numeric_limits<std::int32_t>::min() && value <= std::numeric_limits<std::int32_t>::max();
    }
    return false;
}

void set_field(E& e, const IniKey& key, long long value) {
    switch (key.field) {
        case Field::Byte: e.*key.byte = static_cast<std::uint8_t>(value); return;
        case Field::Word: e.*key.word = static_cast<std::uint16_t>(value); return;
        case Field::Long: e.*key.number = static_cast<std::int32_t>(value); return;
    }
}

// Reads one key into the entry; a missing key leaves its field 0.
Read read_key(const IniReader& in, char letter, const IniKey& key, E& e) {
    std::string text;
    const Read r = in.text(key_name(letter, key), text);
    if (r != Read::Ok) return r;
    long long value = 0;
    if (!parse_in_range(text, key.field, value)) return Read::Incompatible;
    set_field(e, key, value);
    return Read::Ok;
}

// False when the file does not fit the card: no PULSE_MODE, or a value
// beyond its field.
bool read_axis(const IniReader& in, char letter, E& e) {
    if (read_key(in, letter, kPulseModeKey, e) != Read::Ok) return false;
    for (const auto& key : kLevelKeys)
        if (read_key(in, letter, key, e) == Read::Incompatible) return false;
    // The limit is on only when all three of its keys are there.
    e.slimitEnable = 0;
    bool all_limits = true;
    for (const auto& key : kLimitKeys) {
        const Read r = read_key(in, letter, key, e);
        if (r == Read::Incompatible) return false;
        if (r == Read::Missing) {
            all_limits = false;
            break;
        }
    }
    if (all_limits) e.slimitEnable = 1;
    for (const auto& key : kInputKeys)
        if (read_key(in, letter, key, e) == Read::Incompatible) return false;
    return true;
}

}  // namespace

std::optional<std::string> ini_path_below(const char* windowsDirectory) {
    char path[MAX_PATH];
    const int n = std::snprintf(path, sizeof path, "%s\\system32\\TAVRO_Config.ini", windowsDirectory);
    if (n < 0 || n >= MAX_PATH) return std::nullopt;
    return std::string(path);
}

std::optional<std::string> default_ini_path() {
    char directory[MAX_PATH];
    const UINT length = GetWindowsDirectoryA(directory, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return std::nullopt;
    return ini_path_below(directory);
}

void SaveConfigIni(const ParamStore& store, const char* path, const FileNotice& notice) {
    IniWriter out(std::string(path) + ".tmp");
    DeleteFileA(out.path().c_str());
    for (int i = 0; i < store.cardCount() && out.ok(); ++i) {
        const auto slot = store.card_slot(i);
        if (!slot) break;
        const std::string section = section_name(*slot);
        for (int k = 0; k < 2; ++k) {
            AxisConfig config;
            store.GetAxisConfig(*slot, kAxisCodes[k], config);
            write_keys(out, section, kAxisLetters[k], config);
        }
    }
    if (!out.ok() || !MoveFileExA(out.path().c_str(), path, MOVEFILE_REPLACE_EXISTING)) {
        DeleteFileA(out.path().c_str());
        notice(kAccessFailedText);
    }
}

void LoadConfigIni(ParamStore& store, const char* path, const FileNotice& notice) {
    if (path == nullptr || *path == 0) return;
    cfg::ConfigFile records{};
    std::vector<int> slots;
    for (int i = 0; i < store.cardCount(); ++i) {
        const auto slot = store.card_slot(i);
        const bool fits = slot && [&] {
            const IniReader in(path, section_name(*slot));
            for (int k = 0; k < 2; ++k)
                if (!read_axis(in, kAxisLetters[k], records[*slot].axis[k])) return false;
            return true;
        }();
        if (!fits) {
            notice(kNotCompatibleText);
            return;
        }
        slots.push_back(*slot);
    }
    for (int slot : slots) load_card(store, slot, records[slot]);
}

void LoadStartupConfigIni(ParamStore& store, const FileNotice& notice) {
    const auto path = default_ini_path();
    if (!path) return;
    WIN32_FIND_DATAA found;
    const HANDLE search = FindFirstFileA(path->c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    LoadConfigIni(store, path->c_str(), notice);
    FindClose(search);
}
