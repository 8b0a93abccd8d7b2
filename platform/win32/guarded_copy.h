#pragma once
// Copies to and from a caller's memory that may be null, unmapped or
// read-only, without faulting the process: the controller's structured-
// exception guard around a copy, in the form this host offers. A fault
// inside a guarded copy ends the copy; a fault anywhere else goes on to the
// handler that was in place before (or the default action).
#include <cstddef>

extern "C" {

// 1 when all `size` bytes were copied, 0 when the destination (or, for the
// read, the source) could not be accessed. Bytes are copied in ascending
// order, so those before the fault keep what was copied.
int tavro_guarded_write(void* destination, const void* source, std::size_t size);
int tavro_guarded_read(void* destination, const void* source, std::size_t size);

}  // extern "C"
