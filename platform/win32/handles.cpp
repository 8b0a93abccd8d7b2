// The handle table and the calls every handle kind shares.
#include "platform/win32/handles.h"

#include <mutex>
#include <unordered_map>

namespace tavro::platform {
namespace {

// Values start well above small integers a caller might pass by mistake and
// step by 4 as the platform's do; they never repeat within a process.
constexpr ULONG_PTR kFirstHandle = 0x1000;
constexpr ULONG_PTR kHandleStep = 4;

// The mutex guards the counter and the map, not the objects: their methods run after it is
// released, so a slow read does not hold up other handles.
struct Table {
    std::mutex mutex;
    ULONG_PTR next = kFirstHandle;
    std::unordered_map<ULONG_PTR, std::shared_ptr<HandleObject>> objects;
};

// Built on first use, so code that runs during static initialization can already open handles.
Table& table() {
    static Table* t = new Table;  // outlives every static destructor that may still close handles
    return *t;
}

}  // namespace

// Defaults for kinds that do not override them: ReadFile on a find search, for example, ends here
// and fails with ERROR_INVALID_HANDLE.
DWORD HandleObject::read(void*, DWORD, DWORD*) { return ERROR_INVALID_HANDLE; }
DWORD HandleObject::write(const void*, DWORD, DWORD*) { return ERROR_INVALID_HANDLE; }
DWORD HandleObject::device_control(DWORD, void*, DWORD, void*, DWORD, DWORD*) { return ERROR_INVALID_FUNCTION; }

// The table keeps a share of the object until the handle is removed. The first values given out
// are 0x1000, 0x1004 and 0x1008.
HANDLE insert_handle(std::shared_ptr<HandleObject> object) {
    auto& t = table();
    std::lock_guard lock(t.mutex);
    const ULONG_PTR value = t.next;
    t.next += kHandleStep;
    t.objects.emplace(value, std::move(object));
    return reinterpret_cast<HANDLE>(value);
}

// Returns a share taken under the lock, so the object outlives a close on another thread. An
// unknown handle gives null without touching the last error; the calls above this layer set it.
std::shared_ptr<HandleObject> find_handle(HANDLE handle) {
    auto& t = table();
    std::lock_guard lock(t.mutex);
    const auto it = t.objects.find(reinterpret_cast<ULONG_PTR>(handle));
    return it == t.objects.end() ? nullptr : it->second;
}

bool remove_handle(HANDLE handle) {
    // Must be declared before the lock, as locals are destroyed in reverse order. A destructor
    // that closes another handle would otherwise wait for the mutex its own thread holds.
    std::shared_ptr<HandleObject> released;  // destroyed after the lock is let go
    auto& t = table();
    std::lock_guard lock(t.mutex);
    const auto it = t.objects.find(reinterpret_cast<ULONG_PTR>(handle));
    if (it == t.objects.end()) return false;
    // Moved out first, because erase alone could run the destructor under the mutex.
    released = std::move(it->second);
    t.objects.erase(it);
    return true;
}

void close_all_handles() {
    std::unordered_map<ULONG_PTR, std::shared_ptr<HandleObject>> released;
    {
        auto& t = table();
        std::lock_guard lock(t.mutex);
        // Empties the table in one step; the objects are let go at the end of the function,
        // outside the lock. The counter is not reset, so old values stay invalid.
        released.swap(t.objects);
    }
}

}  // namespace tavro::platform

using namespace tavro::platform;

extern "C" BOOL CloseHandle(HANDLE hObject) {
    const auto object = find_handle(hObject);
    // remove_handle comes last and decides a race: of two threads closing the same handle, one
    // gets TRUE. The local share keeps the object alive until this call returns.
    if (object == nullptr || !object->closable_by_close_handle() || !remove_handle(hObject)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

namespace {

// ReadFile and WriteFile: the count is written also when the call fails.
template <class Buffer, class Transfer>
BOOL transfer(HANDLE handle, Buffer buffer, DWORD length, LPDWORD done_out, LPOVERLAPPED overlapped,
              Transfer call) {
    if (done_out != nullptr) *done_out = 0;
    const auto object = find_handle(handle);
    if (object == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Overlapped requests are refused, so each transfer completes within the call. A null buffer
    // is accepted for a length of 0.
    if (overlapped != nullptr || (buffer == nullptr && length != 0)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // A local count gives the object a valid pointer even when the caller passed none.
    DWORD done = 0;
    const DWORD error = call(*object, buffer, length, &done);
    // Stored before the error is looked at, so a transfer that fails halfway still reports the
    // bytes it moved.
    if (done_out != nullptr) *done_out = done;
    if (error != ERROR_SUCCESS) {
        SetLastError(error);
        return FALSE;
    }
    return TRUE;
}

}  // namespace

extern "C" BOOL ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead, LPDWORD lpNumberOfBytesRead,
                         LPOVERLAPPED lpOverlapped) {
    return transfer(hFile, lpBuffer, nNumberOfBytesToRead, lpNumberOfBytesRead, lpOverlapped,
                    [](HandleObject& o, void* b, DWORD n, DWORD* d) { return o.read(b, n, d); });
}

extern "C" BOOL WriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD nNumberOfBytesToWrite,
                          LPDWORD lpNumberOfBytesWritten, LPOVERLAPPED lpOverlapped) {
    return transfer(hFile, lpBuffer, nNumberOfBytesToWrite, lpNumberOfBytesWritten, lpOverlapped,
                    [](HandleObject& o, const void* b, DWORD n, DWORD* d) { return o.write(b, n, d); });
}

extern "C" BOOL DeviceIoControl(HANDLE hDevice, DWORD dwIoControlCode, LPVOID lpInBuffer, DWORD nInBufferSize,
                                LPVOID lpOutBuffer, DWORD nOutBufferSize, LPDWORD lpBytesReturned,
                                LPOVERLAPPED lpOverlapped) {
    const auto object = find_handle(hDevice);
    if (object == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (lpOverlapped != nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Unlike in transfer, the count pointer goes through as given, so an override of
    // device_control has to expect null.
    const DWORD error = object->device_control(dwIoControlCode, lpInBuffer, nInBufferSize, lpOutBuffer,
                                               nOutBufferSize, lpBytesReturned);
    if (error != ERROR_SUCCESS) {
        SetLastError(error);
        return FALSE;
    }
    return TRUE;
}
