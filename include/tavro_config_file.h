// The binary per-slot configuration file: 8 records of 60 bytes, record i for
// slot i, no header, little-endian fields. The motion utility writes it and
// the library's loader applies it; both read and write it through this layout.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

namespace tavro::config {

// One axis: the values as the utility's Axis Configuration dialog lists them.
struct AxisConfigEntry {
    std::uint8_t pulseMode;    // 0..5 (0, 1 CW/CCW; 2..5 pulse/direction)
    std::uint8_t encMode;      // 0..3: A/B 1/1, 1/2, 1/4, CW/CCW
    std::uint8_t lmtLevel;     // limit inputs: 0 low, 1 high
    std::uint8_t homeLevel;    // 0 low, 1 high
    std::uint8_t nrHomeLevel;  // 0 low, 1 high
    std::uint8_t indexLevel;   // 0 low, 1 high
    std::uint8_t slimitEnable; // 1 software limits on
    std::uint8_t slimitSrc;    // 0 logical position, 1 encoder position
    std::int32_t slimitPlus;   // pulses
    std::int32_t slimitMinus;  // pulses
    std::uint8_t inpEnable;
    std::uint8_t inpLevel;
    std::uint8_t in3Enable;
    std::uint8_t in3Level;
    std::uint8_t almEnable;
    std::uint8_t almLevel;
    std::uint16_t filterMode;  // bits 0..4: input groups with the noise filter on
    std::uint16_t delayTime;   // 0 none, 1..8 filter delay index
    std::uint16_t reserved;    // zero
};

struct SlotConfigRecord {
    std::uint8_t cardPresent;  // 1 when a card was configured in this slot
    std::uint8_t reserved[3];  // zero
    AxisConfigEntry axis[2];   // X, then Y
};

inline constexpr std::size_t kSlotRecordCount = 8;
inline constexpr std::size_t kSlotRecordSize = 60;
inline constexpr std::size_t kConfigFileSize = kSlotRecordCount * kSlotRecordSize;

using ConfigFile = std::array<SlotConfigRecord, kSlotRecordCount>;

// The natural layout of these structs is the file's byte layout on the
// little-endian controllers; the asserts keep it so.
static_assert(std::endian::native == std::endian::little);
static_assert(sizeof(AxisConfigEntry) == 28);
static_assert(offsetof(AxisConfigEntry, slimitPlus) == 8);
static_assert(offsetof(AxisConfigEntry, slimitMinus) == 12);
static_assert(offsetof(AxisConfigEntry, inpEnable) == 16);
static_assert(offsetof(AxisConfigEntry, almLevel) == 21);
static_assert(offsetof(AxisConfigEntry, filterMode) == 22);
static_assert(offsetof(AxisConfigEntry, delayTime) == 24);
static_assert(offsetof(AxisConfigEntry, reserved) == 26);
static_assert(sizeof(SlotConfigRecord) == kSlotRecordSize);
static_assert(offsetof(SlotConfigRecord, axis) == 4);
static_assert(sizeof(ConfigFile) == kConfigFileSize);

inline SlotConfigRecord decode_record(std::span<const std::uint8_t, kSlotRecordSize> bytes) {
    SlotConfigRecord record;
    std::memcpy(&record, bytes.data(), kSlotRecordSize);
    return record;
}

inline std::array<std::uint8_t, kSlotRecordSize> encode_record(const SlotConfigRecord& record) {
    std::array<std::uint8_t, kSlotRecordSize> bytes;
    std::memcpy(bytes.data(), &record, kSlotRecordSize);
    return bytes;
}

}  // namespace tavro::config
