#pragma once
// Inside the MCX31x model: the per-axis registers and counters, the drives in
// progress and the engine that brings them up to a moment in time.
#include <array>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/hw/mcx31x.h"
#include "platform/hw/mcx31x_inputs.h"
#include "platform/hw/mcx31x_path.h"
#include "platform/hw/mcx31x_profile.h"
#include "platform/hw/ring_log.h"

namespace tavro::hw::mcx31x {

// A condition that stops a drive when the axis enters its region.
enum class Condition : unsigned { LimitPlus, LimitMinus, SoftPlus, SoftMinus, In0, In1, In2, Count };

// One drive: a single axis, or both axes interpolating with X as master.
struct Drive {
    unsigned mask = 0;
    bool interp = false;
    bool conti = false;     // continuous interpolation: a next segment may queue behind this one
    bool held = false;      // written while its start was held
    bool settling = false;  // pulses out, waiting for in-position
    bool stopping = false;  // a decelerating stop is under way
    bool committed = false; // the displacement has been added to the counters
    EndReason pending = EndReason::None;
    double t0 = 0;          // seconds since boot at which the segment began
    Path path;
    Profile profile;
    DriveParams base;       // in pulses per second, before path scaling
    DriveParams params;     // in steps per second
    double scale = 1;       // steps per pulse of path speed (vector speed mode)
    double total = kForever;
    std::optional<Path> queued;
    std::array<unsigned, 2> triggered{};  // conditions already acted on, bit per Condition
    double pulses_end = 0;
    double irq_t = -kForever;  // phase changes up to here have raised their interrupts

    bool cache_valid = false;
    // Steps and point at one moment: every register read asks for them again.
    mutable double memo_t = -kForever;
    mutable std::int64_t memo_k = 0;
    mutable Point memo_point;
    // Forget what was worked out from the profile, path or start time.
    void touch() {
        cache_valid = false;
        memo_t = -kForever;
    }
    double next_time = kForever;
    int next_axis = -1;      // -1: end of the segment or settled
    Condition next_condition = Condition::Count;
};

struct Axis {
    AxisRegisters regs;
    AxisInputs inputs;
    std::int64_t lp_raw = 0;  // LP without the ring
    std::int64_t mech = 0;
    std::int64_t ep_offset = 0;
    std::uint16_t causes = 0;  // RR1 bits 8-15 of the last end
    std::uint16_t rr3 = 0;
    std::int64_t irq_counter = 0;  // the compared counter at the last interrupt scan
    EndReason end_reason = EndReason::None;
    double last_pulse_end = -kForever;
    Drive* drive = nullptr;  // one of the chip's two drive slots while the axis drives
};

}  // namespace tavro::hw::mcx31x

namespace tavro::hw {

struct Mcx31x::State {
    using Axis = mcx31x::Axis;
    using Drive = mcx31x::Drive;

    State(const Clock& c, const std::array<AxisMachine, 2>& machines);

    const Clock& clock;
    mutable std::mutex mutex;
    std::array<Axis, 2> axes;
    // A drive lives in the slot of its lowest axis (an interpolation in X's),
    // taken over by the next drive there: starting one allocates nothing.
    std::array<Drive, 2> drive_slots;
    std::array<std::uint8_t, 8> high_latch{};
    std::array<std::uint16_t, 8> snapshot{};
    std::uint16_t wr4 = 0, wr5 = 0, wr6 = 0, wr7 = 0;
    std::uint16_t rr6 = 0, rr7 = 0;
    unsigned selected = 1;  // axis mask of the last WR0 write that named axes
    unsigned hold_mask = 0;
    bool interp_decel = true;
    double now = 0;
    double scanned = -1;  // moment of the last interrupt scan
    // The newest commands, in a ring taken whole at construction: logging a
    // command never allocates, and a program that polls for hours does not grow.
    RingLog<CommandRecord> log{kCommandLogEntries};

    // time
    void sync();                  // advance to the clock
    void advance(double t);
    // register file
    void write_register(unsigned reg, std::uint16_t value);
    std::uint16_t read_register(unsigned reg, bool side_effects);
    void command(std::uint16_t word);
    void reset();
    // commands
    void data_write(unsigned axes, std::uint8_t code);
    void data_read(unsigned axes, std::uint8_t code);
    void start_single(unsigned axes, std::uint8_t code);
    void start_interp(unsigned axes, std::uint8_t code);
    void stop(unsigned axes, std::uint8_t code);
    void hold(unsigned axes, std::uint8_t code);
    void release(unsigned axes, std::uint8_t code);
    void interp_mode(unsigned axes, std::uint8_t code);
    void ignore(unsigned, std::uint8_t) {}
    // engine
    std::int64_t steps_at(const Drive& d, double t) const;
    mcx31x::Point displacement(const Drive& d, double t) const;
    std::int64_t delta(unsigned axis) const;  // displacement of the axis's drive now
    std::int64_t lp(unsigned axis) const;
    std::int64_t mech(unsigned axis) const { return axes[axis].mech + delta(axis); }
    std::int64_t ep(unsigned axis) const;
    std::int64_t ep_at_mech(unsigned axis, std::int64_t mech) const;
    double encoder_factor(unsigned axis) const;
    void rebase_encoder(unsigned axis, std::int64_t value);
    std::uint16_t rr0() const;
    std::uint16_t rr1(unsigned axis) const;
    std::uint16_t rr2(unsigned axis) const;
    std::uint16_t rr_inputs(unsigned axis) const;
    bool in_position_ok(unsigned axis, double t) const;
    double multiplier(unsigned axis) const;
    mcx31x::DriveParams drive_params(unsigned axis, bool interp) const;
    void begin(Drive& d, double t);
    Drive& fresh_drive(unsigned slot);
    void launch(Drive& d);
    void start_segment(Drive& d, mcx31x::Path path, double t0, double v0);
    void compute_next(Drive& d);
    void handle_next(Drive& d);
    void commit(Drive& d, double t);
    void end_drive(Drive& d, double t, EndReason reason);
    void decelerate(Drive& d, double t, EndReason reason);
    void check_standing_errors(double t);
    void raise(unsigned axis, std::uint16_t irq);
    void scan_phases(Drive& d, double upto);
    void scan_interrupts();
    std::int64_t compared_counter(unsigned axis) const;
    void invalidate();
    void replan(unsigned axis, bool new_total);
    AxisView view(unsigned axis) const;
};

}  // namespace tavro::hw
