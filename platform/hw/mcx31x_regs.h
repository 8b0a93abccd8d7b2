#pragma once
// Register numbers, command codes and status bits of the MCX31x.
#include <cstdint>

namespace tavro::hw::mcx31x {

// Both enums count from 0, so WR1 and RR1 are the same number and only the direction of the access
// tells them apart. Being unscoped, they convert to the plain unsigned that write_register and
// read_register take, and the compiler will not notice a mix-up.
enum Register : unsigned { WR0 = 0, WR1, WR2, WR3, WR4, WR5, WR6, WR7 };
enum ReadRegister : unsigned { RR0 = 0, RR1, RR2, RR3, RR4, RR5, RR6, RR7 };

constexpr std::uint32_t kResetRange = 16000;

// Command codes (WR0's low byte), named as the driver names them. The values
// are written here from the chip's command table, not taken from the driver,
// so that the model checks the driver's codes rather than echoing them.
enum Command : std::uint8_t {
    CMD_RANGE = 0x00,
    CMD_JERK = 0x01,
    CMD_ACCELERATION = 0x02,
    CMD_DECELERATION = 0x03,
    CMD_START_SPEED = 0x04,
    CMD_DRIVE_SPEED = 0x05,
    CMD_OUTPUT_PULSES = 0x06,
    CMD_DECEL_POINT = 0x07,
    CMD_CIRCLE_CENTRE = 0x08,
    CMD_LOGICAL_POSITION = 0x09,
    CMD_REAL_POSITION = 0x0A,
    CMD_COMP_PLUS = 0x0B,
    CMD_COMP_MINUS = 0x0C,
    CMD_ACCEL_OFFSET = 0x0D,
    CMD_NOP = 0x0F,
    CMD_READ_LOGICAL_POSITION = 0x10,
    CMD_READ_REAL_POSITION = 0x11,
    CMD_READ_SPEED = 0x12,
    CMD_READ_ACCELERATION = 0x13,
    CMD_FIXED_PLUS = 0x20,
    CMD_FIXED_MINUS = 0x21,
    CMD_CONTINUOUS_PLUS = 0x22,
    CMD_CONTINUOUS_MINUS = 0x23,
    CMD_HOLD = 0x24,
    CMD_RELEASE = 0x25,
    CMD_DECELERATING_STOP = 0x26,
    CMD_SUDDEN_STOP = 0x27,
    CMD_LINE = 0x30,
    CMD_ARC_CW = 0x32,
    CMD_ARC_CCW = 0x33,
    CMD_DECEL_ENABLE = 0x3B,
    CMD_DECEL_DISABLE = 0x3C,
};
// The whole WR0 word that resets the chip.
constexpr std::uint16_t CMD_RESET = 0x8000;

// RR0
constexpr std::uint16_t kRr0Driving[2] = {0x0001, 0x0002};
// Indexed by axis like the driving bits, and four places above them: 0x0001 << 4 is 0x0010.
constexpr std::uint16_t kRr0Error[2] = {0x0010, 0x0020};
constexpr std::uint16_t kRr0NextSegment = 0x0200;

// RR1: drive phase (bits 2-7) and the latched cause of the last end (bits 8-15)
constexpr std::uint16_t kRr1Accel = 0x0004, kRr1Constant = 0x0008, kRr1Decel = 0x0010, kRr1SRising = 0x0020,
                        kRr1SSteady = 0x0040, kRr1SFalling = 0x0080;
// The same cause has a different bit in each register: plus limit is 0x1000 here, 0x04 in RR2 and
// 0x0100 among the raw inputs. A mask must therefore stay with its own register.
constexpr std::uint16_t kRr1In0 = 0x0100, kRr1In1 = 0x0200, kRr1In2 = 0x0400, kRr1LimitPlus = 0x1000,
                        kRr1LimitMinus = 0x2000, kRr1Alarm = 0x4000, kRr1Emergency = 0x8000;

// RR2: live error inputs
constexpr std::uint16_t kRr2SoftPlus = 0x01, kRr2SoftMinus = 0x02, kRr2LimitPlus = 0x04, kRr2LimitMinus = 0x08,
                        kRr2Alarm = 0x10, kRr2Emergency = 0x20;

// RR3: interrupt status; bit n - 8 latches the event that WR1 bit n enables
constexpr unsigned kInterruptEnableShift = 8;
// For example, the drive end event at 0x0080 is enabled by WR1 bit 15, since 0x0080 << 8 is
// 0x8000. The lowest event here needs WR1 bit 9, clear of the input settings in bits 0 to 5.
constexpr std::uint16_t kIrqAtLeastCompMinus = 0x0002, kIrqBelowCompMinus = 0x0004, kIrqBelowCompPlus = 0x0008,
                        kIrqAtLeastCompPlus = 0x0010, kIrqConstantEnd = 0x0020, kIrqConstantStart = 0x0040,
                        kIrqDriveEnd = 0x0080;

// RR4 / RR5: raw input levels, 1 = high (an actuated switch pulls its input low)
constexpr std::uint16_t kInIn0 = 0x0001, kInIn1 = 0x0002, kInIn2 = 0x0004, kInEmergency = 0x0008,
                        kInExpPlus = 0x0010, kInExpMinus = 0x0020, kInInPosition = 0x0040, kInAlarm = 0x0080,
                        kInLimitPlus = 0x0100, kInLimitMinus = 0x0200, kInIn3 = 0x0800;

// WR1
constexpr std::uint16_t kWr1In0Level = 0x0001, kWr1In0Stop = 0x0002, kWr1In1Level = 0x0004, kWr1In1Stop = 0x0008,
                        kWr1In2Level = 0x0010, kWr1In2Stop = 0x0020;
// WR2
constexpr std::uint16_t kWr2SoftPlus = 0x0001, kWr2SoftMinus = 0x0002, kWr2LimitDecelerate = 0x0004,
                        kWr2LimitPlusLevel = 0x0008, kWr2LimitMinusLevel = 0x0010, kWr2CompareEncoder = 0x0020,
                        kWr2EncoderUpDown = 0x0200, kWr2EncoderHalf = 0x0400, kWr2EncoderQuarter = 0x0800,
                        kWr2AlarmLevel = 0x1000, kWr2AlarmEnable = 0x2000, kWr2InpLevel = 0x4000,
                        kWr2InpEnable = 0x8000;
// WR3
constexpr std::uint16_t kWr3ManualDecel = 0x0001, kWr3SeparateDecel = 0x0002, kWr3SCurve = 0x0004,
                        kWr3AvoidTriangle = 0x0020, kWr3Ring = 0x0040;
// WR5
constexpr std::uint16_t kWr5VectorSpeed = 0x0100;

}  // namespace tavro::hw::mcx31x
