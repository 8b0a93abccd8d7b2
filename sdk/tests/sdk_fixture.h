// A Brano XP embedded controller booted on the manual clock, with BranoSDK
// loaded into the process as an application loads it (its DllMain runs
// vam_Init) and unloaded again at the end of the scope.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/boot/test_controller.h"
#include "platform/hw/port_bus.h"
#include "platform/hw/rig.h"
#include "platform/win32/port_access.h"
#include "vam_sdk.h"

namespace sdktest {

namespace hw = tavro::hw;
namespace platform = tavro::platform;

// A port with nothing behind it that remembers what reached it: a test maps
// one where no model of the board decodes.
class PortRecorder final : public hw::PortDevice {
public:
    std::uint8_t read(std::uint16_t offset) override {
        const auto it = values_.find(offset);
        return it == values_.end() ? 0xFF : it->second;
    }
    void write(std::uint16_t offset, std::uint8_t v) override { values_[offset] = v; }

private:
    std::map<std::uint16_t, std::uint8_t> values_;
};

inline hw::Rig rig_with(void (*edit)(hw::Rig&)) {
    hw::Rig rig = hw::default_rig(hw::PlatformKind::BranoXpe);
    edit(rig);
    return rig;
}

// The accesses of a log as (offset, value) pairs of one direction.
inline std::vector<std::pair<std::uint16_t, std::uint8_t>> writes_of(const hw::AccessLog& log) {
    std::vector<std::pair<std::uint16_t, std::uint8_t>> out;
    for (const auto& a : log.entries())
        if (a.dir == hw::Direction::Out) out.emplace_back(a.offset, a.value);
    return out;
}

class LoadedSdk {
public:
    explicit LoadedSdk(hw::Rig rig = hw::default_rig(hw::PlatformKind::BranoXpe), bool load_now = true)
        : controller_(std::move(rig)) {
        if (load_now) load();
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

    // Maps a recorder on `length` ports from `port`; its log shows every access.
    hw::AccessLog& record(std::uint16_t port, std::uint16_t length = 1) {
        recorders_.push_back(std::make_unique<PortRecorder>());
        return machine().bus().map(port, length, 1, *recorders_.back());
    }

    platform::TestController& controller() { return controller_; }
    hw::Machine& machine() { return controller_->machine(); }
    HMODULE module() const { return module_; }

private:
    // Outlive the controller, whose bus maps them until it shuts down.
    std::vector<std::unique_ptr<PortRecorder>> recorders_;
    platform::TestController controller_;
    HMODULE module_ = nullptr;
};

}  // namespace sdktest

// The SDK's export `name`, resolved by its exported (undecorated) name.
#define VAM(sdk, name) (sdk).get<decltype(::name)>(#name)
