#pragma once
// Copies to and from a caller's memory that may be null, unmapped or
// read-only, without faulting: the controller's structured-exception guard
// around a copy, in the form this host offers. The kernel carries out the
// copy within this process, so a bad address is reported, not raised.
#include <cstddef>

extern "C" {

// 1 when all `size` bytes were copied, 0 when the destination (or, for the
// read, the source) could not be accessed; bytes before the fault keep what
// was copied.
int tavro_guarded_write(void* destination, const void* source, std::size_t size);
int tavro_guarded_read(void* destination, const void* source, std::size_t size);

}  // extern "C"
