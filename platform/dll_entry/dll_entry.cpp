// Linked into every DLL of the system: calls the DLL's DllMain when the host
// loads and unloads the shared object, as the Windows loader does. The
// reference is hidden and weak, so a DLL without a DllMain is left alone and
// never reaches another library's.
#include <dlfcn.h>

#include "platform/win32/windows.h"

extern "C" __attribute__((weak, visibility("hidden"))) BOOL DllMain(HINSTANCE, DWORD, LPVOID);
extern "C" void tavro_dll_attach_failed(void);

namespace {

// The host's handle of this object, the same value LoadLibrary returns.
HINSTANCE own_handle() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&own_handle), &info) == 0 || info.dli_fname == nullptr) return nullptr;
    void* handle = ::dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD);
    if (handle != nullptr) ::dlclose(handle);  // only the value is wanted, not a reference
    return static_cast<HINSTANCE>(handle);
}

HINSTANCE instance = nullptr;
bool attach_ran = false;

// Constructed after the DLL's own static objects (it is linked after them).
struct Attach {
    Attach() {
        if (DllMain == nullptr) return;
        instance = own_handle();
        attach_ran = true;
        if (!DllMain(instance, DLL_PROCESS_ATTACH, nullptr)) tavro_dll_attach_failed();
    }
};

Attach attach;

// A loader finaliser, not a static destructor: at unload it runs before the
// DLL's static objects are destroyed; at exit it runs after every static
// destructor of the program, which may still call the DLL, as the Windows
// loader detaches only once the program's own exit code has run.
__attribute__((destructor)) void detach() {
    if (attach_ran) DllMain(instance, DLL_PROCESS_DETACH, nullptr);
}

}  // namespace
