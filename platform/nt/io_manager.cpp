// The I/O manager: drivers, devices, symbolic links and the requests that
// reach a driver's dispatch routines.
#include "platform/nt/io_manager.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>

#include "platform/nt/object_space.h"

namespace tavro::nt {

// One loaded driver library and the objects its code sees. Copying is disabled because the driver
// keeps the address of `object`, and registry_path points into service_key. Devices hold a
// shared_ptr to their Driver, so dlclose runs only after the last device, and the last handle to
// one, is gone.
struct Driver {
    void* library = nullptr;
    DRIVER_OBJECT object{};
    std::u16string service_key;
    UNICODE_STRING registry_path{};

    Driver() = default;
    Driver(const Driver&) = delete;
    Driver& operator=(const Driver&) = delete;
    ~Driver() {
        if (library) dlclose(library);
    }
};

namespace {

constexpr DWORD kErrorNoAccess = 998;     // a user buffer that cannot be read or written
constexpr DWORD kErrorIoIncomplete = 996;  // the driver returned without completing

// The request the current thread's dispatch routine completed last. Static
// TLS: read and written three times a request, it costs a plain load.
__attribute__((tls_model("initial-exec"))) thread_local const IRP* completed_irp = nullptr;

// Written in lower case because they are compared with folded names.
constexpr std::u16string_view kDosPrefixes[] = {u"\\dosdevices\\", u"\\??\\"};

class ObjectSpace {
public:
    std::mutex mutex;
    std::vector<std::shared_ptr<Driver>> drivers;           // load order
    std::map<std::u16string, std::shared_ptr<Device>> devices;  // by folded name
    struct Link {
        std::u16string name;    // as created
        std::u16string target;  // folded device name
    };
    std::map<std::u16string, Link> links;  // by folded link name
    Faults faults;
};

// Never destroyed: the controller shuts down after every static destructor.
ObjectSpace& space() {
    static auto* s = new ObjectSpace;
    return *s;
}

// Length counts bytes, so a Length of 16 gives 8 characters. No terminator is needed, and a null
// string or buffer gives an empty view. The view borrows the caller's buffer.
std::u16string_view view_of(const UNICODE_STRING* s) {
    if (s == nullptr || s->Buffer == nullptr) return {};
    return {reinterpret_cast<const char16_t*>(s->Buffer), s->Length / sizeof(WCHAR)};
}

bool listed(const std::vector<std::u16string>& names, std::u16string_view name) {
    const auto folded = fold_case(name);
    return std::any_of(names.begin(), names.end(),
                       [&](const std::u16string& n) { return fold_case(n) == folded; });
}

// "\DosDevices\tavrof-1" -> "tavrof-1"; empty for a link outside the DOS namespace.
std::u16string dos_name_of(std::u16string_view link) {
    // Folding is used only for the match; the result is cut from the original, so
    // "\DosDevices\TavroF-1" gives "TavroF-1" with its case kept. Folding never changes the
    // length, so the prefix size fits both.
    const auto folded = fold_case(link);
    for (auto prefix : kDosPrefixes) {
        if (folded.starts_with(prefix)) return std::u16string(link.substr(prefix.size()));
    }
    return {};
}

// Finds the owner by the address of its embedded object. Call it with the mutex held, as it walks
// the driver list.
std::shared_ptr<Driver> driver_of(ObjectSpace& s, const DRIVER_OBJECT* object) {
    for (auto& d : s.drivers) {
        if (&d->object == object) return d;
    }
    return nullptr;
}

void unlink_from_driver(Device& device) {
    auto* driver = device.object.DriverObject;
    if (driver == nullptr) return;
    // Walks the links rather than the devices, so removing the head and removing a later entry are
    // the same assignment.
    for (auto** p = &driver->DeviceObject; *p != nullptr; p = &(*p)->NextDevice) {
        if (*p == &device.object) {
            *p = device.object.NextDevice;
            return;
        }
    }
}

// Sends one request to the device's driver and returns the completion status.
// `incomplete` tells that the driver returned without completing the request,
// which the synchronous callers here cannot wait for.
NTSTATUS send(Device& device, IRP& irp, IO_STACK_LOCATION& stack, bool& incomplete) {
    incomplete = false;
    stack.DeviceObject = &device.object;
    irp.CurrentStackLocation = &stack;
    irp.IoStatus = {STATUS_SUCCESS, 0};
    auto* driver = device.object.DriverObject;
    const PDRIVER_DISPATCH dispatch = driver ? driver->MajorFunction[stack.MajorFunction] : nullptr;
    if (dispatch == nullptr) return STATUS_INVALID_DEVICE_REQUEST;
    // Requests live on the caller's stack, so a new one can have the address of an earlier one.
    // Without this reset, the old completion could be taken for the new request's.
    completed_irp = nullptr;
    const NTSTATUS status = dispatch(&device.object, &irp);
    // The marker is per thread, so a request counts as complete only if the driver completed it on
    // this thread before its dispatch routine returned.
    incomplete = completed_irp != &irp;
    return status;
}

// Dispatch slots nobody set answer like the system's default routine.
NTSTATUS invalid_request(PDEVICE_OBJECT, PIRP irp) {
    irp->IoStatus.Status = STATUS_INVALID_DEVICE_REQUEST;
    irp->IoStatus.Information = 0;
    IofCompleteRequest(irp, IO_NO_INCREMENT);
    return STATUS_INVALID_DEVICE_REQUEST;
}

}  // namespace

// Folds only A to Z; other characters pass unchanged. Map keys, link targets and fault names all
// go through here, so they must keep using the same folding to match.
std::u16string fold_case(std::u16string_view text) {
    std::u16string out(text);
    for (auto& c : out) {
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    }
    return out;
}

// Gives one byte per UTF-16 unit, with '?' for anything beyond ASCII. Names that differ only in
// such characters therefore become equal.
std::string narrow(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char16_t c : text) out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    return out;
}

std::u16string widen(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    // The cast prevents sign extension where char is signed: byte 0xE9 becomes U+00E9, not U+FFE9.
    for (char c : text) out.push_back(static_cast<unsigned char>(c));
    return out;
}

namespace {

// What a driver left behind when it goes (its unload routine has run, or its
// entry failed) goes with it, so that the next load starts clean.
void retire(const std::shared_ptr<Driver>& driver) {
    while (driver->object.DeviceObject != nullptr) IoDeleteDevice(driver->object.DeviceObject);
    // Names are collected first and deleted after the lock is released, because
    // IoDeleteSymbolicLink takes the same mutex and would also invalidate the loop's iterator.
    std::vector<std::u16string> stale;
    {
        std::lock_guard lock(space().mutex);
        for (auto& [folded, link] : space().links) {
            // A link does not record which driver made it, so it counts as left behind when its
            // target device is gone. That is why the driver's devices are deleted first. The name
            // is kept as created, so the DOS name withdrawn is spelled like the one published.
            if (!space().devices.contains(link.target)) stale.push_back(link.name);
        }
        std::erase(space().drivers, driver);
    }
    for (auto& link : stale) {
        UNICODE_STRING name{static_cast<USHORT>(link.size() * sizeof(WCHAR)),
                            static_cast<USHORT>(link.size() * sizeof(WCHAR)), reinterpret_cast<PWSTR>(link.data())};
        IoDeleteSymbolicLink(&name);
    }
}

}  // namespace

NTSTATUS load_driver(const std::string& library_path, std::u16string_view service_key,
                     std::string* error) {
    auto driver = std::make_shared<Driver>();
    // RTLD_NOW makes a driver that needs an unknown kernel routine fail here rather than at its
    // first call. RTLD_LOCAL keeps its symbols, DriverEntry among them, from being used to resolve
    // those of other libraries.
    driver->library = dlopen(library_path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (driver->library == nullptr) {
        if (error) *error = dlerror();
        return STATUS_OBJECT_NAME_NOT_FOUND;
    }
    auto entry = reinterpret_cast<PDRIVER_INITIALIZE>(dlsym(driver->library, "DriverEntry"));
    if (entry == nullptr) {
        if (error) *error = library_path + ": no DriverEntry";
        return STATUS_INVALID_PARAMETER;
    }
    driver->service_key = service_key;
    // Points into the driver's own copy of the key, so the path stays valid after the caller's
    // view is gone.
    driver->registry_path.Buffer = reinterpret_cast<PWSTR>(driver->service_key.data());
    driver->registry_path.Length = static_cast<USHORT>(driver->service_key.size() * sizeof(WCHAR));
    driver->registry_path.MaximumLength = driver->registry_path.Length;
    // Done before DriverEntry runs, so the driver replaces just the slots it handles.
    std::fill(std::begin(driver->object.MajorFunction), std::end(driver->object.MajorFunction),
              &invalid_request);
    {
        std::lock_guard lock(space().mutex);
        // The driver must be listed before its entry runs, because IoCreateDevice rejects a driver
        // object it cannot find. The lock is released first, since the entry calls back into
        // routines that take it.
        space().drivers.push_back(driver);
    }
    const NTSTATUS status = entry(&driver->object, &driver->registry_path);
    if (!NT_SUCCESS(status)) {
        retire(driver);
        if (error) *error = library_path + ": DriverEntry failed";
    }
    return status;
}

void unload_all_drivers() {
    std::vector<std::shared_ptr<Driver>> drivers;
    {
        std::lock_guard lock(space().mutex);
        // Works on a copy because retire removes drivers from the shared list. The copy also keeps
        // each Driver, and so its code, alive while its unload routine runs.
        drivers = space().drivers;
    }
    for (auto it = drivers.rbegin(); it != drivers.rend(); ++it) {
        auto& driver = *it;
        // The driver cleans up first, if it has an unload routine; retire then removes whatever
        // remains.
        if (driver->object.DriverUnload) driver->object.DriverUnload(&driver->object);
        retire(driver);
    }
}

std::vector<std::u16string> device_names() {
    std::lock_guard lock(space().mutex);
    std::vector<std::u16string> out;
    // Unnamed devices appear as empty strings, since their made-up map key is not their name.
    for (auto& [folded, device] : space().devices) out.push_back(device->name);
    return out;
}

std::vector<std::u16string> symbolic_link_names() {
    std::lock_guard lock(space().mutex);
    std::vector<std::u16string> out;
    for (auto& [folded, link] : space().links) out.push_back(link.name);
    return out;
}

void set_faults(Faults faults) {
    std::lock_guard lock(space().mutex);
    space().faults = std::move(faults);
}

void clear_faults() { set_faults({}); }

DWORD open_dos_device(std::u16string_view dos_name, DWORD access, DWORD share,
                      std::shared_ptr<Device>& device) {
    {
        std::lock_guard lock(space().mutex);
        const auto folded = fold_case(dos_name);
        std::shared_ptr<Device> found;
        for (auto& [key, link] : space().links) {
            if (fold_case(dos_name_of(link.name)) != folded) continue;
            auto it = space().devices.find(link.target);
            if (it != space().devices.end()) found = it->second;
        }
        if (found == nullptr) return ERROR_FILE_NOT_FOUND;
        device = found;
    }
    // IoCreateDevice sets this flag and nothing in this I/O manager clears it, so a driver must
    // clear it before its device can be opened.
    if (device->object.Flags & DO_DEVICE_INITIALIZING) return win32_error_of(STATUS_NO_SUCH_DEVICE);
    if ((device->object.Flags & DO_EXCLUSIVE) && device->open_handles.load() > 0)
        return win32_error_of(STATUS_ACCESS_DENIED);
    IRP irp{};
    IO_STACK_LOCATION stack{};
    stack.MajorFunction = IRP_MJ_CREATE;
    stack.Parameters.Create.DesiredAccess = access;
    stack.Parameters.Create.ShareAccess = share;
    bool incomplete = false;
    const NTSTATUS status = send(*device, irp, stack, incomplete);
    if (incomplete) return kErrorIoIncomplete;
    if (!NT_SUCCESS(status)) return win32_error_of(status);
    // Counted only once the driver has accepted the create, so a refused open needs no matching
    // close.
    ++device->open_handles;
    return ERROR_SUCCESS;
}

DWORD control_device(Device& device, DWORD code, const void* in, DWORD in_length, void* out,
                     DWORD out_length, DWORD* returned) {
    if (returned) *returned = 0;
    if (device.deleted.load()) return ERROR_INVALID_HANDLE;
    if ((in == nullptr && in_length != 0) || (out == nullptr && out_length != 0)) return kErrorNoAccess;
    // The system buffer: on the stack for the requests drivers here take, else
    // one per thread, grown on demand. A request allocates nothing.
    constexpr DWORD kStackBufferBytes = 256;
    alignas(16) unsigned char stack_buffer[kStackBufferBytes];
    const DWORD length = std::max(in_length, out_length);
    unsigned char* system_buffer = stack_buffer;
    if (length > kStackBufferBytes) {
        thread_local std::vector<unsigned char> large_buffer;
        if (large_buffer.size() < length) large_buffer.resize(length);
        system_buffer = large_buffer.data();
    }
    if (in_length != 0) std::memcpy(system_buffer, in, in_length);
    if (length > in_length) std::memset(system_buffer + in_length, 0, length - in_length);

    IRP irp{};
    IO_STACK_LOCATION stack{};
    stack.MajorFunction = IRP_MJ_DEVICE_CONTROL;
    stack.Parameters.DeviceIoControl.IoControlCode = code;
    stack.Parameters.DeviceIoControl.InputBufferLength = in_length;
    stack.Parameters.DeviceIoControl.OutputBufferLength = out_length;
    irp.AssociatedIrp.SystemBuffer = length != 0 ? system_buffer : nullptr;
    bool incomplete = false;
    const NTSTATUS status = send(device, irp, stack, incomplete);
    if (incomplete) return kErrorIoIncomplete;
    if (!NT_SUCCESS(status)) return win32_error_of(status);
    const auto count = static_cast<DWORD>(std::min<ULONG_PTR>(irp.IoStatus.Information, out_length));
    if (count != 0) std::memcpy(out, system_buffer, count);
    if (returned) *returned = count;
    return ERROR_SUCCESS;
}

// Expects one earlier successful open. A deleted device gets no close request, because its driver
// may already have run its unload routine; only the handle count is updated.
void close_device(Device& device) {
    --device.open_handles;
    if (device.deleted.load()) return;
    IRP irp{};
    IO_STACK_LOCATION stack{};
    stack.MajorFunction = IRP_MJ_CLOSE;
    bool incomplete = false;
    send(device, irp, stack, incomplete);
}

}  // namespace tavro::nt

using namespace tavro::nt;

extern "C" {

NTSTATUS IoCreateDevice(PDRIVER_OBJECT DriverObject, ULONG DeviceExtensionSize, PUNICODE_STRING DeviceName,
                        DEVICE_TYPE DeviceType, ULONG DeviceCharacteristics, BOOLEAN Exclusive,
                        PDEVICE_OBJECT* DeviceObject) {
    if (DriverObject == nullptr || DeviceObject == nullptr) return STATUS_INVALID_PARAMETER;
    *DeviceObject = nullptr;
    const std::u16string name(view_of(DeviceName));
    const auto folded = fold_case(name);
    // Held to the end, so that the name check, the link into the driver's list and the insertion
    // are one step for other threads.
    std::lock_guard lock(space().mutex);
    auto driver = driver_of(space(), DriverObject);
    if (driver == nullptr) return STATUS_INVALID_PARAMETER;
    if (listed(space().faults.failing_devices, name)) return STATUS_INSUFFICIENT_RESOURCES;
    // Only named devices can collide; a driver may create several unnamed ones.
    if (!folded.empty() && space().devices.contains(folded)) return STATUS_OBJECT_NAME_COLLISION;

    auto device = std::make_shared<Device>();
    device->name = name;
    // This reference keeps the driver's library loaded for as long as the device exists, including
    // while just an open handle holds it.
    device->driver = driver;
    // The trailing () zeroes the extension. Size 0 still allocates one byte, but the driver then
    // sees a null DeviceExtension.
    device->extension.reset(new unsigned char[DeviceExtensionSize ? DeviceExtensionSize : 1]());
    auto& object = device->object;
    object.DriverObject = DriverObject;
    object.DeviceType = DeviceType;
    object.Characteristics = DeviceCharacteristics;
    object.Flags = DO_DEVICE_INITIALIZING | (Exclusive ? DO_EXCLUSIVE : 0);
    object.DeviceExtension = DeviceExtensionSize ? device->extension.get() : nullptr;
    // Pushed at the front, which keeps the list newest first.
    object.NextDevice = DriverObject->DeviceObject;
    DriverObject->DeviceObject = &object;
    // Unnamed devices are kept under their address so that they can be deleted.
    const auto key = folded.empty() ? u"#" + widen(std::to_string(reinterpret_cast<std::uintptr_t>(&object)))
                                    : folded;
    space().devices.emplace(key, device);
    *DeviceObject = &object;
    return STATUS_SUCCESS;
}

void IoDeleteDevice(PDEVICE_OBJECT DeviceObject) {
    if (DeviceObject == nullptr) return;
    std::lock_guard lock(space().mutex);
    auto& devices = space().devices;
    for (auto it = devices.begin(); it != devices.end(); ++it) {
        // Compares addresses, which finds named and unnamed devices alike; an unknown pointer is
        // ignored.
        if (&it->second->object != DeviceObject) continue;
        unlink_from_driver(*it->second);
        // Open handles may outlive the map entry, and this flag is how they learn that the device
        // is gone. It must be set before the erase, which may free the device.
        it->second->deleted = true;
        devices.erase(it);
        return;
    }
}

NTSTATUS IoCreateSymbolicLink(PUNICODE_STRING SymbolicLinkName, PUNICODE_STRING DeviceName) {
    const std::u16string link(view_of(SymbolicLinkName));
    if (link.empty() || view_of(DeviceName).empty()) return STATUS_OBJECT_NAME_INVALID;
    const auto dos_name = dos_name_of(link);
    {
        std::lock_guard lock(space().mutex);
        if (listed(space().faults.failing_links, link)) return STATUS_INSUFFICIENT_RESOURCES;
        if (space().links.contains(fold_case(link))) return STATUS_OBJECT_NAME_COLLISION;
        // The target need not exist yet: it is looked up at each open, so a driver may create the
        // link before the device.
        space().links.emplace(fold_case(link), ObjectSpace::Link{link, fold_case(view_of(DeviceName))});
    }
    // Called after the mutex is released, so the platform's device registry is not entered with it
    // held.
    if (!dos_name.empty()) publish_dos_name(dos_name);
    return STATUS_SUCCESS;
}

NTSTATUS IoDeleteSymbolicLink(PUNICODE_STRING SymbolicLinkName) {
    const std::u16string link(view_of(SymbolicLinkName));
    {
        std::lock_guard lock(space().mutex);
        if (space().links.erase(fold_case(link)) == 0) return STATUS_OBJECT_NAME_NOT_FOUND;
    }
    const auto dos_name = dos_name_of(link);
    if (!dos_name.empty()) withdraw_dos_name(dos_name);
    return STATUS_SUCCESS;
}

void IofCompleteRequest(PIRP Irp, CCHAR) {
    // The request is complete with what the driver put into IoStatus; the
    // waiting caller reads it when the dispatch routine returns.
    completed_irp = Irp;
}

void RtlInitUnicodeString(PUNICODE_STRING DestinationString, PCWSTR SourceString) {
    if (DestinationString == nullptr) return;
    std::size_t length = 0;
    if (SourceString != nullptr) {
        while (SourceString[length] != 0) ++length;
    }
    // Nothing is copied, so the source must outlive the string. "ab" gives Length 4 and
    // MaximumLength 6, which includes the terminator; a null source gives zero for both.
    DestinationString->Buffer = const_cast<PWSTR>(SourceString);
    DestinationString->Length = static_cast<USHORT>(length * sizeof(WCHAR));
    DestinationString->MaximumLength =
        SourceString ? static_cast<USHORT>((length + 1) * sizeof(WCHAR)) : 0;
}

}  // extern "C"
