// The drive engine of the MCX31x model: starts, stops and the events between
// two port accesses, each found in closed form from the drive's profile and path.
#include <algorithm>
#include <cmath>

#include "platform/hw/mcx31x_regs.h"
#include "platform/hw/mcx31x_state.h"

namespace tavro::hw {

using namespace mcx31x;

namespace {

// This is the path length given to a drive with no pulse count. At 2^61 steps it still leaves room
// in 64 bits to add an axis's base coordinate to the furthest displacement.
constexpr std::int64_t kEndless = std::int64_t{1} << 61;

struct ConditionRule {
    Condition condition;
    int direction;  // the direction of travel in which the condition can stop the axis, 0 both
    EndReason reason;
    std::uint16_t cause;  // RR1 bit latched when it stops the drive
};

// Entries must stand in the order of the Condition enumerators, because handle_next indexes this
// table with the condition's value. The order also settles ties: compute_next accepts an equal
// time, so of two conditions met at the same instant the later entry wins. The soft limits carry
// no RR1 bit.
constexpr ConditionRule kRules[] = {
    {Condition::LimitPlus, +1, EndReason::LimitPositive, kRr1LimitPlus},
    {Condition::LimitMinus, -1, EndReason::LimitNegative, kRr1LimitMinus},
    {Condition::SoftPlus, +1, EndReason::SoftLimitPositive, 0},
    {Condition::SoftMinus, -1, EndReason::SoftLimitNegative, 0},
    {Condition::In0, 0, EndReason::NearHome, kRr1In0},
    {Condition::In1, 0, EndReason::Home, kRr1In1},
    {Condition::In2, 0, EndReason::Index, kRr1In2},
};

int sign(std::int64_t v) { return (v > 0) - (v < 0); }

}  // namespace

Mcx31x::State::State(const Clock& c, const std::array<AxisMachine, 2>& machines) : clock(c) {
    for (unsigned a = 0; a < 2; ++a) {
        axes[a].inputs.machine = machines[a];
        axes[a].mech = machines[a].position;
        axes[a].regs.range = kResetRange;
        drive_slots[a].profile.reserve();
    }
    rebase_encoder(0, 0);
    rebase_encoder(1, 0);
}

Mcx31x::State::Drive& Mcx31x::State::fresh_drive(unsigned slot) {
    Drive& d = drive_slots[slot];
    Profile profile = std::move(d.profile);
    profile.clear();
    d = Drive{};
    d.profile = std::move(profile);
    return d;
}

// A range of 8,000,000 gives a multiplier of 1 and a range of 80,000 gives 100. A range of 0
// counts as 1, which avoids dividing by zero.
double Mcx31x::State::multiplier(unsigned axis) const {
    return 8'000'000.0 / std::max<std::uint32_t>(axes[axis].regs.range, 1);
}

// Turns the registers into pulses per second and its derivatives. With range 800,000 the
// multiplier is 10, so a drive speed of 1000 means 10,000 pulses/s and an acceleration of 100
// means 100 * 125 * 10 = 125,000 pulses/s².
DriveParams Mcx31x::State::drive_params(unsigned axis, bool interp) const {
    const AxisRegisters& r = axes[axis].regs;
    const double m = multiplier(axis);
    // A zero register stands for an unlimited rate, so the speed changes without a ramp.
    auto rate = [m](std::uint16_t reg) { return reg ? reg * 125.0 * m : kForever; };
    DriveParams d;
    d.drive_speed = std::max<std::uint16_t>(r.drive_speed, 1) * m;
    // The start speed is capped at the drive speed, so a plan does not have to begin by slowing
    // down.
    d.start_speed = std::min(std::max<std::uint16_t>(r.start_speed, 1) * m, d.drive_speed);
    d.s_curve = r.wr3 & kWr3SCurve;
    d.accel = rate(r.acceleration);
    // The deceleration register counts only for trapezoidal drives with the separate bit set;
    // otherwise both ramps share the acceleration.
    d.decel = d.s_curve || !(r.wr3 & kWr3SeparateDecel) ? d.accel : rate(r.deceleration);
    d.jerk = d.s_curve && r.jerk ? 62'500'000.0 * m / r.jerk : kForever;
    d.accel_offset = r.accel_offset;
    d.manual_decel = r.wr3 & kWr3ManualDecel;
    d.decel_point = r.decel_point;
    d.avoid_triangle = r.wr3 & kWr3AvoidTriangle;
    // With deceleration disabled, interpolation segments run into each other
    // at speed and the last one ends without slowing down.
    if (interp && !interp_decel) d.decel = kForever;
    return d;
}

// Whole steps made by time t, counted from the start of the current segment. The result and its
// path point are kept for the last t, because several counters are read at the same instant.
std::int64_t Mcx31x::State::steps_at(const Drive& d, double t) const {
    // A committed drive's steps are already in lp_raw and mech, so returning 0 here keeps them
    // from being counted twice.
    if (d.held || d.committed) return 0;
    if (t == d.memo_t) return d.memo_k;
    const double s = d.profile.at(t - d.t0).s;
    // The small margin keeps a step whose time came from time_at from being lost to rounding:
    // 41.9999999999 counts as 42.
    const auto k = static_cast<std::int64_t>(std::floor(s + 1e-9));
    const double end = d.profile.end_time() == kForever ? static_cast<double>(d.path.total())
                                                        : std::min<double>(d.path.total(), d.profile.end_s() + 1e-9);
    const std::int64_t steps = std::clamp<std::int64_t>(k, 0, static_cast<std::int64_t>(std::floor(end)));
    d.memo_t = t;
    d.memo_k = steps;
    d.memo_point = d.path.at(steps);
    return steps;
}

// The call to steps_at is made for its side effect: it leaves the point that belongs to t in
// memo_point.
Point Mcx31x::State::displacement(const Drive& d, double t) const {
    if (d.held || d.committed) return {};
    steps_at(d, t);
    return d.memo_point;
}

std::int64_t Mcx31x::State::delta(unsigned axis) const {
    const auto& d = axes[axis].drive;
    return d ? displacement(*d, now)[axis] : 0;
}

std::int64_t Mcx31x::State::lp(unsigned axis) const {
    const std::int64_t raw = axes[axis].lp_raw + delta(axis);
    const AxisRegisters& r = axes[axis].regs;
    // In ring mode the counter runs from 0 to COMP+, so the modulus is COMP+ + 1. With COMP+ at
    // 9999 a raw value of -1 reads 9999; the second modulo is needed because % keeps the sign of
    // the dividend. A negative COMP+ gives no usable modulus and the raw count is returned.
    const std::int64_t n = std::int64_t{r.comp_plus} + 1;
    if (!(r.wr3 & kWr3Ring) || n <= 0) return raw;
    return ((raw % n) + n) % n;
}

double Mcx31x::State::encoder_factor(unsigned axis) const {
    const std::uint16_t wr2 = axes[axis].regs.wr2;
    // The up/down bit overrides both division bits, and the quarter bit overrides the half bit.
    const double div = (wr2 & kWr2EncoderUpDown) ? 1.0 : (wr2 & kWr2EncoderQuarter) ? 0.25 : (wr2 & kWr2EncoderHalf) ? 0.5 : 1.0;
    return axes[axis].inputs.machine.encoder_ratio * div;
}

// Rounds towards minus infinity, so EP steps evenly through zero: at a factor of 0.25, position 7
// gives 1 and position -1 gives -1, before the offset.
std::int64_t Mcx31x::State::ep_at_mech(unsigned axis, std::int64_t m) const {
    return axes[axis].ep_offset + static_cast<std::int64_t>(std::floor(static_cast<double>(m) * encoder_factor(axis) + 1e-9));
}

std::int64_t Mcx31x::State::ep(unsigned axis) const {
    const std::int64_t raw = ep_at_mech(axis, mech(axis));
    const AxisRegisters& r = axes[axis].regs;
    const std::int64_t n = std::int64_t{r.comp_plus} + 1;
    if (!(r.wr3 & kWr3Ring) || n <= 0) return raw;
    return ((raw % n) + n) % n;
}

void Mcx31x::State::rebase_encoder(unsigned axis, std::int64_t value) {
    // The offset is cleared first so that ep_at_mech returns the bare encoder count; the
    // difference then makes EP read `value` at the present position.
    axes[axis].ep_offset = 0;
    axes[axis].ep_offset = value - ep_at_mech(axis, mech(axis));
}

bool Mcx31x::State::in_position_ok(unsigned axis, double t) const {
    const Axis& a = axes[axis];
    // While pulses are still going out the axis cannot be in position. A settling drive has sent
    // its last pulse, so its own pulses_end is the time to count from.
    if (a.drive && !a.drive->settling) return false;
    const double since = a.drive ? a.drive->pulses_end : a.last_pulse_end;
    const AxisMachine& m = a.inputs.machine;
    return m.in_position && t >= since + m.in_position_delay_us * 1e-6 && t >= a.inputs.in_position_since;
}

void Mcx31x::State::invalidate() {
    for (auto& a : axes)
        if (a.drive) a.drive->touch();
}

// The step at which the drive's axis first enters `region` (a set of
// coordinates base + displacement), walking the path's monotonic runs.
namespace {

// Returns the first step from k_from to k_max at which the axis lies in the region, or nothing.
// Within a run the coordinate moves one way or stands still, so comparing the run's two ends with
// the region's next entry tells whether the run reaches it. A nonzero only_direction skips runs
// that travel the other way.
std::optional<std::int64_t> first_step(const Path& path, unsigned axis, const Region& region, std::int64_t base,
                                       int only_direction, std::int64_t k_from, std::int64_t k_max) {
    auto coord = [&](std::int64_t k) { return base + path.at(k)[axis]; };
    std::int64_t k = k_from;
    for (const std::int64_t run_end : path.run_ends()) {
        if (k >= k_max) break;
        if (run_end <= k) continue;
        const std::int64_t e = std::min(run_end, k_max);
        const std::int64_t c0 = coord(k), c1 = coord(e);
        const int dir = sign(c1 - c0);
        const std::int64_t lo_k = k;
        k = e;
        // The axis does not move in this run, as Y on a horizontal line. Only a condition without
        // a direction can stop it here.
        if (dir == 0) {
            if (only_direction == 0 && region.contains(c0)) return lo_k;
            continue;
        }
        if (only_direction != 0 && dir != only_direction) continue;
        const auto target = region.next_entry(c0, dir);
        if (!target || dir * (c1 - *target) < 0) continue;
        if (*target == c0) return lo_k;
        // A single-axis path moves one coordinate per step, so the distance is the step count.
        if (path.is_single()) return lo_k + std::abs(*target - c0);
        // Halve the run, keeping lo before the target and hi at or past it. On a line of 10 by 3
        // steps with Y to reach 2, the bounds go 0..10, 0..5, 2..5, 3..5, 4..5, and step 5 is
        // returned.
        std::int64_t lo = lo_k, hi = e;
        while (hi - lo > 1) {
            const std::int64_t mid = lo + (hi - lo) / 2;
            (dir * (coord(mid) - *target) >= 0 ? hi : lo) = mid;
        }
        return hi;
    }
    // With no steps left the loop looks at nothing, so an axis already standing in the region is
    // reported here.
    if (only_direction == 0 && k_from >= k_max && region.contains(coord(k_from))) return k_from;
    return std::nullopt;
}

}  // namespace

// Finds the drive's next event and caches it. A next_axis of -1 means the end of the profile or of
// settling; otherwise next_axis and next_condition name the input or limit that is met. Whatever
// the result depends on, such as registers, inputs or the profile, must invalidate the cache when
// it changes.
void Mcx31x::State::compute_next(Drive& d) {
    d.cache_valid = true;
    d.next_time = kForever;
    d.next_axis = -1;
    if (d.held) return;
    if (d.settling) {
        // A settling drive ends when the slowest of its axes with in-position enabled is ready.
        // With an active-low input, pulses ending at 1.0 s and a delay of 500 us give 1.0005 s.
        // With an active-high input the level is already active while the output is off, so a
        // pending delay does not hold the drive back.
        double ready = d.pulses_end;
        for (unsigned a = 0; a < 2; ++a) {
            if (!(d.mask & (1u << a)) || !(axes[a].regs.wr2 & kWr2InpEnable)) continue;
            const AxisMachine& m = axes[a].inputs.machine;
            const bool active_high = axes[a].regs.wr2 & kWr2InpLevel;
            const double ok_from = std::max(d.pulses_end + m.in_position_delay_us * 1e-6, axes[a].inputs.in_position_since);
            double t;
            if (!active_high) t = m.in_position ? ok_from : kForever;
            else t = (!m.in_position || ok_from > d.pulses_end) ? d.pulses_end : kForever;
            ready = std::max(ready, t);
        }
        d.next_time = std::max(ready, now);
        return;
    }
    const double rel_now = now - d.t0;
    const double end = d.profile.end_time();
    const std::int64_t k_now = steps_at(d, now);
    // Steps beyond the point where the profile comes to rest are not reached, so a switch lying
    // past a planned stop raises no event.
    const std::int64_t k_max =
        end == kForever ? d.path.total() : std::min<std::int64_t>(d.path.total(), static_cast<std::int64_t>(std::floor(d.profile.end_s() + 1e-9)));
    // Start with the end of the profile; a condition replaces it if it comes no later.
    double best = end == kForever ? kForever : d.t0 + std::max(end, rel_now);

    for (unsigned a = 0; a < 2; ++a) {
        if (!(d.mask & (1u << a))) continue;
        const Axis& ax = axes[a];
        const AxisRegisters& r = ax.regs;
        const bool ring = r.wr3 & kWr3Ring;
        for (const auto& rule : kRules) {
            const unsigned bit = 1u << static_cast<unsigned>(rule.condition);
            // A condition fires once per segment. Without this an axis slowing down inside a
            // switch's region would meet the same event again at every pass.
            if (d.triggered[a] & bit) continue;
            Region region;
            std::int64_t base = ax.mech;
            switch (rule.condition) {
            case Condition::LimitPlus:
                region = ax.inputs.active_region(MachineInput::LimitPositive, r.wr2 & kWr2LimitPlusLevel);
                break;
            case Condition::LimitMinus:
                region = ax.inputs.active_region(MachineInput::LimitNegative, r.wr2 & kWr2LimitMinusLevel);
                break;
            case Condition::SoftPlus:
            case Condition::SoftMinus: {
                const bool plus = rule.condition == Condition::SoftPlus;
                if (ring || !(r.wr2 & (plus ? kWr2SoftPlus : kWr2SoftMinus))) continue;
                const std::int64_t limit = plus ? r.comp_plus : r.comp_minus;
                if (!(r.wr2 & kWr2CompareEncoder)) {
                    // LP limits are measured against lp_raw, while switches and encoder limits use
                    // mechanical positions. The minus limit itself is still allowed: with COMP- at
                    // -100 the region begins at -101.
                    base = ax.lp_raw;
                    region = plus ? Region{Region::Kind::AtLeast, limit} : Region{Region::Kind::AtMost, limit - 1};
                    break;
                }
                // EP never falls as the machine moves on, so the first mechanical
                // position at which EP reaches the limit splits the axis in two.
                const double f = encoder_factor(a);
                // The division gives a close guess and the two loops below correct its rounding.
                // For limit 10, offset 0 and factor 0.25 the guess is 40, where EP reads 10 while
                // 39 still reads 9, so plus takes 40 and up, minus 39 and down.
                const double estimate = std::ceil(static_cast<double>(limit - ax.ep_offset) / f);
                auto m = static_cast<std::int64_t>(std::clamp(estimate, -0x1p62, 0x1p62));
                while (ep_at_mech(a, m - 1) >= limit) --m;
                while (ep_at_mech(a, m) < limit) ++m;
                region = plus ? Region{Region::Kind::AtLeast, m} : Region{Region::Kind::AtMost, m - 1};
                break;
            }
            case Condition::In0:
                if (!(r.wr1 & kWr1In0Stop)) continue;
                region = ax.inputs.active_region(MachineInput::NearHome, r.wr1 & kWr1In0Level);
                break;
            case Condition::In1:
                if (!(r.wr1 & kWr1In1Stop)) continue;
                region = ax.inputs.active_region(MachineInput::Home, r.wr1 & kWr1In1Level);
                break;
            case Condition::In2:
                if (!(r.wr1 & kWr1In2Stop)) continue;
                region = ax.inputs.active_region(MachineInput::Index, r.wr1 & kWr1In2Level);
                break;
            case Condition::Count: continue;
            }
            const auto k = first_step(d.path, a, region, base, rule.direction, k_now, k_max);
            if (!k) continue;
            // A condition that already holds gets the present time, not one in the past.
            const double t = d.t0 + std::max(rel_now, d.profile.time_at(static_cast<double>(*k)));
            // Equality lets a condition win over the end of the profile, so a drive whose last
            // pulse lands on a limit switch ends with the limit as its reason.
            if (t <= best) {
                best = t;
                d.next_axis = static_cast<int>(a);
                d.next_condition = rule.condition;
            }
        }
    }
    d.next_time = best;
}

// Moves the drive's displacement into the axes' standing counters. The sum read by lp does not
// change: 100 plus 40 in progress becomes 140 plus 0. The displacement has to be read before the
// flag is set, because steps_at returns 0 afterwards.
void Mcx31x::State::commit(Drive& d, double t) {
    if (d.committed) return;
    const Point p = displacement(d, t);
    for (unsigned a = 0; a < 2; ++a) {
        if (!(d.mask & (1u << a))) continue;
        axes[a].lp_raw += p[a];
        axes[a].mech += p[a];
    }
    d.committed = true;
}

// An interrupt whose enable bit in WR1 is clear is not latched, so enabling it later does not
// bring it up.
void Mcx31x::State::raise(unsigned axis, std::uint16_t irq) {
    if ((axes[axis].regs.wr1 >> kInterruptEnableShift) & irq) axes[axis].rr3 |= irq;
}

// Constant speed begins where a constant piece follows a ramp (or starts the
// drive) and ends where a ramp follows it.
void Mcx31x::State::scan_phases(Drive& d, double upto) {
    if (d.held || d.settling) return;
    const auto& pieces = d.profile.pieces();
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const double at = d.t0 + pieces[i].t0;
        // Pieces are taken from the half-open span after irq_t up to and including `upto`, so
        // repeated scans, or one from each axis of a shared drive, raise a change once.
        if (at <= d.irq_t || at > upto) continue;
        const bool was_constant = i > 0 && pieces[i - 1].phase == Phase::Constant;
        const bool constant = pieces[i].phase == Phase::Constant;
        if (constant == was_constant) continue;
        for (unsigned a = 0; a < 2; ++a)
            if (d.mask & (1u << a)) raise(a, constant ? kIrqConstantStart : kIrqConstantEnd);
    }
    d.irq_t = std::max(d.irq_t, upto);
}

std::int64_t Mcx31x::State::compared_counter(unsigned axis) const {
    return (axes[axis].regs.wr2 & kWr2CompareEncoder) ? ep(axis) : lp(axis);
}

// The comparator interrupts fire when the compared counter has crossed COMP+
// or COMP- since the last scan.
void Mcx31x::State::scan_interrupts() {
    for (unsigned a = 0; a < 2; ++a) {
        Axis& ax = axes[a];
        if (ax.drive) scan_phases(*ax.drive, now);
        // The counter is compared with its value at the previous scan. With COMP+ at 1000, going
        // from 990 to 1010 raises the at-least interrupt, and returning to 990 raises the below
        // one.
        const std::int64_t before = ax.irq_counter, after = compared_counter(a);
        const std::int64_t plus = ax.regs.comp_plus, minus = ax.regs.comp_minus;
        if (before < minus && after >= minus) raise(a, kIrqAtLeastCompMinus);
        if (before >= minus && after < minus) raise(a, kIrqBelowCompMinus);
        if (before >= plus && after < plus) raise(a, kIrqBelowCompPlus);
        if (before < plus && after >= plus) raise(a, kIrqAtLeastCompPlus);
        ax.irq_counter = after;
    }
}

void Mcx31x::State::end_drive(Drive& d, double t, EndReason reason) {
    scan_phases(d, t);
    commit(d, t);
    for (unsigned a = 0; a < 2; ++a) {
        if (!(d.mask & (1u << a))) continue;
        Axis& ax = axes[a];
        ax.end_reason = reason;
        ax.last_pulse_end = d.settling ? d.pulses_end : t;
        raise(a, kIrqDriveEnd);
        ax.drive = nullptr;
    }
}

// The reason waits in `pending` until the planned stop is reached, when handle_next passes it to
// end_drive. A second request during the stop keeps the first plan and reason, but a queued
// segment is dropped in either case.
void Mcx31x::State::decelerate(Drive& d, double t, EndReason reason) {
    d.queued.reset();
    if (d.stopping) return;
    plan_decelerating_stop(d.profile, d.params, t - d.t0, d.total);
    d.stopping = true;
    d.pending = reason;
    d.touch();
}

void Mcx31x::State::start_segment(Drive& d, Path path, double t0, double v0) {
    d.path = std::move(path);
    d.t0 = t0;
    d.committed = false;
    d.triggered = {};
    d.scale = 1;
    const bool vector = d.interp && (wr5 & kWr5VectorSpeed) && d.path.length() > 0;
    if (vector) d.scale = static_cast<double>(d.path.total()) / d.path.length();
    d.params = d.base;
    for (double* v : {&d.params.start_speed, &d.params.drive_speed, &d.params.accel, &d.params.decel, &d.params.jerk})
        if (*v != kForever) *v *= d.scale;
    if (d.interp) d.total = static_cast<double>(d.path.total());
    d.profile.clear();
    d.profile.start(0, 0, v0 < 0 ? d.params.start_speed : v0 * d.scale);
    plan_drive(d.profile, d.params, d.total);
    d.touch();
}

// Carries out the cached event at its own time: settling is over, the profile has ended, or a
// condition was met.
void Mcx31x::State::handle_next(Drive& d) {
    const double t = d.next_time;
    scan_phases(d, t);
    if (d.settling) {
        end_drive(d, t, EndReason::PulsesDone);
        return;
    }
    if (d.next_axis < 0) {
        if (d.queued) {
            // The speed must be read before start_segment replaces the profile. Dividing by the
            // old scale lets the new segment apply its own.
            const double v = d.profile.at(t - d.t0).v / d.scale;
            commit(d, t);
            Path next = std::move(*d.queued);
            d.queued.reset();
            start_segment(d, std::move(next), t, v);
            d.irq_t = t;  // speed runs on unchanged into the next segment
            return;
        }
        if (d.stopping) {
            end_drive(d, t, d.pending);
            return;
        }
        bool settle = false;
        for (unsigned a = 0; a < 2; ++a)
            if ((d.mask & (1u << a)) && (axes[a].regs.wr2 & kWr2InpEnable)) settle = true;
        if (!settle) {
            end_drive(d, t, EndReason::PulsesDone);
            return;
        }
        // The pulses are over, so the counters take their final values now, while the drive stays
        // on its axes until the in-position inputs allow it to end.
        commit(d, t);
        d.settling = true;
        d.pulses_end = t;
        d.touch();
        return;
    }
    const auto a = static_cast<unsigned>(d.next_axis);
    const auto& rule = kRules[static_cast<unsigned>(d.next_condition)];
    d.triggered[a] |= 1u << static_cast<unsigned>(d.next_condition);
    d.touch();
    axes[a].causes |= rule.cause;
    const bool limit = rule.condition == Condition::LimitPlus || rule.condition == Condition::LimitMinus;
    // Only the hardware limits can cut the pulses at once, and then only if WR2 does not ask for
    // deceleration. Soft limits and the IN signals slow the axis down.
    const bool sudden = limit && !(axes[a].regs.wr2 & kWr2LimitDecelerate);
    if (sudden) {
        end_drive(d, t, rule.reason);
        return;
    }
    decelerate(d, t, rule.reason);
}

void Mcx31x::State::advance(double t) {
    for (;;) {
        Drive* next = nullptr;
        for (auto& a : axes) {
            if (!a.drive) continue;
            Drive& d = *a.drive;
            if (!d.cache_valid) compute_next(d);
            if (d.next_time <= t && (!next || d.next_time < next->next_time)) next = &d;
        }
        if (!next) break;
        now = std::max(now, next->next_time);
        handle_next(*next);
    }
    now = std::max(now, t);
    if (now == scanned) return;
    scanned = now;
    scan_interrupts();
}

// The clock counts nanoseconds and the engine works in seconds.
void Mcx31x::State::sync() { advance(static_cast<double>(clock.now()) * 1e-9); }

void Mcx31x::State::check_standing_errors(double t) {
    for (unsigned a = 0; a < 2; ++a) {
        // The pointer is copied because end_drive clears the axes' own. After an interpolated
        // drive ends on axis 0, axis 1 finds none. Held drives are passed over until release
        // starts them.
        const auto d = axes[a].drive;
        if (!d || d->held) continue;
        const std::uint16_t err = rr2(a);
        if (err & kRr2Emergency) {
            axes[a].causes |= kRr1Emergency;
            end_drive(*d, t, EndReason::Emergency);
        } else if (err & kRr2Alarm) {
            axes[a].causes |= kRr1Alarm;
            end_drive(*d, t, EndReason::Alarm);
        }
    }
}

// The profile's time starts to run here, not when the drive was built. Setting irq_t to minus
// infinity lets a piece that begins exactly at t0 raise its interrupt.
void Mcx31x::State::begin(Drive& d, double t) {
    d.held = false;
    d.t0 = t;
    d.irq_t = -kForever;
    d.touch();
}

void Mcx31x::State::launch(Drive& d) {
    for (unsigned a = 0; a < 2; ++a) {
        if (!(d.mask & (1u << a))) continue;
        axes[a].drive = &d;
        axes[a].causes = 0;
        axes[a].end_reason = EndReason::None;
    }
    d.held = (hold_mask & d.mask) != 0;
    if (!d.held) begin(d, now);
    check_standing_errors(now);
}

void Mcx31x::State::start_single(unsigned mask, std::uint8_t code) {
    const bool fixed = code == CMD_FIXED_PLUS || code == CMD_FIXED_MINUS;
    const int dir = (code & 1) ? -1 : +1;
    for (unsigned a = 0; a < 2; ++a) {
        if (!(mask & (1u << a)) || axes[a].drive) continue;
        Drive& d = fresh_drive(a);
        d.mask = 1u << a;
        d.base = drive_params(a, false);
        const std::int64_t count = std::abs(std::int64_t{axes[a].regs.pulses});
        d.total = fixed ? static_cast<double>(count) : kForever;
        start_segment(d, Path::single(a, dir, fixed ? count : kEndless), 0, -1);
        launch(d);
    }
}

void Mcx31x::State::start_interp(unsigned, std::uint8_t code) {
    const AxisRegisters &x = axes[0].regs, &y = axes[1].regs;
    Path path = code == CMD_LINE ? Path::line(x.pulses, y.pulses)
                                   : Path::arc(x.centre, y.centre, x.pulses, y.pulses, code == CMD_ARC_CCW);
    if (axes[0].drive || axes[1].drive) {
        const auto& d = axes[0].drive;
        if (d && d->interp && d->conti && !d->queued && !d->stopping && !d->settling) {
            d->queued = std::move(path);
        }
        return;
    }
    Drive& d = fresh_drive(0);
    d.mask = 3;
    d.interp = true;
    d.conti = !interp_decel;
    d.base = drive_params(0, true);
    start_segment(d, std::move(path), 0, -1);
    launch(d);
}

void Mcx31x::State::stop(unsigned mask, std::uint8_t code) {
    for (unsigned a = 0; a < 2; ++a) {
        if (!(mask & (1u << a))) continue;
        const auto d = axes[a].drive;
        if (!d) continue;
        if (code == CMD_SUDDEN_STOP || d->held || d->settling) {
            end_drive(*d, now, code == CMD_SUDDEN_STOP ? EndReason::SuddenStop : EndReason::DeceleratingStop);
            continue;
        }
        decelerate(*d, now, EndReason::DeceleratingStop);
    }
}

// Running drives carry on, since launch is where the mask is looked at.
void Mcx31x::State::hold(unsigned mask, std::uint8_t) { hold_mask |= mask; }

void Mcx31x::State::release(unsigned mask, std::uint8_t) {
    hold_mask &= ~mask;
    for (unsigned a = 0; a < 2; ++a) {
        const auto d = axes[a].drive;
        // A drive starts when none of its axes is held any more: with both held, releasing axis 0
        // alone leaves an interpolated drive waiting.
        if (d && d->held && (d->mask & mask) && !(d->mask & hold_mask)) begin(*d, now);
    }
    check_standing_errors(now);
}

// A new drive speed or output pulse count written while the axis drives
// takes effect at once: the rest of the drive is planned again from here.
void Mcx31x::State::replan(unsigned axis, bool new_total) {
    const auto d = axes[axis].drive;
    if (!d || d->interp || d->stopping || d->settling) return;
    const auto params = drive_params(axis, false);
    d->base.drive_speed = params.drive_speed;
    d->base.accel = params.accel;
    d->base.decel = params.decel;
    d->params = d->base;
    if (new_total) {
        if (d->total == kForever) return;
        const std::int64_t count = std::abs(std::int64_t{axes[axis].regs.pulses});
        // A count already passed ends the drive where it stands.
        if (!d->held && steps_at(*d, now) >= count) {
            end_drive(*d, now, EndReason::PulsesDone);
            return;
        }
        d->total = static_cast<double>(count);
        d->path = Path::single(axis, d->path.single_direction(), count);
    }
    if (d->held) {
        d->profile.clear();
        d->profile.start(0, 0, d->params.start_speed);
        plan_drive(d->profile, d->params, d->total);
        return;
    }
    const double rel = now - d->t0;
    const Kinematics k = d->profile.at(rel);
    d->profile.cut_at_time(rel);
    d->profile.start(rel, k.s, k.v, k.a);
    if (d->params.s_curve) d->profile.settle_acceleration(d->params.jerk);
    plan_drive(d->profile, d->params, d->total);
    d->touch();
}

}  // namespace tavro::hw
