/*
 * Builds and queries a drive's travel over time as a chain of constant-jerk pieces. The planners
 * at the end work out which speeds fit into the steps left, then append pieces through the Profile
 * builders, each starting from the cursor and moving it to the new end. Changing a drive under way
 * means cutting the chain and continuing from the cursor. Distances are computed before the ramps
 * are pushed, so the distance formulas and the builders must describe the same ramps.
 */
#include "platform/hw/mcx31x_profile.h"

#include <algorithm>
#include <cmath>

namespace tavro::hw::mcx31x {
namespace {

Kinematics eval(const Piece& p, double tau) {
    return {p.s0 + p.v0 * tau + p.a0 * tau * tau / 2 + p.j * tau * tau * tau / 6,
            p.v0 + p.a0 * tau + p.j * tau * tau / 2, p.a0 + p.j * tau, p.phase};
}

double piece_end_s(const Piece& p) {
    // An endless piece needs its own answer, since eval() would multiply infinity by zero.
    if (p.dur == kForever) return p.v0 > 0 ? kForever : p.s0;
    return eval(p, p.dur).s;
}

// Within one piece travel never decreases, so bisection finds the moment.
double solve_in_piece(const Piece& p, double s) {
    if (s <= p.s0) return 0;
    if (p.a0 == 0 && p.j == 0 && p.v0 > 0) return std::min((s - p.s0) / p.v0, p.dur);
    double lo = 0, hi = p.dur;
    for (int i = 0; i < 80 && hi - lo > 1e-13; ++i) {
        const double mid = (lo + hi) / 2;
        (eval(p, mid).s >= s ? hi : lo) = mid;
    }
    // hi is the side that has reached s, so the result does not fall short of it.
    return hi;
}

double ramp_distance(double v1, double v2, double rate) {
    if (rate == kForever || v1 == v2) return 0;
    return std::abs(v2 * v2 - v1 * v1) / (2 * rate);
}

double ramp_distance(const DriveParams& d, double v1, double v2) {
    if (d.s_curve) return s_ramp_distance(v1, v2, d.jerk, d.accel);
    return ramp_distance(v1, v2, v2 > v1 ? d.accel : d.decel);
}

// Must choose rates as ramp_distance() does, or the planned distance is missed. S-curves use accel
// in both directions.
void ramp(Profile& p, const DriveParams& d, double v) {
    if (d.s_curve) p.s_ramp(v, d.jerk, d.accel);
    else p.ramp(v, v > p.cursor().v ? d.accel : d.decel);
}

// The highest speed reachable from v such that accelerating to it and
// decelerating to SV fits into `room` steps (at least v).
double peak_speed(const DriveParams& d, double v, double room) {
    // Linear ramps solve (vp^2 - v^2) / 2a + (vp^2 - sv^2) / 2b = room for vp. With v = sv = 1000,
    // a = b = 4000 and room = 1000, vp^2 is 5000000 and the peak about 2236. Infinite rates are
    // handled apart because the general formula would give infinity over infinity. The clamp needs
    // v <= drive_speed, which plan_drive() arranges first.
    const double sv = d.start_speed;
    if (!d.s_curve) {
        const double a = d.accel, b = d.decel;
        double vp2;
        if (a == kForever && b == kForever) return d.drive_speed;
        if (a == kForever) vp2 = sv * sv + 2 * b * room;
        else if (b == kForever) vp2 = v * v + 2 * a * room;
        else vp2 = (2 * a * b * room + b * v * v + a * sv * sv) / (a + b);
        return std::clamp(std::sqrt(std::max(vp2, 0.0)), v, d.drive_speed);
    }
    double lo = v, hi = d.drive_speed;
    for (int i = 0; i < 100 && hi - lo > 1e-9 * hi; ++i) {
        const double mid = (lo + hi) / 2;
        (ramp_distance(d, v, mid) + ramp_distance(d, mid, sv) <= room ? lo : hi) = mid;
    }
    // lo is the side that fits, or v itself when nothing faster does.
    return lo;
}

// Creep at SV until the end, then end exactly at `total`.
void finish_fixed(Profile& p, double total) {
    if (total == kForever) {
        p.cruise(kForever);
        return;
    }
    const auto c = p.cursor();
    if (c.s < total && c.v > 0) p.cruise((total - c.s) / c.v);
    // Also trims a ramp that ran past the total, so the drive may end above SV.
    p.cut_at_s(total);
}

void plan_manual(Profile& p, const DriveParams& d, double total) {
    const double dp = d.decel_point;
    // A drive already past the deceleration point slows down at once.
    if (p.cursor().s < dp) {
        ramp(p, d, d.drive_speed);
        if (p.cursor().s >= dp) p.cut_at_s(dp);
        else p.cruise((dp - p.cursor().s) / p.cursor().v);
    }
    ramp(p, d, d.start_speed);
    finish_fixed(p, total);
}

}  // namespace

double s_ramp_distance(double v1, double v2, double jerk, double amax) {
    const double dv = std::abs(v2 - v1);
    if (dv == 0) return 0;
    double t;
    if (jerk == kForever) t = amax == kForever ? 0 : dv / amax;
    else if (amax != kForever && dv >= amax * amax / jerk) t = dv / amax + amax / jerk;
    else t = 2 * std::sqrt(dv / jerk);
    // The ramp is point-symmetric about its middle, so its mean speed is the mean.
    return (v1 + v2) / 2 * t;
}

Kinematics Profile::at(double t) const {
    if (pieces_.empty()) return cursor_;
    if (t <= pieces_.front().t0) return eval(pieces_.front(), 0);
    // A time on a boundary belongs to the later piece; from the end onwards the cursor answers.
    for (const auto& p : pieces_)
        if (t < p.t0 + p.dur) return eval(p, t - p.t0);
    return cursor_;
}

double Profile::end_time() const {
    if (pieces_.empty()) return cursor_t_;
    const auto& b = pieces_.back();
    return b.dur == kForever ? kForever : b.t0 + b.dur;
}

double Profile::end_s() const {
    if (pieces_.empty()) return cursor_.s;
    return piece_end_s(pieces_.back());
}

double Profile::time_at(double s) const {
    if (pieces_.empty()) return s <= cursor_.s ? cursor_t_ : kForever;
    if (s <= pieces_.front().s0) return pieces_.front().t0;
    for (const auto& p : pieces_)
        if (s <= piece_end_s(p)) return p.t0 + solve_in_piece(p, s);
    // Rounding may leave a finite profile a hair short of its planned end.
    if (end_time() != kForever && s <= end_s() + 1e-6) return end_time();
    return kForever;
}

void Profile::cut_at_time(double t) {
    while (!pieces_.empty() && pieces_.back().t0 >= t) pieces_.pop_back();
    if (pieces_.empty()) {
        cursor_t_ = std::max(cursor_t_, t);
        return;
    }
    auto& b = pieces_.back();
    if (b.dur == kForever || b.t0 + b.dur > t) b.dur = t - b.t0;
    cursor_ = eval(b, b.dur);
    cursor_t_ = b.t0 + b.dur;
}

void Profile::cut_at_s(double s) {
    const double t = time_at(s);
    if (t == kForever) return;
    cut_at_time(t);
    // Removes the rounding of the time search, so later distances count from exactly s.
    cursor_.s = s;
}

void Profile::start(double t, double s, double v, double a) {
    cursor_ = {s, v, a, Phase::Constant};
    cursor_t_ = t;
}

void Profile::jump_to(double v) { cursor_.v = v; }

void Profile::push(double dur, double j, Phase phase) {
    // s_ramp() relies on this to drop its steady part when t2 is 0.
    if (dur <= 0) return;
    Piece p{cursor_t_, dur, cursor_.s, cursor_.v, cursor_.a, j, phase};
    pieces_.push_back(p);
    // The cursor stays at the start of an endless piece, so nothing may be appended after one.
    if (dur == kForever) return;
    cursor_ = eval(p, dur);
    cursor_t_ += dur;
}

void Profile::ramp(double v, double rate) {
    const double v0 = cursor_.v;
    cursor_.a = 0;
    if (v == v0) return;
    if (rate == kForever || rate <= 0) {
        jump_to(v);
        return;
    }
    const double a = v > v0 ? rate : -rate;
    cursor_.a = a;
    push((v - v0) / a, 0, v > v0 ? Phase::Accelerating : Phase::Decelerating);
    // Sets the exact target, because rounding in eval() would defeat later comparisons of speeds.
    cursor_.v = v;
    cursor_.a = 0;
}

void Profile::s_ramp(double v, double jerk, double amax) {
    const double v0 = cursor_.v;
    const double dv = std::abs(v - v0);
    const double sign = v > v0 ? 1 : -1;
    // The ramp is built from zero acceleration; what is left of an earlier one has to be worked
    // off first by settle_acceleration().
    cursor_.a = 0;
    if (dv == 0) return;
    if (jerk == kForever) {
        ramp(v, amax);
        return;
    }
    double t1, t2 = 0;
    if (amax != kForever && dv >= amax * amax / jerk) {
        t1 = amax / jerk;
        t2 = (dv - amax * amax / jerk) / amax;
    } else {
        t1 = std::sqrt(dv / jerk);
    }
    // The S phases follow the size of the acceleration, so slowing down passes through SRising
    // too.
    push(t1, sign * jerk, Phase::SRising);
    cursor_.a = sign * jerk * t1;
    push(t2, 0, Phase::SSteady);
    push(t1, -sign * jerk, Phase::SFalling);
    cursor_.v = v;
    cursor_.a = 0;
}

void Profile::cruise(double dur) {
    cursor_.a = 0;
    push(dur, 0, Phase::Constant);
}

void Profile::settle_acceleration(double jerk) {
    const double a = cursor_.a;
    if (a == 0) return;
    if (jerk == kForever) {
        cursor_.a = 0;
        return;
    }
    // The speed still changes meanwhile: from a = 100 with jerk 1000 this takes 0.1 s and adds 5.
    push(std::abs(a) / jerk, a > 0 ? -jerk : jerk, Phase::SFalling);
    cursor_.a = 0;
}

void plan_drive(Profile& p, const DriveParams& d, double total) {
    const double sv = d.start_speed;
    if (total == kForever) {
        ramp(p, d, d.drive_speed);
        p.cruise(kForever);
        return;
    }
    if (d.manual_decel && !d.s_curve) {
        plan_manual(p, d, total);
        return;
    }
    // Slow down first when the drive speed was lowered below the current one.
    if (p.cursor().v > d.drive_speed) ramp(p, d, d.drive_speed);
    const double v = p.cursor().v;
    // The offset steps are kept out of the plan and left to the creep in finish_fixed().
    const double room = total - d.accel_offset - p.cursor().s;
    const double full = ramp_distance(d, v, d.drive_speed) + ramp_distance(d, d.drive_speed, sv);
    double peak = d.drive_speed;
    // Using two thirds of the room for the ramps leaves a third for constant speed instead of a
    // pointed peak.
    if (full > room) peak = peak_speed(d, v, d.avoid_triangle ? room * 2 / 3 : room);
    ramp(p, d, peak);
    // Measured from the cursor after the ramp, so it fills whatever the two ramps leave. From SV
    // 1000 to V 3000 at 4000 each ramp takes 1000 steps, and a total of 3000 leaves 1000.
    const double cruise_steps = total - d.accel_offset - p.cursor().s - ramp_distance(d, peak, sv);
    if (cruise_steps > 0 && peak > 0) p.cruise(cruise_steps / peak);
    ramp(p, d, sv);
    finish_fixed(p, total);
}

void plan_decelerating_stop(Profile& p, const DriveParams& d, double t, double total) {
    // Read before cutting, since the cut may drop the piece that holds this state.
    const Kinematics k = p.at(t);
    // The S phases do not tell the direction, hence the sign of the acceleration.
    if (k.phase == Phase::Decelerating || (d.s_curve && k.a < 0)) {
        // Already slowing down towards SV: end where the creep at SV would begin.
        for (const auto& piece : p.pieces())
            if (piece.t0 >= t && piece.phase == Phase::Constant) {
                p.cut_at_time(piece.t0);
                return;
            }
        return;
    }
    p.cut_at_time(t);
    // Carries the acceleration over so that an S-curve can settle it before slowing down.
    p.start(t, k.s, k.v, k.a);
    if (d.s_curve) p.settle_acceleration(d.jerk);
    if (p.cursor().v > d.start_speed) ramp(p, d, d.start_speed);
    // A stop asked for near the end must not travel beyond the fixed pulse count.
    if (total != kForever) p.cut_at_s(total);
}

}  // namespace tavro::hw::mcx31x
