#include "platform/hw/vesk_module.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace tavro::hw {
namespace {

constexpr char kCarriageReturn = '\r';
constexpr char kName[][8] = {"DIO", "AI", "AO", "CNT"};  // by VeskKind
// A command of more characters than this is noise: it is dropped unanswered.
constexpr std::size_t kMaxCommand = 4096;
// The log keeps the newest bytes only, so long runs do not grow it without end.
constexpr std::size_t kMaxLog = 1 << 20;

std::string hex(std::uint32_t value, unsigned digits) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out(digits, '0');
    for (unsigned i = digits; i-- > 0; value >>= 4) out[i] = kDigits[value & 0xF];
    return out;
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Digits of either case; false for an empty text or any other character.
bool parse_hex(std::string_view text, std::uint32_t& value) {
    if (text.empty() || text.size() > 8) return false;
    value = 0;
    for (char c : text) {
        const int d = hex_digit(c);
        if (d < 0) return false;
        value = (value << 4) | static_cast<std::uint32_t>(d);
    }
    return true;
}

bool parse_decimal(std::string_view text, double& value) {
    if (text.empty()) return false;
    const std::string s(text);
    char* end = nullptr;
    value = std::strtod(s.c_str(), &end);
    return end == s.c_str() + s.size();
}

unsigned byte_digits(unsigned channels) { return 2 * ((channels + 7) / 8); }

std::uint32_t mask(unsigned channels) { return channels >= 32 ? 0xFFFFFFFFu : (1u << channels) - 1; }

}  // namespace

std::string vesk_checksum(std::string_view text) {
    unsigned sum = 0;
    for (unsigned char c : text) sum += c;
    return hex(sum & 0xFF, 2);
}

VeskModule::VeskModule(const VeskModuleRig& rig) : power_on_(rig), rig_(rig) { reset(); }

void VeskModule::reset() {
    std::lock_guard lock(mutex_);
    rig_ = power_on_;
    line_.clear();
    received_.clear();
    outputs_ = 0;
    inputs_ = rig_.input_value & mask(rig_.inputs);
    latches_[0] = latches_[1] = 0;
    for (unsigned c = 0; c < kMaxChannels; ++c) {
        edges_[c] = counters_[c] = overflows_[c] = 0;
        analog_[c] = c < rig_.values.size() ? rig_.values[c] : 0.0;
    }
    faults_ = {};
}

std::optional<VeskReply> VeskModule::hear(std::uint8_t byte) {
    std::lock_guard lock(mutex_);
    if (received_.size() >= kMaxLog) received_.erase(0, kMaxLog / 2);
    received_.push_back(static_cast<char>(byte));
    if (byte != kCarriageReturn) {
        if (line_.size() < kMaxCommand) line_.push_back(static_cast<char>(byte));
        return std::nullopt;
    }
    std::string command;
    command.swap(line_);
    auto reply = answer(command);
    if (!reply || faults_.silent) return std::nullopt;
    return frame(std::move(*reply));
}

std::optional<std::string> VeskModule::answer(std::string_view command) {
    if (rig_.checksum) {
        if (command.size() < 2) return std::nullopt;
        const std::string_view text = command.substr(0, command.size() - 2);
        if (vesk_checksum(text) != command.substr(command.size() - 2)) return std::nullopt;
        command = text;
    }
    if (command.size() < 3) return std::nullopt;
    const char lead = command[0];
    if (lead != '@' && lead != '#' && lead != '$') return std::nullopt;
    std::uint32_t address = 0;
    if (!parse_hex(command.substr(1, 2), address) || address != rig_.address) return std::nullopt;
    const std::string_view body = command.substr(3);
    if (lead == '$' && body == "M") return "!" + hex(rig_.address, 2) + kName[static_cast<int>(rig_.kind)];
    switch (rig_.kind) {
    case VeskKind::Digital: return digital(lead, body);
    case VeskKind::AnalogIn: return analog_in(lead, body);
    case VeskKind::AnalogOut: return analog_out(lead, body);
    case VeskKind::Counter: return counters(lead, body);
    }
    return refusal();
}

VeskReply VeskModule::frame(std::string reply) const {
    VeskReply out;
    out.delay = microseconds(rig_.response_us) + faults_.delay;
    out.gap = faults_.gap;
    if (faults_.reply) {
        out.bytes = *faults_.reply;
        return out;
    }
    if (faults_.first_char && !reply.empty()) reply[0] = faults_.first_char;
    if (rig_.checksum) {
        std::string sum = vesk_checksum(reply);
        if (faults_.bad_checksum) sum = hex((std::stoul(sum, nullptr, 16) + 1) & 0xFF, 2);
        reply += sum;
    }
    if (!faults_.no_terminator) reply.push_back(kCarriageReturn);
    out.bytes = std::move(reply);
    return out;
}

std::string VeskModule::refusal() const { return "?" + hex(rig_.address, 2); }
std::string VeskModule::ack() const { return "!" + hex(rig_.address, 2); }

// ---- digital inputs and outputs ----

std::string VeskModule::digital(char lead, std::string_view body) {
    const unsigned o = rig_.outputs;
    const unsigned i = rig_.inputs;
    std::uint32_t value = 0;
    if (lead == '@') {
        if (body.empty()) return ">" + hex(outputs_, byte_digits(o)) + hex(inputs_, byte_digits(i));
        if (body == "DI") return ack() + "0" + hex(inputs_, byte_digits(i));
        const std::size_t n = body.size();
        if ((n != 1 && n != 2 && n != 4 && n != 8) || !parse_hex(body, value)) return refusal();
        outputs_ = value & mask(o);
        return ">";
    }
    if (lead == '#') {
        // Group letter A to D, the channel within it, "00" or "01".
        if (body.size() == 4 && body[0] >= 'A' && body[0] <= 'D' && body[1] >= '0' && body[1] <= '7' &&
            body[2] == '0' && (body[3] == '0' || body[3] == '1')) {
            const unsigned bit = 8u * static_cast<unsigned>(body[0] - 'A') + static_cast<unsigned>(body[1] - '0');
            if (bit >= o) return refusal();
            outputs_ = body[3] == '1' ? outputs_ | (1u << bit) : outputs_ & ~(1u << bit);
            return ">";
        }
        if (body.size() <= 2 && parse_hex(body, value) && value < i) return ack() + std::to_string(edges_[value]);
        return refusal();
    }
    // '$'
    if (body.size() == 2 && body[0] == 'L' && (body[1] == '0' || body[1] == '1'))
        return "!" + latch_data(latches_[body[1] - '0']);
    if (body == "C") {
        latches_[0] = latches_[1] = 0;
        return ack();
    }
    if (body.size() >= 2 && body.size() <= 3 && body[0] == 'C' && parse_hex(body.substr(1), value) && value < i) {
        edges_[value] = 0;
        return ack();
    }
    return refusal();
}

// The latched inputs and the outputs, laid out by the module's own counts.
std::string VeskModule::latch_data(std::uint32_t in) const {
    const unsigned o = rig_.outputs;
    const unsigned i = rig_.inputs;
    auto one = [](std::uint32_t v, unsigned n) {
        if (n <= 8) return hex(v & 0xFF, 2) + "0000";
        if (n <= 16) return hex(v & 0xFFFF, 4) + "00";
        return hex(v, 8);
    };
    if (i == 0) return one(outputs_, o);
    if (o == 0) return one(in, i);
    if (i + o <= 8) return "0" + hex(outputs_ & 0xF, 1) + "0" + hex(in & 0xF, 1);
    if (i + o <= 16) return hex(outputs_ & 0xFF, 2) + hex(in & 0xFF, 2);
    return "0" + hex(outputs_ & 0xFFFF, 4) + hex(in & 0xFFFF, 4);
}

// ---- analog inputs ----

std::string VeskModule::ai_token(unsigned channel) const {
    const double v = analog_[channel];
    if (v > kAnalogRange) return "+9999";
    if (v < -kAnalogRange) return "-0000";
    char text[32];
    std::snprintf(text, sizeof text, "%+07.3f", v);
    return text;
}

// Full scale +-10 as +-0x7FFF, two's complement in four digits.
std::string VeskModule::ai_hex(unsigned channel, bool all) const {
    const double v = analog_[channel];
    if (v > kAnalogRange) return all ? "+9999" : "7FFF";
    if (v < -kAnalogRange) return all ? "-0000" : "8000";
    const long scaled = std::lround(v / kAnalogRange * 0x7FFF);
    return hex(static_cast<std::uint32_t>(scaled) & 0xFFFF, 4);
}

std::string VeskModule::analog_in(char lead, std::string_view body) {
    if (lead != '#') return refusal();
    const unsigned n = std::min(rig_.channels, kMaxChannels);
    if (body.empty()) {
        std::string out = ">";
        for (unsigned c = 0; c < n; ++c) out += rig_.hex ? ai_hex(c, true) : ai_token(c);
        return out;
    }
    std::uint32_t channel = 0;
    if (body.size() > 2 || !parse_hex(body, channel) || channel >= n) return refusal();
    return ">" + (rig_.hex ? ai_hex(channel, false) : ai_token(channel));
}

// ---- analog outputs ----

std::string VeskModule::analog_out(char lead, std::string_view body) {
    const unsigned n = std::min(rig_.channels, kMaxChannels);
    if (lead == '#') {
        // A one-channel module takes the whole body as the value (a leading
        // channel digit 0 reads as a leading zero); the others a channel
        // digit, then the value with or without its sign.
        unsigned channel = 0;
        std::string_view value_text = body;
        if (n > 1) {
            if (body.empty() || body[0] < '0' || body[0] > '9') return refusal();
            channel = static_cast<unsigned>(body[0] - '0');
            value_text = body.substr(1);
        }
        double value = 0;
        if (channel >= n || !parse_decimal(value_text, value)) return refusal();
        analog_[channel] = value;
        return ">";
    }
    if (lead == '$' && !body.empty() && body[0] == '6' && body.size() <= 2) {
        std::uint32_t channel = 0;
        if (body.size() == 2 && !parse_hex(body.substr(1), channel)) return refusal();
        if (channel >= n) return refusal();
        char text[32];
        std::snprintf(text, sizeof text, "%06.3f", analog_[channel]);
        return ack() + text;
    }
    return refusal();
}

// ---- counters ----

std::string VeskModule::counters(char lead, std::string_view body) {
    const unsigned n = std::min(rig_.channels, kMaxChannels);
    std::uint32_t channel = 0;
    if (lead == '#') {
        if (body.size() != 1 || !parse_hex(body, channel) || channel >= n) return refusal();
        char text[16];
        std::snprintf(text, sizeof text, rig_.hex ? "%08X" : "%010u", counters_[channel]);
        return std::string(">") + text;
    }
    if (lead != '$' || body.size() != 2 || !parse_hex(body.substr(1), channel) || channel >= n) return refusal();
    if (body[0] == '6') {
        counters_[channel] = 0;
        overflows_[channel] = 0;
        return ack();
    }
    if (body[0] == '7') {
        char text[16];
        std::snprintf(text, sizeof text, rig_.hex ? "%03X" : "%05u", overflows_[channel] & (rig_.hex ? 0xFFF : 0xFFFF));
        return ack() + text;
    }
    return refusal();
}

// ---- state ----

std::uint32_t VeskModule::outputs() const {
    std::lock_guard lock(mutex_);
    return outputs_;
}
void VeskModule::set_outputs(std::uint32_t value) {
    std::lock_guard lock(mutex_);
    outputs_ = value & mask(rig_.outputs);
}
std::uint32_t VeskModule::inputs() const {
    std::lock_guard lock(mutex_);
    return inputs_;
}
void VeskModule::set_inputs(std::uint32_t value) {
    std::lock_guard lock(mutex_);
    value &= mask(rig_.inputs);
    const std::uint32_t rose = value & ~inputs_;
    latches_[0] |= inputs_ & ~value;
    latches_[1] |= rose;
    for (unsigned c = 0; c < rig_.inputs; ++c)
        if (rose & (1u << c)) ++edges_[c];
    inputs_ = value;
}
std::uint32_t VeskModule::latch(unsigned type) const {
    std::lock_guard lock(mutex_);
    return latches_[type & 1];
}
std::uint32_t VeskModule::input_edges(unsigned channel) const {
    std::lock_guard lock(mutex_);
    return edges_[channel % kMaxChannels];
}
double VeskModule::analog(unsigned channel) const {
    std::lock_guard lock(mutex_);
    return analog_[channel % kMaxChannels];
}
void VeskModule::set_analog(unsigned channel, double value) {
    std::lock_guard lock(mutex_);
    analog_[channel % kMaxChannels] = value;
}
std::uint32_t VeskModule::counter(unsigned channel) const {
    std::lock_guard lock(mutex_);
    return counters_[channel % kMaxChannels];
}
void VeskModule::set_counter(unsigned channel, std::uint32_t value) {
    std::lock_guard lock(mutex_);
    counters_[channel % kMaxChannels] = value;
}
std::uint32_t VeskModule::overflow(unsigned channel) const {
    std::lock_guard lock(mutex_);
    return overflows_[channel % kMaxChannels];
}
void VeskModule::set_overflow(unsigned channel, std::uint32_t value) {
    std::lock_guard lock(mutex_);
    overflows_[channel % kMaxChannels] = value;
}
void VeskModule::set_checksum(bool on) {
    std::lock_guard lock(mutex_);
    rig_.checksum = on;
}
void VeskModule::set_hex(bool on) {
    std::lock_guard lock(mutex_);
    rig_.hex = on;
}
VeskFaults VeskModule::faults() const {
    std::lock_guard lock(mutex_);
    return faults_;
}
void VeskModule::set_faults(VeskFaults faults) {
    std::lock_guard lock(mutex_);
    faults_ = std::move(faults);
}
std::string VeskModule::received() const {
    std::lock_guard lock(mutex_);
    return received_;
}
void VeskModule::clear_received() {
    std::lock_guard lock(mutex_);
    received_.clear();
}

}  // namespace tavro::hw
