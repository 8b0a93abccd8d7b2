// A card on the simulated backplane: the core's port access goes onto the
// machine's port bus, so requests reach the chip model through the slot's
// window on the manual clock.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "core.h"
#include "core_fixture.h"
#include "platform/hw/machine.h"
#include "platform/hw/mcx31x.h"
#include "platform/hw/rig.h"

namespace tavro::core::test {

class BusPorts final : public PortAccess {
public:
    explicit BusPorts(hw::PortBus& bus) : bus_(bus) {}
    std::uint8_t in(std::uint32_t port) override {
        ++accesses;
        return bus_.in(static_cast<std::uint16_t>(port));
    }
    void out(std::uint32_t port, std::uint8_t value) override {
        ++accesses;
        bus_.out(static_cast<std::uint16_t>(port), value);
    }
    std::uint64_t accesses = 0;

private:
    hw::PortBus& bus_;
};

class ModelCard : public ::testing::Test {
protected:
    static constexpr unsigned kSlot = 1;

    void SetUp() override { boot(hw::default_rig(hw::PlatformKind::BranoXpe)); }

    void boot(hw::Rig rig) {
        ctx = DeviceContext{};
        ports.reset();
        machine = std::make_unique<hw::Machine>(std::move(rig), std::make_unique<hw::ManualClock>());
        ports = std::make_unique<BusPorts>(machine->bus());
        ctx.ports = ports.get();
        ctx.portBase = hw::slot_base(kSlot);
        ctx.stride = machine->rig().slots[kSlot].stride;
        reset_chip(ctx);
        log().clear();
    }

    hw::AccessLog& log() { return *machine->log(kSlot); }
    hw::ManualClock& clock() { return *machine->manual_clock(); }
    // The chip model, or nullptr while the card carries the plain register stub.
    hw::Mcx31x* chip() { return dynamic_cast<hw::Mcx31x*>(&machine->tavrof(kSlot)->chip()); }

    template <class Request>
    MotionRequest call(const Request& request) {
        return run_request(ctx, request);
    }
    template <class Request>
    std::uint16_t status(const Request& request) {
        return status_of(call(request));
    }

    // Advances the clock in steps until the axis's done query reports the end
    // (or the time runs out); returns the end status, 0 when it never ended.
    std::uint16_t wait_done(std::uint16_t axis, hw::Nanos limit = hw::seconds(120),
                            hw::Nanos step = hw::milliseconds(10)) {
        for (hw::Nanos t = 0; t <= limit; t += step) {
            const MotionRequest r = call(korvx::motion_done::Request{.Axis = axis});
            if (get(r, korvx::motion_done::Done) == 1) return get(r, korvx::motion_done::EndStatus);
            clock().advance(step);
        }
        return 0;
    }

    std::int32_t logical_position(std::uint16_t axis) {
        return get(call(korvx::cmd_counter_get::Request{.Axis = axis}), korvx::cmd_counter_get::Position);
    }

    std::unique_ptr<hw::Machine> machine;
    std::unique_ptr<BusPorts> ports;
    DeviceContext ctx{};
};

}  // namespace tavro::core::test
