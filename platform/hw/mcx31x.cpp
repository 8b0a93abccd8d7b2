// The MCX31x register file: byte ports, WR0 commands, data registers and the
// status registers as the driver reads them.
#include "platform/hw/mcx31x.h"

#include <cmath>

#include "platform/hw/mcx31x_regs.h"
#include "platform/hw/mcx31x_state.h"

namespace tavro::hw {

using namespace mcx31x;

namespace {

using Handler = void (Mcx31x::State::*)(unsigned axes, std::uint8_t code);

// An inclusive span of command codes with one handler, which is passed the code so that it can
// tell the span's commands apart. The table is searched in order and the first match wins.
struct CommandRange {
    std::uint8_t first, last;
    Handler handler;
};

// Codes the chip knows; any other code changes nothing.
constexpr CommandRange kCommands[] = {
    {CMD_RANGE, CMD_ACCEL_OFFSET, &Mcx31x::State::data_write},
    {CMD_NOP, CMD_NOP, &Mcx31x::State::ignore},
    {CMD_READ_LOGICAL_POSITION, CMD_READ_ACCELERATION, &Mcx31x::State::data_read},
    {CMD_FIXED_PLUS, CMD_CONTINUOUS_MINUS, &Mcx31x::State::start_single},
    {CMD_HOLD, CMD_HOLD, &Mcx31x::State::hold},
    {CMD_RELEASE, CMD_RELEASE, &Mcx31x::State::release},
    {CMD_DECELERATING_STOP, CMD_SUDDEN_STOP, &Mcx31x::State::stop},
    {CMD_LINE, CMD_LINE, &Mcx31x::State::start_interp},
    {CMD_ARC_CW, CMD_ARC_CCW, &Mcx31x::State::start_interp},
    {CMD_DECEL_ENABLE, CMD_DECEL_DISABLE, &Mcx31x::State::interp_mode},
};

// Both phase tables are indexed by the number of the profile's phase, so their entries must stay
// in that enumeration's order and match each other.
constexpr std::uint16_t kPhaseBits[] = {kRr1Accel, kRr1Constant, kRr1Decel, kRr1SRising, kRr1SSteady, kRr1SFalling};

constexpr DrivePhase kPhaseViews[] = {DrivePhase::Accelerating, DrivePhase::Constant, DrivePhase::Decelerating,
                                      DrivePhase::SCurveRising, DrivePhase::SCurveSteady, DrivePhase::SCurveFalling};

unsigned lowest_axis(unsigned mask) { return (mask & 1) ? 0 : 1; }

}  // namespace

void Mcx31x::State::interp_mode(unsigned, std::uint8_t code) { interp_decel = code == CMD_DECEL_ENABLE; }

void Mcx31x::State::reset() {
    for (unsigned a = 0; a < 2; ++a)
        if (const auto d = axes[a].drive) end_drive(*d, now, EndReason::Reset);
    for (auto& a : axes) {
        a.regs = AxisRegisters{};
        a.regs.range = kResetRange;
        a.lp_raw = 0;
        a.causes = 0;
        a.rr3 = 0;
        a.irq_counter = 0;
    }
    rebase_encoder(0, 0);
    rebase_encoder(1, 0);
    wr4 = wr5 = wr6 = wr7 = 0;
    rr6 = rr7 = 0;
    hold_mask = 0;
    interp_decel = true;
    selected = 1;
}

void Mcx31x::State::data_write(unsigned mask, std::uint8_t code) {
    // WR7 is the high half and WR6 the low: 0x0001 and 0x86A0 make 100000. Registers taken from
    // `word` ignore WR7, so whatever it still holds has no effect on them.
    const std::uint32_t data = std::uint32_t{wr7} << 16 | wr6;
    const auto word = wr6;
    const auto value = static_cast<std::int32_t>(data);
    for (unsigned a = 0; a < 2; ++a) {
        // Only axes named in the command word are written; unlike in data_read(), an empty mask
        // does not fall back to the selected axis.
        if (!(mask & (1u << a))) continue;
        AxisRegisters& r = axes[a].regs;
        switch (code) {
        case CMD_RANGE: r.range = data; break;
        case CMD_JERK: r.jerk = word; break;
        case CMD_ACCELERATION: r.acceleration = word; break;
        case CMD_DECELERATION: r.deceleration = word; break;
        case CMD_START_SPEED: r.start_speed = word; break;
        case CMD_DRIVE_SPEED:
            r.drive_speed = word;
            replan(a, false);
            break;
        case CMD_OUTPUT_PULSES:
            r.pulses = value;
            replan(a, true);
            break;
        case CMD_DECEL_POINT: r.decel_point = value; break;
        case CMD_CIRCLE_CENTRE: r.centre = value; break;
        case CMD_LOGICAL_POSITION:
            // The raw count leaves out delta(a): writing 1000 while delta is 40 stores 960.
            axes[a].lp_raw = value - delta(a);
            axes[a].irq_counter = compared_counter(a);  // a written counter crosses nothing
            break;
        case CMD_REAL_POSITION:
            rebase_encoder(a, value);
            axes[a].irq_counter = compared_counter(a);
            break;
        case CMD_COMP_PLUS: r.comp_plus = value; break;
        case CMD_COMP_MINUS: r.comp_minus = value; break;
        case CMD_ACCEL_OFFSET: r.accel_offset = static_cast<std::int16_t>(word); break;
        default: break;
        }
    }
    invalidate();
}

void Mcx31x::State::data_read(unsigned mask, std::uint8_t code) {
    const unsigned a = lowest_axis(mask ? mask : selected);
    std::uint32_t v = 0;
    const auto& d = axes[a].drive;
    // A held or settling drive is not evaluated, so speed and acceleration then read 0, as with no
    // drive.
    const bool moving = d && !d->held && !d->settling;
    const Kinematics k = moving ? d->profile.at(now - d->t0) : Kinematics{};
    // An interpolated drive uses axis 0's multiplier, whichever axis is read.
    const double m = multiplier(d && d->interp ? 0 : a);
    const double scale = d ? d->scale : 1;
    switch (code) {
    case CMD_READ_LOGICAL_POSITION: v = static_cast<std::uint32_t>(lp(a)); break;
    case CMD_READ_REAL_POSITION: v = static_cast<std::uint32_t>(ep(a)); break;
    // The profile's speed is divided by the drive's scale, then by the multiplier to get register
    // units: 8000 with scale 1 and multiplier 10 reads 800. Fractions are cut off.
    case CMD_READ_SPEED: v = static_cast<std::uint32_t>(k.v / scale / m); break;
    // The sign is dropped, so a deceleration reads as positive: -125000 with scale 1 and
    // multiplier 10 gives 100.
    case CMD_READ_ACCELERATION: v = static_cast<std::uint32_t>(std::abs(k.a) / scale / (125.0 * m)); break;
    default: break;
    }
    rr6 = static_cast<std::uint16_t>(v);
    rr7 = static_cast<std::uint16_t>(v >> 16);
}

void Mcx31x::State::command(std::uint16_t word) {
    // Polling writes commands all the time; an interactive session keeps the recent ones.
    log.push({clock.now(), word, static_cast<std::uint8_t>(word), static_cast<std::uint8_t>(word >> 8),
              std::uint32_t{wr7} << 16 | wr6});
    // Compared as a whole word, before the axis bits are taken: the selection after a reset is the
    // one reset() sets.
    if (word == CMD_RESET) {
        reset();
        return;
    }
    const unsigned mask = (word >> 8) & 3;
    const auto code = static_cast<std::uint8_t>(word);
    // The selection outlasts the command and steers later WR1 to WR3 writes and RR1 to RR3 reads.
    // It moves before the code is looked up, so an unlisted code with axis bits moves it too; a
    // word without axis bits leaves it alone.
    if (mask) selected = mask;
    for (const auto& c : kCommands)
        if (code >= c.first && code <= c.last) {
            (this->*c.handler)(mask, code);
            break;
        }
}

void Mcx31x::State::write_register(unsigned reg, std::uint16_t value) {
    switch (reg) {
    case WR0: command(value); return;
    case WR1:
    case WR2:
    case WR3:
        for (unsigned a = 0; a < 2; ++a) {
            if (!(selected & (1u << a))) continue;
            AxisRegisters& r = axes[a].regs;
            if (reg == WR2) {
                // The encoder counts on from where it stands when its mode changes.
                const std::int64_t e = ep_at_mech(a, mech(a));
                // The count above has to be taken under the old mode; rebasing after the store
                // then ties it to the new one.
                r.wr2 = value;
                rebase_encoder(a, e);
            }
            if (reg == WR1) r.wr1 = value;
            if (reg == WR3) r.wr3 = value;
            // A new comparison source or ring is no crossing of the comparators.
            axes[a].irq_counter = compared_counter(a);
        }
        invalidate();
        check_standing_errors(now);
        return;
    case WR4: wr4 = value; return;
    case WR5: wr5 = value; return;
    case WR6: wr6 = value; return;
    case WR7: wr7 = value; return;
    default: return;
    }
}

std::uint16_t Mcx31x::State::rr0() const {
    std::uint16_t v = 0;
    for (unsigned a = 0; a < 2; ++a) {
        // A drive that is held or settling still counts as driving, and any RR2 bit raises the
        // axis's error bit.
        if (axes[a].drive) v |= kRr0Driving[a];
        if (rr2(a)) v |= kRr0Error[a];
    }
    const auto& d = axes[0].drive;
    // Set only while a continuous interpolation is under way with no segment queued; axis 0's
    // drive is the one that tells.
    if (d && d->interp && d->conti && !d->queued && !d->held && !d->settling && !d->stopping) v |= kRr0NextSegment;
    return v;
}

std::uint16_t Mcx31x::State::rr1(unsigned a) const {
    std::uint16_t v = axes[a].causes;
    const auto& d = axes[a].drive;
    if (d && !d->held && !d->settling)
        v |= kPhaseBits[static_cast<unsigned>(d->profile.at(now - d->t0).phase)];
    return v;
}

std::uint16_t Mcx31x::State::rr2(unsigned a) const {
    const Axis& ax = axes[a];
    const AxisRegisters& r = ax.regs;
    const std::int64_t m = mech(a);
    std::uint16_t v = 0;
    // With the ring bit set, the soft limits are left out altogether.
    if (!(r.wr3 & kWr3Ring)) {
        const std::int64_t counter = (r.wr2 & kWr2CompareEncoder) ? ep(a) : lp(a);
        // The plus side trips on the limit itself, the minus side only beyond it: with limits 1000
        // and -1000, a count of 1000 sets the plus bit, -1000 sets nothing and -1001 sets the
        // minus bit.
        if ((r.wr2 & kWr2SoftPlus) && counter >= r.comp_plus) v |= kRr2SoftPlus;
        if ((r.wr2 & kWr2SoftMinus) && counter < r.comp_minus) v |= kRr2SoftMinus;
    }
    if (ax.inputs.active_region(MachineInput::LimitPositive, r.wr2 & kWr2LimitPlusLevel).contains(m)) v |= kRr2LimitPlus;
    if (ax.inputs.active_region(MachineInput::LimitNegative, r.wr2 & kWr2LimitMinusLevel).contains(m))
        v |= kRr2LimitMinus;
    // The alarm line rests high and an active alarm pulls it low. With the level bit clear, an
    // active alarm is therefore the error; with it set, the resting line is.
    const bool alarm_high = !ax.inputs.machine.alarm;
    if ((r.wr2 & kWr2AlarmEnable) && alarm_high == bool(r.wr2 & kWr2AlarmLevel)) v |= kRr2Alarm;
    if (ax.inputs.machine.emergency) v |= kRr2Emergency;
    return v;
}

std::uint16_t Mcx31x::State::rr_inputs(unsigned a) const {
    const Axis& ax = axes[a];
    const std::int64_t m = mech(a);
    struct Level {
        MachineInput input;
        std::uint16_t bit;
    };
    static constexpr Level kSwitches[] = {
        {MachineInput::NearHome, kInIn0},           {MachineInput::Home, kInIn1},
        {MachineInput::Index, kInIn2},              {MachineInput::LimitPositive, kInLimitPlus},
        {MachineInput::LimitNegative, kInLimitMinus}, {MachineInput::In3, kInIn3},
        {MachineInput::ExpPlus, kInExpPlus},         {MachineInput::ExpMinus, kInExpMinus},
    };
    std::uint16_t v = 0;
    // Inputs read inverted: a switch that is not actuated gives 1, and actuating it clears its
    // bit. Emergency and alarm below follow the same rule.
    for (const auto& s : kSwitches)
        if (!ax.inputs.actuated(s.input, m)) v |= s.bit;
    if (!ax.inputs.machine.emergency) v |= kInEmergency;
    if (!ax.inputs.machine.alarm) v |= kInAlarm;
    if (!in_position_ok(a, now)) v |= kInInPosition;
    return v;
}

std::uint16_t Mcx31x::State::read_register(unsigned reg, bool side_effects) {
    // RR1 to RR3 show one axis, axis 0 when both are selected; RR4 and RR5 are tied to axes 0 and
    // 1.
    const unsigned a = lowest_axis(selected);
    switch (reg) {
    case RR0: return rr0();
    case RR1: return rr1(a);
    case RR2: return rr2(a);
    case RR3: {
        // Reading RR3 consumes its bits, so a caller that only wants to look has to pass
        // side_effects as false.
        const std::uint16_t v = axes[a].rr3;
        if (side_effects) axes[a].rr3 = 0;
        return v;
    }
    case RR4: return rr_inputs(0);
    case RR5: return rr_inputs(1);
    case RR6: return rr6;
    case RR7: return rr7;
    default: return 0;
    }
}

AxisView Mcx31x::State::view(unsigned a) const {
    AxisView v;
    v.logical_position = static_cast<std::int32_t>(lp(a));
    v.encoder_position = static_cast<std::int32_t>(ep(a));
    v.mechanical_position = mech(a);
    v.end_reason = axes[a].end_reason;
    const auto& d = axes[a].drive;
    if (!d) return v;
    v.driving = true;
    if (d->held) {
        v.phase = DrivePhase::Held;
        return v;
    }
    if (d->settling) {
        v.phase = DrivePhase::Settling;
        return v;
    }
    const Kinematics k = d->profile.at(now - d->t0);
    v.speed_pps = k.v / d->scale;
    v.acceleration_pps2 = k.a / d->scale;
    v.phase = kPhaseViews[static_cast<unsigned>(k.phase)];
    return v;
}

// Public face: every entry takes the lock and brings the chip up to the clock.

Mcx31x::Mcx31x(const Clock& clock, const std::array<AxisMachine, 2>& axes)
    : state_(std::make_unique<State>(clock, axes)) {}

Mcx31x::~Mcx31x() = default;

// The high byte, at the odd offset, has to be read first: it syncs, samples the register and
// stores the snapshot that the low byte is then taken from. For RR6 that is offset 13, then 12.
// Both bytes so belong to the same moment, and RR3 is cleared on the high byte without losing the
// low one. A low read alone returns the previous snapshot.
std::uint8_t Mcx31x::read(std::uint16_t offset) {
    std::lock_guard lock(state_->mutex);
    const unsigned reg = (offset & 15) >> 1;
    if (!(offset & 1)) return static_cast<std::uint8_t>(state_->snapshot[reg]);
    state_->sync();
    state_->snapshot[reg] = state_->read_register(reg, true);
    return static_cast<std::uint8_t>(state_->snapshot[reg] >> 8);
}

// The high byte is only latched; the low byte commits the word. To issue 0x0205, write 0x02 to
// offset 1, then 0x05 to offset 0. The latch is not cleared, so a lone low write goes out with the
// last high byte.
void Mcx31x::write(std::uint16_t offset, std::uint8_t value) {
    std::lock_guard lock(state_->mutex);
    const unsigned reg = (offset & 15) >> 1;
    if (offset & 1) {
        state_->high_latch[reg] = value;
        return;
    }
    state_->sync();
    state_->write_register(reg, static_cast<std::uint16_t>(state_->high_latch[reg] << 8 | value));
}

AxisView Mcx31x::axis(unsigned a) const {
    std::lock_guard lock(state_->mutex);
    state_->sync();
    return state_->view(a & 1);
}

AxisRegisters Mcx31x::registers(unsigned a) const {
    std::lock_guard lock(state_->mutex);
    return state_->axes[a & 1].regs;
}

std::uint16_t Mcx31x::wr4() const {
    std::lock_guard lock(state_->mutex);
    return state_->wr4;
}

std::uint16_t Mcx31x::wr5() const {
    std::lock_guard lock(state_->mutex);
    return state_->wr5;
}

std::uint16_t Mcx31x::peek_read_register(unsigned reg, unsigned a) const {
    std::lock_guard lock(state_->mutex);
    state_->sync();
    // read_register() picks its axis from the selection, so that is swapped for the call and
    // restored before the lock is released; the driver's own selection, RR3 and the byte snapshots
    // keep their values.
    const unsigned saved = state_->selected;
    state_->selected = 1u << (a & 1);
    const std::uint16_t v = state_->read_register(reg & 7, false);
    state_->selected = saved;
    return v;
}

std::vector<CommandRecord> Mcx31x::command_log() const {
    std::lock_guard lock(state_->mutex);
    std::vector<CommandRecord> out;
    out.reserve(state_->log.size());
    state_->log.for_each([&out](const CommandRecord& c) { out.push_back(c); });
    return out;
}

void Mcx31x::clear_command_log() {
    std::lock_guard lock(state_->mutex);
    state_->log.clear();
}

AxisMachine Mcx31x::machine(unsigned a) const {
    std::lock_guard lock(state_->mutex);
    return state_->axes[a & 1].inputs.machine;
}

void Mcx31x::set_machine(unsigned a, const AxisMachine& m) {
    std::lock_guard lock(state_->mutex);
    state_->sync();
    auto& ax = state_->axes[a & 1];
    // The count is read with the old machine data and rebased on the new, so that the encoder
    // position does not jump when the machine is replaced.
    const std::int64_t e = state_->ep_at_mech(a & 1, state_->mech(a & 1));
    ax.inputs.machine = m;
    state_->rebase_encoder(a & 1, e);
    state_->invalidate();
    state_->check_standing_errors(state_->now);
}

void Mcx31x::set_alarm(unsigned a, bool active) {
    std::lock_guard lock(state_->mutex);
    state_->sync();
    state_->axes[a & 1].inputs.machine.alarm = active;
    state_->check_standing_errors(state_->now);
}

void Mcx31x::set_emergency(unsigned a, bool active) {
    std::lock_guard lock(state_->mutex);
    state_->sync();
    state_->axes[a & 1].inputs.machine.emergency = active;
    state_->check_standing_errors(state_->now);
}

void Mcx31x::set_in_position(unsigned a, bool in_position) {
    std::lock_guard lock(state_->mutex);
    state_->sync();
    auto& in = state_->axes[a & 1].inputs;
    // The time is taken only on the change to in position: set at 5 ms and again at 8 ms, it stays
    // 5 ms.
    if (in_position && !in.machine.in_position) in.in_position_since = state_->now;
    in.machine.in_position = in_position;
    state_->invalidate();
}

void Mcx31x::set_mechanical_position(unsigned a, std::int64_t position) {
    std::lock_guard lock(state_->mutex);
    state_->sync();
    auto& ax = state_->axes[a & 1];
    ax.mech = position - state_->delta(a & 1);
    state_->invalidate();
    state_->check_standing_errors(state_->now);
}

void Mcx31x::force_input(unsigned a, MachineInput input, std::optional<bool> actuated) {
    std::lock_guard lock(state_->mutex);
    state_->sync();
    state_->axes[a & 1].inputs.forced[static_cast<unsigned>(input)] = actuated;
    state_->invalidate();
}

std::unique_ptr<PortDevice> make_chip(const Clock& clock, const std::array<AxisMachine, 2>& axes) {
    return std::make_unique<Mcx31x>(clock, axes);
}

}  // namespace tavro::hw
