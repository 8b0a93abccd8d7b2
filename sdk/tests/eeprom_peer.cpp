// Another application on a controller's state directory, in a process of
// its own: boots the controller, loads BranoSDK and writes a text into the
// EEPROM. It says "writing" on its standard output just before the write, so
// that a test knows it has come that far.
//   sdk_eeprom_peer <state directory> <EEPROM address> <text>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/boot/controller.h"
#include "vam_sdk.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <state directory> <address> <text>\n", argv[0]);
        return 2;
    }
    tavro::platform::BootOptions options;
    options.rig = tavro::hw::default_rig(tavro::hw::PlatformKind::BranoXpe);
    options.state_dir = argv[1];
    options.manual_clock = true;
    tavro::platform::boot(std::move(options));
    HMODULE sdk = LoadLibraryA("BranoSDK.dll");
    if (sdk == nullptr) return 3;
    auto* write = reinterpret_cast<decltype(&vam_WriteMemory)>(GetProcAddress(sdk, "vam_WriteMemory"));
    if (write == nullptr) return 3;
    const DWORD address = static_cast<DWORD>(std::strtoul(argv[2], nullptr, 0));
    std::puts("writing");
    std::fflush(stdout);
    const BOOL written = write(address, reinterpret_cast<const BYTE*>(argv[3]), static_cast<DWORD>(std::strlen(argv[3])),
                               VAM_MEMORY_EEPROM);
    FreeLibrary(sdk);
    return written ? 0 : 1;
}
