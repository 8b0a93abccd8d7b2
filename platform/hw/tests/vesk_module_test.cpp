// The serial I/O modules: commands and replies, checksums, faults, the
// backplane line's routing; and the parallel digital I/O module.
#include <gtest/gtest.h>

#include <string>

#include "platform/hw/backplane.h"
#include "platform/hw/machine.h"
#include "platform/hw/vesk_module.h"

namespace {

using namespace tavro::hw;

// Feeds a command to the module and returns the reply's bytes ("" for none).
std::string exchange(VeskModule& m, const std::string& command) {
    std::optional<VeskReply> reply;
    for (char c : command) {
        auto r = m.hear(static_cast<std::uint8_t>(c));
        if (r) reply = r;
    }
    return reply ? reply->bytes : "";
}

VeskModuleRig rig_of(VeskKind kind, unsigned address = 1) {
    VeskModuleRig r;
    r.kind = kind;
    r.address = address;
    return r;
}

TEST(VeskModule, DigitalCommandsAndReplies) {
    VeskModuleRig r = rig_of(VeskKind::Digital);
    r.inputs = 16;
    r.outputs = 8;
    VeskModule m(r);
    m.set_inputs(0x1234);
    struct Case {
        const char* command;
        const char* reply;
        std::uint32_t outputs_after;
    };
    constexpr Case kCases[] = {
        {"@01\r", ">001234\r", 0},
        {"@01A5\r", ">\r", 0xA5},
        {"@01\r", ">A51234\r", 0xA5},
        {"@011FF\r", "?01\r", 0xA5},       // three digits: no width of the write command
        {"@01DI\r", "!0101234\r", 0xA5},
        {"#01A101\r", ">\r", 0xA7},          // group A, channel 1, on
        {"#01A700\r", ">\r", 0x27},
        {"#01B001\r", "?01\r", 0x27},        // no output 8 on an 8-output module
        {"$01L1\r", "!000271234\r", 0x27},   // inputs that went on; above 16 inputs and outputs: 0OOOOIIII
        {"$01C\r", "!01\r", 0x27},
        {"$01L1\r", "!000270000\r", 0x27},
        {"#014\r", "!011\r", 0x27},          // rising edges of input 4
        {"$01C4\r", "!01\r", 0x27},
        {"#014\r", "!010\r", 0x27},
        {"$01M\r", "!01DIO\r", 0x27},
        {"@02\r", "", 0x27},                 // another address
        {"%01\r", "", 0x27},
        {"$01X\r", "?01\r", 0x27},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(exchange(m, c.command), c.reply) << c.command;
        EXPECT_EQ(m.outputs(), c.outputs_after) << c.command;
    }
    EXPECT_EQ(m.received().substr(0, 10), "@01\r@01A5\r");
}

TEST(VeskModule, AnalogAndCounterCommandsAndReplies) {
    VeskModuleRig ai = rig_of(VeskKind::AnalogIn, 2);
    ai.channels = 3;
    ai.values = {5.123, -2.5, 12.0};
    VeskModule in(ai);
    EXPECT_EQ(exchange(in, "#02\r"), ">+05.123-02.500+9999\r");
    EXPECT_EQ(exchange(in, "#021\r"), ">-02.500\r");
    in.set_analog(1, -11);
    EXPECT_EQ(exchange(in, "#021\r"), ">-0000\r");
    EXPECT_EQ(exchange(in, "#023\r"), "?02\r");
    in.set_hex(true);
    EXPECT_EQ(exchange(in, "#020\r"), ">4193\r");
    EXPECT_EQ(exchange(in, "#02\r"), ">4193-0000+9999\r");
    EXPECT_EQ(exchange(in, "#022\r"), ">7FFF\r");

    VeskModuleRig ao = rig_of(VeskKind::AnalogOut, 3);
    ao.channels = 4;
    VeskModule out(ao);
    EXPECT_EQ(exchange(out, "#032-01.250\r"), ">\r");
    EXPECT_DOUBLE_EQ(out.analog(2), -1.25);
    EXPECT_EQ(exchange(out, "#03105.000\r"), ">\r");
    EXPECT_EQ(exchange(out, "$0361\r"), "!0305.000\r");
    EXPECT_EQ(exchange(out, "#03x\r"), "?03\r");
    ao.channels = 1;
    VeskModule single(ao);
    EXPECT_EQ(exchange(single, "#0307.500\r"), ">\r");
    EXPECT_EQ(exchange(single, "$036\r"), "!0307.500\r");

    VeskModuleRig cn = rig_of(VeskKind::Counter, 4);
    cn.channels = 2;
    VeskModule cnt(cn);
    cnt.set_counter(1, 4000000000u);
    cnt.set_overflow(1, 7);
    EXPECT_EQ(exchange(cnt, "#041\r"), ">4000000000\r");
    EXPECT_EQ(exchange(cnt, "$0471\r"), "!0400007\r");
    EXPECT_EQ(exchange(cnt, "$0461\r"), "!04\r");
    EXPECT_EQ(cnt.counter(1), 0u);
    cnt.set_hex(true);
    cnt.set_counter(0, 0xBEEF);
    EXPECT_EQ(exchange(cnt, "#040\r"), ">0000BEEF\r");
}

TEST(VeskModule, ChecksumOnCommandsAndReplies) {
    VeskModuleRig r = rig_of(VeskKind::Digital, 0);
    r.checksum = true;
    VeskModule m(r);
    EXPECT_EQ(vesk_checksum("#00"), "83");
    EXPECT_EQ(exchange(m, "@00\r"), "") << "no checksum: no reply";
    EXPECT_EQ(exchange(m, "@00A1\r"), "") << "wrong checksum: no reply";
    const std::string reply = ">0000";
    EXPECT_EQ(vesk_checksum("@00"), "A0");
    EXPECT_EQ(exchange(m, "@00A0\r"), reply + vesk_checksum(reply) + "\r");
}

TEST(VeskModule, FaultsChangeTheReply) {
    VeskModuleRig r = rig_of(VeskKind::Digital, 5);
    r.checksum = true;
    VeskModule m(r);
    const std::string cmd = "@05" + vesk_checksum("@05") + "\r";
    const std::string good = ">0000" + vesk_checksum(">0000");
    struct Case {
        VeskFaults faults;
        std::string reply;
    };
    VeskFaults silent, bad, first, no_term, raw;
    silent.silent = true;
    bad.bad_checksum = true;
    first.first_char = '*';
    no_term.no_terminator = true;
    raw.reply = "xyz";
    const Case cases[] = {
        {silent, ""},
        {bad, ">0000" + vesk_checksum(">0000\x01") + "\r"},  // the checksum plus one
        {first, "*0000" + vesk_checksum("*0000") + "\r"},
        {no_term, good},
        {raw, "xyz"},
    };
    for (const Case& c : cases) {
        m.set_faults(c.faults);
        EXPECT_EQ(exchange(m, cmd), c.reply);
    }
    VeskFaults slow;
    slow.delay = milliseconds(7);
    slow.gap = microseconds(300);
    m.set_faults(slow);
    std::optional<VeskReply> reply;
    for (char c : cmd) reply = m.hear(static_cast<std::uint8_t>(c));
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->delay, milliseconds(7) + microseconds(r.response_us));
    EXPECT_EQ(reply->gap, microseconds(300));
}

TEST(BackplaneLine, OnlyTheRoutedSlotHearsAndAnswersAsAddress00) {
    const Rig rig = parse_rig(R"(
platform = "brano-xpe"
[slot.2]
module = "serial"
[slot.3]
module = "serial"
[slot.3.serial]
kind = "digital"
input_value = 0x0F
)", "bp.toml");
    Machine machine(rig, std::make_unique<ManualClock>());
    BackplaneLine& line = *machine.serial().backplane();
    std::string replies;
    line.connect([&](Nanos, std::uint8_t b) { replies.push_back(static_cast<char>(b)); });
    for (char c : std::string("@00\r")) line.deliver(static_cast<std::uint8_t>(c), line.settings());
    EXPECT_EQ(replies, "") << "0xFF routes nowhere";
    machine.bus().out(kBackplanePort + kRegRouting, 0xF7);  // slot 3
    for (char c : std::string("@00\r")) line.deliver(static_cast<std::uint8_t>(c), line.settings());
    EXPECT_EQ(replies, ">000F\r");
    EXPECT_EQ(line.module(2)->received(), "");
    EXPECT_EQ(line.module(3)->received(), "@00\r");
    EXPECT_EQ(machine.bus().in(slot_base(3)), 0xFF) << "a serial module's window reads 0xFF";
}

TEST(ParallelDio, IdOutputsAndInvertedInputs) {
    const Rig rig = parse_rig("platform = \"brano-xpe\"\n[slot.5]\nmodule = \"dio\"\ndio_id = 0x31\n", "dio.toml");
    Machine machine(rig, std::make_unique<ManualClock>());
    PortBus& bus = machine.bus();
    ParallelDioModule& dio = *machine.dio(5);
    EXPECT_EQ(bus.in(slot_base(5)), 0x31);
    bus.out(slot_base(5) + 0, 0x34);
    bus.out(slot_base(5) + 1, 0x12);
    bus.out(slot_base(5) + 3, 0xAB);
    EXPECT_EQ(dio.outputs(), 0xAB001234u);
    dio.set_inputs(0x80000001u);
    EXPECT_EQ(bus.in(slot_base(5) + 1), 0xFE);
    EXPECT_EQ(bus.in(slot_base(5) + 2), 0xFF);
    EXPECT_EQ(bus.in(slot_base(5) + 4), 0x7F);
}

TEST(SerialRig, ReadsPortsNetworksAndModulesAndNamesBadKeys) {
    const Rig rig = parse_rig(R"(
platform = "brano-xpe"
[serial]
ports = 4
backplane_port = 3
[serial.backplane_line]
baud = 38400
[[serial.network]]
port = 1
baud = 9600
parity = "E"
stop_bits = "2"
[[serial.network.module]]
address = 0x10
kind = "counter"
channels = 2
hex = true
)", "s.toml");
    EXPECT_EQ(rig.serial.ports, 4u);
    EXPECT_EQ(rig.serial.backplane_port, 3u);
    EXPECT_EQ(rig.serial.backplane_line.baud, 38400u);
    ASSERT_EQ(rig.serial.networks.size(), 1u);
    EXPECT_EQ(rig.serial.networks[0].line.parity, 2);
    EXPECT_EQ(rig.serial.networks[0].line.stop_bits, 2);
    EXPECT_EQ(rig.serial.networks[0].modules[0].kind, VeskKind::Counter);
    EXPECT_TRUE(rig.serial.networks[0].modules[0].hex);

    struct Case {
        const char* text;
        const char* want;
    };
    const Case cases[] = {
        {"[serial]\nports = 2\n[[serial.network]]\nport = 3\n", "key 'serial.network.0.port': value 3 out of range"},
        {"[serial]\n[[serial.network]]\nport = 1\n", "carries the backplane line"},
        {"[serial]\n[[serial.network]]\nport = 2\n[[serial.network.module]]\nkind = \"digital\"\n",
         "key 'serial.network.0.module.0.address': missing"},
        {"[serial]\n[[serial.network]]\nport = 2\nparity = \"Q\"\n", "'Q' is not one of N, O, E, M, S"},
        {"[slot.2]\nmodule = \"tavrof\"\ndio_id = 3\n", "key 'slot.2.dio_id': only a dio slot"},
        {"[slot.2]\nmodule = \"serial\"\n[slot.2.serial]\naddress = 4\n", "key 'slot.2.serial.address': unknown key"},
    };
    for (const Case& c : cases) {
        try {
            parse_rig(std::string("platform = \"brano-xpe\"\n") + c.text, "bad.toml");
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const RigError& e) {
            EXPECT_NE(std::string(e.what()).find(c.want), std::string::npos) << e.what();
        }
    }
}

}  // namespace
