/*
 * Decides what a text in a parameter edit does to the motion record, without touching any window.
 * check_edit picks the rule for the edit, reads the number and returns a verdict with a value to
 * store, a text to show instead, or both. It never changes the record; the caller passes the
 * accepted value to store_edit. Limits for speed, acceleration and jerk come from the record
 * itself, so they must be loaded before a check means anything.
 */
#include "utilities/motion/basic_operation_checks.h"

#include <algorithm>

#include "utilities/motion/edit_number.h"

namespace {

constexpr std::int64_t kMaxPulse = 2147483647;
constexpr std::int64_t kMinOffset = -32768, kMaxOffset = 32767;
constexpr std::int64_t kMinMpgFrequency = 10, kMaxMpgFrequency = 5000;
constexpr std::int64_t kMinMpgRatio = 1, kMaxMpgRatio = 10000;

// The value as the limits compare it: unsigned 32-bit, so a negative number
// lies above every upper bound.
std::uint64_t as_unsigned(std::int64_t v) {
    // For example 5 stays 5, while -5 becomes 4294967296 + 5 = 4294967301, above the largest
    // 32-bit bound.
    if (v >= 0) return static_cast<std::uint64_t>(v);
    return std::uint64_t{1} << 32 | static_cast<std::uint64_t>(-v);
}

// With limits 1 to 4000, "0" gives 1, "5000" gives 4000, and "-5" also gives 4000. A refused value
// is both stored and shown, so field and edit agree. If low lies above high, the bound returned
// can itself be refused by the next check.
EditVerdict bounded(std::int64_t v, std::uint32_t low, std::uint32_t high) {
    const std::uint64_t u = as_unsigned(v);
    if (u >= low && u <= high) return {static_cast<std::int32_t>(u), std::nullopt};
    const std::uint32_t bound = u > high ? high : low;
    return {static_cast<std::int32_t>(bound), bound, false};
}

// A blank text counts as 0 and so turns into Vmin whenever Vmin is above 0.
EditVerdict speed(std::string_view text, const MotionParams& m) {
    return bounded(read_edit_number(text, true).value_or(0), m.Vmin, m.Vmax);
}

EditVerdict acceleration(std::string_view text, const MotionParams& m) {
    return bounded(read_edit_number(text, true).value_or(0), m.Amin, m.Amax);
}

// Without a readable number the field is kept and its current value is shown again. The cast to
// unsigned displays a value above 2147483647 correctly although the field is signed.
EditVerdict jerk(std::string_view text, std::int32_t current, const MotionParams& m) {
    const auto v = read_edit_number(text, false);
    if (!v) return {std::nullopt, static_cast<std::uint32_t>(current), false};
    return bounded(*v, m.Kmin, m.Kmax);
}

// A minus sign is refused and brings the current count back. 0 becomes 1, because a move needs at
// least one pulse to have a direction.
EditVerdict pulse(std::string_view text, const MotionParams& m) {
    const auto v = read_edit_number(text, false);
    if (!v) return {std::nullopt, static_cast<std::uint32_t>(m.outputPulse), false};
    if (*v == 0) return {1, 1, false};
    if (*v > kMaxPulse) return {static_cast<std::int32_t>(kMaxPulse), kMaxPulse, false};
    return {static_cast<std::int32_t>(*v), std::nullopt};
}

// The one rule whose replacement text is written with a sign: "40000" shows 32767 and "-40000"
// shows -32768.
EditVerdict offset(std::string_view text, const MotionParams& m) {
    const auto v = read_edit_number(text, true);
    if (!v) return {std::nullopt, m.offsetPulse, true};
    const std::int64_t kept = std::clamp(*v, kMinOffset, kMaxOffset);
    if (kept != *v) return {static_cast<std::int32_t>(kept), kept, true};
    return {static_cast<std::int32_t>(kept), std::nullopt};
}

// Unlike the limits above, a number out of range is not moved to the nearer bound; the current
// setting comes back.
EditVerdict mpg_setting(std::string_view text, std::int32_t current, std::int64_t low, std::int64_t high) {
    const auto v = read_edit_number(text, false);
    if (!v || *v < low || *v > high) return {std::nullopt, static_cast<std::uint32_t>(current), false};
    return {static_cast<std::int32_t>(*v), std::nullopt};
}

}  // namespace

// Text of blanks and tabs only gives nothing, which also keeps front() below from being called on
// an empty view.
std::optional<std::int64_t> read_edit_number(std::string_view text, bool allowSign) {
    const std::size_t start = text.find_first_not_of(" \t");
    if (start == std::string_view::npos) return std::nullopt;
    text.remove_prefix(start);
    if (!allowSign && text.front() == '-') return std::nullopt;
    return parse_edit_number(text);
}

EditVerdict check_edit(EditRule rule, std::string_view text, const MotionParams& m) {
    switch (rule) {
        case EditRule::StartSpeed: return speed(text, m);
        case EditRule::DriveSpeed: {
            // In manual-pulse mode the speed may not fall below mpgSpeed. Such a text stores
            // nothing and the edit shows that least speed.
            const std::uint64_t u = as_unsigned(read_edit_number(text, true).value_or(0));
            const auto least = static_cast<std::uint32_t>(m.mpgSpeed);
            if (m.driveMode == 2 && u < least) return {std::nullopt, least, false};
            return speed(text, m);
        }
        case EditRule::Acceleration:
        case EditRule::Deceleration: return acceleration(text, m);
        case EditRule::Jerk: return jerk(text, m.jerk, m);
        case EditRule::DecelerationRate: return jerk(text, m.decelerationRate, m);
        case EditRule::Pulse: return pulse(text, m);
        case EditRule::Offset: return offset(text, m);
        case EditRule::MpgFrequency: return mpg_setting(text, m.mpgMaxFrequency, kMinMpgFrequency, kMaxMpgFrequency);
        case EditRule::MpgRatio: return mpg_setting(text, m.mpgPulseRatio, kMinMpgRatio, kMaxMpgRatio);
    }
    // Reached only by a value that is no enumerator; the empty verdict stores nothing and rewrites
    // nothing.
    return {};
}

void store_edit(EditRule rule, std::int32_t value, MotionParams& m) {
    switch (rule) {
        case EditRule::StartSpeed: m.startVelocity = value; return;
        case EditRule::DriveSpeed: m.driveVelocity = value; return;
        case EditRule::Acceleration: m.acceleration = value; return;
        case EditRule::Deceleration: m.deceleration = value; return;
        case EditRule::Jerk: m.jerk = value; return;
        case EditRule::DecelerationRate: m.decelerationRate = value; return;
        case EditRule::Pulse: m.outputPulse = value; return;
        case EditRule::Offset: m.offsetPulse = value; return;
        case EditRule::MpgFrequency:
            m.mpgMaxFrequency = value;
            // The least speed is twice the product of both settings, so either case must renew it:
            // 500 and 10 give 10000. At the upper limits it is 2 * 10000 * 5000 = 100000000, which
            // fits in 32 bits.
            m.mpgSpeed = 2 * m.mpgPulseRatio * value;
            return;
        case EditRule::MpgRatio:
            m.mpgPulseRatio = value;
            m.mpgSpeed = 2 * m.mpgMaxFrequency * value;
            return;
    }
}
