#pragma once
// The rig of a controller with serial ports and serial I/O modules behind
// them: COM1 carries the backplane's serial line (serial modules in slots 2
// and 4 to 7), COM2 a remote network at 115200 baud, COM3 a line with nothing
// on it. Plain text, for the tests' fixture and for programs without one.

namespace sdktest {

inline constexpr char kSerialRig[] = R"(
platform = "brano-xpe"
[slot.1]
module = "tavrof"
[slot.2]
module = "serial"
[slot.2.serial]
kind = "digital"
inputs = 16
outputs = 16
[slot.3]
module = "dio"
[slot.4]
module = "serial"
[slot.4.serial]
kind = "analog_in"
channels = 3
values = [5.123, -2.5, 12.0]
[slot.5]
module = "serial"
[slot.5.serial]
kind = "analog_out"
channels = 4
[slot.6]
module = "serial"
[slot.6.serial]
kind = "counter"
channels = 2
[slot.7]
module = "serial"
[slot.7.serial]
kind = "digital"
inputs = 16
outputs = 0
[serial]
ports = 3
backplane_port = 1
[[serial.network]]
port = 2
[[serial.network.module]]
address = 3
kind = "digital"
inputs = 16
outputs = 16
[[serial.network.module]]
address = 0x0A
kind = "analog_in"
channels = 3
values = [5.123, -2.5, 12.0]
[[serial.network.module]]
address = 5
kind = "analog_out"
channels = 4
[[serial.network.module]]
address = 6
kind = "counter"
channels = 2
[[serial.network.module]]
address = 7
kind = "digital"
inputs = 1
outputs = 0
[[serial.network.module]]
address = 8
kind = "digital"
inputs = 16
outputs = 0
[[serial.network]]
port = 3
)";

}  // namespace sdktest
