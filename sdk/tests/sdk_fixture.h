// A Brano XP embedded controller booted on the manual clock, with BranoSDK
// loaded into the process as an application loads it (its DllMain runs
// vam_Init) and unloaded again at the end of the scope.
#pragma once

#include <gtest/gtest.h>

#include "platform/boot/test_controller.h"
#include "platform/hw/rig.h"
#include "vam_sdk.h"

namespace sdktest {

namespace hw = tavro::hw;
namespace platform = tavro::platform;

class LoadedSdk {
public:
    explicit LoadedSdk(hw::Rig rig = hw::default_rig(hw::PlatformKind::BranoXpe)) : controller_(std::move(rig)) {
        load();
    }
    ~LoadedSdk() { unload(); }
    LoadedSdk(const LoadedSdk&) = delete;
    LoadedSdk& operator=(const LoadedSdk&) = delete;

    void load() {
        module_ = LoadLibraryA("BranoSDK.dll");
        if (module_ == nullptr) ADD_FAILURE() << "BranoSDK not loaded, error " << GetLastError();
    }
    void unload() {
        if (module_ != nullptr) FreeLibrary(module_);
        module_ = nullptr;
    }

    // The export `name` with the type of its declaration in the SDK header.
    template <class F>
    F* get(const char* name) {
        auto* f = reinterpret_cast<F*>(GetProcAddress(module_, name));
        if (f == nullptr) ADD_FAILURE() << "BranoSDK exports no " << name;
        return f;
    }

    platform::TestController& controller() { return controller_; }
    hw::Machine& machine() { return controller_->machine(); }
    HMODULE module() const { return module_; }

private:
    platform::TestController controller_;
    HMODULE module_ = nullptr;
};

}  // namespace sdktest

// The SDK's export `name`, resolved by its exported (undecorated) name.
#define VAM(sdk, name) (sdk).get<decltype(::name)>(#name)
