// The driver's command codes against the chip model's, name by name. The two
// value sets are written independently; a code the driver got wrong shows
// here before it shows as a drive that does something else.
#include <gtest/gtest.h>

#include "platform/hw/mcx31x_regs.h"
#include "registers.h"

namespace tavro::core::test {
namespace {

namespace chip = hw::mcx31x;

struct CommandPair {
    const char* name;
    std::uint16_t driver;
    std::uint16_t model;
};

#define TAVRO_COMMAND_PAIR(name) {#name, name, chip::name}
constexpr CommandPair kCommands[] = {
    TAVRO_COMMAND_PAIR(CMD_RANGE),
    TAVRO_COMMAND_PAIR(CMD_JERK),
    TAVRO_COMMAND_PAIR(CMD_ACCELERATION),
    TAVRO_COMMAND_PAIR(CMD_DECELERATION),
    TAVRO_COMMAND_PAIR(CMD_START_SPEED),
    TAVRO_COMMAND_PAIR(CMD_DRIVE_SPEED),
    TAVRO_COMMAND_PAIR(CMD_OUTPUT_PULSES),
    TAVRO_COMMAND_PAIR(CMD_DECEL_POINT),
    TAVRO_COMMAND_PAIR(CMD_CIRCLE_CENTRE),
    TAVRO_COMMAND_PAIR(CMD_LOGICAL_POSITION),
    TAVRO_COMMAND_PAIR(CMD_REAL_POSITION),
    TAVRO_COMMAND_PAIR(CMD_COMP_PLUS),
    TAVRO_COMMAND_PAIR(CMD_COMP_MINUS),
    TAVRO_COMMAND_PAIR(CMD_ACCEL_OFFSET),
    TAVRO_COMMAND_PAIR(CMD_NOP),
    TAVRO_COMMAND_PAIR(CMD_READ_LOGICAL_POSITION),
    TAVRO_COMMAND_PAIR(CMD_READ_REAL_POSITION),
    TAVRO_COMMAND_PAIR(CMD_READ_SPEED),
    TAVRO_COMMAND_PAIR(CMD_READ_ACCELERATION),
    TAVRO_COMMAND_PAIR(CMD_FIXED_PLUS),
    TAVRO_COMMAND_PAIR(CMD_FIXED_MINUS),
    TAVRO_COMMAND_PAIR(CMD_CONTINUOUS_PLUS),
    TAVRO_COMMAND_PAIR(CMD_CONTINUOUS_MINUS),
    TAVRO_COMMAND_PAIR(CMD_HOLD),
    TAVRO_COMMAND_PAIR(CMD_RELEASE),
    TAVRO_COMMAND_PAIR(CMD_LINE),
    TAVRO_COMMAND_PAIR(CMD_DECEL_ENABLE),
    TAVRO_COMMAND_PAIR(CMD_DECEL_DISABLE),
    TAVRO_COMMAND_PAIR(CMD_RESET),
    // The stop and arc words travel in the requests under the protocol's names.
    {"STOP_DECELERATING", STOP_DECELERATING, chip::CMD_DECELERATING_STOP},
    {"STOP_SUDDEN", STOP_SUDDEN, chip::CMD_SUDDEN_STOP},
    {"ARC_CW", ARC_CW, chip::CMD_ARC_CW},
    {"ARC_CCW", ARC_CCW, chip::CMD_ARC_CCW},
};
#undef TAVRO_COMMAND_PAIR

TEST(ModelCommands, TheDriversCodesAreTheChipsCodes) {
    for (const auto& c : kCommands) EXPECT_EQ(c.driver, c.model) << c.name;
}

}  // namespace
}  // namespace tavro::core::test
