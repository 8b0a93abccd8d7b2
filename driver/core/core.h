// The motion driver core shared by the NT kernel frame and the CE stream frame:
// the card's state, the port access each frame provides, the chip reset and the
// dispatch of one request by its request number. The frames keep the transport
// checks (record sizes, open handles, codes of their platform) to themselves.
#pragma once

#include <cstdint>

#include "korvx_ioctl.h"

namespace tavro::core {

// Byte port access of the frame: absolute port numbers. The NT frame calls the
// HAL's READ_PORT_UCHAR / WRITE_PORT_UCHAR, the CE frame _vam_inp / _vam_outp.
// The core computes port = portBase + stride * offset itself.
class PortAccess {
public:
    virtual std::uint8_t in(std::uint32_t port) = 0;
    virtual void out(std::uint32_t port, std::uint8_t value) = 0;

protected:
    ~PortAccess() = default;
};

// The CE frame's RegisterLock: taken around each register transaction, each
// single register access and each mode-field read-modify-write. The NT frame
// passes none (its device mutex covers the whole request).
class RegisterLock {
public:
    virtual void lock() = 0;
    virtual void unlock() = 0;

protected:
    ~RegisterLock() = default;
};

inline constexpr std::uint32_t INTERP_LINE_ARC = 1;
inline constexpr std::uint32_t INTERP_CONTI = 16;

inline constexpr std::uint32_t COMPARATOR_OWNER_NONE = 0;
inline constexpr std::uint32_t COMPARATOR_OWNER_SOFT_LIMIT = 1;
inline constexpr std::uint32_t COMPARATOR_OWNER_VRING = 2;

inline constexpr std::uint32_t STOP_REASON_INTERP = 128;

inline constexpr std::uint32_t kDefaultSpeedRange = 16000;

struct AxisState {
    std::uint32_t speedRange;
    std::uint16_t wr1Shadow;
    std::uint16_t wr2Shadow;
    std::uint16_t wr3Shadow;
    std::uint16_t searchFlags;  // bits 0-1 near-home, 2-3 home, 4-5 index
    std::uint8_t out1State;
    // Changed with atomic exchanges (std::atomic_ref), so the struct stays
    // plain data that a frame may zero-fill.
    std::uint32_t comparatorOwner;
    std::uint32_t stoppedByCommand;
    std::uint32_t fixedPulseEnd;
    std::uint32_t stopReason;
};

struct ContiInterpState {
    std::uint16_t masterAxis;
    std::uint16_t slaveAxis;
    std::uint16_t restoreAxis2;
    std::uint32_t savedRange;
    std::uint32_t savedRange2;
    std::uint16_t errorAxes;
};

// The shared part of a card's DeviceContext. A frame embeds it after its own
// fields, sets ports, portBase, stride, registerLock, cardType and
// doneClearsSearchEnables, and then runs reset_chip. A zero-filled
// DeviceContext is valid apart from `ports` and `stride` (which must be at
// least 1).
struct DeviceContext {
    PortAccess* ports = nullptr;
    RegisterLock* registerLock = nullptr;  // CE frame only
    // Reply of KORVX_IOCTL_CARD_TYPE_GET: the NT frame puts the slot's
    // registry ModuleID here, the CE frame leaves 82.
    std::uint32_t cardType = MODULE_ID_TAVROF;

    // The done query's setting, chosen by the frame's build: the Selvo build
    // clears WR1's search stop enables once it sees a drive stopped by a
    // search input; the others leave them.
    bool doneClearsSearchEnables = false;

    std::uint32_t portBase = 0;
    std::uint32_t stride = 1;
    std::uint16_t heldAxes = 0;
    AxisState axis[2]{};  // X, Y
    std::uint16_t wr4Shadow = 0;
    std::uint16_t wr5Shadow = 0;
    std::uint32_t interpBusy = 0;  // 0, INTERP_LINE_ARC or INTERP_CONTI
    ContiInterpState contiState{};
};

// The byte at the card's offset 0.
std::uint8_t read_module_id(DeviceContext& ctx);

// Chip reset and the driver's records back to their defaults; heldAxes stays.
// The frames run it when they take on a slot.
void reset_chip(DeviceContext& ctx);

// Runs one request: writes DRV_SUCCESS into bytes 0-1 of out.w[0], then, when
// `number` carries a request, decodes `in`, runs the handler and writes the
// status and the reply words into `out`. `in` and `out` may be the same record.
// Returns false (transport failure, nothing decoded, the chip untouched) when
// the number carries no request.
bool dispatch_request(DeviceContext& ctx, std::uint32_t number, const MotionRequest& in,
                      MotionRequest& out);

// The same keyed by a device-control code of the given platform.
bool dispatch_code(DeviceContext& ctx, KorvxPlatform platform, std::uint32_t code,
                   const MotionRequest& in, MotionRequest& out);

// Request number of a code, or -1 for a code the platform's driver does not know.
inline int request_number_xp(std::uint32_t code) {
    return korvx_request_number(KorvxPlatform::Xp, code);
}
inline int request_number_ce(std::uint32_t code) {
    return korvx_request_number(KorvxPlatform::Ce, code);
}

// "KORVX_IOCTL_..." of a request number, or nullptr for a number without one
// (the NT frame's debug line).
const char* request_name(std::uint32_t number);

}  // namespace tavro::core
