// Serial ports: exclusive opens, the comm calls, and bytes on the clock.
#include <gtest/gtest.h>

#include <string>

#include "platform/boot/test_controller.h"
#include "platform/win32/serial_port.h"
#include "platform/win32/windows.h"

namespace {

using namespace tavro;
using platform::com_port;

// Three ports, so COM4 does not exist. The tests talk to the module at address 3 on port 2, and
// its input value 0x5A comes back in the reply ">005A\r".
constexpr char kRig[] = R"(
platform = "brano-xpe"
[serial]
ports = 3
backplane_port = 1
[[serial.network]]
port = 2
baud = 9600
[[serial.network.module]]
address = 3
kind = "digital"
input_value = 0x5A
)";

// 9600 baud, 8 data bits, no parity, one stop bit: ten bits a byte.
constexpr hw::Nanos kByte9600 = 10 * 1'000'000'000LL / 9600;

// Gives each test its own controller on a manual clock, and at most one open port. The destructor
// closes the port in its body, before the controller is destroyed as a member.
class SerialPort : public ::testing::Test {
protected:
    SerialPort() : controller_(hw::parse_rig(kRig, "serial.toml")) {}
    ~SerialPort() override {
        if (port_ != INVALID_HANDLE_VALUE) CloseHandle(port_);
    }

    // Time stands still until a test advances it or a blocking read waits, so durations can be
    // compared exactly.
    hw::ManualClock& clock() { return *controller_->machine().manual_clock(); }
    hw::VeskModule& module3() { return *controller_->machine().serial().network(2)->module(3); }

    // Overwrites port_ without closing it, so close an earlier handle first. Share mode 0 asks for
    // exclusive use.
    HANDLE open(const char* name = "\\\\.\\COM2") {
        port_ = CreateFileA(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        return port_;
    }
    // Sets the read time-outs; the two zeros at the end mean that writes have none. A read's total
    // limit is multiplier times length plus constant.
    void set_timeouts(DWORD interval, DWORD multiplier, DWORD constant) {
        COMMTIMEOUTS t{interval, multiplier, constant, 0, 0};
        ASSERT_TRUE(SetCommTimeouts(port_, &t));
    }
    void write(const std::string& text) {
        DWORD done = 0;
        ASSERT_TRUE(WriteFile(port_, text.data(), static_cast<DWORD>(text.size()), &done, nullptr));
        ASSERT_EQ(done, text.size());
    }
    // Returns the bytes that really came, so a time-out shows as a shorter string. EXPECT is used
    // because ASSERT needs a function returning void.
    std::string read(DWORD length) {
        std::string out(length, '\0');
        DWORD done = 0;
        EXPECT_TRUE(ReadFile(port_, out.data(), length, &done, nullptr));
        out.resize(done);
        return out;
    }

    platform::TestController controller_;
    HANDLE port_ = INVALID_HANDLE_VALUE;
};

TEST_F(SerialPort, OpensExclusivelyAndOnlyThePortsTheRigHas) {
    ASSERT_NE(open(), INVALID_HANDLE_VALUE);
    // Offering to share does not help: the port is already held by the first open.
    EXPECT_EQ(CreateFileA("\\\\.\\COM2", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                          OPEN_EXISTING, 0, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_EQ(CreateFileA("\\\\.\\COM4", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    ASSERT_TRUE(CloseHandle(port_));
    // Cleared so that the destructor never gets a handle that is already closed.
    port_ = INVALID_HANDLE_VALUE;
    EXPECT_NE(open(), INVALID_HANDLE_VALUE) << "a closed port opens again";
}

TEST_F(SerialPort, CommStateRefusesWhatNoUartDoes) {
    ASSERT_NE(open(), INVALID_HANDLE_VALUE);
    DCB dcb{};
    ASSERT_TRUE(GetCommState(port_, &dcb));
    EXPECT_EQ(dcb.BaudRate, 9600u);
    struct Case {
        DWORD baud;
        BYTE size, parity, stop;
        bool ok;
    };
    // Besides plain range limits, this covers the UART's pairing rule: 1.5 stop bits go with 5
    // data bits only, and 2 stop bits with 6 or more. Parity 5 and stop value 3 lie just past the
    // last defined constants.
    constexpr Case kCases[] = {
        {115200, 8, NOPARITY, ONESTOPBIT, true}, {0, 8, NOPARITY, ONESTOPBIT, false},
        {9600, 4, NOPARITY, ONESTOPBIT, false},  {9600, 9, NOPARITY, ONESTOPBIT, false},
        {9600, 7, SPACEPARITY, TWOSTOPBITS, true}, {9600, 7, 5, ONESTOPBIT, false},
        {9600, 8, NOPARITY, 3, false},           {9600, 5, NOPARITY, TWOSTOPBITS, false},
        {9600, 5, NOPARITY, ONE5STOPBITS, true}, {9600, 6, NOPARITY, ONE5STOPBITS, false},
    };
    for (const Case& c : kCases) {
        DCB d = dcb;
        d.BaudRate = c.baud;
        d.ByteSize = c.size;
        d.Parity = c.parity;
        d.StopBits = c.stop;
        EXPECT_EQ(SetCommState(port_, &d), c.ok ? TRUE : FALSE) << c.baud << " " << int(c.size) << int(c.stop);
        DCB now{};
        // Runs between the refused call and the error check, so a successful GetCommState must
        // leave the last error alone.
        ASSERT_TRUE(GetCommState(port_, &now));
        if (c.ok) {
            EXPECT_EQ(now.ByteSize, c.size);
        } else {
            EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
        }
    }
    // Changes a copy and sets it back, which keeps the other fault settings as they were.
    auto faults = com_port(2)->faults();
    faults.refuse_set_timeouts = true;
    com_port(2)->set_faults(faults);
    COMMTIMEOUTS t{};
    EXPECT_FALSE(SetCommTimeouts(port_, &t));
}

TEST_F(SerialPort, BytesTakeTheirFrameTimeAndTheModuleAnswers) {
    ASSERT_NE(open(), INVALID_HANDLE_VALUE);
    set_timeouts(0, 0, 500);
    const hw::Nanos start = clock().now();
    write("@03\r");
    EXPECT_EQ(module3().received(), "") << "nothing arrives before its frame ends";
    // One nanosecond short of four frames: three bytes are in and the carriage return is not.
    clock().advance(4 * kByte9600 - 1);
    EXPECT_EQ(module3().received(), "@03");
    clock().advance(1);
    EXPECT_EQ(module3().received(), "@03\r");
    // The reply ">005A\r" follows after the module's response time, a byte a frame.
    EXPECT_EQ(read(6), ">005A\r");
    // Four frames out, 1 ms of response time and six frames back. With 1,041,666 ns a frame that
    // is 11,416,660 ns. Nothing is added for the write, which returns before its bytes are sent.
    EXPECT_EQ(clock().now() - start, 4 * kByte9600 + hw::microseconds(1000) + 6 * kByte9600);
    EXPECT_EQ(com_port(2)->transmitted(), "@03\r");
}

TEST_F(SerialPort, ReadsEndAsTheirTimeOutsSay) {
    ASSERT_NE(open(), INVALID_HANDLE_VALUE);
    // Total time-out: 10 ms a byte plus 100 ms, nothing arrives.
    set_timeouts(0, 10, 100);
    hw::Nanos start = clock().now();
    EXPECT_EQ(read(3), "");
    EXPECT_EQ(clock().now() - start, hw::milliseconds(130));
    // Return at once with what is there.
    set_timeouts(MAXDWORD, 0, 0);
    start = clock().now();
    EXPECT_EQ(read(3), "");
    EXPECT_EQ(clock().now(), start);
    // Wait for the first byte, then return with it.
    set_timeouts(MAXDWORD, MAXDWORD, 300);
    write("@03\r");
    start = clock().now();
    EXPECT_EQ(read(10), ">");
    EXPECT_EQ(clock().now() - start, 5 * kByte9600 + hw::microseconds(1000));
    // An interval time-out ends a read at a gap between bytes.
    set_timeouts(0, 0, 0);
    EXPECT_EQ(read(5), "005A\r") << "no time-outs: the read waits for every byte";
    hw::VeskFaults faults;
    faults.gap = hw::milliseconds(20);
    module3().set_faults(faults);
    // The interval of 5 ms counts from a received byte, so the 20 ms gap ends the read after ">".
    // The next read waits through the rest of the gap for its first byte, within the 1000 ms
    // total, and stops at the following gap.
    set_timeouts(5, 0, 1000);
    write("@03\r");
    EXPECT_EQ(read(6), ">");
    EXPECT_EQ(read(6), "0");
}

TEST_F(SerialPort, PurgeDropsWhatHasArrivedAndWhatHasNotBeenSent) {
    ASSERT_NE(open(), INVALID_HANDLE_VALUE);
    set_timeouts(MAXDWORD, 0, 0);
    write("@03\r");
    // Request, response time and reply take about 11.4 ms, so the whole reply is waiting when the
    // purge comes.
    clock().advance(hw::milliseconds(20));
    ASSERT_TRUE(PurgeComm(port_, PURGE_RXCLEAR));
    EXPECT_EQ(read(10), "");
    write("@03\r@03\r");
    // After one frame the first '@' has gone out and the '0' is on the wire. The purge drops the
    // six bytes behind it.
    clock().advance(kByte9600);
    ASSERT_TRUE(PurgeComm(port_, PURGE_TXCLEAR));
    clock().advance(hw::milliseconds(20));
    EXPECT_EQ(com_port(2)->transmitted(), "@03\r@0") << "the byte on the wire completes";
    EXPECT_FALSE(PurgeComm(port_, 0x10));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST_F(SerialPort, OtherLineSettingsLoseTheBytes) {
    ASSERT_NE(open(), INVALID_HANDLE_VALUE);
    DCB dcb{};
    ASSERT_TRUE(GetCommState(port_, &dcb));
    // The module still listens at 9600. At 19200 four bytes need about 2.1 ms, so the 10 ms below
    // rule out that they are merely late.
    dcb.BaudRate = 19200;
    ASSERT_TRUE(SetCommState(port_, &dcb));
    write("@03\r");
    clock().advance(hw::milliseconds(10));
    EXPECT_EQ(module3().received(), "");
}

TEST_F(SerialPort, AFullTransmitterEndsAWriteShortAtItsTimeOut) {
    ASSERT_NE(open(), INVALID_HANDLE_VALUE);
    auto faults = com_port(2)->faults();
    faults.tx_capacity = 2;
    com_port(2)->set_faults(faults);
    COMMTIMEOUTS t{0, 0, 0, 0, 1};  // 1 ms: room for about one more byte at 9600 baud
    ASSERT_TRUE(SetCommTimeouts(port_, &t));
    DWORD done = 0;
    // A write that times out still returns TRUE, so the shortfall shows only in the count. That is
    // why the fixture's write() can't be used here.
    ASSERT_TRUE(WriteFile(port_, "@03\r", 4, &done, nullptr));
    EXPECT_EQ(done, 3u);
}

}  // namespace
