// libFuzzer target: the input is a sequence of requests, each one byte of
// request number, one byte of clock advance (milliseconds) and a 52-byte
// record, dispatched against a card of the simulated backplane. Aborts when a
// status other than DRV_SUCCESS or a refusal code comes back, when bytes 2-3
// of w0 change, or when a number without a request reaches the card.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "core.h"
#include "platform/hw/machine.h"
#include "platform/hw/rig.h"

namespace {

using namespace tavro;

class BusPorts final : public core::PortAccess {
public:
    explicit BusPorts(hw::PortBus& bus) : bus_(bus) {}
    std::uint8_t in(std::uint32_t port) override { return bus_.in(static_cast<std::uint16_t>(port)); }
    void out(std::uint32_t port, std::uint8_t value) override { bus_.out(static_cast<std::uint16_t>(port), value); }

private:
    hw::PortBus& bus_;
};

bool known_status(std::uint16_t s) {
    return s == DRV_SUCCESS || std::find(std::begin(DRV_REFUSALS), std::end(DRV_REFUSALS), s) != std::end(DRV_REFUSALS);
}

constexpr std::size_t kStep = 2 + sizeof(MotionRequest);
constexpr unsigned kSlot = 1;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    hw::Machine machine(hw::default_rig(hw::PlatformKind::Selvo), std::make_unique<hw::ManualClock>());
    BusPorts ports(machine.bus());
    core::DeviceContext ctx{};
    ctx.ports = &ports;
    ctx.portBase = hw::slot_base(kSlot);
    ctx.doneClearsSearchEnables = true;  // the Selvo build, as the rig
    core::reset_chip(ctx);

    for (std::size_t at = 0; at + kStep <= size; at += kStep) {
        const std::uint32_t number = data[at];
        machine.manual_clock()->advance(hw::milliseconds(data[at + 1]));
        MotionRequest request;
        std::memcpy(&request, data + at + 2, sizeof request);
        MotionRequest reply = request;
        const std::size_t before = machine.log(kSlot)->entries().size();

        const bool handled = core::dispatch_request(ctx, number, request, reply);
        if (handled != (korvx_request_info(number) != nullptr)) std::abort();
        if (!known_status(motion_request_status(reply))) std::abort();
        if ((reply.w[0] ^ request.w[0]) & 0xFFFF0000u) std::abort();
        if (!handled && machine.log(kSlot)->entries().size() != before) std::abort();
        // Cleared well before the ring is full, so that a touch of the card always shows.
        if (machine.log(kSlot)->entries().size() > hw::AccessLog::kCapacity / 2) machine.log(kSlot)->clear();
    }
    return 0;
}
