// The serial port devices and the comm calls on their handles.
#include "platform/win32/serial_port.h"

#include <algorithm>
#include <cstring>

#include "platform/boot/controller.h"

namespace tavro::platform {
namespace {

// Each comm call at the bottom becomes a DeviceIoControl with one of these codes and ends in
// ComPort::ioctl, which works under the port's mutex. Written bytes queue in tx_; one at a time
// goes on the wire, and a clock event at the end of its frame hands it to the line and starts the
// next. Bytes from the line enter rx_ stamped with their arrival time, and read takes only those
// whose time has come. Both open and close raise generation_, which is how waits and clock events
// left over from an earlier open notice that they no longer count.
constexpr DWORD kSerialDevice = 0x1B;
constexpr DWORD kGetState = CTL_CODE(kSerialDevice, 0x801, METHOD_BUFFERED, FILE_ANY_ACCESS);
constexpr DWORD kSetState = CTL_CODE(kSerialDevice, 0x802, METHOD_BUFFERED, FILE_ANY_ACCESS);
constexpr DWORD kSetTimeouts = CTL_CODE(kSerialDevice, 7, METHOD_BUFFERED, FILE_ANY_ACCESS);
constexpr DWORD kGetTimeouts = CTL_CODE(kSerialDevice, 8, METHOD_BUFFERED, FILE_ANY_ACCESS);
constexpr DWORD kPurge = CTL_CODE(kSerialDevice, 19, METHOD_BUFFERED, FILE_ANY_ACCESS);
constexpr DWORD kPurgeFlags = PURGE_TXABORT | PURGE_RXABORT | PURGE_TXCLEAR | PURGE_RXCLEAR;
// Win32's ERROR_OPERATION_ABORTED, given by a read or write whose port was closed while it waited.
constexpr DWORD kOperationAborted = 995;

hw::Nanos ms(std::uint64_t value) { return static_cast<hw::Nanos>(value) * 1'000'000; }

// An empty value means "no deadline", so it loses to any real time; two empty values stay empty.
std::optional<hw::Nanos> earliest(std::optional<hw::Nanos> a, std::optional<hw::Nanos> b) {
    if (!a) return b;
    if (!b) return a;
    return std::min(*a, *b);
}

// A port at power-on: 9600 baud, 8 data bits, no parity, one stop bit, DTR
// and RTS on, no flow control; no time-outs.
DCB power_on_state() {
    // Zeroing first leaves every flow-control flag not set below switched off.
    DCB d{};
    d.DCBlength = sizeof(DCB);
    d.BaudRate = 9600;
    d.fBinary = 1;
    d.fDtrControl = DTR_CONTROL_ENABLE;
    d.fRtsControl = RTS_CONTROL_ENABLE;
    d.fTXContinueOnXoff = 1;
    d.XonLim = 2048;
    d.XoffLim = 512;
    d.ByteSize = 8;
    d.Parity = NOPARITY;
    d.StopBits = ONESTOPBIT;
    d.XonChar = 0x11;
    d.XoffChar = 0x13;
    return d;
}

// Stop bits depend on the byte size: 5 data bits go with 1 or 1.5 stop bits, 6 to 8 with 1 or 2.
// So 8 bits with ONE5STOPBITS fails, as does 5 with TWOSTOPBITS.
bool valid_state(const DCB& d) {
    if (d.BaudRate == 0 || d.ByteSize < 5 || d.ByteSize > 8 || d.Parity > SPACEPARITY || d.StopBits > TWOSTOPBITS)
        return false;
    if (d.ByteSize == 5 && d.StopBits == TWOSTOPBITS) return false;
    return !(d.ByteSize > 5 && d.StopBits == ONE5STOPBITS);
}

std::string port_name(unsigned number) { return "COM" + std::to_string(number); }

}  // namespace

ComPort::ComPort(hw::Machine& machine, unsigned number) : machine_(machine), number_(number), dcb_(power_on_state()) {}

// The generation doubles as the token. It is raised before use, so a token is never 0, the value
// of a refused open. A first open gives 1, its close moves the counter to 2, and the next open
// gives 3.
OpenToken ComPort::open(DWORD, DWORD, DWORD& error) {
    std::uint64_t generation = 0;
    {
        std::lock_guard lock(mutex_);
        // A serial port is never shared, whatever share mode the caller asks for.
        if (open_) {
            error = ERROR_ACCESS_DENIED;
            return 0;
        }
        open_ = true;
        generation = ++generation_;
        // Only the queues start afresh: line settings and time-outs set through an earlier handle
        // stay in force.
        rx_.clear();
        tx_.clear();
    }
    // Outside the port's lock: the line calls into the port with its own held.
    if (hw::SerialLine* line = machine_.serial().line(number_)) {
        // The weak pointer keeps the line from prolonging the port's life, and the captured
        // generation lets receive drop bytes meant for an earlier open.
        line->connect([weak = weak_from_this(), generation](hw::Nanos at, std::uint8_t byte) {
            if (auto port = weak.lock()) port->receive(at, byte, generation);
        });
    }
    return generation;
}

void ComPort::close(OpenToken token) {
    if (hw::SerialLine* line = machine_.serial().line(number_)) line->disconnect();
    std::lock_guard lock(mutex_);
    if (!open_ || token != generation_) return;
    open_ = false;
    // Waiting reads and writes see the change and return kOperationAborted, and the pending frame
    // event finds itself stale in transmit.
    ++generation_;
    rx_.clear();
    tx_.clear();
    // The stale frame event returns before it clears this flag, so without the reset here the next
    // open could never start its transmitter. frame_end_ is kept, so a quick reopen still sends no
    // earlier than the end of the abandoned frame.
    transmitting_ = false;
    changed_.notify_all();
}

// Of the whole DCB only these four fields affect timing and delivery here; the others are stored
// and handed back. Call with mutex_ held.
hw::LineRig ComPort::framing() const {
    return hw::LineRig{dcb_.BaudRate, dcb_.ByteSize, dcb_.Parity, dcb_.StopBits};
}

// May return before `wake` or with nothing changed, so callers loop and check their conditions
// again. The lock is released during the wait, so any state read before it may be out of date
// afterwards.
void ComPort::wait_until(Lock& lock, std::optional<hw::Nanos> wake) {
    if (hw::ManualClock* manual = machine_.manual_clock()) {
        const auto to = earliest(wake, manual->next_due());
        // Nothing due on the clock and no deadline: only another thread can
        // bring something, as on the platform.
        if (!to) {
            changed_.wait(lock);
            return;
        }
        // Events that run as the clock advances, such as transmit, take this mutex themselves, so
        // holding it here would deadlock.
        lock.unlock();
        // Another thread may have moved the clock past the target once the lock was dropped; the
        // maximum keeps the request from pointing backwards.
        manual->advance_to(std::max(*to, manual->now()));
        lock.lock();
        return;
    }
    if (!wake) {
        changed_.wait(lock);
        return;
    }
    const hw::Nanos left = *wake - now();
    if (left > 0) changed_.wait_for(lock, std::chrono::nanoseconds(left));
}

// Ends when the buffer is full or a time-out rule applies; a time-out is a success with a short
// count. A length of 0 returns at once.
DWORD ComPort::read(OpenToken token, void* buffer, DWORD length, DWORD* done) {
    auto* out = static_cast<std::uint8_t*>(buffer);
    DWORD got = 0;
    if (done) *done = 0;
    Lock lock(mutex_);
    if (!open_ || token != generation_) return ERROR_INVALID_HANDLE;
    // A copy, so time-outs changed during the wait apply from the next read on.
    const COMMTIMEOUTS t = timeouts_;
    const hw::Nanos start = now();
    // MAXDWORD as interval with both totals 0 means: take what has arrived and never wait.
    const bool at_once = t.ReadIntervalTimeout == MAXDWORD && t.ReadTotalTimeoutMultiplier == 0 &&
                         t.ReadTotalTimeoutConstant == 0;
    // MAXDWORD as interval and multiplier with a real constant means: return as soon as anything
    // is there, and wait at most the constant for the first byte.
    const bool first_byte = t.ReadIntervalTimeout == MAXDWORD && t.ReadTotalTimeoutMultiplier == MAXDWORD &&
                            t.ReadTotalTimeoutConstant != 0 && t.ReadTotalTimeoutConstant != MAXDWORD;
    std::optional<hw::Nanos> total;
    if (first_byte) {
        total = start + ms(t.ReadTotalTimeoutConstant);
    } else if (!at_once && (t.ReadTotalTimeoutMultiplier != 0 || t.ReadTotalTimeoutConstant != 0)) {
        // With multiplier 2, constant 50 and a length of 10 the read may last 2 * 10 + 50 = 70 ms.
        // The product is formed in 64 bits because two DWORDs can exceed 32.
        total = start + ms(std::uint64_t{t.ReadTotalTimeoutMultiplier} * length + t.ReadTotalTimeoutConstant);
    }
    const bool interval = !at_once && !first_byte && t.ReadIntervalTimeout != 0 && t.ReadIntervalTimeout != MAXDWORD;
    hw::Nanos last_at = 0;
    for (;;) {
        const hw::Nanos n = now();
        // A queued byte can carry a time still to come, the end of its frame; it stays in the
        // queue until the clock gets there.
        while (got < length && !rx_.empty() && rx_.front().first <= n) {
            last_at = rx_.front().first;
            out[got++] = rx_.front().second;
            rx_.pop_front();
        }
        if (got == length || at_once || (first_byte && got > 0)) break;
        if (total && n >= *total) break;
        std::optional<hw::Nanos> wake = total;
        // The gap timer runs only after a first byte, and from the end of that byte's frame rather
        // than from when it was copied. With an interval of 20 ms and a last byte at 100 ms, the
        // read ends at 120 ms.
        if (interval && got > 0) {
            const hw::Nanos gap_end = last_at + ms(t.ReadIntervalTimeout);
            if (n >= gap_end) break;
            wake = earliest(wake, gap_end);
        }
        if (!rx_.empty()) wake = earliest(wake, rx_.front().first);
        // Comparing generations rather than testing open_ also catches a port closed and reopened
        // during the wait. An aborted read leaves *done at 0 even if bytes were already copied.
        const std::uint64_t generation = generation_;
        wait_until(lock, wake);
        if (generation != generation_) return kOperationAborted;
    }
    if (done) *done = got;
    return ERROR_SUCCESS;
}

// Returns once all bytes are queued, not once they are sent. When the deadline passes first, the
// count is short, and the bytes already queued still go out.
DWORD ComPort::write(OpenToken token, const void* buffer, DWORD length, DWORD* done) {
    const auto* in = static_cast<const std::uint8_t*>(buffer);
    DWORD sent = 0;
    if (done) *done = 0;
    Lock lock(mutex_);
    if (!open_ || token != generation_) return ERROR_INVALID_HANDLE;
    const COMMTIMEOUTS t = timeouts_;
    std::optional<hw::Nanos> deadline;
    if (t.WriteTotalTimeoutMultiplier != 0 || t.WriteTotalTimeoutConstant != 0)
        deadline = now() + ms(std::uint64_t{t.WriteTotalTimeoutMultiplier} * length + t.WriteTotalTimeoutConstant);
    for (;;) {
        while (sent < length && tx_.size() < faults_.tx_capacity) tx_.push_back(in[sent++]);
        // Must come before the wait: with an idle transmitter no frame would end, and a full queue
        // would never gain room.
        start_transmitter(lock);
        if (sent == length || (deadline && now() >= *deadline)) break;
        const std::uint64_t generation = generation_;
        wait_until(lock, deadline);
        if (generation != generation_) return kOperationAborted;
    }
    if (done) *done = sent;
    return ERROR_SUCCESS;
}

// Call with mutex_ held. The byte moves from tx_ to on_wire_, so a purge of the queue cannot touch
// it. It does nothing while a frame is running, since transmit calls it again at the frame's end.
void ComPort::start_transmitter(Lock&) {
    if (transmitting_ || tx_.empty()) return;
    transmitting_ = true;
    on_wire_ = tx_.front();
    tx_.pop_front();
    // Frames follow one another without a pause, counted from where the
    // last one ended, not from whenever its event happened to run.
    frame_end_ = std::max(frame_end_, now()) + hw::byte_time(framing());
    const std::uint64_t generation = generation_;
    machine_.clock().schedule_at(frame_end_, [weak = weak_from_this(), generation] {
        if (auto port = weak.lock()) port->transmit(generation);
    });
}

// The frame of the byte on the wire has ended: it reaches the far side.
void ComPort::transmit(std::uint64_t generation) {
    Lock lock(mutex_);
    if (generation != generation_ || !transmitting_) return;
    // Copied now because start_transmitter below overwrites on_wire_ with the next byte.
    const std::uint8_t byte = on_wire_;
    const hw::LineRig settings = framing();
    transmitted_.push_back(static_cast<char>(byte));
    // Bounds the record: on passing 1,048,576 bytes the oldest 524,288 are dropped, leaving the
    // newest 524,289.
    if (transmitted_.size() > (1u << 20)) transmitted_.erase(0, 1u << 19);
    // Cleared first, or start_transmitter would take the wire for busy and return.
    transmitting_ = false;
    start_transmitter(lock);
    changed_.notify_all();
    // The line may answer through receive, which locks the same non-recursive mutex.
    lock.unlock();
    if (hw::SerialLine* line = machine_.serial().line(number_)) line->deliver(byte, settings);
}

void ComPort::receive(hw::Nanos at, std::uint8_t byte, std::uint64_t generation) {
    std::lock_guard lock(mutex_);
    // The limit counts bytes whose time is still to come as well as those ready to read.
    if (generation != generation_ || !open_ || rx_.size() >= kRxCapacity) return;
    rx_.emplace_back(at, byte);
    changed_.notify_all();
}

// Runs under the lock taken by ioctl. A refused setting leaves dcb_ untouched, and the caller's
// DCBlength is replaced, not checked.
DWORD ComPort::set_state(const DCB& dcb) {
    if (faults_.refuse_set_state) return ERROR_GEN_FAILURE;
    if (!valid_state(dcb)) return ERROR_INVALID_PARAMETER;
    dcb_ = dcb;
    dcb_.DCBlength = sizeof(DCB);
    return ERROR_SUCCESS;
}

// Clearing the input drops what has arrived; bytes still on their way
// arrive later as usual. Clearing the output drops what has not started;
// the byte on the wire completes.
void ComPort::purge(DWORD flags) {
    // The abort flags act just like the clear flags. A write waiting for room is not ended; it
    // goes on filling the emptied queue.
    if (flags & (PURGE_TXABORT | PURGE_TXCLEAR)) tx_.clear();
    if (flags & (PURGE_RXABORT | PURGE_RXCLEAR)) {
        const hw::Nanos n = now();
        while (!rx_.empty() && rx_.front().first <= n) rx_.pop_front();
    }
    changed_.notify_all();
}

DWORD ComPort::ioctl(OpenToken token, DWORD code, void* in, DWORD in_length, void* out, DWORD out_length,
                     DWORD* returned) {
    // Zeroed up front so that each failure path reports no output.
    if (returned) *returned = 0;
    std::lock_guard lock(mutex_);
    if (!open_ || token != generation_) return ERROR_INVALID_HANDLE;
    auto fits = [](const void* p, DWORD have, std::size_t need) { return p != nullptr && have >= need; };
    switch (code) {
    case kGetState:
        if (!fits(out, out_length, sizeof(DCB))) return ERROR_INVALID_PARAMETER;
        if (faults_.refuse_get_state) return ERROR_GEN_FAILURE;
        std::memcpy(out, &dcb_, sizeof(DCB));
        if (returned) *returned = sizeof(DCB);
        return ERROR_SUCCESS;
    case kSetState: {
        if (!fits(in, in_length, sizeof(DCB))) return ERROR_INVALID_PARAMETER;
        DCB dcb;
        // The caller's buffer is untyped and may be unaligned, hence a copy instead of a cast.
        std::memcpy(&dcb, in, sizeof(DCB));
        return set_state(dcb);
    }
    case kGetTimeouts:
        if (!fits(out, out_length, sizeof(COMMTIMEOUTS))) return ERROR_INVALID_PARAMETER;
        if (faults_.refuse_get_timeouts) return ERROR_GEN_FAILURE;
        std::memcpy(out, &timeouts_, sizeof(COMMTIMEOUTS));
        if (returned) *returned = sizeof(COMMTIMEOUTS);
        return ERROR_SUCCESS;
    case kSetTimeouts:
        if (!fits(in, in_length, sizeof(COMMTIMEOUTS))) return ERROR_INVALID_PARAMETER;
        if (faults_.refuse_set_timeouts) return ERROR_GEN_FAILURE;
        std::memcpy(&timeouts_, in, sizeof(COMMTIMEOUTS));
        return ERROR_SUCCESS;
    case kPurge: {
        if (!fits(in, in_length, sizeof(DWORD))) return ERROR_INVALID_PARAMETER;
        DWORD flags;
        std::memcpy(&flags, in, sizeof(DWORD));
        // One unknown bit refuses the whole request before anything is cleared.
        if (flags & ~kPurgeFlags) return ERROR_INVALID_PARAMETER;
        purge(flags);
        return ERROR_SUCCESS;
    }
    default: return ERROR_INVALID_FUNCTION;
    }
}

bool ComPort::is_open() const {
    std::lock_guard lock(mutex_);
    return open_;
}
DCB ComPort::state() const {
    std::lock_guard lock(mutex_);
    return dcb_;
}
COMMTIMEOUTS ComPort::timeouts() const {
    std::lock_guard lock(mutex_);
    return timeouts_;
}
std::string ComPort::transmitted() const {
    std::lock_guard lock(mutex_);
    return transmitted_;
}
void ComPort::clear_transmitted() {
    std::lock_guard lock(mutex_);
    transmitted_.clear();
}
ComPortFaults ComPort::faults() const {
    std::lock_guard lock(mutex_);
    return faults_;
}
void ComPort::set_faults(const ComPortFaults& faults) {
    std::lock_guard lock(mutex_);
    faults_ = faults;
    // With a capacity of 0 no byte could ever be queued, and a write without time-outs would wait
    // forever.
    faults_.tx_capacity = std::max<std::size_t>(faults_.tx_capacity, 1);
}

// The cast also gives nullptr when the name belongs to a device of another type.
std::shared_ptr<ComPort> com_port(unsigned number) {
    return std::dynamic_pointer_cast<ComPort>(find_device(port_name(number)));
}

namespace {

void start_ports(Controller& controller) {
    for (unsigned n = 1; n <= controller.rig().serial.ports; ++n)
        register_device(port_name(n), std::make_shared<ComPort>(controller.machine(), n));
}

void stop_ports(Controller& controller) {
    for (unsigned n = 1; n <= controller.rig().serial.ports; ++n) unregister_device(port_name(n));
}

// Initialising this constant is what registers the stage; its value is not otherwise used here.
const bool registered = register_driver_stage(
    {"serial-ports", {hw::PlatformKind::BranoXpe, hw::PlatformKind::BranoCe6, hw::PlatformKind::Selvo}, start_ports,
     stop_ports});

}  // namespace
}  // namespace tavro::platform

using namespace tavro::platform;

namespace {

// The byte count is dropped, but Win32 requires a place for it when no OVERLAPPED is given.
BOOL comm_call(HANDLE file, DWORD code, void* in, DWORD in_length, void* out, DWORD out_length) {
    DWORD returned = 0;
    return DeviceIoControl(file, code, in, in_length, out, out_length, &returned, nullptr);
}

}  // namespace

extern "C" {

BOOL GetCommState(HANDLE hFile, LPDCB lpDCB) { return comm_call(hFile, kGetState, nullptr, 0, lpDCB, sizeof(DCB)); }
BOOL SetCommState(HANDLE hFile, LPDCB lpDCB) { return comm_call(hFile, kSetState, lpDCB, sizeof(DCB), nullptr, 0); }
BOOL GetCommTimeouts(HANDLE hFile, LPCOMMTIMEOUTS lpCommTimeouts) {
    return comm_call(hFile, kGetTimeouts, nullptr, 0, lpCommTimeouts, sizeof(COMMTIMEOUTS));
}
BOOL SetCommTimeouts(HANDLE hFile, LPCOMMTIMEOUTS lpCommTimeouts) {
    return comm_call(hFile, kSetTimeouts, lpCommTimeouts, sizeof(COMMTIMEOUTS), nullptr, 0);
}
// The address of the parameter is enough, as the flags are copied out before the call returns.
BOOL PurgeComm(HANDLE hFile, DWORD dwFlags) { return comm_call(hFile, kPurge, &dwFlags, sizeof(DWORD), nullptr, 0); }

}  // extern "C"
