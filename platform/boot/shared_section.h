#pragma once
// Data shared by every process that runs on one controller: a library's
// shared data section (the XP library's present map), backed by a file in
// the state directory and mapped shared.
#include <cstddef>

extern "C" {

// The section `name` of `size` bytes, zero-filled when it is first created;
// every call with the same name in this process returns the same address.
// NULL when it cannot be mapped, or when an existing section is smaller.
void* tavro_shared_section(const char* name, std::size_t size);

}  // extern "C"
