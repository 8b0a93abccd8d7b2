// The MCX31x model's register file: byte order, snapshots, axis selection,
// data commands, counters, reset, and its place on every TavroF card.
#include "platform/hw/machine.h"
#include "platform/hw/tests/mcx31x_ports_test.h"

namespace tavro::hw::test {
namespace {

// Writes registers and commands through the byte ports and looks at the result from the other
// side, in the chip's own register view, command log and counters. Data goes into WR6 and WR7
// before the command that uses it, and the axis bits of a command also select which axis later
// mode writes and status reads refer to. The last tests build a whole machine from a rig and reach
// the chip over the bus or through the card in its slot.
TEST(Mcx31xRegisters, DataCommandsReachTheNamedAxes) {
    ChipPorts chip;
    chip.data32(1, 0x09, 0x12345678);
    chip.data32(2, 0x09, -5);
    chip.data32(3, 0x0B, 700);
    // 0xFFF6 is -10 as a signed 16-bit value. Only Y is named, so the offset of X must stay 0.
    chip.data16(2, 0x0D, 0xFFF6);
    EXPECT_EQ(chip.read32(1, 0x10), 0x12345678);
    EXPECT_EQ(chip.read32(2, 0x10), -5);
    EXPECT_EQ(chip.chip->registers(kAxisX).comp_plus, 700);
    EXPECT_EQ(chip.chip->registers(kAxisY).comp_plus, 700);
    EXPECT_EQ(chip.chip->registers(kAxisY).accel_offset, -10);
    EXPECT_EQ(chip.chip->registers(kAxisX).accel_offset, 0);
    // The driver's reset left K at 0xFFFF and A at 8000 on both axes.
    EXPECT_EQ(chip.chip->registers(kAxisY).jerk, 0xFFFF);
    EXPECT_EQ(chip.chip->registers(kAxisY).acceleration, 8000);
    EXPECT_EQ(chip.chip->registers(kAxisX).range, 16000u);
    EXPECT_EQ(chip.chip->registers(kAxisX).wr3, 0x0100);
}

TEST(Mcx31xRegisters, ModeRegistersGoToTheSelectedAxesAndStatusComesFromX) {
    ChipPorts chip;
    chip.command(3, 0x0F);
    chip.wr(1, 0x8000);
    EXPECT_EQ(chip.chip->registers(kAxisX).wr1, 0x8000);
    EXPECT_EQ(chip.chip->registers(kAxisY).wr1, 0x8000);
    // Commands without axis bits leave the selection as it was.
    chip.command(2, 0x0F);
    chip.command(0, 0x3B);
    chip.wr(2, 0x0004);
    EXPECT_EQ(chip.chip->registers(kAxisY).wr2, 0x0004);
    EXPECT_EQ(chip.chip->registers(kAxisX).wr2, 0);
    // With both selected RR2 reads X.
    AxisMachine on_limit;
    // The machine stands at 0, so a + limit at 0 puts Y on its switch from the start, without any
    // drive.
    on_limit.limit_positive = 0;
    ChipPorts limited{{AxisMachine{}, on_limit}};
    limited.command(3, 0x0F);
    EXPECT_EQ(limited.rr(2), 0);
    EXPECT_EQ(limited.axis_rr(kAxisY, 2), 0x04);
    // Bits 4 and 5 of RR0 flag X and Y separately and do not depend on the selected axis.
    EXPECT_EQ(limited.rr(0) & 0x30, 0x20);
}

TEST(Mcx31xRegisters, LowByteComesFromTheSnapshotTakenWithTheHighByte) {
    ChipPorts chip;
    chip.speeds(1, 100, 100);
    chip.data32(1, 0x06, 50);  // 1 ms at 50,000 PPS
    chip.command(1, 0x20);
    // Reads one byte directly, because rr() would fetch both at once. The drive ends after 1 ms,
    // yet the low byte read at 5 ms still shows it; the next high-byte read takes a new snapshot.
    chip.chip->read(1);  // RR0 high byte: snapshot while X drives
    chip.clock.advance(milliseconds(5));
    EXPECT_EQ(chip.chip->read(0) & 1, 1);
    EXPECT_EQ(chip.rr(0) & 1, 0);
}

TEST(Mcx31xRegisters, UnknownCodesChangeNothing) {
    ChipPorts chip;
    const AxisRegisters before = chip.chip->registers(kAxisX);
    for (std::uint8_t code : {0x0E, 0x14, 0x28, 0x31, 0x34, 0x3F, 0x7F, 0xFF}) {
        // Loads 0x00012345, or 74,565, as data, so a code wrongly taken for a data command would
        // leave a visible value behind.
        chip.wr(7, 0x0001);
        chip.wr(6, 0x2345);
        chip.command(3, code);
    }
    // Gives a drive started by mistake the time to put out pulses, which LP would then show.
    chip.clock.advance(milliseconds(10));
    EXPECT_EQ(chip.rr(0), 0);
    EXPECT_EQ(chip.read32(1, 0x10), 0);
    const AxisRegisters after = chip.chip->registers(kAxisX);
    EXPECT_EQ(after.pulses, before.pulses);
    EXPECT_EQ(after.drive_speed, before.drive_speed);
    EXPECT_EQ(after.range, before.range);
}

TEST(Mcx31xRegisters, CommandLogKeepsCodeAxesAndData) {
    ChipPorts chip;
    // The constructor has already sent the reset sequence, so the log must be emptied before
    // entries can be counted.
    chip.chip->clear_command_log();
    chip.data32(2, 0x06, 0x00012345);
    chip.command(2, 0x21);
    const auto log = chip.chip->command_log();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].code, 0x06);
    EXPECT_EQ(log[0].axes, 2);
    EXPECT_EQ(log[0].data, 0x00012345u);
    // The logged word is WR0 as written: axis bits 2 in the high byte, code 0x21 in the low byte.
    EXPECT_EQ(log[1].word, 0x0221);
}

TEST(Mcx31xRegisters, ResetStopsDrivesAndClearsCounters) {
    ChipPorts chip;
    chip.data32(1, 0x09, 77);
    chip.command(1, 0x22);
    chip.clock.advance(milliseconds(1));
    // Writes the reset word alone, without the settings that reset_like_driver() sends after it,
    // so the values checked below come from the chip.
    chip.wr(0, 0x8000);
    EXPECT_EQ(chip.rr(0), 0);
    EXPECT_EQ(chip.chip->end_reason(kAxisX), EndReason::Reset);
    EXPECT_EQ(chip.read32(1, 0x10), 0);
    EXPECT_EQ(chip.read32(1, 0x11), 0);
    EXPECT_EQ(chip.chip->registers(kAxisX).range, 16000u);
    EXPECT_NE(chip.chip->mechanical_position(kAxisX), 0);  // the machine stays where it went
}

TEST(Mcx31xRegisters, CountersAreSettableDuringADrive) {
    ChipPorts chip;
    chip.speeds(1, 100, 100);
    chip.command(1, 0x22);
    chip.clock.advance(milliseconds(10));
    chip.data32(1, 0x09, -100);
    chip.data32(1, 0x0A, 5000);
    chip.clock.advance(milliseconds(10));
    // Each 10 ms puts out 500 pulses. The counters go on from their new values, -100 to 400 and
    // 5000 to 5500, while the mechanical position keeps the full 1000.
    EXPECT_EQ(chip.read32(1, 0x10), 400);
    EXPECT_EQ(chip.read32(1, 0x11), 5500);
    EXPECT_EQ(chip.chip->mechanical_position(kAxisX), 1000);
}

TEST(Mcx31xRegisters, EncoderModesDivideTheCount) {
    struct Case {
        std::uint16_t wr2;
        double ratio;
        std::int32_t ep;
    };
    // EP is 1000 pulses times the ratio, then divided by the mode: 4000 counts stay whole with
    // 0x0000, are halved with 0x0400 and quartered with 0x0800.
    for (const Case c : {Case{0x0000, 4.0, 4000}, Case{0x0400, 4.0, 2000}, Case{0x0800, 4.0, 1000},
                         Case{0x0200, 1.0, 1000}, Case{0x0000, 0.5, 500}}) {
        AxisMachine m;
        m.encoder_ratio = c.ratio;
        ChipPorts chip{{m, m}};
        chip.axis_wr(kAxisX, 2, c.wr2);
        chip.speeds(1, 100, 100);
        chip.data32(1, 0x06, 1000);
        chip.command(1, 0x20);
        chip.clock.advance(seconds(1));
        EXPECT_EQ(chip.read32(1, 0x11), c.ep) << c.wr2 << " " << c.ratio;
    }
}

TEST(Mcx31xRegisters, VariableRingWrapsBothCounters) {
    ChipPorts chip;
    chip.data32(1, 0x0B, 999);
    chip.data32(1, 0x0C, 999);
    // Bit 0x40 in WR3 turns the counters into rings from 0 to the COMP value, so 999 gives a
    // period of 1000 and 2500 pulses end at 500.
    chip.axis_wr(kAxisX, 3, 0x0140);
    chip.speeds(1, 100, 100);
    chip.data32(1, 0x06, 2500);
    chip.command(1, 0x20);
    chip.clock.advance(seconds(1));
    EXPECT_EQ(chip.read32(1, 0x10), 500);
    EXPECT_EQ(chip.read32(1, 0x11), 500);
    // One pulse more than the counter holds: 500 - 501 is -1, which wraps to the top of the ring,
    // 999.
    chip.data32(1, 0x06, 501);
    chip.command(1, 0x21);
    chip.clock.advance(seconds(1));
    EXPECT_EQ(chip.read32(1, 0x10), 999);
}

TEST(Mcx31xRegisters, EveryTavroFCardCarriesAChipBehindOffsets48To63) {
    Machine machine(default_rig(PlatformKind::BranoXpe), std::make_unique<ManualClock>());
    for (unsigned slot = 1; slot < kSlotCount; ++slot) {
        TavroFModule* card = machine.tavrof(slot);
        // Slots without such a card are skipped.
        if (!card) continue;
        auto* chip = dynamic_cast<Mcx31x*>(&card->chip());
        ASSERT_NE(chip, nullptr) << slot;
        const std::uint16_t base = slot_base(slot);
        // WR6 = 300, then command 0x09 (LP) to X through the bus.
        machine.bus().out(base + 61, 0x01);
        machine.bus().out(base + 60, 0x2C);
        machine.bus().out(base + 63, 0x00);
        machine.bus().out(base + 62, 0x00);
        machine.bus().out(base + 49, 0x01);
        machine.bus().out(base + 48, 0x09);
        EXPECT_EQ(chip->logical_position(kAxisX), 300) << slot;
        // The limits the chip works with must be those the rig gives for this same slot.
        EXPECT_EQ(chip->machine(kAxisX).limit_positive, machine.rig().slots[slot].axes[0].limit_positive);
    }
}

}  // namespace
}  // namespace tavro::hw::test

namespace tavro::hw::test {
namespace {

TEST(Mcx31xRig, AxisKeysForThePowerOnPositionAndTheInPositionDelay) {
    const Rig rig = parse_rig("platform = \"selvo\"\n[slot.1]\nmodule = \"tavrof\"\n[slot.1.y]\nposition = -250\n"
                              "in_position_delay_us = 1500\n",
                              "t.toml");
    EXPECT_EQ(rig.slots[1].axes[1].position, -250);
    EXPECT_EQ(rig.slots[1].axes[1].in_position_delay_us, 1500);
    Machine machine(rig, std::make_unique<ManualClock>());
    auto* chip = dynamic_cast<Mcx31x*>(&machine.tavrof(1)->chip());
    ASSERT_NE(chip, nullptr);
    // The power-on position moves only the machine; LP starts at 0 whatever the rig says.
    EXPECT_EQ(chip->mechanical_position(kAxisY), -250);
    EXPECT_EQ(chip->logical_position(kAxisY), 0);
    // A negative delay is refused while the rig is parsed, before a machine is built from it.
    EXPECT_THROW(parse_rig("platform = \"selvo\"\n[slot.1]\nmodule = \"tavrof\"\n[slot.1.x]\nin_position_delay_us = -1\n",
                           "t.toml"),
                 RigError);
}

}  // namespace
}  // namespace tavro::hw::test
