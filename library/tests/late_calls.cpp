// An application whose global object still uses the card in its destructor,
// after main has returned: the library and its driver must still answer, as
// on the controllers, where a process's handles are closed only once it has
// ended. Prints "late calls: <open> <set> <get> <position> <close>".
#include <cstdio>

#include "platform/boot/controller.h"
#include "platform/win32/windows.h"
#include "tavro_api.h"

namespace {

template <typename F>
F resolve(HMODULE module, const char* name) {
    return reinterpret_cast<F>(GetProcAddress(module, name));
}

struct Card {
    HMODULE module = nullptr;
    ~Card() {
        if (module == nullptr) return;
        LONG position = 0;
        const ResultCode set = resolve<decltype(&tavro_set_cmdcounter)>(module, "tavro_set_cmdcounter")(1, 1, 4321);
        const ResultCode get = resolve<decltype(&tavro_get_cmdcounter)>(module, "tavro_get_cmdcounter")(1, 1, &position);
        const ResultCode close = resolve<decltype(&tavro_close)>(module, "tavro_close")(1);
        std::printf("late calls: %d %d %ld %d\n", set, get, static_cast<long>(position), close);
    }
};

Card card;  // constructed before main, destroyed after it

}  // namespace

int main() {
    const bool xp = tavro::platform::controller().kind() == tavro::hw::PlatformKind::BranoXpe;
    card.module = LoadLibraryA(xp ? "tavrof_DLL" : "tavro_dll");
    if (card.module == nullptr) return 3;
    const ResultCode open = resolve<decltype(&tavro_open)>(card.module, "tavro_open")(1);
    std::printf("open: %d\n", open);
    return open == 0 ? 0 : 4;
}
