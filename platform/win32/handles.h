#pragma once
// The process's one handle table: files, devices, find searches, registry
// keys and whatever later kinds (serial ports, sync objects) add. A handle
// value is never reused within a process, so a closed handle stays invalid.
#include <memory>

#include "platform/win32/windows.h"

namespace tavro::platform {

// One open object. The table holds it by shared_ptr: a call in progress on
// another thread keeps it alive, and the object's destructor (the release of
// the underlying file or driver handle) runs when the last user lets go.
class HandleObject {
public:
    virtual ~HandleObject() = default;
    // Each returns ERROR_SUCCESS or the Win32 error the caller sees.
    virtual DWORD read(void* buffer, DWORD length, DWORD* done);
    virtual DWORD write(const void* buffer, DWORD length, DWORD* done);
    virtual DWORD device_control(DWORD code, void* in, DWORD in_length, void* out, DWORD out_length,
                                 DWORD* returned);
    // Whether CloseHandle may close it (registry keys and find searches have
    // their own close calls).
    virtual bool closable_by_close_handle() const { return true; }
};

HANDLE insert_handle(std::shared_ptr<HandleObject> object);
std::shared_ptr<HandleObject> find_handle(HANDLE handle);
template <class T>
std::shared_ptr<T> find_handle_as(HANDLE handle) {
    return std::dynamic_pointer_cast<T>(find_handle(handle));
}
// Removes the handle from the table; false when it is not there.
bool remove_handle(HANDLE handle);
// Closes every handle of the process (controller shutdown).
void close_all_handles();

}  // namespace tavro::platform
