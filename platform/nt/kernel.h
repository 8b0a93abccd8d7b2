/*
 * Gives drivers and the host one binary contract, so both sides see the same structure layouts and
 * C linkage. A driver's entry receives a DRIVER_OBJECT, fills its MajorFunction slots and
 * DriverUnload, then creates devices and the symbolic links that name them. Each request reaches a
 * dispatch routine as an IRP, whose current stack location holds the parameters and whose IoStatus
 * takes the result before IoCompleteRequest hands it back. Registry queries are driven by a
 * caller-built table, and a fast mutex must be initialised before its first acquire.
 */
#pragma once
// The NT kernel services a kernel-mode driver of this system calls: the I/O
// manager's objects and routines, registry queries and writes, fast mutexes,
// debug print and the HAL's byte port access. Declared from their documented
// shapes and values; the base types come from the user-mode declarations.
#include <cstddef>

#include "platform/win32/windows.h"

extern "C" {

typedef LONG NTSTATUS;
typedef char CCHAR;
typedef ULONG DEVICE_TYPE;

inline constexpr NTSTATUS STATUS_SUCCESS = 0;
// The failure codes have the top bit set and do not fit a signed LONG as written, hence the
// unsigned literal and the cast.
inline constexpr NTSTATUS STATUS_UNSUCCESSFUL = static_cast<NTSTATUS>(0xC0000001u);
inline constexpr NTSTATUS STATUS_NOT_IMPLEMENTED = static_cast<NTSTATUS>(0xC0000002u);
inline constexpr NTSTATUS STATUS_INVALID_PARAMETER = static_cast<NTSTATUS>(0xC000000Du);
inline constexpr NTSTATUS STATUS_NO_SUCH_DEVICE = static_cast<NTSTATUS>(0xC000000Eu);
inline constexpr NTSTATUS STATUS_INVALID_DEVICE_REQUEST = static_cast<NTSTATUS>(0xC0000010u);
inline constexpr NTSTATUS STATUS_ACCESS_DENIED = static_cast<NTSTATUS>(0xC0000022u);
inline constexpr NTSTATUS STATUS_BUFFER_TOO_SMALL = static_cast<NTSTATUS>(0xC0000023u);
inline constexpr NTSTATUS STATUS_OBJECT_TYPE_MISMATCH = static_cast<NTSTATUS>(0xC0000024u);
inline constexpr NTSTATUS STATUS_OBJECT_NAME_INVALID = static_cast<NTSTATUS>(0xC0000033u);
inline constexpr NTSTATUS STATUS_OBJECT_NAME_NOT_FOUND = static_cast<NTSTATUS>(0xC0000034u);
inline constexpr NTSTATUS STATUS_OBJECT_NAME_COLLISION = static_cast<NTSTATUS>(0xC0000035u);
inline constexpr NTSTATUS STATUS_INSUFFICIENT_RESOURCES = static_cast<NTSTATUS>(0xC000009Au);
inline constexpr NTSTATUS STATUS_DEVICE_NOT_READY = static_cast<NTSTATUS>(0xC00000A3u);

// Tests the sign, not equality with zero, so positive informational codes also count as success.
// 0xC0000034 reads as -1073741772 and fails.
inline constexpr bool NT_SUCCESS(NTSTATUS status) { return status >= 0; }

// A counted string: Buffer need not end in a null, so readers go by Length. Both counts are in
// bytes: the 13 characters of "\Device\echo0" give Length 26, and 28 with the terminator.
typedef struct _UNICODE_STRING {
    USHORT Length;         // bytes, without the terminator
    USHORT MaximumLength;  // bytes of Buffer
    PWSTR Buffer;
} UNICODE_STRING, *PUNICODE_STRING;

struct _DEVICE_OBJECT;
struct _DRIVER_OBJECT;
struct _IRP;

// The returned status should match the one left in IoStatus. Once the request is completed, the
// driver no longer owns the IRP and must not touch it.
typedef NTSTATUS (*PDRIVER_DISPATCH)(struct _DEVICE_OBJECT* DeviceObject, struct _IRP* Irp);
typedef void (*PDRIVER_UNLOAD)(struct _DRIVER_OBJECT* DriverObject);

inline constexpr UCHAR IRP_MJ_CREATE = 0x00;
inline constexpr UCHAR IRP_MJ_CLOSE = 0x02;
inline constexpr UCHAR IRP_MJ_DEVICE_CONTROL = 0x0E;
inline constexpr UCHAR IRP_MJ_MAXIMUM_FUNCTION = 0x1B;

typedef struct _DRIVER_OBJECT {
    struct _DEVICE_OBJECT* DeviceObject;  // the driver's devices, newest first
    UNICODE_STRING DriverName;
    PDRIVER_UNLOAD DriverUnload;
    // Indexed directly by the IRP_MJ_ code. The maximum is itself a valid index, so there are 0x1B
    // + 1 = 28 slots.
    PDRIVER_DISPATCH MajorFunction[IRP_MJ_MAXIMUM_FUNCTION + 1];
} DRIVER_OBJECT, *PDRIVER_OBJECT;

inline constexpr ULONG DO_BUFFERED_IO = 0x00000004;
inline constexpr ULONG DO_EXCLUSIVE = 0x00000008;
inline constexpr ULONG DO_DEVICE_INITIALIZING = 0x00000080;

typedef struct _DEVICE_OBJECT {
    PDRIVER_OBJECT DriverObject;
    struct _DEVICE_OBJECT* NextDevice;
    ULONG Flags;
    ULONG Characteristics;
    DEVICE_TYPE DeviceType;
    // The driver's own state for this device, of the size asked for in IoCreateDevice; dispatch
    // routines cast it to their own type.
    PVOID DeviceExtension;
} DEVICE_OBJECT, *PDEVICE_OBJECT;

typedef struct _IO_STATUS_BLOCK {
    NTSTATUS Status;
    // For a device control request, the number of output bytes produced; zero when there are none.
    ULONG_PTR Information;
} IO_STATUS_BLOCK, *PIO_STATUS_BLOCK;

typedef struct _IO_STACK_LOCATION {
    UCHAR MajorFunction;
    UCHAR MinorFunction;
    // MajorFunction decides which member is valid: Create for IRP_MJ_CREATE, DeviceIoControl for
    // IRP_MJ_DEVICE_CONTROL. Reading the other one reinterprets the same bytes.
    union {
        struct {
            ULONG DesiredAccess;
            ULONG ShareAccess;
        } Create;
        struct {
            ULONG OutputBufferLength;
            ULONG InputBufferLength;
            ULONG IoControlCode;
            PVOID Type3InputBuffer;
        } DeviceIoControl;
    } Parameters;
    PDEVICE_OBJECT DeviceObject;
} IO_STACK_LOCATION, *PIO_STACK_LOCATION;

typedef struct _IRP {
    IO_STATUS_BLOCK IoStatus;
    union {
        // With buffered I/O, input and output share this one buffer, so a driver must read
        // whatever input it still needs before it writes output over it.
        PVOID SystemBuffer;
    } AssociatedIrp;
    PIO_STACK_LOCATION CurrentStackLocation;
} IRP, *PIRP;

inline PIO_STACK_LOCATION IoGetCurrentIrpStackLocation(PIRP Irp) { return Irp->CurrentStackLocation; }

inline constexpr CCHAR IO_NO_INCREMENT = 0;

NTSTATUS IoCreateDevice(PDRIVER_OBJECT DriverObject, ULONG DeviceExtensionSize,
                        PUNICODE_STRING DeviceName, DEVICE_TYPE DeviceType, ULONG DeviceCharacteristics,
                        BOOLEAN Exclusive, PDEVICE_OBJECT* DeviceObject);
void IoDeleteDevice(PDEVICE_OBJECT DeviceObject);
NTSTATUS IoCreateSymbolicLink(PUNICODE_STRING SymbolicLinkName, PUNICODE_STRING DeviceName);
NTSTATUS IoDeleteSymbolicLink(PUNICODE_STRING SymbolicLinkName);
void IofCompleteRequest(PIRP Irp, CCHAR PriorityBoost);
inline void IoCompleteRequest(PIRP Irp, CCHAR PriorityBoost) { IofCompleteRequest(Irp, PriorityBoost); }

void RtlInitUnicodeString(PUNICODE_STRING DestinationString, PCWSTR SourceString);

// Registry: paths relative to one of these roots.
inline constexpr ULONG RTL_REGISTRY_ABSOLUTE = 0;
inline constexpr ULONG RTL_REGISTRY_SERVICES = 1;
inline constexpr ULONG RTL_REGISTRY_CONTROL = 2;

inline constexpr ULONG RTL_QUERY_REGISTRY_SUBKEY = 0x00000001;
inline constexpr ULONG RTL_QUERY_REGISTRY_TOPKEY = 0x00000002;
inline constexpr ULONG RTL_QUERY_REGISTRY_REQUIRED = 0x00000004;
inline constexpr ULONG RTL_QUERY_REGISTRY_NOVALUE = 0x00000008;
inline constexpr ULONG RTL_QUERY_REGISTRY_NOEXPAND = 0x00000010;
inline constexpr ULONG RTL_QUERY_REGISTRY_DIRECT = 0x00000020;
inline constexpr ULONG RTL_QUERY_REGISTRY_TYPECHECK = 0x00000100;
// With TYPECHECK, the top byte of DefaultType holds the expected type and the low 24 bits the
// default's type. A required REG_DWORD (4) with a REG_DWORD default is 0x04000004.
inline constexpr ULONG RTL_QUERY_REGISTRY_TYPECHECK_SHIFT = 24;

// ValueLength is in bytes. A failure status returned from here ends the whole query with that
// status.
typedef NTSTATUS (*PRTL_QUERY_REGISTRY_ROUTINE)(PWSTR ValueName, ULONG ValueType, PVOID ValueData,
                                                ULONG ValueLength, PVOID Context, PVOID EntryContext);

// Entries are processed in order up to one whose QueryRoutine and Name are both null; without that
// terminator the walk runs past the array.
typedef struct _RTL_QUERY_REGISTRY_TABLE {
    PRTL_QUERY_REGISTRY_ROUTINE QueryRoutine;
    ULONG Flags;
    PWSTR Name;
    // Passed through to the routine, or, with the DIRECT flag, the destination that the value is
    // written to.
    PVOID EntryContext;
    ULONG DefaultType;
    PVOID DefaultData;
    ULONG DefaultLength;
} RTL_QUERY_REGISTRY_TABLE, *PRTL_QUERY_REGISTRY_TABLE;

NTSTATUS RtlQueryRegistryValues(ULONG RelativeTo, PCWSTR Path, PRTL_QUERY_REGISTRY_TABLE QueryTable,
                                PVOID Context, PVOID Environment);
NTSTATUS RtlWriteRegistryValue(ULONG RelativeTo, PCWSTR Path, PCWSTR ValueName, ULONG ValueType,
                               PVOID ValueData, ULONG ValueLength);

// A fast mutex lives inside the structure that it guards (a device extension),
// so it carries its own storage.
typedef struct _FAST_MUTEX {
    // Must be large and aligned enough for the host mutex constructed in it; static assertions
    // beside the implementation check both.
    alignas(16) unsigned char Opaque[64];
} FAST_MUTEX, *PFAST_MUTEX;

void ExInitializeFastMutex(PFAST_MUTEX FastMutex);
void ExAcquireFastMutex(PFAST_MUTEX FastMutex);
void ExReleaseFastMutex(PFAST_MUTEX FastMutex);

ULONG DbgPrint(PCSTR Format, ...) __attribute__((format(printf, 1, 2)));

UCHAR READ_PORT_UCHAR(PUCHAR Port);
void WRITE_PORT_UCHAR(PUCHAR Port, UCHAR Value);

// The driver's own entry, exported by every kernel driver library.
typedef NTSTATUS (*PDRIVER_INITIALIZE)(PDRIVER_OBJECT DriverObject, PUNICODE_STRING RegistryPath);

}  // extern "C"
