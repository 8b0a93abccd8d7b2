// What a utility's program test needs of the controller: a rig with cards
// where the test wants them, a recorder in front of each card device (one
// entry per request the driver receives), and a card held open as another
// program would hold it.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>

#include "library/tests/rig_library.h"

namespace utiltest {

// A rig of this kind with TavroF cards in `slots` only.
inline tavro::hw::Rig rig_with_cards(tavro::hw::PlatformKind kind, std::initializer_list<int> slots) {
    std::string text = std::string("platform = \"") + std::string(tavro::hw::to_string(kind)) + "\"\n";
    for (int s : slots) text += "[slot." + std::to_string(s) + "]\nmodule = \"tavrof\"\n";
    return tavro::hw::parse_rig(text, "<test rig>");
}

// Puts the recorder in front of every card device of the booted controller,
// before a library opens them.
inline std::shared_ptr<libtest::Recorder> record_card_requests(KorvxPlatform requests) {
    auto recorder = std::make_shared<libtest::Recorder>(requests);
    for (const std::string& name : tavro::platform::device_names()) {
        if (name.rfind("tavrof-", 0) != 0 && name.rfind("ZEV", 0) != 0) continue;
        auto inner = tavro::platform::find_device(name);
        tavro::platform::unregister_device(name);
        tavro::platform::register_device(name, std::make_shared<libtest::RecordingDevice>(inner, recorder));
    }
    return recorder;
}

// Opens the device of the card in `slot` without sharing (the CE driver's
// instance of slot s is ZEV<s + 1>).
inline HANDLE hold_card(tavro::hw::PlatformKind kind, int slot) {
    const std::string name = kind == tavro::hw::PlatformKind::BranoXpe ? "\\\\.\\tavrof-" + std::to_string(slot)
                                                                        : "ZEV" + std::to_string(slot + 1) + ":";
    return CreateFileA(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
}

}  // namespace utiltest
