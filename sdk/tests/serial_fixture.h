// A controller with serial ports and serial I/O modules behind them: COM1
// carries the backplane's serial line, COM2 a remote network at 115200 baud,
// COM3 a line with nothing on it that a test can play the far side of.
#pragma once

#include <string>

#include "platform/win32/serial_port.h"
#include "sdk/tests/sdk_fixture.h"
#include "sdk/tests/serial_rig.h"

namespace sdktest {

class SerialSdk : public testing::Test {
protected:
    SerialSdk() : sdk(hw::parse_rig(kSerialRig, "serial.toml")) {}
    ~SerialSdk() override {
        for (HANDLE h : {backplane, network})
            if (h != INVALID_HANDLE_VALUE) VAM(sdk, uart_Close)(h);
    }
    void SetUp() override {
        backplane = VAM(sdk, uart_Open)("COM1");
        network = VAM(sdk, uart_Open)("COM2");
        ASSERT_NE(backplane, INVALID_HANDLE_VALUE);
        ASSERT_NE(network, INVALID_HANDLE_VALUE);
    }
    void TearDown() override { EXPECT_EQ(platform::ungranted_port_accesses(), 0u); }

    hw::ManualClock& clock() { return *sdk.machine().manual_clock(); }
    hw::VeskModule& remote(unsigned address) { return *sdk.machine().serial().network(2)->module(address); }
    hw::VeskModule& local(unsigned slot) { return *sdk.machine().serial().backplane()->module(slot); }
    DWORD error() { return VAM(sdk, vam_GetLastError)(); }

    LoadedSdk sdk;
    HANDLE backplane = INVALID_HANDLE_VALUE;
    HANDLE network = INVALID_HANDLE_VALUE;
};

}  // namespace sdktest
