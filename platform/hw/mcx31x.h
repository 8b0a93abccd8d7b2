#pragma once
// The MCX31x two-axis motion chip with the machine behind each axis, as the
// TavroF card's chip window (offsets 0 to 15) sees it, plus the observers and
// input switches that tests use. State is brought up to date from the clock at
// every access; the setters and observers are safe to call from any thread.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/hw/axis_machine.h"
#include "platform/hw/chip_window.h"
#include "platform/hw/clock.h"

namespace tavro::hw {

constexpr unsigned kAxisX = 0;
constexpr unsigned kAxisY = 1;

// What an axis is doing, as RR1 and RR0 report it.
enum class DrivePhase {
    Stopped,
    Held,            // started while its start is held; counts as driving
    Accelerating,    // T-curve
    Constant,
    Decelerating,    // T-curve
    SCurveRising,    // S-curve, |acceleration| growing (RR1 bit 5)
    SCurveSteady,    // S-curve, |acceleration| at its limit (RR1 bit 6)
    SCurveFalling,   // S-curve, |acceleration| falling (RR1 bit 7)
    Settling,        // pulses out, waiting for the in-position input
};

// Why the last drive of an axis ended.
enum class EndReason {
    None,                 // no drive has ended since the reset
    PulsesDone,           // fixed pulse count or interpolation end point reached
    DeceleratingStop,     // stop command 0x26
    SuddenStop,           // stop command 0x27
    NearHome,             // armed IN0
    Home,                 // armed IN1
    Index,                // armed IN2
    LimitPositive,
    LimitNegative,
    SoftLimitPositive,
    SoftLimitNegative,
    Alarm,
    Emergency,
    Reset,                // chip reset during the drive
};

// An input of the machine that a test can force on or off, whatever the
// mechanical position says. IN3 and the external-drive inputs have no switch
// on the machine: they are actuated only when forced.
enum class MachineInput { NearHome, Home, Index, LimitPositive, LimitNegative, In3, ExpPlus, ExpMinus };

struct AxisView {
    std::int32_t logical_position = 0;     // LP
    std::int32_t encoder_position = 0;     // EP
    std::int64_t mechanical_position = 0;  // where the machine is, in output pulses
    double speed_pps = 0.0;                // current output pulse rate
    double acceleration_pps2 = 0.0;        // signed
    DrivePhase phase = DrivePhase::Stopped;
    bool driving = false;                  // RR0 drive bit
    EndReason end_reason = EndReason::None;
};

// The chip's write-only registers and data registers of one axis.
struct AxisRegisters {
    std::uint32_t range = 0;       // R
    std::uint16_t jerk = 0;        // K
    std::uint16_t acceleration = 0;
    std::uint16_t deceleration = 0;
    std::uint16_t start_speed = 0;  // SV
    std::uint16_t drive_speed = 0;  // V
    std::int16_t accel_offset = 0;  // AO
    std::int32_t pulses = 0;        // P (end point in interpolation)
    std::int32_t decel_point = 0;   // DP
    std::int32_t centre = 0;
    std::int32_t comp_plus = 0;
    std::int32_t comp_minus = 0;
    std::uint16_t wr1 = 0, wr2 = 0, wr3 = 0;
};

// One write of WR0: a command with the data registers at that moment.
struct CommandRecord {
    Nanos time = 0;
    std::uint16_t word = 0;  // as written: axes in the high byte, code in the low byte
    std::uint8_t code = 0;
    std::uint8_t axes = 0;
    std::uint32_t data = 0;  // WR7 << 16 | WR6
};

class Mcx31x final : public PortDevice {
public:
    Mcx31x(const Clock& clock, const std::array<AxisMachine, 2>& axes);
    ~Mcx31x() override;
    Mcx31x(const Mcx31x&) = delete;
    Mcx31x& operator=(const Mcx31x&) = delete;

    std::uint8_t read(std::uint16_t offset) override;
    void write(std::uint16_t offset, std::uint8_t value) override;

    // Observers, brought up to date with the clock.
    AxisView axis(unsigned axis) const;
    std::int32_t logical_position(unsigned a) const { return axis(a).logical_position; }
    std::int32_t encoder_position(unsigned a) const { return axis(a).encoder_position; }
    std::int64_t mechanical_position(unsigned a) const { return axis(a).mechanical_position; }
    double current_speed(unsigned a) const { return axis(a).speed_pps; }
    DrivePhase phase(unsigned a) const { return axis(a).phase; }
    bool driving(unsigned a) const { return axis(a).driving; }
    EndReason end_reason(unsigned a) const { return axis(a).end_reason; }
    AxisRegisters registers(unsigned axis) const;
    std::uint16_t wr4() const;
    std::uint16_t wr5() const;
    // The read registers as the driver would see them (RR1 to RR3 of `axis`),
    // without the side effects of a port read (RR3 is not cleared).
    std::uint16_t peek_read_register(unsigned reg, unsigned axis = kAxisX) const;

    // The commands since the last clear, oldest first: the newest
    // kCommandLogEntries of them.
    static constexpr std::size_t kCommandLogEntries = std::size_t{1} << 16;
    std::vector<CommandRecord> command_log() const;
    void clear_command_log();

    // The machine behind an axis and the inputs a test switches. Each setter
    // first brings the chip up to the clock, so the change happens now.
    AxisMachine machine(unsigned axis) const;
    void set_machine(unsigned axis, const AxisMachine& machine);
    void set_alarm(unsigned axis, bool active);
    void set_emergency(unsigned axis, bool active);
    void set_in_position(unsigned axis, bool in_position);
    void set_mechanical_position(unsigned axis, std::int64_t position);
    // Forces an input actuated (true) or released (false); nullopt returns it
    // to following the mechanical position.
    void force_input(unsigned axis, MachineInput input, std::optional<bool> actuated);

    struct State;

private:
    std::unique_ptr<State> state_;
};

}  // namespace tavro::hw
