// Request protocol between the motion library and the motion driver: request
// numbers and the device-control codes of both platforms, the MotionRequest
// record, the driver's status words and the small value sets that travel in it.
// The requests themselves and the words of their records are listed once, in
// korvx_requests.def; korvx_words.h names the words.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

// Request numbers, the same on both platforms. The numbers missing from
// korvx_requests.def (11, 16, 17, 27, 34, 42, 44, 50, 56, 59-64) carry no
// request on either platform.
enum KorvxRequest : std::uint32_t {
#define KORVX_REQUEST(name, n, words, handler) KORVX_REQ_##name = n,
#include "korvx_requests.def"
};

inline constexpr std::uint32_t KORVX_REQUEST_NUMBER_LIMIT = 68;  // numbers run 0..67
inline constexpr std::size_t KORVX_REQUEST_COUNT = 53;

struct KorvxRequestInfo {
  KorvxRequest number;
  std::string_view name;  // full request name, e.g. "KORVX_IOCTL_T_MOVE_START"
  // Bit k: word k is a request word; bit 16 + k: word k is a reply word.
  std::uint32_t words;

  constexpr bool reads(unsigned k) const { return (words >> k) & 1u; }
  constexpr bool writes(unsigned k) const { return (words >> (16 + k)) & 1u; }
};

inline constexpr KorvxRequestInfo KORVX_REQUESTS[] = {
#define KORVX_REQUEST(name, n, words, handler) {KORVX_REQ_##name, "KORVX_IOCTL_" #name, 0u
#define KORVX_IN(word, k, form) | (1u << k)
#define KORVX_OUT(word, k, form) | (1u << (16 + k))
#define KORVX_INOUT(word, k, form) | (1u << k) | (1u << (16 + k))
#define KORVX_REQUEST_END() },
#include "korvx_requests.def"
};
static_assert(sizeof(KORVX_REQUESTS) / sizeof(KORVX_REQUESTS[0]) == KORVX_REQUEST_COUNT);

// Device-control codes: device type 0x22 (unknown), buffered, any access; only
// the function number differs between the kernel driver and the CE driver.
enum class KorvxPlatform { Xp, Ce };

inline constexpr std::uint32_t korvx_ctl_code(std::uint32_t function) {
  return (0x22u << 16) | (0u << 14) | (function << 2) | 0u;
}
inline constexpr std::uint32_t KORVX_XP_FUNCTION_BASE = 0x801;
inline constexpr std::uint32_t KORVX_CE_FUNCTION_BASE = 0x093;

inline constexpr std::uint32_t korvx_code(KorvxPlatform platform, std::uint32_t n) {
  return korvx_ctl_code((platform == KorvxPlatform::Xp ? KORVX_XP_FUNCTION_BASE
                                                       : KORVX_CE_FUNCTION_BASE) + n);
}

// Where each request number stands in KORVX_REQUESTS (-1: nowhere): the
// drivers look a request up on every call, so the lookup is one load.
inline constexpr auto KORVX_REQUEST_INDEX = [] {
  std::array<std::int8_t, KORVX_REQUEST_NUMBER_LIMIT> index{};
  index.fill(-1);
  for (std::size_t i = 0; i < KORVX_REQUEST_COUNT; ++i)
    index[KORVX_REQUESTS[i].number] = static_cast<std::int8_t>(i);
  return index;
}();

// The request's entry in KORVX_REQUESTS, or nullptr for a number without one.
inline constexpr const KorvxRequestInfo* korvx_request_info(std::uint32_t n) {
  if (n >= KORVX_REQUEST_NUMBER_LIMIT || KORVX_REQUEST_INDEX[n] < 0) return nullptr;
  return &KORVX_REQUESTS[KORVX_REQUEST_INDEX[n]];
}

// Request number of a device-control code, or -1 when the code names no request
// on that platform (other platform's codes, gaps, anything else).
inline constexpr int korvx_request_number(KorvxPlatform platform, std::uint32_t code) {
  const std::uint32_t first = korvx_code(platform, 0);
  if (code < first || (code - first) % 4 != 0) return -1;
  const std::uint32_t n = (code - first) / 4;
  if (n >= KORVX_REQUEST_NUMBER_LIMIT || korvx_request_info(n) == nullptr) return -1;
  return static_cast<int>(n);
}

// KORVX_IOCTL_<name> per platform: korvx::xp:: for the kernel driver and the
// Brano XP embedded library, korvx::ce:: for the CE driver and library builds.
namespace korvx::xp {
#define KORVX_REQUEST(name, n, words, handler) \
  inline constexpr std::uint32_t KORVX_IOCTL_##name = korvx_code(KorvxPlatform::Xp, n);
#include "korvx_requests.def"
}  // namespace korvx::xp

namespace korvx::ce {
#define KORVX_REQUEST(name, n, words, handler) \
  inline constexpr std::uint32_t KORVX_IOCTL_##name = korvx_code(KorvxPlatform::Ce, n);
#include "korvx_requests.def"
}  // namespace korvx::ce

static_assert(korvx::xp::KORVX_IOCTL_T_MOVE_START == 0x2220A0);
static_assert(korvx::ce::KORVX_IOCTL_T_MOVE_START == 0x2202E8);
static_assert(korvx::xp::KORVX_IOCTL_Z_PHASE_SEARCH == 0x222110);
static_assert(korvx::ce::KORVX_IOCTL_CARD_TYPE_GET == 0x22024C);

// The 52-byte record of 13 little-endian 32-bit words. Bytes 0-1 of w[0] carry
// the driver's status word; bytes 2-3 of w[0] are never written by the driver.
inline constexpr std::size_t MOTION_REQUEST_WORDS = 13;
struct MotionRequest {
  std::uint32_t w[MOTION_REQUEST_WORDS];
};
static_assert(sizeof(MotionRequest) == 52);

inline constexpr std::uint16_t motion_request_status(const MotionRequest& r) {
  return static_cast<std::uint16_t>(r.w[0] & 0xFFFFu);
}

// Driver status words (bytes 0-1 of w0).
inline constexpr std::uint16_t DRV_SUCCESS = 0x8000;
inline constexpr std::uint16_t DRV_ERROR_HOME_SEARCH_NOT_CONFIGURED = 0x8001;
inline constexpr std::uint16_t DRV_ERROR_MOTION_NOT_COMPLETE = 0x8002;
inline constexpr std::uint16_t DRV_ERROR_CONFLICT_WITH_SOFTLIMIT = 0x8003;
inline constexpr std::uint16_t DRV_ERROR_CONFLICT_WITH_VRING = 0x8005;
inline constexpr std::uint16_t DRV_ERROR_OCCURS_IN_AXES = 0x800C;
inline constexpr std::uint16_t DRV_ERROR_INTERPOLATION_NOT_COMPLETE = 0x800E;
inline constexpr std::uint16_t DRV_ERROR_CONTI_INTERP_NOT_SET = 0x800F;
inline constexpr std::uint16_t DRV_ERROR_CONTI_INTERP_NOT_RUNNING = 0x8010;
inline constexpr std::uint16_t DRV_ERROR_CONTI_INTERP_NEXT_NOT_READY = 0x8012;
inline constexpr std::uint16_t DRV_ERROR_CONTI_INTERP_STOPPED = 0x8013;
inline constexpr std::uint16_t DRV_ERROR_NOT_CONSTANT_SPEED = 0x8014;
inline constexpr std::uint16_t DRV_ERROR_INVALID_OPERATION_IN_S_CURVE = 0x8015;
inline constexpr std::uint16_t DRV_ERROR_SPEED_CHANGE_IN_ACC_DEC = 0x8016;
inline constexpr std::uint16_t DRV_ERROR_MOTION_IS_COMPLETED = 0x8017;
inline constexpr std::uint16_t DRV_ERROR_CONFLICT_WITH_INTERPOLATION_MOVE = 0x8018;
inline constexpr std::uint16_t DRV_ERROR_HELD_AXES_MISMATCH = 0x801C;
inline constexpr std::uint16_t DRV_ERROR_CONFLICT_WITH_MPG_MODE = 0x801F;
inline constexpr std::uint16_t DRV_ERROR_AXES_ALREADY_HELD = 0x8021;
inline constexpr std::uint16_t DRV_ERROR_NEAR_HOME_SEARCH_NOT_CONFIGURED = 0x8025;
inline constexpr std::uint16_t DRV_ERROR_Z_PHASE_SEARCH_NOT_CONFIGURED = 0x8026;

// The 20 refusal codes; no other status besides DRV_SUCCESS is ever written.
inline constexpr std::uint16_t DRV_REFUSALS[] = {
    DRV_ERROR_HOME_SEARCH_NOT_CONFIGURED,     DRV_ERROR_MOTION_NOT_COMPLETE,
    DRV_ERROR_CONFLICT_WITH_SOFTLIMIT,        DRV_ERROR_CONFLICT_WITH_VRING,
    DRV_ERROR_OCCURS_IN_AXES,                 DRV_ERROR_INTERPOLATION_NOT_COMPLETE,
    DRV_ERROR_CONTI_INTERP_NOT_SET,           DRV_ERROR_CONTI_INTERP_NOT_RUNNING,
    DRV_ERROR_CONTI_INTERP_NEXT_NOT_READY,    DRV_ERROR_CONTI_INTERP_STOPPED,
    DRV_ERROR_NOT_CONSTANT_SPEED,             DRV_ERROR_INVALID_OPERATION_IN_S_CURVE,
    DRV_ERROR_SPEED_CHANGE_IN_ACC_DEC,        DRV_ERROR_MOTION_IS_COMPLETED,
    DRV_ERROR_CONFLICT_WITH_INTERPOLATION_MOVE, DRV_ERROR_HELD_AXES_MISMATCH,
    DRV_ERROR_CONFLICT_WITH_MPG_MODE,         DRV_ERROR_AXES_ALREADY_HELD,
    DRV_ERROR_NEAR_HOME_SEARCH_NOT_CONFIGURED, DRV_ERROR_Z_PHASE_SEARCH_NOT_CONFIGURED,
};
static_assert(sizeof(DRV_REFUSALS) / sizeof(DRV_REFUSALS[0]) == 20);

// Axis mask (u16); bits 2-15 name no axis.
inline constexpr std::uint16_t AXIS_X = 1;
inline constexpr std::uint16_t AXIS_Y = 2;
inline constexpr std::uint16_t AXIS_XY = AXIS_X | AXIS_Y;

// Direction byte.
inline constexpr std::uint8_t DIR_NEGATIVE = 0;
inline constexpr std::uint8_t DIR_POSITIVE = 1;
inline constexpr std::uint8_t DIR_UNCHECKED = 253;
inline constexpr std::uint8_t DIR_INTERP = 254;
inline constexpr std::uint8_t DIR_NONE = 255;

// Module id byte at a slot's offset 0.
inline constexpr std::uint8_t MODULE_ID_TAVROF = 0x52;
inline constexpr std::uint8_t MODULE_ID_QUEMO = 0x45;
inline constexpr std::uint8_t MODULE_ID_QUEMOF = 0x53;
inline constexpr std::uint8_t MODULE_ID_NONE = 0xFF;

// Stop and arc command words accepted in the stop requests and arc starts.
inline constexpr std::uint16_t STOP_DECELERATING = 0x26;
inline constexpr std::uint16_t STOP_SUDDEN = 0x27;
inline constexpr std::uint16_t ARC_CW = 0x32;
inline constexpr std::uint16_t ARC_CCW = 0x33;

// Drive end status of KORVX_IOCTL_MOTION_DONE_GET (w2).
inline constexpr std::uint16_t END_SW_LIMIT_POSITIVE = 0x0001;
inline constexpr std::uint16_t END_SW_LIMIT_NEGATIVE = 0x0002;
inline constexpr std::uint16_t END_STOP_COMMAND = 0x0004;
inline constexpr std::uint16_t END_FIXED_PULSE = 0x0080;
inline constexpr std::uint16_t END_NEAR_HOME = 0x0100;
inline constexpr std::uint16_t END_HOME = 0x0200;
inline constexpr std::uint16_t END_INDEX = 0x0400;
inline constexpr std::uint16_t END_LIMIT_POSITIVE = 0x1000;
inline constexpr std::uint16_t END_LIMIT_NEGATIVE = 0x2000;
inline constexpr std::uint16_t END_ALARM = 0x4000;
inline constexpr std::uint16_t END_EMERGENCY = 0x8000;

#include "korvx_words.h"
