// A tiny kernel driver for the I/O manager's tests: one device "echo0" with a
// link, a second device without one, and requests that show what the I/O
// manager does with buffers, statuses and completion.
#include <cstring>

#include "platform/nt/kernel.h"

namespace {

constexpr DWORD echo_code(DWORD function) { return CTL_CODE(FILE_DEVICE_UNKNOWN, function, METHOD_BUFFERED, FILE_ANY_ACCESS); }
// The input, reversed, as output of the input's length.
constexpr DWORD kReverse = echo_code(0x800);
// Completes with the NTSTATUS in the input's first four bytes, no output.
constexpr DWORD kFailWith = echo_code(0x801);
// Returns without completing the request.
constexpr DWORD kForgetCompletion = echo_code(0x802);
// Claims the byte count in the input's first four bytes as returned.
constexpr DWORD kClaimBytes = echo_code(0x803);

struct Extension {
    LONG opens;
    DWORD lastAccess;
    DWORD lastShare;
};

LONG g_unloads = 0;
PDEVICE_OBJECT g_devices[2] = {};

NTSTATUS complete(PIRP irp, NTSTATUS status, ULONG_PTR information) {
    irp->IoStatus.Status = status;
    irp->IoStatus.Information = information;
    IoCompleteRequest(irp, IO_NO_INCREMENT);
    return status;
}

NTSTATUS on_create(PDEVICE_OBJECT device, PIRP irp) {
    auto* ext = static_cast<Extension*>(device->DeviceExtension);
    const auto& create = IoGetCurrentIrpStackLocation(irp)->Parameters.Create;
    ext->lastAccess = create.DesiredAccess;
    ext->lastShare = create.ShareAccess;
    InterlockedIncrement(&ext->opens);
    return complete(irp, STATUS_SUCCESS, 0);
}

NTSTATUS on_close(PDEVICE_OBJECT device, PIRP irp) {
    InterlockedDecrement(&static_cast<Extension*>(device->DeviceExtension)->opens);
    return complete(irp, STATUS_SUCCESS, 0);
}

NTSTATUS on_control(PDEVICE_OBJECT, PIRP irp) {
    const auto& p = IoGetCurrentIrpStackLocation(irp)->Parameters.DeviceIoControl;
    auto* buffer = static_cast<unsigned char*>(irp->AssociatedIrp.SystemBuffer);
    DWORD word = 0;
    if (buffer != nullptr && p.InputBufferLength >= sizeof word) std::memcpy(&word, buffer, sizeof word);
    switch (p.IoControlCode) {
    case kReverse:
        for (ULONG i = 0; i < p.InputBufferLength / 2; ++i) {
            const unsigned char t = buffer[i];
            buffer[i] = buffer[p.InputBufferLength - 1 - i];
            buffer[p.InputBufferLength - 1 - i] = t;
        }
        return complete(irp, STATUS_SUCCESS, p.InputBufferLength);
    case kFailWith: return complete(irp, static_cast<NTSTATUS>(word), 0);
    case kForgetCompletion: return STATUS_SUCCESS;
    case kClaimBytes: return complete(irp, STATUS_SUCCESS, word);
    default: return complete(irp, STATUS_INVALID_DEVICE_REQUEST, 0);
    }
}

void on_unload(PDRIVER_OBJECT) {
    ++g_unloads;
    UNICODE_STRING link;
    RtlInitUnicodeString(&link, u"\\DosDevices\\echo0");
    IoDeleteSymbolicLink(&link);
    for (auto*& d : g_devices) {
        if (d != nullptr) IoDeleteDevice(d);
        d = nullptr;
    }
}

}  // namespace

extern "C" __attribute__((visibility("default"))) LONG echo_unload_count() { return g_unloads; }

// Opens and the last create's access and share mode of echo0.
extern "C" __attribute__((visibility("default"))) void echo_last_create(LONG* opens, DWORD* access, DWORD* share) {
    const auto* ext = static_cast<const Extension*>(g_devices[0]->DeviceExtension);
    *opens = ext->opens;
    *access = ext->lastAccess;
    *share = ext->lastShare;
}

extern "C" __attribute__((visibility("default"))) NTSTATUS DriverEntry(PDRIVER_OBJECT driver, PUNICODE_STRING) {
    driver->MajorFunction[IRP_MJ_CREATE] = on_create;
    driver->MajorFunction[IRP_MJ_CLOSE] = on_close;
    driver->MajorFunction[IRP_MJ_DEVICE_CONTROL] = on_control;
    driver->DriverUnload = on_unload;
    const PCWSTR names[2] = {u"\\Device\\echo0", u"\\Device\\echo1"};
    for (int i = 0; i < 2; ++i) {
        UNICODE_STRING name;
        RtlInitUnicodeString(&name, names[i]);
        NTSTATUS status = IoCreateDevice(driver, sizeof(Extension), &name, FILE_DEVICE_UNKNOWN, 0, FALSE, &g_devices[i]);
        if (!NT_SUCCESS(status)) return status;
        g_devices[i]->Flags &= ~DO_DEVICE_INITIALIZING;
    }
    UNICODE_STRING link;
    UNICODE_STRING target;
    RtlInitUnicodeString(&link, u"\\DosDevices\\echo0");
    RtlInitUnicodeString(&target, names[0]);
    return IoCreateSymbolicLink(&link, &target);
}
