#pragma once
// A handle kind that WaitForSingleObject can wait on (mutexes; events and
// threads when they come).
#include "platform/win32/handles.h"

namespace tavro::platform {

class Waitable : public HandleObject {
public:
    // WAIT_OBJECT_0 when signalled (and taken, for a mutex), WAIT_TIMEOUT when
    // `milliseconds` passed first (INFINITE: never).
    virtual DWORD wait(DWORD milliseconds) = 0;
};

}  // namespace tavro::platform
