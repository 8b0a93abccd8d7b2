#pragma once
// How the SDK's failing functions leave their reason for the calling thread.
#include "platform/win32/windows.h"

namespace vam {

// Stores `code` as the calling thread's error code and returns FALSE, so a
// failing path reads `return fail(VAM_ERR_...);`.
BOOL fail(DWORD code);

}  // namespace vam
