#pragma once
// The bytes of a battery-backed memory. Until `keep_in` names a file they
// live in the process; from then on the file holds them, mapped shared, so
// that they survive a restart of the controller and every process booted on
// the same state directory sees the same bytes.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace tavro::hw {

class BatteryMemory {
public:
    // `fill`: what a memory never written holds (an erased EEPROM reads 0xFF).
    BatteryMemory(std::size_t size, std::uint8_t fill);
    ~BatteryMemory();
    BatteryMemory(const BatteryMemory&) = delete;
    BatteryMemory& operator=(const BatteryMemory&) = delete;

    // Moves the contents into `file`: one already there (of this size) keeps
    // its bytes, a new one starts filled. False when the file cannot be used;
    // the memory then stays in the process.
    bool keep_in(const std::filesystem::path& file);

    std::size_t size() const { return size_; }
    std::uint8_t get(std::size_t address) const { return bytes_[address % size_]; }
    void set(std::size_t address, std::uint8_t value) { bytes_[address % size_] = value; }

private:
    void unmap();

    std::size_t size_;
    std::uint8_t fill_;
    std::vector<std::uint8_t> local_;
    std::uint8_t* bytes_;
    void* mapping_ = nullptr;
};

}  // namespace tavro::hw
