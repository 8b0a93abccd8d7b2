#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/hw/rig.h"

using namespace tavro::hw;

TEST(Rig, DefaultsBootEveryPlatformKindWithTwoCards) {
    for (PlatformKind kind : {PlatformKind::BranoXpe, PlatformKind::BranoCe6, PlatformKind::Selvo}) {
        const Rig rig = default_rig(kind);
        EXPECT_EQ(rig.kind, kind);
        EXPECT_EQ(rig.slots[1].module, ModuleKind::TavroF);
        EXPECT_EQ(rig.slots[2].module, ModuleKind::TavroF);
        EXPECT_TRUE(rig.slots[1].registered);
        EXPECT_EQ(rig.slots[1].axes[0].limit_positive, 2000000);
    }
}

TEST(Rig, ReadsSlotsInputsAndAxes) {
    const Rig rig = parse_rig(R"(
platform = "brano-ce6"
[slot.4]
module = "tavrof"
stride = 4
vorbus_inputs = [1, 2, 3, 4, 5, 6, 7, 65535]
[slot.4.y]
home = 100
alarm = true
encoder_ratio = 2.5
[slot.5]
module = "quemo"
)", "t.toml");
    EXPECT_EQ(rig.kind, PlatformKind::BranoCe6);
    EXPECT_EQ(rig.slots[4].stride, 4u);
    EXPECT_TRUE(rig.slots[4].registered);
    // Being listed in the file is not enough to be registered: slot 5 holds a quemo and stays
    // unregistered, unlike the tavrof in slot 4.
    EXPECT_FALSE(rig.slots[5].registered);
    EXPECT_EQ(rig.slots[4].vorbus_inputs[7], 0xFFFF);
    EXPECT_EQ(rig.slots[4].axes[1].home, 100);
    EXPECT_TRUE(rig.slots[4].axes[1].alarm);
    EXPECT_DOUBLE_EQ(rig.slots[4].axes[1].encoder_ratio, 2.5);
    // Only [slot.4.y] was given, which is axes[1]; the x axis at axes[0] keeps an empty home
    // rather than 0.
    EXPECT_FALSE(rig.slots[4].axes[0].home.has_value());
}

TEST(Rig, ReadsTheBoard) {
    const Rig plain = parse_rig("platform = \"brano-xpe\"\n", "plain.toml");
    EXPECT_EQ(plain.board.processor_name, "Geode(TM) Integrated Processor by AMD PCS");
    EXPECT_EQ(plain.board.slot_code, 7);
    EXPECT_EQ(plain.board.superio_chip_id, 0x8712);
    const Rig rig = parse_rig(R"(
platform = "brano-xpe"
[board]
processor_name = "Another CPU"
hardware_id = 3
dip_switch = 0xA5
slot_code = 4
superio_chip_id = 0x8716
superio_activate_stuck = true
superio_base_zero = true
rotary_switch = 9
serial_rom = [1, 2, 3, 4, 5, 6, 7, 0xF8]
serial_line = "shorted"
slot_events = false
[slot.2]
module = "dio"
interrupt_every_ms = 25
)",
                              "board.toml");
    EXPECT_EQ(rig.board.processor_name, "Another CPU");
    EXPECT_EQ(rig.board.hardware_id, 3);
    EXPECT_EQ(rig.board.dip_switch, 0xA5);
    EXPECT_EQ(rig.board.slot_code, 4);
    EXPECT_EQ(rig.board.superio_chip_id, 0x8716);
    EXPECT_TRUE(rig.board.superio_activate_stuck);
    EXPECT_TRUE(rig.board.superio_base_zero);
    EXPECT_EQ(rig.board.rotary_switch, 9);
    EXPECT_EQ(rig.board.serial_rom, (std::array<std::uint8_t, 8>{1, 2, 3, 4, 5, 6, 7, 0xF8}));
    EXPECT_EQ(rig.board.serial_line, OneWireLine::Shorted);
    EXPECT_TRUE(plain.board.slot_events);
    EXPECT_FALSE(rig.board.slot_events);
    EXPECT_EQ(rig.slots[2].interrupt_every_ms, 25u);
    EXPECT_EQ(plain.slots[2].interrupt_every_ms, 0u);
    const Rig selvo = parse_rig("platform = \"selvo\"\n[slot.0]\nmodule = \"tavrof\"\n", "selvo.toml");
    EXPECT_EQ(selvo.slots[0].module, ModuleKind::TavroF);
    EXPECT_TRUE(selvo.slots[0].registered);
}

TEST(Rig, BadFilesNameFileLineAndKey) {
    struct Case {
        const char* text;
        const char* want;
    };
    const Case cases[] = {
        {"platform = \"amiga\"\n", "bad.toml:1: key 'platform': 'amiga' is not one of"},
        {"platform = \"selvo\"\n[slot.2]\nmodule = \"tavrof\"\nstride = 99\n", "bad.toml:4: key 'slot.2.stride'"},
        {"platform = \"selvo\"\n[slot.9]\nmodule = \"tavrof\"\n", "key 'slot.9': slots are 0 to 7"},
        {"platform = \"brano-ce6\"\n[slot.0]\nmodule = \"tavrof\"\n", "key 'slot.0': slots are 1 to 7"},
        {"platform = \"brano-xpe\"\n[slot.0]\nmodule = \"tavrof\"\n", "key 'slot.0': slots are 1 to 7"},
        {"platform = \"selvo\"\n[board]\nslot_code = 8\n", "key 'board.slot_code': value 8 out of range 0 to 7"},
        {"platform = \"selvo\"\n[board]\ndip = 1\n", "key 'board.dip': unknown key"},
        {"platform = \"selvo\"\n[board]\nprocessor_name = 5\n", "key 'board.processor_name': expected a text"},
        {"platform = \"selvo\"\n[board]\nsuperio_chip_id = 65536\n", "key 'board.superio_chip_id'"},
        {"platform = \"selvo\"\n[board]\nrotary_switch = 16\n", "key 'board.rotary_switch'"},
        {"platform = \"selvo\"\n[board]\nserial_rom = [1, 2]\n", "key 'board.serial_rom': expected 8 bytes"},
        {"platform = \"selvo\"\n[board]\nserial_line = \"open\"\n", "key 'board.serial_line'"},
        {"platform = \"selvo\"\n[board]\nslot_events = 1\n", "key 'board.slot_events'"},
        {"platform = \"selvo\"\n[slot.1]\nmodule = \"dio\"\ninterrupt_every_ms = -1\n",
         "bad.toml:4: key 'slot.1.interrupt_every_ms'"},
        {"platform = \"selvo\"\n[slot.1]\nmodul = \"tavrof\"\n", "bad.toml:3: key 'slot.1.modul': unknown key"},
        {"platform = \"selvo\"\n[slot.1]\nmodule = \"quemo\"\n[slot.1.x]\nhome = 1\n", "key 'slot.1.x': only a TavroF"},
        {"platform = \"selvo\"\n[slot.1]\nmodule = \"tavrof\"\n[slot.1.x]\nhome = \"near\"\n",
         "bad.toml:5: key 'slot.1.x.home': expected an integer"},
        {"platform = \"selvo\"\n[slot.1]\nmodule = \"tavrof\"\nvorbus_inputs = [1]\n", "bad.toml:4: key 'slot.1.vorbus_inputs'"},
        {"platform = \"selvo\"\nplatform = \"selvo\"\n", "bad.toml:2"},
        {"platform = \"brano-xpe\"\n[slot.3]\nmodule = \"tavrof\"\n\nstride = 2\n",
         "bad.toml:5: key 'slot.3.stride': the kernel driver's slots have stride 1"},
        {"[slot.1]\nmodule = \"tavrof\"\n", "key 'platform': missing"},
    };
    for (const Case& c : cases) {
        try {
            parse_rig(c.text, "bad.toml");
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const RigError& e) {
            EXPECT_NE(std::string(e.what()).find(c.want), std::string::npos) << e.what();
        }
    }
}

TEST(Rig, MissingFileIsNamed) {
    EXPECT_THROW(
        {
            try {
                load_rig_file("/nonexistent/rig.toml");
            } catch (const RigError& e) {
                EXPECT_STREQ(e.what(), "/nonexistent/rig.toml: cannot be read");
                // Rethrown so that the surrounding EXPECT_THROW still sees the exception after its
                // text was checked.
                throw;
            }
        },
        RigError);
}

// Only a regular file of a sane size is read: a FIFO would block the boot,
// a device or a huge file be read without end. Each case runs under an alarm,
// so a read that blocks fails instead of hanging.
TEST(Rig, OnlyRegularFilesOfASaneSizeAreRead) {
    char pattern[] = "/tmp/tavro-rig-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::filesystem::path dir = pattern;
    const auto fifo = dir / "fifo.toml";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const auto huge = dir / "huge.toml";
    { std::ofstream(huge) << "platform = \"selvo\"\n"; }
    std::filesystem::resize_file(huge, 3ull << 30);  // sparse
    struct Case {
        std::string path;
        const char* why;
    };
    const Case cases[] = {
        {fifo.string(), "not a regular file"},
        {"/dev/zero", "not a regular file"},
        {dir.string(), "a directory"},
        {huge.string(), "3221225472 bytes, more than a rig file's 1048576"},
    };
    for (const auto& c : cases) {
        EXPECT_EXIT(
            {
                ::alarm(10);
                try {
                    load_rig_file(c.path);
                } catch (const RigError& e) {
                    std::fprintf(stderr, "%s\n", e.what());
                    std::_Exit(3);
                }
                std::_Exit(0);
            },
            ::testing::ExitedWithCode(3), c.path + ": cannot be read \\(.*" + c.why)
            << c.path;
    }
    std::filesystem::remove_all(dir);
}
