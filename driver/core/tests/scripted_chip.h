// A scripted stand-in for the chip behind the core's port access: it decodes
// the register protocol (high byte then low byte, WR0 selects the axes), keeps
// every port access and every WR0 command, and answers reads from registers
// the test sets. Nothing moves: tests put the chip into the state they need.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core.h"

namespace tavro::core::test {

struct PortAccessRecord {
    std::uint32_t offset;
    bool write;
    std::uint8_t value;
    bool operator==(const PortAccessRecord&) const = default;
};

struct IssuedCommand {
    std::uint16_t axes;     // WR0 high byte
    std::uint16_t code;     // WR0 low byte (0x8000 for the reset word)
    std::uint32_t data;     // WR7:WR6 at the time of the command
    bool operator==(const IssuedCommand&) const = default;
};

class ScriptedChip final : public PortAccess {
public:
    explicit ScriptedChip(std::uint32_t base = 0x2800, std::uint32_t stride = 1) : base_(base), stride_(stride) {}

    // Read side, set by tests.
    std::uint8_t moduleId = 0x52;
    std::uint16_t rr0 = 0;
    std::array<std::uint16_t, 2> rr1{}, rr2{}, rr3{};
    std::uint16_t rr4 = 0, rr5 = 0, rr6 = 0, rr7 = 0;
    std::array<std::uint16_t, 16> vorbusInputs{};  // by group, 8..15 used

    // Write side, observed by tests.
    std::vector<PortAccessRecord> accesses;
    std::vector<IssuedCommand> commands;
    std::array<std::array<std::uint16_t, 4>, 2> axisWr{};  // WR1..WR3 by axis (index 1..3)
    std::uint16_t wr4 = 0, wr5 = 0, wr6 = 0, wr7 = 0;
    std::array<std::uint16_t, 8> vorbusOutputs{};

    void clear_log() {
        accesses.clear();
        commands.clear();
    }
    // Commands other than the NOP that only selects axes.
    std::vector<IssuedCommand> real_commands() const {
        std::vector<IssuedCommand> out;
        for (const auto& c : commands)
            if (c.code != 0x0F) out.push_back(c);
        return out;
    }
    std::vector<std::uint32_t> written_offsets() const {
        std::vector<std::uint32_t> out;
        for (const auto& a : accesses)
            if (a.write) out.push_back(a.offset);
        return out;
    }

    std::uint8_t in(std::uint32_t port) override {
        const std::uint32_t offset = offset_of(port);
        const std::uint8_t value = read_offset(offset);
        accesses.push_back({offset, false, value});
        return value;
    }

    void out(std::uint32_t port, std::uint8_t value) override {
        const std::uint32_t offset = offset_of(port);
        accesses.push_back({offset, true, value});
        write_offset(offset, value);
    }

private:
    std::uint32_t offset_of(std::uint32_t port) const { return (port - base_) / stride_; }

    unsigned selected() const { return (selectedAxes_ & 1) ? 0 : 1; }

    std::uint16_t read_register(unsigned r) const {
        switch (r) {
        case 0: return rr0;
        case 1: return rr1[selected()];
        case 2: return rr2[selected()];
        case 3: return rr3[selected()];
        case 4: return rr4;
        case 5: return rr5;
        case 6: return rr6;
        default: return rr7;
        }
    }

    std::uint8_t read_offset(std::uint32_t offset) {
        if (offset == 0) return moduleId;
        if (offset >= 32 && offset < 48) {
            const std::uint16_t word = vorbusInputs[(offset - 16) / 2];
            return static_cast<std::uint8_t>(offset & 1 ? word >> 8 : word & 0xFF);
        }
        if (offset < 48 || offset >= 64) return 0xFF;
        const unsigned r = (offset - 48) / 2;
        if (offset & 1) latched_ = read_register(r);
        return static_cast<std::uint8_t>(offset & 1 ? latched_ >> 8 : latched_ & 0xFF);
    }

    void write_offset(std::uint32_t offset, std::uint8_t value) {
        if (offset >= 32 && offset < 48) {
            std::uint16_t& word = vorbusOutputs[(offset - 32) / 2];
            word = offset & 1 ? static_cast<std::uint16_t>((word & 0x00FF) | value << 8)
                              : static_cast<std::uint16_t>((word & 0xFF00) | value);
            return;
        }
        if (offset < 48 || offset >= 64) return;
        const unsigned r = (offset - 48) / 2;
        if (offset & 1) {
            high_[r] = value;
            return;
        }
        const auto word = static_cast<std::uint16_t>(high_[r] << 8 | value);
        switch (r) {
        case 0:
            selectedAxes_ = word == 0x8000 ? 0 : word >> 8;
            commands.push_back({static_cast<std::uint16_t>(word == 0x8000 ? 0 : word >> 8),
                                static_cast<std::uint16_t>(word == 0x8000 ? 0x8000 : word & 0xFF),
                                static_cast<std::uint32_t>(wr7) << 16 | wr6});
            return;
        case 1:
        case 2:
        case 3:
            for (unsigned a = 0; a < 2; ++a)
                if (selectedAxes_ & (1u << a)) axisWr[a][r] = word;
            return;
        case 4: wr4 = word; return;
        case 5: wr5 = word; return;
        case 6: wr6 = word; return;
        default: wr7 = word; return;
        }
    }

    std::uint32_t base_;
    std::uint32_t stride_;
    std::uint16_t selectedAxes_ = 0;
    std::uint16_t latched_ = 0;
    std::array<std::uint8_t, 8> high_{};
};

}  // namespace tavro::core::test
