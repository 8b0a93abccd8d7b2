// LoadLibrary / GetProcAddress / FreeLibrary on the host's shared objects.
// A module handle is the host's handle of the loaded object.
#include <dlfcn.h>

#include "platform/boot/controller.h"
#include "platform/win32/dll_exports.h"
#include "platform/win32/text.h"

namespace {

// Loads host shared objects in the role of DLLs and finds their exports by name or ordinal. Both
// LoadLibrary forms go through load, which looks up the file for the controller's kind, opens it
// and then checks this flag. A library's entry object sets the flag while dlopen is still running,
// on the same thread, hence thread_local. Module handles are not in the process's handle table, so
// CloseHandle does not apply to them.
thread_local bool attach_failed = false;

HMODULE load(const std::string& name) {
    if (name.empty()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const auto kind = tavro::platform::controller().kind();
    const auto file = tavro::platform::find_library_file(name, tavro::platform::library_suffix(kind));
    if (file.empty()) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    // Cleared first, so that a flag left over from earlier cannot fail this load.
    attach_failed = false;
    // RTLD_NOW makes an unresolved function fail here rather than at its first call; RTLD_LOCAL
    // keeps the library's symbols from resolving those of libraries loaded later.
    void* handle = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        SetLastError(ERROR_BAD_FORMAT);
        return nullptr;
    }
    if (attach_failed) {
        // The entry point refused the attach: the library is unloaded again.
        attach_failed = false;
        ::dlclose(handle);
        SetLastError(ERROR_DLL_INIT_FAILED);
        return nullptr;
    }
    return reinterpret_cast<HMODULE>(handle);
}

}  // namespace

// Called by a DLL's entry object when its DllMain returned FALSE on attach.
extern "C" void tavro_dll_attach_failed(void) { attach_failed = true; }

extern "C" {

HMODULE LoadLibraryA(LPCSTR lpLibFileName) {
    // A null name becomes an empty one, which load refuses with ERROR_INVALID_PARAMETER.
    return load(lpLibFileName == nullptr ? std::string() : tavro::platform::utf8_from_ansi(lpLibFileName));
}

HMODULE LoadLibraryW(LPCWSTR lpLibFileName) { return load(tavro::platform::utf8_from_wide(lpLibFileName)); }

FARPROC GetProcAddress(HMODULE hModule, LPCSTR lpProcName) {
    if (hModule == nullptr || lpProcName == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    const auto value = reinterpret_cast<ULONG_PTR>(lpProcName);
    const char* name = lpProcName;
    // Values up to 0xFFFF are ordinals carried in the pointer itself and must not be read as
    // strings.
    if (value <= 0xFFFF) {
        const auto* table =
            static_cast<const TAVRO_DLL_ORDINAL*>(::dlsym(reinterpret_cast<void*>(hModule), kDllOrdinalTableSymbol));
        name = nullptr;
        // An entry with ordinal 0 ends the table. A library without a table skips the loop and
        // ends in ERROR_PROC_NOT_FOUND.
        for (; table != nullptr && table->ordinal != 0; ++table) {
            if (table->ordinal == value) {
                name = table->name;
                break;
            }
        }
        if (name == nullptr) {
            SetLastError(ERROR_PROC_NOT_FOUND);
            return nullptr;
        }
    }
    void* symbol = ::dlsym(reinterpret_cast<void*>(hModule), name);
    if (symbol == nullptr) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    return reinterpret_cast<FARPROC>(symbol);
}

BOOL FreeLibrary(HMODULE hLibModule) {
    // dlclose counts references: a library loaded twice stays until its second FreeLibrary.
    if (hLibModule == nullptr || ::dlclose(reinterpret_cast<void*>(hLibModule)) != 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

BOOL DisableThreadLibraryCalls(HMODULE) { return TRUE; }

}  // extern "C"
