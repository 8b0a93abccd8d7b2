#pragma once
// The controller's serial ports "COM1" to "COMn" (the rig says how many), as
// devices of the namespace: opened exclusively with CreateFileA("\\.\COMn"),
// set up with the comm-state, time-out and purge calls, read and written
// with ReadFile and WriteFile on the controller's clock. Each port's wires
// lead to what the rig hangs on it (hw::SerialLines).
//
// Time: a written byte leaves the port one frame time after the previous one
// (the frame follows the port's baud rate and format) and reaches the far
// side when its frame ends; bytes from the far side are readable from the
// end of their frame on. A read returns when the time-outs say so; on the
// manual clock a waiting read or write advances the clock itself, as Sleep
// does, so a single-threaded test sees exactly the time a real wait takes.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/hw/machine.h"
#include "platform/win32/devices.h"
#include "platform/win32/windows.h"

namespace tavro::platform {

// Faults a test injects into one port.
struct ComPortFaults {
    bool refuse_get_state = false;
    bool refuse_set_state = false;
    bool refuse_get_timeouts = false;
    bool refuse_set_timeouts = false;
    // Bytes the transmitter holds. A write that does not fit waits for room
    // until its write time-out, then ends short.
    std::size_t tx_capacity = 4096;
};

class ComPort final : public DeviceNode, public std::enable_shared_from_this<ComPort> {
public:
    static constexpr std::size_t kRxCapacity = 4096;  // bytes beyond it are lost

    ComPort(hw::Machine& machine, unsigned number);

    OpenToken open(DWORD access, DWORD share, DWORD& error) override;
    DWORD ioctl(OpenToken token, DWORD code, void* in, DWORD in_length, void* out, DWORD out_length,
                DWORD* returned) override;
    DWORD read(OpenToken token, void* buffer, DWORD length, DWORD* done) override;
    DWORD write(OpenToken token, const void* buffer, DWORD length, DWORD* done) override;
    void close(OpenToken token) override;

    unsigned number() const { return number_; }
    bool is_open() const;
    DCB state() const;
    COMMTIMEOUTS timeouts() const;
    // Every byte that left the port since the last clear, in order.
    std::string transmitted() const;
    void clear_transmitted();
    ComPortFaults faults() const;
    void set_faults(const ComPortFaults& faults);

private:
    using Lock = std::unique_lock<std::mutex>;
    hw::Nanos now() const { return machine_.clock().now(); }
    hw::LineRig framing() const;
    void wait_until(Lock& lock, std::optional<hw::Nanos> wake);
    void start_transmitter(Lock& lock);
    void transmit(std::uint64_t generation);
    void receive(hw::Nanos at, std::uint8_t byte, std::uint64_t generation);
    DWORD set_state(const DCB& dcb);
    void purge(DWORD flags);

    hw::Machine& machine_;
    const unsigned number_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = false;
    std::uint64_t generation_ = 0;  // one per open: stale events and bytes of an earlier open are ignored
    DCB dcb_{};
    COMMTIMEOUTS timeouts_{};
    std::deque<std::pair<hw::Nanos, std::uint8_t>> rx_;  // with the end of each byte's frame
    std::deque<std::uint8_t> tx_;
    bool transmitting_ = false;
    std::uint8_t on_wire_ = 0;
    hw::Nanos frame_end_ = 0;  // when the frame of the byte on the wire ends
    std::string transmitted_;
    ComPortFaults faults_;
};

// COMn of the running controller, or nullptr.
std::shared_ptr<ComPort> com_port(unsigned number);

}  // namespace tavro::platform
