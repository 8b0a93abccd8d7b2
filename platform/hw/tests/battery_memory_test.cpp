// The battery-backed memories' bytes in the state directory: kept across a
// new mapping and seen at once by every mapping of the same file, as by two
// processes booted on one state directory.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/boot/test_controller.h"
#include "platform/hw/battery_memory.h"

namespace tavro::hw {
namespace {

TEST(BatteryMemoryTest, AFileKeepsTheBytesAndSharesThemBetweenMappings) {
    platform::TempDir dir;
    const auto file = dir.path() / "eeprom.bin";
    BatteryMemory first(0x4000, 0xFF);
    first.set(5, 0x11);
    ASSERT_TRUE(first.keep_in(file));
    EXPECT_EQ(first.get(5), 0xFF) << "a new file starts erased";
    first.set(0x3FFF, 0x42);

    BatteryMemory second(0x4000, 0xFF);
    ASSERT_TRUE(second.keep_in(file));
    EXPECT_EQ(second.get(0x3FFF), 0x42);
    second.set(0, 0x24);
    EXPECT_EQ(first.get(0), 0x24);

    // A file of another size is not this memory's contents.
    std::ofstream(dir.path() / "short.bin") << "abc";
    BatteryMemory third(0x4000, 0xFF);
    ASSERT_TRUE(third.keep_in(dir.path() / "short.bin"));
    EXPECT_EQ(third.get(0), 0xFF);
    EXPECT_FALSE(third.keep_in(dir.path() / "missing" / "x.bin"));
    EXPECT_EQ(third.get(1), 0xFF) << "a failed move keeps the contents where they were";
}

}  // namespace
}  // namespace tavro::hw
