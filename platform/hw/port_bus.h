#pragma once
// The 16-bit port space of the backplane. Devices are mapped on windows; a
// window with stride s decodes port base + s * offset as the device's offset
// (the Windows CE drivers spread a card's registers that way). Ports that no
// window decodes read 0xFF and ignore writes.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/hw/port_device.h"
#include "platform/hw/ring_log.h"

namespace tavro::hw {

enum class Direction : std::uint8_t { In, Out };

struct Access {
    std::uint16_t offset;  // device offset, not the port number
    Direction dir;
    std::uint8_t value;
    bool operator==(const Access&) const = default;
};

// The newest accesses to one window, in order; tests read it to check port
// order. A ring taken whole when the window is mapped: a program that polls
// for hours neither allocates nor grows, and the ring holds more than any
// one test's traffic. What fell off the front is counted.
class AccessLog {
public:
    static constexpr std::size_t kCapacity = std::size_t{1} << 16;

    explicit AccessLog(std::size_t capacity = kCapacity) : ring_(capacity) {}
    void record(const Access& a);
    std::vector<Access> entries() const;  // oldest first
    std::uint64_t dropped() const;        // accesses overwritten since the last clear
    void clear();

private:
    mutable std::mutex mutex_;
    RingLog<Access> ring_;
};

class PortBus {
public:
    // Maps `device` on `length` device offsets starting at port `base`, each
    // offset `stride` ports apart. Returns the window's access log.
    AccessLog& map(std::uint16_t base, std::uint16_t length, unsigned stride, PortDevice& device);
    void unmap_all();

    std::uint8_t in(std::uint16_t port);
    void out(std::uint16_t port, std::uint8_t value);

private:
    struct Window {
        std::uint32_t base;
        std::uint32_t length;
        unsigned stride;
        PortDevice* device;
        std::unique_ptr<AccessLog> log;
    };
    Window* decode(std::uint16_t port, std::uint16_t& offset);

    // One access at a time, as on the real bus: devices need no locks of their own.
    std::recursive_mutex mutex_;
    std::vector<Window> windows_;
};

}  // namespace tavro::hw
