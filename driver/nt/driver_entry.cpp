// Loading and unloading of the kernel driver: the slots' registry values,
// one device and link per slot, the module check and ActiveDevices.
#include <cstring>

#include "device_context.h"

namespace tavrof {
namespace {

// Slot numbers double as bit numbers in ActiveDevices, so bit 0 stays clear.
constexpr unsigned kFirstSlot = 1;
constexpr unsigned kLastSlot = 7;
// Capacity in characters, terminator included; the longest usable path has 511.
constexpr unsigned kPathChars = 512;

constexpr WCHAR kDeviceBase[] = u"\\Device\\tavrof";
constexpr WCHAR kLinkBase[] = u"\\DosDevices\\tavrof";
constexpr WCHAR kSlotKeyPrefix[] = u"\\tavrof-";
constexpr WCHAR kModuleIdValue[] = u"ModuleID";
constexpr WCHAR kBaseAddressValue[] = u"BaseAddress";
constexpr WCHAR kActiveDevicesValue[] = u"ActiveDevices";

// Registry values of one slot. With ModuleID read but BaseAddress missing, moduleId is set while
// complete stays false: the slot is not probed, yet its device can still report the card type.
struct SlotValues {
    ULONG moduleId = 0;
    ULONG portBase = 0;
    bool complete = false;  // both values read
};

// Appends `text` to `out` (capacity `chars` with the terminator); false when
// it does not fit.
bool append(WCHAR* out, unsigned chars, const WCHAR* text) {
    // Starts at the existing terminator, so the buffer must hold a terminated string before the
    // call.
    unsigned n = 0;
    while (out[n] != 0) ++n;
    for (; *text != 0; ++text) {
        // Keeps one place for the terminator. On failure part of the text is already in the
        // buffer, so a caller should not use it.
        if (n + 1 >= chars) return false;
        out[n++] = *text;
    }
    out[n] = 0;
    return true;
}

// Fills the digits from the right and leaves index 11 as terminator: 42 puts '2' at 10 and '4' at
// 9, and the text starts at index 9. The ten digits of the largest 32-bit value still fit.
bool append_decimal(WCHAR* out, unsigned chars, unsigned value) {
    WCHAR digits[12] = {};
    int i = 10;
    do {
        digits[i--] = static_cast<WCHAR>(u'0' + value % 10);
        value /= 10;
    } while (value != 0 && i >= 0);
    return append(out, chars, digits + i + 1);
}

// "%ws-%d" of the base name and the slot.
bool format_name(WCHAR* out, unsigned chars, const WCHAR* base, unsigned slot) {
    out[0] = 0;
    return append(out, chars, base) && append(out, chars, u"-") && append_decimal(out, chars, slot);
}

// A value counts only as a REG_DWORD of four bytes.
NTSTATUS take_dword(PWSTR, ULONG type, PVOID data, ULONG length, PVOID, PVOID entryContext) {
    // A failing status from this callback ends the registry query, so a value of the wrong type is
    // treated like a missing one.
    if (type != REG_DWORD || length != sizeof(ULONG)) return STATUS_OBJECT_TYPE_MISMATCH;
    std::memcpy(entryContext, data, sizeof(ULONG));
    return STATUS_SUCCESS;
}

// Changes value only on success, so the caller's default survives a missing or mistyped entry.
bool read_dword(const WCHAR* keyPath, const WCHAR* name, ULONG& value) {
    ULONG read = 0;
    // The second, zeroed entry marks the end of the table.
    RTL_QUERY_REGISTRY_TABLE table[2] = {};
    table[0].QueryRoutine = take_dword;
    // Without this flag a missing value would count as success and be read as 0.
    table[0].Flags = RTL_QUERY_REGISTRY_REQUIRED;
    table[0].Name = const_cast<PWSTR>(name);
    table[0].EntryContext = &read;
    if (!NT_SUCCESS(RtlQueryRegistryValues(RTL_REGISTRY_ABSOLUTE, keyPath, table, nullptr, nullptr))) return false;
    value = read;
    return true;
}

SlotValues read_slot_values(const WCHAR* servicePath, unsigned slot) {
    SlotValues values;
    WCHAR keyPath[kPathChars] = {};
    if (!append(keyPath, kPathChars, servicePath) || !append(keyPath, kPathChars, kSlotKeyPrefix) ||
        !append_decimal(keyPath, kPathChars, slot))
        return values;
    // ModuleID comes first, and without it BaseAddress is not read at all, so both keep their zero
    // defaults.
    if (!read_dword(keyPath, kModuleIdValue, values.moduleId)) return values;
    values.complete = read_dword(keyPath, kBaseAddressValue, values.portBase);
    return values;
}

// Creates slot n's device and link and probes the slot. False when the device
// could not be created, which ends the scan.
bool create_slot_device(PDRIVER_OBJECT driver, unsigned slot, const SlotValues& values, ULONG& presentMask) {
    WCHAR deviceName[kLinkNameChars];
    WCHAR linkName[kLinkNameChars];
    // The results need no check: the longest name, the link's, is 20 characters in a buffer of
    // 256.
    format_name(deviceName, kLinkNameChars, kDeviceBase, slot);
    format_name(linkName, kLinkNameChars, kLinkBase, slot);
    UNICODE_STRING deviceString;
    UNICODE_STRING linkString;
    RtlInitUnicodeString(&deviceString, deviceName);
    RtlInitUnicodeString(&linkString, linkName);

    PDEVICE_OBJECT device = nullptr;
    if (!NT_SUCCESS(IoCreateDevice(driver, sizeof(DeviceContext), &deviceString, FILE_DEVICE_UNKNOWN, 0, FALSE,
                                   &device))) {
        DbgPrint("[ERROR]IoCreateDevice fail...\n");
        return false;
    }
    // A missing link is only logged. The device stays and the slot is still probed, but programs
    // cannot open it by its Win32 name.
    const bool linked = NT_SUCCESS(IoCreateSymbolicLink(&linkString, &deviceString));
    if (!linked) DbgPrint("WARNING - Unable to create symbolic link for Win32 Apps\n");

    // The extension is raw memory, and HalPorts has virtual functions, so the object must be
    // constructed in place before use; unload runs the matching destructor.
    auto* ctx = new (device->DeviceExtension) DeviceContext{};
    ctx->deviceObject = device;
    ctx->OpenHandleCount = 0;
    ctx->moduleId = values.moduleId;
    ctx->portBase = values.portBase;
    // An empty linkName tells unload that there is no link to delete.
    if (linked) std::memcpy(ctx->linkName, linkName, sizeof linkName);
    // The core reaches the slot through these fields, so they must be set before the id is read.
    ctx->core.ports = &ctx->ports;
    ctx->core.portBase = values.portBase;
    ctx->core.stride = 1;
    ctx->core.cardType = values.moduleId;

    // The order of the tests matters: with incomplete values the port base may be 0, and the ports
    // are not touched. The chip is written only after the id matched, since another module may sit
    // in the slot.
    if (values.complete && tavro::core::read_module_id(ctx->core) == values.moduleId) {
        presentMask |= 1u << slot;
        ctx->slotPresent = TRUE;
        tavro::core::reset_chip(ctx->core);
    }
    ExInitializeFastMutex(&ctx->deviceMutex);
    device->Flags |= DO_BUFFERED_IO;
    // Until this flag is cleared the device cannot be opened, so the mutex and the context are
    // ready before the first request.
    device->Flags &= ~DO_DEVICE_INITIALIZING;
    return true;
}

}  // namespace

// Removes the devices and their links without accessing the chips.
void unload(PDRIVER_OBJECT driver) {
    PDEVICE_OBJECT device = driver->DeviceObject;
    while (device != nullptr) {
        // Fetched first, because the device object is gone after IoDeleteDevice.
        PDEVICE_OBJECT next = device->NextDevice;
        DeviceContext* ctx = context_of(device);
        if (ctx != nullptr && ctx->linkName[0] != 0) {
            UNICODE_STRING link;
            // The string points into the device extension, so the link has to be deleted before
            // the device.
            RtlInitUnicodeString(&link, ctx->linkName);
            if (!NT_SUCCESS(IoDeleteSymbolicLink(&link))) DbgPrint("WARNING - Unable to remove Win32 link\n");
        }
        DbgPrint("Deleting device object...\n");
        if (ctx != nullptr) ctx->~DeviceContext();
        IoDeleteDevice(device);
        device = next;
    }
}

}  // namespace tavrof

// Sets up the driver and reports success even if a device, a link or the ActiveDevices write
// failed; those failures are only logged.
extern "C" __attribute__((visibility("default"))) NTSTATUS DriverEntry(PDRIVER_OBJECT DriverObject,
                                                                      PUNICODE_STRING RegistryPath) {
    using namespace tavrof;
    DbgPrint("\n<========================================================>\n");
    DbgPrint("[korvxf] In DriverEntry : Begin\r\n");

    DriverObject->MajorFunction[IRP_MJ_CREATE] = dispatch_create;
    DriverObject->MajorFunction[IRP_MJ_CLOSE] = dispatch_close;
    DriverObject->MajorFunction[IRP_MJ_DEVICE_CONTROL] = dispatch_device_control;
    DriverObject->DriverUnload = unload;

    // The registry path is counted, not terminated: take a terminated copy.
    WCHAR servicePath[kPathChars] = {};
    const unsigned chars = RegistryPath->Length / sizeof(WCHAR);
    // A path that is too long leaves servicePath empty. The slots then keep their default values,
    // and their devices are created but not marked present.
    if (chars < kPathChars) std::memcpy(servicePath, RegistryPath->Buffer, chars * sizeof(WCHAR));

    // Indexed by slot number, so element 0 is unused.
    SlotValues slots[kLastSlot + 1];
    for (unsigned n = kFirstSlot; n <= kLastSlot; ++n) {
        if (servicePath[0] != 0) slots[n] = read_slot_values(servicePath, n);
    }

    DbgPrint("Scanning BRANO_SLOT  for supported devices...\n");
    ULONG presentMask = 0;
    for (unsigned n = kFirstSlot; n <= kLastSlot; ++n) {
        // A failed device ends the scan: if slot 2 fails, slots 3 to 7 get no device either.
        if (!create_slot_device(DriverObject, n, slots[n], presentMask)) break;
    }

    // Written even when no slot matched, so a mask from an earlier load does not linger.
    if (!NT_SUCCESS(RtlWriteRegistryValue(RTL_REGISTRY_ABSOLUTE, servicePath, kActiveDevicesValue, REG_DWORD,
                                          &presentMask, sizeof presentMask)))
        DbgPrint("ERROR - korvxfActiveSlot write!!!\n");
    return STATUS_SUCCESS;
}
