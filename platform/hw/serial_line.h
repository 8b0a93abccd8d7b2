#pragma once
// What hangs on the wires of one serial port: a remote network of serial I/O
// modules at their addresses, or the backplane's serial line, which reaches
// the serial module of whichever slot its routing latch selects.
//
// Bytes take the time of their frame on the wire (start bit, data bits,
// parity, stop bits at the line's baud rate). A byte framed with settings
// other than the line's is lost, as a receiver at another rate or format
// would see only framing errors.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

#include "platform/hw/clock.h"
#include "platform/hw/rig.h"
#include "platform/hw/vesk_module.h"

namespace tavro::hw {

// The time one byte takes on a line with these settings.
Nanos byte_time(const LineRig& line);

class SerialLine {
public:
    // The port's receiver: each byte sent from the far side, with the moment
    // its stop bit ends.
    using Sink = std::function<void(Nanos at, std::uint8_t byte)>;

    SerialLine(Clock& clock, const LineRig& settings) : clock_(clock), settings_(settings) {}
    virtual ~SerialLine() = default;
    SerialLine(const SerialLine&) = delete;
    SerialLine& operator=(const SerialLine&) = delete;

    const LineRig& settings() const { return settings_; }
    void connect(Sink sink);
    void disconnect();
    // A byte whose frame has just ended at the port's side (now), framed with
    // the port's settings.
    void deliver(std::uint8_t byte, const LineRig& framing);
    // Bytes the far side sends: the first after `delay`, then one after
    // another with `gap` between frames. Also for tests that play a peer.
    void send(std::string_view bytes, Nanos delay = 0, Nanos gap = 0);

protected:
    // The modules that hear a byte at the moment it arrives.
    virtual void listeners(std::vector<VeskModule*>& out) = 0;

private:
    Clock& clock_;
    const LineRig settings_;
    std::mutex mutex_;
    Sink sink_;
    Nanos far_free_at_ = 0;  // when the far side's transmitter is idle again
};

class SerialNetwork final : public SerialLine {
public:
    SerialNetwork(Clock& clock, const SerialNetworkRig& rig);
    VeskModule* module(unsigned address);

private:
    void listeners(std::vector<VeskModule*>& out) override;
    std::vector<std::unique_ptr<VeskModule>> modules_;
};

class BackplaneLine final : public SerialLine {
public:
    // The serial modules of the rig's slots, each answering as address 00.
    BackplaneLine(Clock& clock, const Rig& rig);
    VeskModule* module(unsigned slot);
    // Where the routing latch is read, at each byte: the slot whose bit is
    // 0 hears the line (the lowest such slot when several are); 0xFF routes
    // nowhere. The machine wires it to the backplane's routing register.
    void set_routing(std::function<std::uint8_t()> latch) { routing_ = std::move(latch); }

private:
    void listeners(std::vector<VeskModule*>& out) override;
    std::array<std::unique_ptr<VeskModule>, kSlotCount> modules_{};
    std::function<std::uint8_t()> routing_;
};

// The lines of a machine, by port number (COM1 is 1).
class SerialLines {
public:
    SerialLines(Clock& clock, const Rig& rig);
    SerialLine* line(unsigned port);
    BackplaneLine* backplane() { return backplane_; }
    SerialNetwork* network(unsigned port);

private:
    std::vector<std::unique_ptr<SerialLine>> lines_;  // index = port number
    BackplaneLine* backplane_ = nullptr;
};

}  // namespace tavro::hw
