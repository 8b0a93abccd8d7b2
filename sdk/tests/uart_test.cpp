// The serial layer: opening from connection strings, the port table,
// commands with checksum and terminator, replies read on the clock.
#include <string>
#include <thread>

#include "sdk/tests/serial_fixture.h"

namespace {

using namespace sdktest;
using platform::com_port;

// A connection string and what the port was set to; `ok` false: the open fails.
struct OpenCase {
    const char* connection;
    bool ok;
    DWORD baud;
    BYTE size, parity, stop;
};

class UartTest : public SerialSdk {
protected:
    // Opens COM3 directly and gives it odd parity, two stop bits and every
    // flag the SDK clears, so that what it leaves alone shows.
    void prepare_com3() {
        HANDLE h = CreateFileA("\\\\.\\COM3", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        DCB d{};
        ASSERT_TRUE(GetCommState(h, &d));
        d.ByteSize = 7;
        d.Parity = ODDPARITY;
        d.StopBits = TWOSTOPBITS;
        d.fParity = d.fOutxCtsFlow = d.fOutxDsrFlow = d.fDsrSensitivity = d.fTXContinueOnXoff = d.fOutX = d.fInX = 1;
        d.fDtrControl = DTR_CONTROL_HANDSHAKE;
        ASSERT_TRUE(SetCommState(h, &d));
        COMMTIMEOUTS t{7, 3, 1000, 5, 1000};
        ASSERT_TRUE(SetCommTimeouts(h, &t));
        CloseHandle(h);
    }
    // What the far side of COM3 sends.
    void far_side_sends(const std::string& bytes, hw::Nanos gap = 0) {
        sdk.machine().serial().line(3)->send(bytes, 0, gap);
    }
    std::string read_reply(HANDLE h, BOOL (*read)(HANDLE, char*), BOOL& result) {
        std::string buffer(VAM_UART_REPLY_SIZE, 'x');
        result = read(h, buffer.data());
        return buffer.c_str();
    }
};

TEST_F(UartTest, ConnectionStringsSetTheLineAndClearFlowControl) {
    constexpr OpenCase kCases[] = {
        {"COM3", true, 115200, 8, NOPARITY, ONESTOPBIT},
        {"COM3,9600", true, 9600, 8, NOPARITY, ONESTOPBIT},
        {"COM3,9600,O,7,2", true, 9600, 7, ODDPARITY, TWOSTOPBITS},
        {"COM3,9600,N,5,1.5", true, 9600, 5, NOPARITY, ONE5STOPBITS},
        {"COM3,9600,X,7,3", true, 9600, 7, ODDPARITY, TWOSTOPBITS},  // parity and stop bits as the port had them
        {"COM3,9600,E,8,1,ignored,too", true, 9600, 8, EVENPARITY, ONESTOPBIT},
        {"COM3,,,19200", true, 19200, 8, NOPARITY, ONESTOPBIT},         // empty pieces do not count
        {"COM3,9600,N,8,1.5", false, 0, 0, 0, 0},                       // no UART has 8 data bits with 1.5
        {"COM3,,E", false, 0, 0, 0, 0},                                 // E is the baud field: 0 baud
        {"COM3,12345678901234567890", false, 0, 0, 0, 0},               // a field of 20 characters
        {"COM1234567890123", false, 0, 0, 0, 0},                        // a port name of 16
        {"COM3,9600,N,8,1,0000000000000000000,0000000000000000000,00000000", false, 0, 0, 0, 0},  // 64 characters
        {"COM9", false, 0, 0, 0, 0},
    };
    for (const OpenCase& c : kCases) {
        prepare_com3();
        for (auto* open : {VAM(sdk, uart_Open), VAM(sdk, uart_OpenEx)}) {
            VAM(sdk, vam_SetLastError)(0);
            HANDLE h = open(c.connection);
            ASSERT_EQ(h != INVALID_HANDLE_VALUE, c.ok) << c.connection;
            EXPECT_FALSE(com_port(3)->is_open() && !c.ok) << c.connection << ": a failed open leaves the port closed";
            if (!c.ok) {
                EXPECT_EQ(error(), VAM_ERR_UART_OPEN) << c.connection;
                continue;
            }
            const DCB d = com_port(3)->state();
            EXPECT_EQ(d.BaudRate, c.baud) << c.connection;
            EXPECT_EQ(d.ByteSize, c.size) << c.connection;
            EXPECT_EQ(d.Parity, c.parity) << c.connection;
            EXPECT_EQ(d.StopBits, c.stop) << c.connection;
            EXPECT_EQ(d.fParity | d.fOutxCtsFlow | d.fOutxDsrFlow | d.fDsrSensitivity | d.fTXContinueOnXoff | d.fOutX |
                          d.fInX,
                      0u);
            EXPECT_EQ(d.fDtrControl, DTR_CONTROL_HANDSHAKE) << "other flags stay";
            const COMMTIMEOUTS t = com_port(3)->timeouts();
            EXPECT_EQ(t.ReadTotalTimeoutConstant, 200u);
            EXPECT_EQ(t.WriteTotalTimeoutConstant, 200u);
            EXPECT_EQ(t.ReadIntervalTimeout, 7u) << "the interval and multipliers stay";
            EXPECT_EQ(t.ReadTotalTimeoutMultiplier, 3u);
            EXPECT_TRUE(VAM(sdk, uart_Close)(h));
        }
    }
    HANDLE def = VAM(sdk, uart_Open)(nullptr);
    EXPECT_EQ(def, INVALID_HANDLE_VALUE) << "COM1 is already open";
    EXPECT_EQ(error(), VAM_ERR_UART_OPEN);
    VAM(sdk, uart_Close)(backplane);
    backplane = VAM(sdk, uart_Open)(nullptr);
    ASSERT_NE(backplane, INVALID_HANDLE_VALUE);
    EXPECT_EQ(com_port(1)->state().BaudRate, 115200u);
}

TEST_F(UartTest, RefusedLineSettingsOrTimeOutsFailTheOpenAndCloseThePort) {
    for (int fault = 0; fault < 4; ++fault) {
        platform::ComPortFaults f;
        f.refuse_get_state = fault == 0;
        f.refuse_set_state = fault == 1;
        f.refuse_get_timeouts = fault == 2;
        f.refuse_set_timeouts = fault == 3;
        com_port(3)->set_faults(f);
        EXPECT_EQ(VAM(sdk, uart_Open)("COM3"), INVALID_HANDLE_VALUE) << fault;
        EXPECT_EQ(error(), VAM_ERR_UART_OPEN);
        EXPECT_FALSE(com_port(3)->is_open()) << fault;
    }
}

TEST(UartTable, AFullTableClosesThePortAndFails) {
    LoadedSdk sdk(hw::parse_rig("platform = \"brano-xpe\"\n[serial]\nports = 258\n", "many.toml"));
    std::vector<HANDLE> open;
    for (unsigned n = 1; n <= 256; ++n) {
        open.push_back(VAM(sdk, uart_Open)(("COM" + std::to_string(n)).c_str()));
        ASSERT_NE(open.back(), INVALID_HANDLE_VALUE) << n;
    }
    EXPECT_EQ(VAM(sdk, uart_Open)("COM257"), INVALID_HANDLE_VALUE);
    EXPECT_EQ(VAM(sdk, vam_GetLastError)(), VAM_ERR_UART_OPEN);
    EXPECT_FALSE(platform::com_port(257)->is_open());
    EXPECT_TRUE(VAM(sdk, uart_Close)(open.back()));
    open.pop_back();
    HANDLE again = VAM(sdk, uart_Open)("COM257");
    EXPECT_NE(again, INVALID_HANDLE_VALUE) << "a freed entry takes the next port";
    EXPECT_TRUE(VAM(sdk, uart_SetTerminator)(again, "\n"));
    for (HANDLE h : open) VAM(sdk, uart_Close)(h);
    VAM(sdk, uart_Close)(again);
}

TEST_F(UartTest, SendAppendsChecksumAndTerminatorWithinTheCommandLimit) {
    HANDLE h = VAM(sdk, uart_Open)("COM3");
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    auto& port = *com_port(3);
    auto sent = [&](const char* command) {
        port.clear_transmitted();
        const BOOL ok = VAM(sdk, uart_Send)(h, command);
        clock().advance(hw::milliseconds(300));
        return ok ? port.transmitted() : std::string("refused");
    };
    EXPECT_EQ(sent("#00"), "#00\r");
    ASSERT_TRUE(VAM(sdk, uart_EnableCheckSum)(h, 1));
    EXPECT_EQ(sent("#00"), "#0083\r");
    ASSERT_TRUE(VAM(sdk, uart_SetTerminator)(h, "\n\r"));
    EXPECT_EQ(sent("#00"), "#0083\n\r");
    ASSERT_TRUE(VAM(sdk, uart_EnableCheckSum)(h, 0));
    EXPECT_EQ(sent(std::string(2045, 'a').c_str()), std::string(2045, 'a') + "\n\r");
    EXPECT_EQ(sent(std::string(2046, 'a').c_str()), "refused") << "2048 characters with the terminator";
    EXPECT_FALSE(VAM(sdk, uart_SetTerminator)(h, std::string(256, 'x').c_str()));
    EXPECT_TRUE(VAM(sdk, uart_SetTerminator)(h, std::string(255, 'x').c_str()));
    EXPECT_FALSE(VAM(sdk, uart_Send)(reinterpret_cast<HANDLE>(0x4242), "#00"));
    EXPECT_FALSE(VAM(sdk, uart_Close)(reinterpret_cast<HANDLE>(0x4242)));
    EXPECT_TRUE(VAM(sdk, uart_Close)(h));
    EXPECT_FALSE(VAM(sdk, uart_SetTerminator)(h, "\r")) << "a closed port is unregistered";
    EXPECT_FALSE(VAM(sdk, uart_EnableCheckSum)(h, 1));
}

TEST_F(UartTest, AShortWriteIsNotSent) {
    HANDLE h = VAM(sdk, uart_Open)("COM3");
    platform::ComPortFaults f;
    f.tx_capacity = 2;
    com_port(3)->set_faults(f);
    ASSERT_TRUE(VAM(sdk, uart_SetTimeOut)(h, 1, 3));
    // 1 ms lets about 12 bytes through at 115200 baud.
    const std::string command(40, 'a');
    EXPECT_FALSE(VAM(sdk, uart_Send)(h, command.c_str()));
    EXPECT_FALSE(VAM(sdk, uart_Write)(h, command.c_str()));
    ASSERT_TRUE(VAM(sdk, uart_SetTimeOut)(h, 0, 3));
    EXPECT_TRUE(VAM(sdk, uart_Send)(h, command.c_str())) << "without a write time-out the write waits for room";
    VAM(sdk, uart_Close)(h);
}

TEST_F(UartTest, ReadsEndAtTheTerminatorsFirstCharacterOrTheirTimeOut) {
    HANDLE h = VAM(sdk, uart_Open)("COM3");
    ASSERT_TRUE(VAM(sdk, uart_SetTerminator)(h, "\n\r"));
    BOOL ok = FALSE;
    far_side_sends("ab\ncd\r");
    EXPECT_EQ(read_reply(h, VAM(sdk, uart_Read), ok), "ab\n");
    EXPECT_TRUE(ok);
    EXPECT_EQ(read_reply(h, VAM(sdk, uart_Read), ok), "");
    EXPECT_FALSE(ok);
    EXPECT_EQ(error(), VAM_ERR_UART_TIMEOUT) << "cd and the carriage return end nothing";

    ASSERT_TRUE(VAM(sdk, uart_SetTerminator)(h, "\r"));
    far_side_sends(std::string(3000, 'z'));
    const std::string long_reply = read_reply(h, VAM(sdk, uart_Read), ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(long_reply, std::string(2047, 'z'));

    // Gaps between bytes below the read time-out keep the reply going; a
    // longer one ends it. (Reopening drops the rest of the long reply.)
    VAM(sdk, uart_Close)(h);
    h = VAM(sdk, uart_Open)("COM3");
    far_side_sends("slow\r", hw::milliseconds(150));
    EXPECT_EQ(read_reply(h, VAM(sdk, uart_Read), ok), "slow\r");
    far_side_sends("slower\r", hw::milliseconds(250));
    EXPECT_EQ(read_reply(h, VAM(sdk, uart_Read), ok), "");
    EXPECT_FALSE(ok);
    EXPECT_EQ(error(), VAM_ERR_UART_TIMEOUT);
    VAM(sdk, uart_Close)(h);
}

TEST_F(UartTest, ReadTimeOutIsOneValueForAllPortsAndBoundsTheSilence) {
    // Silence on COM3: the time a read takes, by the SDK's read time-out.
    HANDLE h = VAM(sdk, uart_Open)("COM3");
    auto silent_read = [&] {
        const hw::Nanos start = clock().now();
        BOOL ok = TRUE;
        EXPECT_EQ(read_reply(h, VAM(sdk, uart_Read), ok), "");
        EXPECT_FALSE(ok);
        EXPECT_EQ(error(), VAM_ERR_UART_TIMEOUT);
        return (clock().now() - start) / hw::milliseconds(1);
    };
    EXPECT_EQ(silent_read(), 200);
    ASSERT_TRUE(VAM(sdk, uart_SetTimeOut)(network, 500, 1));
    EXPECT_EQ(com_port(3)->timeouts().ReadTotalTimeoutConstant, 200u) << "type 1 leaves the port's own";
    EXPECT_EQ(silent_read(), 600) << "500 ms of silence, in read attempts of 200 ms";
    // 0: one read attempt, no more (the time-out never ends a read otherwise).
    ASSERT_TRUE(VAM(sdk, uart_SetTimeOut)(h, 0, 1));
    EXPECT_EQ(silent_read(), 200);

    struct TypeCase {
        int type;
        DWORD read_constant, write_constant;
    };
    constexpr TypeCase kTypes[] = {{0, 300, 300}, {2, 40, 300}, {3, 40, 50}, {7, 40, 50}};
    const DWORD values[] = {300, 40, 50, 60};
    for (std::size_t i = 0; i < std::size(kTypes); ++i) {
        ASSERT_TRUE(VAM(sdk, uart_SetTimeOut)(h, values[i], kTypes[i].type));
        EXPECT_EQ(com_port(3)->timeouts().ReadTotalTimeoutConstant, kTypes[i].read_constant) << kTypes[i].type;
        EXPECT_EQ(com_port(3)->timeouts().WriteTotalTimeoutConstant, kTypes[i].write_constant) << kTypes[i].type;
    }
    EXPECT_EQ(silent_read(), 320) << "type 0 set the SDK's time-out too: 300 ms in attempts of 40";
    // Any open sets it back to 200 for every port.
    HANDLE other = VAM(sdk, uart_Open)("COM3");
    EXPECT_EQ(other, INVALID_HANDLE_VALUE);
    VAM(sdk, uart_Close)(h);
    h = VAM(sdk, uart_Open)("COM3");
    EXPECT_EQ(silent_read(), 200);
    VAM(sdk, uart_Close)(h);
}

TEST_F(UartTest, ChecksummedRepliesAreCheckedAndHandedOverWithTheirTerminator) {
    remote(3).set_checksum(true);
    remote(3).set_inputs(0x1234);
    ASSERT_TRUE(VAM(sdk, uart_EnableCheckSum)(network, 1));
    BOOL ok = FALSE;
    std::string reply(VAM_UART_REPLY_SIZE, 'x');
    ok = VAM(sdk, uart_SendCmd)(network, "@03", reply.data());
    EXPECT_TRUE(ok);
    EXPECT_STREQ(reply.c_str(), ">00001234\r");
    EXPECT_EQ(remote(3).received(), "@03" + hw::vesk_checksum("@03") + "\r");

    ASSERT_TRUE(VAM(sdk, uart_Send)(network, "@03"));
    const std::string raw = read_reply(network, VAM(sdk, uart_Read), ok);
    EXPECT_EQ(raw, ">00001234" + hw::vesk_checksum(">00001234") + "\r");

    hw::VeskFaults bad;
    bad.bad_checksum = true;
    remote(3).set_faults(bad);
    ok = VAM(sdk, uart_SendCmd)(network, "@03", reply.data());
    EXPECT_FALSE(ok) << "a failed read is a failed receive";
    EXPECT_STREQ(reply.c_str(), "");
    EXPECT_EQ(error(), VAM_ERR_UART_CHECKSUM);

    // Without the checksum the module's reply is not checked; a successful read resets the code.
    remote(3).set_faults({});
    remote(3).set_checksum(false);
    ASSERT_TRUE(VAM(sdk, uart_EnableCheckSum)(network, 0));
    VAM(sdk, vam_SetLastError)(VAM_ERR_UART_CHECKSUM);
    EXPECT_TRUE(VAM(sdk, uart_SendCmd)(network, "@03", reply.data()));
    EXPECT_EQ(error(), 0u);

    // A reply cut at the buffer's end has no checksum: refused with the checksum on.
    HANDLE h = VAM(sdk, uart_Open)("COM3");
    ASSERT_TRUE(VAM(sdk, uart_EnableCheckSum)(h, 1));
    far_side_sends(std::string(2100, 'q'));
    EXPECT_EQ(read_reply(h, VAM(sdk, uart_Recv), ok), "");
    EXPECT_FALSE(ok);
    EXPECT_EQ(error(), VAM_ERR_UART_CHECKSUM);
    VAM(sdk, uart_Close)(h);
}

TEST_F(UartTest, ANonAnsweringModuleTimesOutAfterTheReadTimeOut) {
    hw::VeskFaults silent;
    silent.silent = true;
    remote(3).set_faults(silent);
    std::string reply(VAM_UART_REPLY_SIZE, 'x');
    const hw::Nanos start = clock().now();
    EXPECT_FALSE(VAM(sdk, uart_SendCmd)(network, "@03", reply.data()));
    EXPECT_EQ(error(), VAM_ERR_UART_TIMEOUT);
    EXPECT_STREQ(reply.c_str(), "");
    const hw::Nanos took = clock().now() - start;
    EXPECT_GE(took, hw::milliseconds(200));
    EXPECT_LE(took, hw::milliseconds(400));
}

TEST_F(UartTest, ModuleExistsAsksTheAddressOnThePortsLine) {
    const auto routing_before = sdk.machine().board().backplane().state().routing;
    EXPECT_TRUE(VAM(sdk, vam_ModuleExists)(network, 3));
    EXPECT_EQ(remote(3).received(), "$03M\r");
    EXPECT_TRUE(VAM(sdk, vam_ModuleExists)(network, 10));
    EXPECT_EQ(remote(3).received(), "$03M\r$0AM\r") << "address 10 is sent as 0A (every module hears the line)";
    EXPECT_FALSE(VAM(sdk, vam_ModuleExists)(network, 0x20));
    EXPECT_FALSE(VAM(sdk, vam_ModuleExists)(network, 0x103)) << "no address beyond two digits";
    EXPECT_EQ(remote(3).received(), "$03M\r$0AM\r$20M\r");
    EXPECT_EQ(sdk.machine().board().backplane().state().routing, routing_before) << "the line is not rerouted";
}

}  // namespace

namespace {

using namespace sdktest;

// Two threads on two ports at once: the port table is shared, each
// thread's error code is its own. (Both threads advance the one manual
// clock, so one may run past the other's time-out: a remote read may then
// fail either way, but a read that succeeds leaves code 0 and the other
// thread's time-outs never show as this thread's success.)
TEST_F(SerialSdk, ThreadsExchangeOnTwoPortsAtOnce) {
    remote(3).set_outputs(0x1234);
    hw::VeskFaults silent;
    silent.silent = true;
    local(2).set_faults(silent);
    std::thread reader([&] {
        for (int i = 0; i < 50; ++i) {
            DWORD v = 0;
            const BOOL ok = VAM(sdk, vam_ReadDO)(network, 0x1003, 16, &v);
            const DWORD code = VAM(sdk, vam_GetLastError)();
            if (ok) {
                EXPECT_EQ(code, 0u);
                EXPECT_EQ(v, 0x1234u);
            } else {
                EXPECT_TRUE(code == VAM_ERR_UART_RESPONSE || code == VAM_ERR_UART_TIMEOUT) << code;
            }
        }
    });
    for (int i = 0; i < 20; ++i) {
        DWORD v = 0;
        EXPECT_FALSE(VAM(sdk, vam_ReadDO)(backplane, 2, 16, &v));
        EXPECT_EQ(error(), VAM_ERR_UART_TIMEOUT);
    }
    reader.join();
    DWORD v = 0;
    EXPECT_TRUE(VAM(sdk, vam_ReadDO)(network, 0x1003, 16, &v)) << "alone again, every read succeeds";
}

}  // namespace
