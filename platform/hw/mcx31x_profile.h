#pragma once
// Speed profiles of the MCX31x: a drive's travel s(t) (in steps: output pulses
// of a single axis, or interpolation steps) as a chain of polynomial pieces of
// constant jerk, so that any moment of a drive is found in closed form.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace tavro::hw::mcx31x {

constexpr double kForever = std::numeric_limits<double>::infinity();

// The phase that RR1 reports for a piece.
enum class Phase : std::uint8_t { Accelerating, Constant, Decelerating, SRising, SSteady, SFalling };

struct Piece {
    double t0 = 0;   // start, seconds since the drive began
    double dur = 0;  // may be kForever (constant speed only)
    double s0 = 0, v0 = 0, a0 = 0, j = 0;
    Phase phase = Phase::Constant;
};

struct Kinematics {
    double s = 0, v = 0, a = 0;
    Phase phase = Phase::Constant;
};

class Profile {
public:
    // Room for a drive's pieces and a few re-plans: a profile reserved once
    // and then only cleared plans its drives without allocating.
    static constexpr std::size_t kReservedPieces = 32;
    void reserve() { pieces_.reserve(kReservedPieces); }
    // Forgets every piece; the storage stays.
    void clear() {
        pieces_.clear();
        cursor_ = {};
        cursor_t_ = 0;
    }

    bool empty() const { return pieces_.empty(); }
    const std::vector<Piece>& pieces() const { return pieces_; }

    // State at drive time t (clamped to the profile's span).
    Kinematics at(double t) const;
    double end_time() const;  // kForever for a profile that never ends
    double end_s() const;
    // First moment at which the travel reaches s; kForever when it never does.
    double time_at(double s) const;

    // Drops everything after drive time t; the state at t stays the cursor.
    void cut_at_time(double t);
    // Ends the profile where the travel reaches s (no-op when it never does).
    void cut_at_s(double s);

    // Builders: each continues from the end of the profile (the cursor).
    void start(double t, double s, double v, double a = 0);
    void jump_to(double v);                   // speed step without time
    void ramp(double v, double rate);         // linear ramp; rate kForever jumps
    void s_ramp(double v, double jerk, double amax);  // jerk-limited ramp ending at a = 0
    void cruise(double dur);                  // constant speed; kForever allowed
    void settle_acceleration(double jerk);    // jerk the acceleration back to 0
    void push(double dur, double j, Phase phase);

    Kinematics cursor() const { return cursor_; }
    double cursor_time() const { return cursor_t_; }

private:
    std::vector<Piece> pieces_;
    Kinematics cursor_{};
    double cursor_t_ = 0;
};

// Travel of a jerk-limited ramp between two speeds that starts and ends with
// zero acceleration.
double s_ramp_distance(double v1, double v2, double jerk, double amax);

// What a drive's speed profile is built from, in steps per second (squared, cubed).
struct DriveParams {
    double start_speed = 0;  // SV, already limited to the drive speed
    double drive_speed = 0;  // V
    double accel = 0;        // kForever = no ramp
    double decel = 0;
    double jerk = kForever;  // S-curve only
    bool s_curve = false;
    double accel_offset = 0;    // AO: deceleration reaches SV this many steps early
    bool manual_decel = false;  // WR3 bit 0
    double decel_point = 0;     // DP, steps from the start of the drive
    bool avoid_triangle = false;
};

// Plans the rest of a drive from the profile's cursor: to `total` steps
// (fixed pulse count) or forever when total is kForever.
void plan_drive(Profile& p, const DriveParams& d, double total);
// Replaces the rest of the drive from drive time t by a decelerating stop.
void plan_decelerating_stop(Profile& p, const DriveParams& d, double t, double total);

}  // namespace tavro::hw::mcx31x
