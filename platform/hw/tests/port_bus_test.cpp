#include <gtest/gtest.h>

#include "platform/hw/machine.h"
#include "platform/hw/port_bus.h"

using namespace tavro::hw;

namespace {

// Reads return the offset XOR 0x5A, so the value proves which offset arrived. For offsets below
// 0x80 it cannot be 0xFF, the answer of an unmapped port.
class Recorder final : public PortDevice {
public:
    std::uint8_t read(std::uint16_t offset) override { return static_cast<std::uint8_t>(offset ^ 0x5A); }
    void write(std::uint16_t offset, std::uint8_t value) override { last = {offset, value}; }
    std::pair<std::uint16_t, std::uint8_t> last{};
};

}  // namespace

TEST(PortBus, UnmappedPortsReadFFAndIgnoreWrites) {
    PortBus bus;
    Recorder dev;
    bus.map(0x2800, 0x80, 1, dev);
    EXPECT_EQ(bus.in(0x27FF), 0xFF);
    EXPECT_EQ(bus.in(0x2880), 0xFF);
    bus.out(0x2880, 1);
    EXPECT_EQ(dev.last.first, 0);
    EXPECT_EQ(bus.in(0x2801), 0x01 ^ 0x5A);
}

TEST(PortBus, StrideDecodesOnlyWholeSteps) {
    PortBus bus;
    Recorder dev;
    AccessLog& log = bus.map(0x2800, 0x80, 4, dev);
    // Offset 48 lies 192 ports above the base, beyond 0x80, so the size given to map counts device
    // offsets and not ports.
    EXPECT_EQ(bus.in(0x2800 + 4 * 48), 48 ^ 0x5A);
    EXPECT_EQ(bus.in(0x2800 + 4 * 48 + 1), 0xFF);  // between two card offsets
    bus.out(0x2800 + 4 * 49, 0x12);
    EXPECT_EQ(dev.last, (std::pair<std::uint16_t, std::uint8_t>{49, 0x12}));
    const std::vector<Access> want{{48, Direction::In, 48 ^ 0x5A}, {49, Direction::Out, 0x12}};
    // The log holds device offsets, and the read between two steps left no entry.
    EXPECT_EQ(log.entries(), want);
}

TEST(PortBus, AccessLogKeepsTheNewestAndCountsWhatFellOff) {
    PortBus bus;
    Recorder dev;
    AccessLog& log = bus.map(0x2800, 0x80, 1, dev);
    constexpr std::size_t kExtra = 5;
    for (std::size_t i = 0; i < AccessLog::kCapacity + kExtra; ++i)
        bus.out(static_cast<std::uint16_t>(0x2800 + i % 0x80), static_cast<std::uint8_t>(i));
    const std::vector<Access> entries = log.entries();
    ASSERT_EQ(entries.size(), AccessLog::kCapacity);
    EXPECT_EQ(log.dropped(), kExtra);
    EXPECT_EQ(entries.front(), (Access{kExtra % 0x80, Direction::Out, kExtra}));
    const std::size_t last = AccessLog::kCapacity + kExtra - 1;
    EXPECT_EQ(entries.back(), (Access{static_cast<std::uint16_t>(last % 0x80), Direction::Out,
                                      static_cast<std::uint8_t>(last)}));

    log.clear();
    EXPECT_TRUE(log.entries().empty());
    EXPECT_EQ(log.dropped(), 0u);
    EXPECT_EQ(bus.in(0x2801), 0x01 ^ 0x5A);
    EXPECT_EQ(log.entries(), (std::vector<Access>{{1, Direction::In, 0x01 ^ 0x5A}}));
}

TEST(Machine, SlotWindowsCarryTheModuleIds) {
    Machine m(default_rig(PlatformKind::BranoXpe), std::make_unique<ManualClock>());
    EXPECT_EQ(m.bus().in(slot_base(1)), 0x52);
    EXPECT_EQ(m.bus().in(slot_base(2)), 0x52);
    EXPECT_EQ(m.bus().in(slot_base(3)), 0x53);
    EXPECT_EQ(m.bus().in(slot_base(4)), 0xFF);
    EXPECT_EQ(m.bus().in(slot_base(0)), 0xFF);
    EXPECT_EQ(m.log(4), nullptr);
    ASSERT_NE(m.log(1), nullptr);
    // Only the one read above is logged, so building the machine makes no bus accesses in this
    // window.
    EXPECT_EQ(m.log(1)->entries().size(), 1u);
}

TEST(Machine, VorbusWordsTravelByteWise) {
    Machine m(default_rig(PlatformKind::Selvo), std::make_unique<ManualClock>());
    TavroFModule* card = m.tavrof(2);
    ASSERT_NE(card, nullptr);
    card->set_vorbus_input(8, 0xBEEF);
    card->set_vorbus_input(15, 0x1234);
    const std::uint16_t base = slot_base(2);
    // Input group g is at offset 32 + 2 * (g - 8), low byte first, so group 15 is at 46 and 47.
    // Writes to the same range go to the output groups, which count from 0.
    EXPECT_EQ(m.bus().in(base + 32), 0xEF);
    EXPECT_EQ(m.bus().in(base + 33), 0xBE);
    EXPECT_EQ(m.bus().in(base + 46), 0x34);
    EXPECT_EQ(m.bus().in(base + 47), 0x12);
    m.bus().out(base + 34, 0xCD);  // output group 1, low byte
    m.bus().out(base + 35, 0xAB);
    EXPECT_EQ(card->vorbus_output(1), 0xABCD);
    EXPECT_EQ(card->vorbus_output(0), 0);
    EXPECT_THROW(card->set_vorbus_input(7, 1), std::out_of_range);
}

TEST(ManualClock, AdvancesOnlyWhenTold) {
    ManualClock c;
    EXPECT_EQ(c.now(), 0);
    c.advance(milliseconds(5));
    EXPECT_EQ(c.now(), 5'000'000);
    // Setting replaces the time and does not add to it: 2 s, not 2.005 s.
    c.set(seconds(2));
    EXPECT_EQ(c.now(), 2'000'000'000);
}
