#pragma once
// What a Windows CE stream-interface driver calls beyond the user-mode
// services: its device key from the device manager's context value, the key's
// window information, zero-filled local memory; and the shapes of the stream
// entry points the device manager resolves by the key's prefix.
#include "platform/win32/windows.h"

extern "C" {

// The context value ("the active key") and the instance context travel as
// pointer-sized integers.
typedef ULONG_PTR STREAM_CONTEXT;

typedef STREAM_CONTEXT (*PFN_STREAM_INIT)(STREAM_CONTEXT ActiveKey);
typedef BOOL (*PFN_STREAM_DEINIT)(STREAM_CONTEXT DeviceContext);
typedef STREAM_CONTEXT (*PFN_STREAM_OPEN)(STREAM_CONTEXT DeviceContext, DWORD AccessCode, DWORD ShareMode);
typedef BOOL (*PFN_STREAM_CLOSE)(STREAM_CONTEXT OpenContext);
typedef DWORD (*PFN_STREAM_READ)(STREAM_CONTEXT OpenContext, LPVOID Buffer, DWORD Count);
typedef DWORD (*PFN_STREAM_WRITE)(STREAM_CONTEXT OpenContext, LPCVOID Buffer, DWORD Count);
typedef DWORD (*PFN_STREAM_SEEK)(STREAM_CONTEXT OpenContext, LONG Amount, DWORD Type);
typedef BOOL (*PFN_STREAM_IOCONTROL)(STREAM_CONTEXT OpenContext, DWORD Code, PBYTE In, DWORD InLength,
                                     PBYTE Out, DWORD OutLength, PDWORD ActualOut);
typedef void (*PFN_STREAM_POWER)(STREAM_CONTEXT DeviceContext);

// The device key of an instance, opened from the context value its Init got.
// NULL when the active key or the device key it names cannot be opened.
HKEY OpenDeviceKey(LPCWSTR ActiveKey);

inline constexpr DWORD MAX_DEVICE_WINDOWS = 6;

typedef struct _DEVICEWINDOW {
    DWORD dwBase;
    DWORD dwLen;
} DEVICEWINDOW, *PDEVICEWINDOW;

// 116 bytes; the caller sets cbSize to that before the query.
typedef struct _DDKWINDOWINFO {
    DWORD cbSize;
    DWORD dwBusNumber;
    DWORD dwInterfaceType;
    DWORD dwNumIoWindows;
    DEVICEWINDOW ioWindows[MAX_DEVICE_WINDOWS];
    DWORD dwNumMemWindows;
    DEVICEWINDOW memWindows[MAX_DEVICE_WINDOWS];
} DDKWINDOWINFO, *PDDKWINDOWINFO;
static_assert(sizeof(DDKWINDOWINFO) == 116);

// Reads the key's I/O and memory windows (IoBase/IoLen, MemBase/MemLen: one
// window as two DWORDs, several as lists of hexadecimal numbers) and its bus
// values. ERROR_SUCCESS, ERROR_INVALID_PARAMETER for a bad record, or
// ERROR_INVALID_DATA for a base without a matching length.
DWORD DDKReg_GetWindowInfo(HKEY Key, PDDKWINDOWINFO WindowInfo);

inline constexpr UINT LMEM_FIXED = 0x0000;
inline constexpr UINT LMEM_ZEROINIT = 0x0040;
inline constexpr UINT LPTR = LMEM_FIXED | LMEM_ZEROINIT;

typedef void* HLOCAL;
HLOCAL LocalAlloc(UINT Flags, SIZE_T Bytes);
HLOCAL LocalFree(HLOCAL Memory);

}  // extern "C"
