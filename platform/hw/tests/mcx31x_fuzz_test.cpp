// Random port traffic against the MCX31x model: whatever the bytes, every
// access returns, time moves on, and the status agrees with the observers.
#include <random>

#include "platform/hw/tests/mcx31x_ports_test.h"

namespace tavro::hw::test {
namespace {

// Feeds 20,000 steps from a generator with a fixed seed to one chip, so a failing step number
// comes up again in the same build. Each step writes a register, issues a command with data, reads
// a register, advances the clock by less than 50 ms or may switch the alarm and emergency inputs.
// RR0 is then read through the ports and compared with what axis() reports for X and Y.
TEST(Mcx31xFuzz, RandomRegisterTrafficKeepsTheModelConsistent) {
    AxisMachine m;
    m.limit_positive = 50000;
    m.limit_negative = -50000;
    m.home = 1000;
    m.near_home = 3000;
    m.index_spacing = 777;
    m.encoder_ratio = 1.5;
    ChipPorts chip{{m, m}};
    std::mt19937 rng(3121);
    // Commands the driver issues, and noise.
    constexpr std::uint8_t kCodes[] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A,
                                       0x0B, 0x0C, 0x0D, 0x0F, 0x10, 0x11, 0x12, 0x13, 0x20, 0x21, 0x22,
                                       0x23, 0x24, 0x25, 0x26, 0x27, 0x30, 0x32, 0x33, 0x3B, 0x3C};
    for (int i = 0; i < 20000; ++i) {
        switch (rng() % 6) {
        case 0: chip.wr(rng() % 8, static_cast<std::uint16_t>(rng())); break;
        case 1:
        case 2: {
            // A third of the low words stay below 300 and half of the high words are zero, so
            // short drives and near limits turn up among the huge values.
            chip.wr(6, static_cast<std::uint16_t>(rng() % 3 == 0 ? rng() % 300 : rng()));
            chip.wr(7, static_cast<std::uint16_t>(rng() % 2 ? 0 : rng()));
            chip.command(rng() % 4, kCodes[rng() % std::size(kCodes)]);
            break;
        }
        case 3: chip.rr(rng() % 8); break;
        case 4: chip.clock.advance(static_cast<Nanos>(rng() % 50'000'000)); break;
        default:
            if (rng() % 8 == 0) chip.chip->set_alarm(rng() % 2, rng() % 2);
            if (rng() % 8 == 0) chip.chip->set_emergency(rng() % 2, rng() % 4 == 0);
            break;
        }
        const std::uint16_t rr0 = chip.rr(0);
        for (unsigned a = 0; a < 2; ++a) {
            const AxisView v = chip.chip->axis(a);
            ASSERT_EQ(v.driving, bool(rr0 & (1u << a))) << "step " << i;
            // Settling still counts as driving, so only Stopped may go with a clear drive bit.
            ASSERT_EQ(v.phase == DrivePhase::Stopped, !v.driving) << "step " << i;
            ASSERT_GE(v.speed_pps, 0.0) << "step " << i;
        }
    }
}

}  // namespace
}  // namespace tavro::hw::test
