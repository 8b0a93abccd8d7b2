#pragma once
// The controller's Super I/O chip at ports 0x2E (index) and 0x2F (data), as
// far as the SDK uses it: the configuration mode (entered with the key
// 0x87 0x01 0x55 0x55 at the index port, left by writing 0x02 to register
// 0x02), the chip id (registers 0x20, 0x21), the logical device select
// (register 0x07), logical device 9's activate bit (0x30) and base address
// (0x60, 0x61), logical device 7's rotary switch port (0x62, 0x63) and its watchdog (0x71 control, 0x72
// configuration: bit 7 set counts seconds, clear minutes; 0x73 the time, 0
// stopped). A write of 0x73 starts the countdown again; a read of the port
// at logical device 9's base refreshes it. Outside configuration mode both
// ports read 0xFF and only the key is seen. Other registers hold what was
// written.
#include <array>
#include <cstdint>
#include <map>
#include <mutex>

#include "platform/hw/clock.h"
#include "platform/hw/port_bus.h"
#include "platform/hw/rig.h"
#include "platform/hw/watchdog_timer.h"

namespace tavro::hw {

inline constexpr std::uint16_t kSuperIoPort = 0x2E;
inline constexpr std::uint16_t kSuperIoPorts = 2;
// Logical device 9's base address, where a read refreshes the watchdog.
inline constexpr std::uint16_t kSuperIoRefreshPort = 0x0A00;

class SuperIo final : public PortDevice {
public:
    SuperIo(Clock& clock, const BoardRig& board);

    std::uint8_t read(std::uint16_t offset) override;
    void write(std::uint16_t offset, std::uint8_t value) override;
    void reset();

    // The port at logical device 9's base: a read refreshes the watchdog.
    PortDevice& refresh_port() { return refresh_; }
    // 0 when the rig's fault leaves the base address at 0.
    std::uint16_t refresh_port_address() const;

    bool in_configuration_mode() const;
    unsigned configuration_entries() const;
    std::uint8_t register_value(std::uint8_t device, std::uint8_t index) const;
    const WatchdogTimer& watchdog() const { return watchdog_; }

private:
    class RefreshPort final : public PortDevice {
    public:
        explicit RefreshPort(SuperIo& chip) : chip_(chip) {}
        std::uint8_t read(std::uint16_t) override;
        void write(std::uint16_t, std::uint8_t) override {}

    private:
        SuperIo& chip_;
    };

    void key_write(std::uint8_t value);
    void data_write(std::uint8_t value);
    std::uint8_t data_read() const;

    mutable std::mutex mutex_;
    const BoardRig board_;
    bool config_ = false;
    unsigned key_matched_ = 0;
    unsigned entries_ = 0;
    std::uint8_t index_ = 0;
    std::uint8_t device_ = 0;
    std::map<std::pair<std::uint8_t, std::uint8_t>, std::uint8_t> registers_;
    WatchdogTimer watchdog_;
    RefreshPort refresh_{*this};
};

}  // namespace tavro::hw
