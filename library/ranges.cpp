// Speed ranges: the multiplier and limits of each axis, the converters from
// physical units into the chip's register values, and the profile check of
// the move exports.
#include <cmath>

#include "command.h"

namespace tavro::lib {

namespace {

constexpr double kSpeedUnit = 8'000'000.0;
constexpr double kJerkUnit = 62'500'000.0;
constexpr double kAccUnit = 125.0;
constexpr double kAccMaxUnit = 1'000'000.0;
constexpr double kSpeedMaxUnit = 8000.0;
// 62,500,000 / 65,535: every accepted jerk yields a register of at most 65,535.
constexpr double kJerkMinUnit = 953.6888685435264;
// 2 to the power of 32, the first value a DWORD cannot hold; compute_limits holds larger jerk
// limits at 0xFFFFFFFF.
constexpr double kJerkMaxField = 4'294'967'296.0;
// Deceleration below an acceleration must exceed A x V x this; the constant
// is single precision in every build.
constexpr double kDecelerationFactor = static_cast<double>(2.5e-7f);

// What the division sees of a caller's value in this build.
double converter_input(DWORD value) {
    // A float keeps 24 significant bits, so 16,777,217 enters the division as 16,777,216 and the
    // register may differ between builds.
    if constexpr (kSinglePrecision) return static_cast<double>(static_cast<float>(value));
    return static_cast<double>(value);
}

// Does no checks of its own: the slot must have an entry and the axis must be 0 or 1, which
// store_range tests first.
AxisRangeRecord& record_of(unsigned slot, int axis) { return card_entry(slot)->axisRange[axis]; }

// The record of the axis the mask names, nullptr when it names neither.
const AxisRangeRecord* converter_record(unsigned slot, std::uint32_t axis) {
    const int index = axis_index(axis);
    const CardTableEntry* entry = card_entry(slot);
    if (index < 0 || entry == nullptr) return nullptr;
    return &entry->axisRange[index];
}

// The limits are tested on the caller's whole number before the quotient is narrowed, so the cast
// stays within 16 bits. On refusal reg is untouched.
bool to_register(DWORD value, DWORD low, DWORD high, double quotient, WORD& reg) {
    if (value < low || value > high) return false;
    reg = static_cast<WORD>(std::trunc(quotient));
    return true;
}

// Minimums round up and maximums round down, so no accepted whole number lies outside the exact
// limits. A multiplier of 2.5 gives speeds from 3 to 20,000 and accelerations from 313 to
// 2,500,000.
void compute_limits(AxisRangeRecord& r) {
    const double m = r.multiplier;
    r.Kmin = static_cast<DWORD>(std::ceil(kJerkMinUnit * m));
    r.Kmax = kJerkUnit * m > kJerkMaxField ? 0xFFFF'FFFFu : static_cast<DWORD>(std::floor(kJerkUnit * m));
    r.Amin = static_cast<DWORD>(std::ceil(kAccUnit * m));
    r.Amax = static_cast<DWORD>(std::floor(kAccMaxUnit * m));
    r.Vmin = static_cast<DWORD>(std::ceil(m));
    r.Vmax = static_cast<DWORD>(std::floor(kSpeedMaxUnit * m));
}

// Built on the first call and kept, so axis_range can return a reference to it.
const AxisRangeRecord& reset_record() {
    static const AxisRangeRecord record = range_record(kResetRange);
    return record;
}

}  // namespace

// A range of 800,000 gives 10. The single-precision build divides in float and widens afterwards,
// so its rounding carries into the limits and registers.
double range_multiplier(DWORD range) {
    if constexpr (kSinglePrecision) return static_cast<double>(8'000'000.0f / static_cast<float>(range));
    return kSpeedUnit / static_cast<double>(range);
}

// The multiplier has to be set before compute_limits, which derives every limit from it and never
// reads the range.
AxisRangeRecord range_record(DWORD range) {
    AxisRangeRecord r{};
    r.range = static_cast<LONG>(range);
    r.multiplier = range_multiplier(range);
    compute_limits(r);
    return r;
}

void update_axis_limits(unsigned slot) {
    CardTableEntry* entry = card_entry(slot);
    if (entry == nullptr) return;
    for (auto& r : entry->axisRange) compute_limits(r);
}

// Does nothing for a slot without an entry or an axis other than 0 and 1. The recalculation covers
// both axes; the other one keeps its limits, as its multiplier has not changed.
void store_range(unsigned slot, int axis, DWORD range) {
    if (card_entry(slot) == nullptr || axis < 0 || axis > 1) return;
    AxisRangeRecord& r = record_of(slot, axis);
    r.range = static_cast<LONG>(range);
    r.multiplier = range_multiplier(range);
    update_axis_limits(slot);
}

void store_ranges(unsigned slot, DWORD xRange, DWORD yRange) {
    store_range(slot, 0, xRange);
    store_range(slot, 1, yRange);
}

// Always yields a usable record, so read-backs need no null test. For a known axis it refers into
// the card table and shows later changes of range.
const AxisRangeRecord& axis_range(unsigned slot, std::uint32_t axis) {
    const AxisRangeRecord* r = converter_record(slot, axis);
    return r != nullptr ? *r : reset_record();
}

// Without a record it returns true and leaves reg alone, so the caller must have set reg
// beforehand; convert_profile starts from zeros.
bool speed_to_register(unsigned slot, std::uint32_t axis, DWORD speed, WORD& reg) {
    const AxisRangeRecord* r = converter_record(slot, axis);
    if (r == nullptr) return true;
    return to_register(speed, r->Vmin, r->Vmax, converter_input(speed) / r->multiplier, reg);
}

bool acc_to_register(unsigned slot, std::uint32_t axis, DWORD value, WORD& reg) {
    const AxisRangeRecord* r = converter_record(slot, axis);
    if (r == nullptr) return true;
    return to_register(value, r->Amin, r->Amax, converter_input(value) / (kAccUnit * r->multiplier), reg);
}

// The register is inversely proportional to the jerk: with a multiplier of 10, a jerk of 625,000
// gives 1000 and 625,000,000 gives 1.
bool jerk_to_register(unsigned slot, std::uint32_t axis, DWORD jerk, WORD& reg) {
    const AxisRangeRecord* r = converter_record(slot, axis);
    if (r == nullptr) return true;
    return to_register(jerk, r->Kmin, r->Kmax, kJerkUnit * r->multiplier / converter_input(jerk), reg);
}

// Registers are gathered in locals and stored together at the end, so a refused profile keeps its
// old ones. Those its kind does not use become 0. The first failing check decides the result code.
ResultCode convert_profile(unsigned slot, std::uint32_t axis, SpeedProfile& p) {
    WORD sv = 0, v = 0, a = 0, d = 0, k = 0;
    switch (p.kind) {
        case PROFILE_VELOCITY:
            if (!speed_to_register(slot, axis, p.sv, sv)) return ERROR_INVALID_START_SPEED;
            if (!speed_to_register(slot, axis, p.v, v)) return ERROR_INVALID_DRIVING_SPEED;
            if (!acc_to_register(slot, axis, p.a, a)) return ERROR_INVALID_ACCELERATION;
            break;
        case PROFILE_SPEED_ONLY:
            if (!speed_to_register(slot, axis, p.v, v)) return ERROR_INVALID_DRIVING_SPEED;
            break;
        case PROFILE_TRAPEZOID:
            if (p.sv > p.v) return ERROR_START_SPEED_EXCEED_DRIVING_SPEED;
            if (!speed_to_register(slot, axis, p.sv, sv)) return ERROR_INVALID_START_SPEED;
            if (!speed_to_register(slot, axis, p.v, v)) return ERROR_INVALID_DRIVING_SPEED;
            if (!acc_to_register(slot, axis, p.a, a)) return ERROR_INVALID_ACCELERATION;
            if (!acc_to_register(slot, axis, p.d, d)) return ERROR_INVALID_DECELERATION;
            // Only a deceleration below the acceleration is held against the speed.
            if (p.a > p.d && !(static_cast<double>(p.d) >
                               static_cast<double>(p.a) * static_cast<double>(p.v) * kDecelerationFactor)) {
                // With an acceleration of 1,000,000 and a speed of 8000 the deceleration must
                // exceed about 2000, so 1500 ends here even where it is within the axis limits.
                return ERROR_INVALID_DECELERATION;
            }
            break;
        case PROFILE_S_CURVE:
            // Equal speeds are refused here, whereas the trapezoid accepts them.
            if (p.sv >= p.v) return ERROR_START_SPEED_EXCEED_DRIVING_SPEED;
            if (!speed_to_register(slot, axis, p.sv, sv)) return ERROR_INVALID_START_SPEED;
            if (!speed_to_register(slot, axis, p.v, v)) return ERROR_INVALID_DRIVING_SPEED;
            // Zero is caught before the converter, which would divide by it, or pass it when there
            // is no record.
            if (p.k == 0 || !jerk_to_register(slot, axis, p.k, k)) return ERROR_INVALID_JERK;
            break;
        default: break;
    }
    p.svRegister = sv;
    p.vRegister = v;
    p.aRegister = a;
    p.dRegister = d;
    p.kRegister = k;
    p.zero = 0;
    return SUCCESS_NO_ERROR;
}

}  // namespace tavro::lib
