#pragma once
// Port instructions executed by user-mode code (the controller SDK and the
// Windows CE builds of its port contract), on the controller's port bus.
//
// On Brano XP embedded user mode may execute them only while the process
// holds the port-access service "\\.\hwgate" open. On the real machine an
// ungranted instruction ends the process; here it is counted and refused (a
// read gives 0xFF, a write is dropped), so a test can assert that none
// happened. The Windows CE kinds always grant them.
#include <cstdint>

namespace tavro::platform {

std::uint8_t user_port_in(std::uint16_t port);
void user_port_out(std::uint16_t port, std::uint8_t value);
// A word is two byte cycles on the bus: the low byte at `port`, then the high
// byte at port + 1.
std::uint16_t user_port_in_word(std::uint16_t port);
void user_port_out_word(std::uint16_t port, std::uint16_t value);

bool user_port_access_granted();
// Refused port instructions since the controller booted.
std::uint64_t ungranted_port_accesses();
// Handles of "\\.\hwgate" open in the process.
unsigned port_service_handles();

}  // namespace tavro::platform
