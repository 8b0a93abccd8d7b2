// A small DLL for the loader's tests: its entry point records each call, it
// can refuse its attach, and it names its exports by ordinal.
#include <cstdlib>

#include "platform/win32/dll_exports.h"
#include "platform/win32/windows.h"

namespace {
// A static object of the DLL: it must be constructed before DllMain runs.
struct Ready {
    int value = 42;
} ready_object;
int attach_saw_ready = 0;
HINSTANCE attach_instance = nullptr;
int* detach_flag = nullptr;
}  // namespace

#define SAMPLE_EXPORT extern "C" __attribute__((visibility("default")))

SAMPLE_EXPORT BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        attach_instance = instance;
        attach_saw_ready = ready_object.value;
        return std::getenv("SAMPLE_DLL_REFUSE") == nullptr ? TRUE : FALSE;
    }
    if (reason == DLL_PROCESS_DETACH && detach_flag != nullptr) *detach_flag = 1;
    return TRUE;
}

SAMPLE_EXPORT int sample_attach_saw_ready() { return attach_saw_ready; }
SAMPLE_EXPORT HINSTANCE sample_attach_instance() { return attach_instance; }
SAMPLE_EXPORT void sample_set_detach_flag(int* flag) { detach_flag = flag; }

SAMPLE_EXPORT const TAVRO_DLL_ORDINAL tavro_dll_ordinals[] = {
    {1, "sample_attach_saw_ready"},
    {7, "sample_set_detach_flag"},
    {0, nullptr},
};
