#pragma once
// A serial (Vesk) I/O module: digital inputs and outputs, analog inputs,
// analog outputs or counters. It hears every byte on its line, takes a
// carriage return as the end of a command and answers the commands addressed
// to it: "@", "#" or "$", the address in two hexadecimal digits, the body.
// With its checksum on, a command must carry the two checksum digits before
// the carriage return (a wrong one gets no reply) and every reply carries
// them; a command the module does not know gets "?" and its address.
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/hw/clock.h"
#include "platform/hw/rig.h"

namespace tavro::hw {

// Faults a test switches on; they stay until it switches them off.
struct VeskFaults {
    bool silent = false;                // answers nothing
    Nanos delay = 0;                    // before a reply, on top of the response time
    Nanos gap = 0;                      // between two bytes of a reply
    bool bad_checksum = false;          // replies carry a wrong checksum (checksum on)
    char first_char = 0;                // nonzero: replaces the first character of a reply
    bool no_terminator = false;         // replies lack their carriage return
    std::optional<std::string> reply;   // sent byte for byte in place of every reply
};

// What the module sends back for one command, and when.
struct VeskReply {
    std::string bytes;
    Nanos delay = 0;  // from the command's carriage return to the reply's first byte
    Nanos gap = 0;    // between two bytes
};

// The sum of the bytes modulo 256 as two upper-case hexadecimal digits.
std::string vesk_checksum(std::string_view text);

class VeskModule {
public:
    static constexpr unsigned kMaxChannels = 32;
    // Analog inputs read over range above +10 and under range below -10.
    static constexpr double kAnalogRange = 10.0;

    explicit VeskModule(const VeskModuleRig& rig);

    // One byte heard on the line: the reply when it ends a command addressed here.
    std::optional<VeskReply> hear(std::uint8_t byte);

    VeskKind kind() const { return rig_.kind; }
    unsigned address() const { return rig_.address; }
    unsigned input_count() const { return rig_.inputs; }
    unsigned output_count() const { return rig_.outputs; }

    // Everything below is safe from any thread.
    // Back to power-on: the rig's state, no faults, an empty log.
    void reset();
    std::uint32_t outputs() const;
    void set_outputs(std::uint32_t value);
    // Input edges set the latches (0 = input went off, 1 = went on) and
    // count the rising edges of each input.
    std::uint32_t inputs() const;
    void set_inputs(std::uint32_t value);
    std::uint32_t latch(unsigned type) const;
    std::uint32_t input_edges(unsigned channel) const;
    // An analog input's level, or an analog output's value.
    double analog(unsigned channel) const;
    void set_analog(unsigned channel, double value);
    std::uint32_t counter(unsigned channel) const;
    void set_counter(unsigned channel, std::uint32_t value);
    std::uint32_t overflow(unsigned channel) const;
    void set_overflow(unsigned channel, std::uint32_t value);
    void set_checksum(bool on);
    void set_hex(bool on);
    VeskFaults faults() const;
    void set_faults(VeskFaults faults);
    // Every byte the module heard, in order.
    std::string received() const;
    void clear_received();

private:
    std::optional<std::string> answer(std::string_view command);
    std::string digital(char lead, std::string_view body);
    std::string analog_in(char lead, std::string_view body);
    std::string analog_out(char lead, std::string_view body);
    std::string counters(char lead, std::string_view body);
    std::string refusal() const;
    std::string ack() const;
    std::string latch_data(std::uint32_t in) const;
    std::string ai_token(unsigned channel) const;
    std::string ai_hex(unsigned channel, bool all) const;
    VeskReply frame(std::string reply) const;

    const VeskModuleRig power_on_;
    VeskModuleRig rig_;
    mutable std::mutex mutex_;
    std::string line_;       // the command being heard
    std::string received_;
    std::uint32_t outputs_ = 0;
    std::uint32_t inputs_ = 0;
    std::uint32_t latches_[2] = {0, 0};
    std::uint32_t edges_[kMaxChannels] = {};
    double analog_[kMaxChannels] = {};
    std::uint32_t counters_[kMaxChannels] = {};
    std::uint32_t overflows_[kMaxChannels] = {};
    VeskFaults faults_;
};

}  // namespace tavro::hw
