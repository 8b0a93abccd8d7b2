// The motion library's shared command layer: the card table, the two argument
// checks, the request exchange with a card's driver, the unit conversions, the
// driver-status mapping and the guarded copies to and from a caller's memory.
// Every export is built from these pieces.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "korvx_ioctl.h"
#include "tavro_api.h"
#include "platform/win32/guarded_copy.h"
#include "platform/win32/windows.h"

namespace tavro::lib {

// ---- build -----------------------------------------------------------------

enum class Build { Xp, Selvo, Ce6 };

#if defined(TAVRO_LIB_XP)
inline constexpr Build kBuild = Build::Xp;
#elif defined(TAVRO_LIB_SELVO)
inline constexpr Build kBuild = Build::Selvo;
#elif defined(TAVRO_LIB_CE6)
inline constexpr Build kBuild = Build::Ce6;
#else
#error "one of TAVRO_LIB_XP, TAVRO_LIB_SELVO, TAVRO_LIB_CE6 must be defined"
#endif

inline constexpr bool kCeBuild = kBuild != Build::Xp;
// The Selvo controller's floating point is single precision where the
// multiplier and the converter inputs are formed.
inline constexpr bool kSinglePrecision = kBuild == Build::Selvo;

// Slots that name a card: 1 to 7 on the XP controller, 0 to 7 on CE.
inline constexpr BYTE kFirstSlot = kCeBuild ? 0 : 1;
inline constexpr BYTE kLastSlot = 7;
inline constexpr std::size_t kSlotCount = kLastSlot - kFirstSlot + 1;
constexpr bool slot_in_range(unsigned slot) { return slot >= kFirstSlot && slot <= kLastSlot; }

// ---- card table ------------------------------------------------------------

struct AxisRangeRecord {
    double multiplier;
    LONG range;
    DWORD Kmax;
    DWORD Kmin;
    DWORD Amin;
    DWORD Amax;
    DWORD Vmin;
    DWORD Vmax;
};

// Device paths are 8-bit text on XP and UTF-16 on CE.
using PathChar = std::conditional_t<kCeBuild, WCHAR, CHAR>;
inline constexpr std::size_t kDevicePathChars = 260;
inline constexpr WORD kNoModuleId = kCeBuild ? 0xFF : 0xFFFF;

struct CardTableEntry {
    HANDLE deviceHandle;
    WORD moduleId;
    PathChar devicePath[kDevicePathChars];
    AxisRangeRecord axisRange[2];
};

// The process's entry for `slot`, nullptr outside the build's slot range.
CardTableEntry* card_entry(unsigned slot);
bool card_is_found(const CardTableEntry& entry);
bool card_is_open(const CardTableEntry& entry);

// Cards found by the scan; 0 until a scan finds one.
WORD& scanned_card_count();
// The present map, one byte per slot in range (index slot - kFirstSlot). On
// XP it lives in a section shared by every process of the controller;
// nullptr when that section cannot be mapped (the library then refuses to
// attach, so no export runs without it).
BYTE* present_map();
// Copies of and writes to the present map. Another process may cut the
// shared section's file short under this one, so every access runs under the
// access guard; false when the map cannot be read or written (the caller
// answers ERROR_GET_CARD_ID: the fault is not in the caller's memory).
bool read_present_map(BYTE (&map)[kSlotCount]);
bool mark_present(unsigned slot);
// Back to the state of a process's first attach: every entry closed, no
// module, no path, no card counted, the present map cleared.
void clear_card_table();

// ---- argument checks -------------------------------------------------------

// The mask value that tells check_slot_axis not to examine a mask. A caller
// may pass it as its axis too: the check lets it through and the request
// then names no axis, which the driver answers without acting.
inline constexpr std::uint32_t AXIS_SKIP = 0x80;

// 0 when the slot names an open card and each mask is AXIS_SKIP or names
// exactly one axis; else -201, -248 or -249.
ResultCode check_slot_axis(unsigned slot, std::uint32_t firstMask, std::uint32_t secondMask);
// check_slot_axis for an export that indexes the axis's own data (range
// record, converter, read-back scaled by the multiplier): there AXIS_SKIP
// names no record and is refused with -249.
ResultCode check_slot_indexed_axis(unsigned slot, std::uint32_t axis);

// The request's key in the argument table: the function number of its
// control code on this build.
constexpr std::uint32_t request_key(KorvxRequest request) {
    return kCeBuild ? (0x8000u | (KORVX_CE_FUNCTION_BASE + request)) : (KORVX_XP_FUNCTION_BASE + request);
}
// 0 when the configuration words are admissible for the request of that
// key, else the first refusal of its rule. Keys without a rule pass.
ResultCode check_request_params_key(std::uint32_t key, WORD p1, WORD p2, WORD p3, WORD p4);
inline ResultCode check_request_params(KorvxRequest request, WORD p1, WORD p2, WORD p3, WORD p4) {
    return check_request_params_key(request_key(request), p1, p2, p3, p4);
}

// ---- request exchange ------------------------------------------------------

constexpr DWORD request_code(KorvxRequest request) {
    return korvx_code(kCeBuild ? KorvxPlatform::Ce : KorvxPlatform::Xp, request);
}

// One device-control call with the record as input and output. The status
// word is cleared first, so a reply the driver never wrote cannot pass for
// one. false when the call fails at the operating-system level.
bool exchange_on(HANDLE device, KorvxRequest request, MotionRequest& record);
// The same on the slot's open device; false also when the slot has none.
bool exchange(unsigned slot, KorvxRequest request, MotionRequest& record);

// The result code of a driver status other than DRV_SUCCESS; failingAxes is
// w1 of the same reply.
ResultCode map_driver_status(WORD status, DWORD failingAxes);

// ---- speed ranges and conversions -------------------------------------------

inline constexpr DWORD kRangeMin = 16'000;
inline constexpr DWORD kRangeMax = 8'000'000;
inline constexpr DWORD kResetRange = kRangeMin;

// 0 for bit 0, 1 for bit 1 (lowest first), -1 when neither is set.
constexpr int axis_index(std::uint32_t mask) {
    if (mask & AXIS_X) return 0;
    if (mask & AXIS_Y) return 1;
    return -1;
}

// M = 8,000,000 / R in this build's arithmetic.
double range_multiplier(DWORD range);
// The limits that follow from a multiplier; range and multiplier as given.
AxisRangeRecord range_record(DWORD range);
// Recomputes the limits of both axes of the slot from their multipliers.
void update_axis_limits(unsigned slot);
// Stores the ranges a driver reply reports (open, reset) and their limits.
void store_ranges(unsigned slot, DWORD xRange, DWORD yRange);
// Stores one axis's range (axis by index) and the limits of both axes.
void store_range(unsigned slot, int axis, DWORD range);

// The range record of the slot's axis. Precondition: check_slot_axis has
// passed for this slot and axis; otherwise the reset state's record answers
// and nothing outside the table is read.
const AxisRangeRecord& axis_range(unsigned slot, std::uint32_t axis);

// Register value of a physical value: true and the register written when it
// lies within the axis's limits; true without a write when the mask names
// neither axis; false when it lies outside.
bool speed_to_register(unsigned slot, std::uint32_t axis, DWORD speed, WORD& reg);
bool acc_to_register(unsigned slot, std::uint32_t axis, DWORD value, WORD& reg);
bool jerk_to_register(unsigned slot, std::uint32_t axis, DWORD jerk, WORD& reg);

inline constexpr WORD PROFILE_VELOCITY = 1;
inline constexpr WORD PROFILE_SPEED_ONLY = 2;
inline constexpr WORD PROFILE_TRAPEZOID = 3;
inline constexpr WORD PROFILE_S_CURVE = 4;

struct SpeedProfile {
    WORD kind;
    DWORD sv;
    DWORD v;
    DWORD a;
    DWORD d;
    DWORD k;
    WORD svRegister;
    WORD vRegister;
    WORD aRegister;
    WORD dRegister;
    WORD kRegister;
    WORD zero;
};

// Checks the profile of its kind and fills the register values: 0, or the
// code of the first refusal with the register fields left as they were.
ResultCode convert_profile(unsigned slot, std::uint32_t axis, SpeedProfile& profile);

// ---- guarded access to a caller's memory -----------------------------------

// false when any byte cannot be written (null, unmapped, read-only); bytes
// before the fault keep what was written.
template <class T>
bool guarded_write(T* out, const T& value) {
    return tavro_guarded_write(out, &value, sizeof(T)) != 0;
}

template <class T>
bool guarded_write_array(T* out, const T* values, std::size_t count) {
    return tavro_guarded_write(out, values, sizeof(T) * count) != 0;
}

// Reads array[index] of a caller's array; false when it cannot be read.
template <class T>
bool guarded_read_element(const T* array, std::size_t index, T& value) {
    if (array == nullptr) return false;
    return tavro_guarded_read(&value, array + index, sizeof(T)) != 0;
}

// The export's result of a guarded write: 0 or -319.
inline ResultCode copy_result(bool copied) { return copied ? SUCCESS_NO_ERROR : ERROR_ACCESS_VIOLATION_DATA_COPY; }

}  // namespace tavro::lib
