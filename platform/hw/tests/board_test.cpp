// The board's own devices on the bus: backplane registers, the backplane
// watchdog and the Super I/O chip, on the manual clock.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "platform/hw/board.h"
#include "platform/hw/clock.h"
#include "platform/hw/port_bus.h"
#include "platform/hw/rig.h"

namespace tavro::hw {
namespace {

// Members initialize in declaration order, whatever the initializer list says. Board comes last
// because it is built from the other three, and it is destroyed first, while they still exist.
struct BoardBench {
    explicit BoardBench(Rig r = default_rig(PlatformKind::BranoXpe)) : rig(std::move(r)), board(rig, clock, bus) {}
    Rig rig;
    ManualClock clock;
    PortBus bus;
    Board board;
};

// The switch and slot presence registers read inverted: dip 0x0F gives 0xF0, and modules in slots
// 1 to 3 (0x0E) give 0xF1. Plain registers read back from the bus; the rest is checked through
// state().
TEST(BoardTest, BackplaneReadsTheRigAndHoldsWhatWasWritten) {
    Rig rig = default_rig(PlatformKind::BranoXpe);
    rig.board.hardware_id = 9;
    rig.board.dip_switch = 0x0F;
    rig.board.slot_code = 3;
    BoardBench b(std::move(rig));
    EXPECT_EQ(b.bus.in(0x7000), 9);
    EXPECT_EQ(b.bus.in(0x7001), 0xF0);
    EXPECT_EQ(b.bus.in(0x7004), 0xF1) << "modules in slots 1 to 3, none in the CPU's slot 0";
    EXPECT_EQ(b.bus.in(0x7023) & 7, 3);
    EXPECT_EQ(b.bus.in(0x700E), 0xF9);
    EXPECT_EQ(b.bus.in(0x7005), 0xFF) << "no register";
    b.bus.out(0x7001, 0x00);
    EXPECT_EQ(b.bus.in(0x7001), 0xF0) << "the switch is not written";
    // Each trigger type has a pair of ports: the enable mask at 0x7008 + 2t and the clear register
    // right above it. Type 1 thus gets 0x11 at 0x700A and 0x02 at 0x700B. The enable mask reads
    // back, while the clear writes show up in last_clear.
    for (unsigned t = 0; t < kTriggerTypes; ++t) {
        b.bus.out(static_cast<std::uint16_t>(0x7008 + 2 * t), static_cast<std::uint8_t>(0x10 + t));
        b.bus.out(static_cast<std::uint16_t>(0x7009 + 2 * t), static_cast<std::uint8_t>(1u << t));
        EXPECT_EQ(b.bus.in(static_cast<std::uint16_t>(0x7008 + 2 * t)), 0x10 + t);
    }
    b.bus.out(0x7022, 0x06);
    b.bus.out(0x7002, 0xFB);
    b.bus.out(0x700F, 0x7F);
    // Each write here counts as one end of interrupt, even with the same value, hence eoi_count 2
    // below.
    b.bus.out(0x7003, 0xFF);
    b.bus.out(0x7003, 0xFF);
    const BackplaneState s = b.board.backplane().state();
    EXPECT_EQ(s.master_enable, 0x06);
    EXPECT_EQ(b.bus.in(0x7022), 0x06);
    EXPECT_EQ(s.routing, 0xFB);
    EXPECT_EQ(s.sram_page, 0x7F);
    EXPECT_EQ(s.eoi_count, 2u);
    EXPECT_EQ(s.last_clear, (std::array<std::uint8_t, 3>{1, 2, 4}));
    EXPECT_EQ(s.dip_written, 0x00);
    // Reset empties the enable masks but must not lose what comes from the rig.
    b.board.backplane().reset();
    EXPECT_EQ(b.board.backplane().state().enable, (std::array<std::uint8_t, 3>{}));
    EXPECT_EQ(b.bus.in(0x7000), 9) << "the rig's id stays";
}

TEST(BoardTest, BackplaneWatchdogArmsOnBit7RefreshesOnReadsAndDisarmsOnOtherWrites) {
    BoardBench b;
    const WatchdogTimer& timer = b.board.watchdog().timer();
    // Bit 7 arms and the low bits hold the seconds: 0x85 is 0x80 + 5.
    b.bus.out(0xD80A, 0x85);  // 5 s
    EXPECT_EQ(timer.due(), seconds(5));
    b.clock.advance(seconds(4));
    // The read returns the written value and also restarts the whole countdown: 4 s now plus 5 s
    // makes 9 s.
    EXPECT_EQ(b.bus.in(0xD80A), 0x85);
    EXPECT_EQ(timer.due(), seconds(9));
    b.bus.out(0xD80A, 0x05);  // enable clear: disarmed
    b.clock.advance(seconds(60));
    EXPECT_TRUE(timer.expiries().empty());
    b.bus.out(0xD80A, 0x80);  // time 0 runs out at once
    // Advancing by 0 moves no time but runs events already due. The clock stands at 4 + 60 = 64 s,
    // which is the expiry recorded.
    b.clock.advance(0);
    EXPECT_EQ(timer.expiries(), (std::vector<Nanos>{seconds(64)}));
    EXPECT_FALSE(timer.armed()) << "an expired watchdog stays stopped";
    // A read refreshes a running countdown but does not revive an expired one, so the count stays
    // at 1.
    b.bus.in(0xD80A);
    b.clock.advance(seconds(10));
    EXPECT_EQ(timer.expiries().size(), 1u);
}

// The bytes must arrive in this order at the index port; the chip matches them one by one.
void enter(PortBus& bus) {
    for (std::uint8_t k : {0x87, 0x01, 0x55, 0x55}) bus.out(0x2E, k);
}

// Leaves the index port pointing at this register. Needs configuration mode, or the data port
// gives 0xFF; for per-device registers the result depends on the device last selected through
// 0x07.
std::uint8_t reg(PortBus& bus, std::uint8_t index) {
    bus.out(0x2E, index);
    return bus.in(0x2F);
}

// Same precondition as reg(): outside configuration mode the value is not stored.
void set(PortBus& bus, std::uint8_t index, std::uint8_t value) {
    bus.out(0x2E, index);
    bus.out(0x2F, value);
}

TEST(BoardTest, SuperIoAnswersOnlyInConfigurationModeAfterTheWholeKey) {
    BoardBench b;
    SuperIo& chip = b.board.superio();
    EXPECT_EQ(b.bus.in(0x2F), 0xFF);
    // Broken keys are not the key; a restart inside one is.
    for (std::uint8_t k : {0x87, 0x01, 0x55, 0x54, 0x87, 0x87, 0x01, 0x55}) b.bus.out(0x2E, k);
    // The last 0x87 restarted the match, so 0x87 0x01 0x55 are in and one 0x55 is still missing.
    EXPECT_FALSE(chip.in_configuration_mode());
    b.bus.out(0x2E, 0x55);
    ASSERT_TRUE(chip.in_configuration_mode());
    // The id is split over two registers, high byte first: 0x8712.
    EXPECT_EQ(reg(b.bus, 0x20), 0x87);
    EXPECT_EQ(reg(b.bus, 0x21), 0x12);
    set(b.bus, 0x20, 0x00);
    EXPECT_EQ(reg(b.bus, 0x20), 0x87) << "the id is read-only";
    set(b.bus, 0x07, 9);
    EXPECT_EQ(reg(b.bus, 0x07), 9);
    // The two calls may run in either order, which does no harm because each writes its own index
    // before reading. 0x0A << 8 | 0x00 gives 0x0A00.
    EXPECT_EQ(reg(b.bus, 0x60) << 8 | reg(b.bus, 0x61), kSuperIoRefreshPort);
    set(b.bus, 0x30, 0x01);
    EXPECT_EQ(reg(b.bus, 0x30), 0x01);
    set(b.bus, 0x07, 7);
    EXPECT_EQ(reg(b.bus, 0x30), 0x00) << "registers are per logical device";
    set(b.bus, 0x02, 0x02);
    EXPECT_FALSE(chip.in_configuration_mode());
    EXPECT_EQ(b.bus.in(0x2F), 0xFF);
    // The broken attempts do not count as entries.
    EXPECT_EQ(chip.configuration_entries(), 1u);
}

TEST(BoardTest, SuperIoWatchdogCountsSecondsOrMinutesAndRefreshesAtTheBasePort) {
    BoardBench b;
    // The refresh port is a device of its own and has to be on the bus before a read at the base
    // address can reach the chip.
    b.bus.map(kSuperIoRefreshPort, 1, 1, b.board.superio().refresh_port());
    const WatchdogTimer& dog = b.board.superio().watchdog();
    enter(b.bus);
    set(b.bus, 0x07, 7);
    set(b.bus, 0x72, 0xD0);
    set(b.bus, 0x73, 10);
    // 0xD0 has bit 7 set, so the 10 counts seconds.
    EXPECT_EQ(dog.due(), seconds(10));
    b.clock.advance(seconds(8));
    b.bus.in(kSuperIoRefreshPort);
    // The refresh at 8 s reloads the full 10 s instead of adding to what was left.
    EXPECT_EQ(dog.due(), seconds(18));
    set(b.bus, 0x72, 0x50);
    set(b.bus, 0x73, 2);
    // 0x50 has bit 7 clear, so 2 means 120 s, counted from the write at 8 s.
    EXPECT_EQ(dog.due(), seconds(8) + seconds(120));
    set(b.bus, 0x73, 0);
    EXPECT_FALSE(dog.armed());
    set(b.bus, 0x73, 1);
    // Still in minutes, so the countdown ends at 68 s. The clock goes on to 69 s, yet the expiry
    // carries its due time.
    b.clock.advance(seconds(61));
    EXPECT_EQ(dog.expiries(), (std::vector<Nanos>{seconds(8) + seconds(60)}));
}

TEST(BoardTest, SuperIoFaultsFromTheRig) {
    Rig rig = default_rig(PlatformKind::BranoXpe);
    rig.board.superio_chip_id = 0x8716;
    rig.board.superio_activate_stuck = true;
    rig.board.superio_base_zero = true;
    BoardBench b(std::move(rig));
    enter(b.bus);
    EXPECT_EQ(reg(b.bus, 0x21), 0x16);
    set(b.bus, 0x07, 9);
    set(b.bus, 0x30, 0x01);
    // The stuck activate bit swallows the write of 1 just made.
    EXPECT_EQ(reg(b.bus, 0x30), 0x00);
    EXPECT_EQ(reg(b.bus, 0x60) << 8 | reg(b.bus, 0x61), 0);
    EXPECT_EQ(b.board.superio().refresh_port_address(), 0);
}

TEST(BoardTest, AWatchdogOnTheSteadyClockRunsOutOnTheEventThread) {
    SteadyClock clock;
    WatchdogTimer dog(clock);
    dog.arm(milliseconds(5));
    // Real time passes here, so the test polls for up to 400 * 5 ms = 2 s and then checks a lower
    // bound, since the event thread may run late.
    for (int i = 0; i < 400 && dog.expiries().empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(dog.expiries().size(), 1u);
    EXPECT_GE(dog.expiries()[0], milliseconds(5));
    dog.arm(seconds(60));  // destroyed armed: its event never runs on a dead timer
}

// Slot interrupt lines: pending per enabled trigger type, signalled once
// until the slot's clear register and an end of interrupt, pending again
// while the line stays raised.
TEST(BoardTest, SlotInterruptsPendUntilClearedAndEnded) {
    BoardBench b;
    Backplane& bp = b.board.backplane();
    std::vector<unsigned> signalled;
    // Records the slots in the order they are signalled, so both the count and the order can be
    // checked.
    bp.set_interrupt_sink([&](unsigned slot) { signalled.push_back(slot); });
    bp.pulse_line(2);
    EXPECT_TRUE(signalled.empty()) << "not enabled";
    // 0x700A enables trigger type 1, one bit per slot: 0x04 is slot 2. A signal also needs the
    // slot's bit in the master mask at 0x7022.
    b.bus.out(0x700A, 0x04);
    bp.pulse_line(2);
    EXPECT_TRUE(signalled.empty()) << "the master mask lacks the slot";
    b.bus.out(0x7022, 0x0C);
    bp.pulse_line(2);
    EXPECT_EQ(signalled, (std::vector<unsigned>{2}));
    EXPECT_EQ(bp.state().pending, (std::array<std::uint8_t, 3>{0, 0x04, 0}));
    // This second pulse falls into a pending bit that is already set, so the two merge and one
    // clear removes both.
    bp.pulse_line(2);
    b.bus.out(0x7003, 0xFF);
    EXPECT_EQ(signalled.size(), 1u) << "in service: no clear yet";
    b.bus.out(0x7009, 0x04);
    b.bus.out(0x7003, 0xFF);
    EXPECT_EQ(signalled.size(), 1u) << "another type's clear register";
    b.bus.out(0x700B, 0x04);
    EXPECT_EQ(signalled.size(), 1u) << "cleared, but no end of interrupt yet";
    b.bus.out(0x7003, 0xFF);
    EXPECT_EQ(signalled.size(), 1u) << "a pulse leaves nothing pending";
    EXPECT_EQ(bp.state().in_service, 0);

    // A raised line pends again after each acknowledge, also when it is
    // enabled only while raised.
    bp.raise_line(3);
    // Slot 3 is in the master mask (0x0C) but not yet in the type's enable mask (0x04).
    EXPECT_EQ(signalled.size(), 1u);
    b.bus.out(0x700A, 0x0C);
    EXPECT_EQ(signalled, (std::vector<unsigned>{2, 3}));
    // Acknowledging takes both the clear and the end of interrupt. With the line still up, each
    // round brings one more signal, making 3 and then 4 in total.
    for (unsigned n = 3; n <= 4; ++n) {
        b.bus.out(0x700B, 0x08);
        b.bus.out(0x7003, 0xFF);
        EXPECT_EQ(signalled.size(), n);
    }
    // With the line down, the last signal can be acknowledged for good. Slot 3 made three
    // requests: one on enabling, two after acknowledges.
    bp.lower_line(3);
    b.bus.out(0x700B, 0x08);
    b.bus.out(0x7003, 0xFF);
    EXPECT_EQ(signalled.size(), 4u);
    EXPECT_EQ(bp.state().requests[3], 3u);
}

TEST(BoardTest, ARigSchedulePulsesASlotsLine) {
    Rig rig = default_rig(PlatformKind::BranoXpe);
    rig.slots[4].interrupt_every_ms = 5;
    BoardBench b(std::move(rig));
    Backplane& bp = b.board.backplane();
    unsigned signals = 0;
    bp.set_interrupt_sink([&](unsigned slot) {
        EXPECT_EQ(slot, 4u);
        ++signals;
    });
    // 0x10 is the bit of slot 4, needed in both the type's enable mask and the master mask.
    b.bus.out(0x700A, 0x10);
    b.bus.out(0x7022, 0x10);
    b.clock.advance(milliseconds(4));
    EXPECT_EQ(signals, 0u);
    // The steps end at 9, 14 and 19 ms, each just past one pulse at 5, 10 and 15 ms. Without the
    // acknowledge the slot would stay in service and the next pulse would not be signalled.
    for (unsigned n = 1; n <= 3; ++n) {
        b.clock.advance(milliseconds(5));
        EXPECT_EQ(signals, n);
        b.bus.out(0x700B, 0x10);
        b.bus.out(0x7003, 0xFF);
    }
    EXPECT_EQ(bp.state().lines, 0) << "pulses";
}

}  // namespace
}  // namespace tavro::hw
