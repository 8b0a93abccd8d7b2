#pragma once
// Test switches of thread creation.
namespace tavro::platform {

// The next `count` CreateThread calls of the process fail (ERROR_NOT_ENOUGH_MEMORY).
void fail_thread_creations(unsigned count);

}  // namespace tavro::platform
