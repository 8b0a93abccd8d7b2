#pragma once
// Drives the MCX31x model through its byte ports the way the driver does:
// high byte first on writes and reads, WR6/WR7 before the command.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/hw/clock.h"
#include "platform/hw/mcx31x.h"

namespace tavro::hw::test {

class ChipPorts {
public:
    explicit ChipPorts(const std::array<AxisMachine, 2>& machines = {})
        : chip(std::make_unique<Mcx31x>(clock, machines)) {
        reset_like_driver();
    }

    void wr(unsigned r, std::uint16_t v) {
        chip->write(2 * r + 1, static_cast<std::uint8_t>(v >> 8));
        chip->write(2 * r, static_cast<std::uint8_t>(v));
    }
    std::uint16_t rr(unsigned r) {
        const std::uint8_t hi = chip->read(2 * r + 1);
        const std::uint8_t lo = chip->read(2 * r);
        return static_cast<std::uint16_t>(hi << 8 | lo);
    }
    void command(unsigned axes, std::uint8_t code) { wr(0, static_cast<std::uint16_t>(axes << 8 | code)); }
    void data16(unsigned axes, std::uint8_t code, std::uint16_t v) {
        wr(6, v);
        command(axes, code);
    }
    void data32(unsigned axes, std::uint8_t code, std::int32_t v) {
        const auto u = static_cast<std::uint32_t>(v);
        wr(7, static_cast<std::uint16_t>(u >> 16));
        wr(6, static_cast<std::uint16_t>(u));
        command(axes, code);
    }
    // SV and V (and A) of the named axes.
    void speeds(unsigned axes, std::uint16_t sv, std::uint16_t v) {
        data16(axes, 0x04, sv);
        data16(axes, 0x05, v);
    }
    void speeds(unsigned axes, std::uint16_t sv, std::uint16_t v, std::uint16_t a) {
        speeds(axes, sv, v);
        data16(axes, 0x02, a);
    }
    std::int32_t read32(unsigned axes, std::uint8_t code) {
        command(axes, code);
        const std::uint16_t lo = rr(6);
        const std::uint16_t hi = rr(7);
        return static_cast<std::int32_t>(std::uint32_t{hi} << 16 | lo);
    }
    std::uint16_t read16(unsigned axes, std::uint8_t code) {
        command(axes, code);
        return rr(6);
    }
    // RR1 to RR3 of one axis: select it with a NOP first.
    std::uint16_t axis_rr(unsigned axis, unsigned r) {
        command(1u << axis, 0x0F);
        return rr(r);
    }
    void axis_wr(unsigned axis, unsigned r, std::uint16_t v) {
        command(1u << axis, 0x0F);
        wr(r, v);
    }
    bool driving(unsigned axis) { return rr(0) & (1u << axis); }

    // The driver's chip reset: defaults for both axes.
    void reset_like_driver() {
        wr(0, 0x8000);
        data32(3, 0x00, 16000);
        data16(3, 0x01, 0xFFFF);
        data16(3, 0x02, 8000);
        data16(3, 0x04, 8000);
        data16(3, 0x05, 8000);
        data32(3, 0x09, 0);
        data32(3, 0x0A, 0);
        axis_wr(0, 3, 0x0100);
        axis_wr(1, 3, 0x0100);
        wr(0, 0);
    }

    // Polls RR0 every `poll` until the axis stops; returns the distinct phases seen.
    std::vector<DrivePhase> run_until_stopped(unsigned axis, Nanos poll, Nanos limit = seconds(100)) {
        std::vector<DrivePhase> phases;
        for (Nanos t = 0; t < limit && driving(axis); t += poll) {
            const DrivePhase p = chip->phase(axis);
            if (phases.empty() || phases.back() != p) phases.push_back(p);
            clock.advance(poll);
        }
        return phases;
    }

    ManualClock clock;
    std::unique_ptr<Mcx31x> chip;
};

}  // namespace tavro::hw::test
