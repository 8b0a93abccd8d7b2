// End-to-end fixture of the utility's window-free parts: a controller booted
// on the manual clock, its card devices wrapped by the library tests'
// recorder (one entry per request the driver receives), and the motion
// library of the build loaded by ordinal as the utility loads it.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "library/tests/rig_library.h"
#include "platform/boot/test_controller.h"
#include "utilities/common/tests/card_devices.h"
#include "utilities/motion/config_entry.h"
#include "utilities/motion/motion_api.h"
#include "utilities/motion/param_store.h"

namespace movratest {

namespace hw = tavro::hw;
namespace platform = tavro::platform;

struct MovraBuild {
    const char* name;
    hw::PlatformKind kind;
    MotionLibraryBuild library;
    KorvxPlatform requests;
};

inline constexpr MovraBuild kXp = {"BranoXpe", hw::PlatformKind::BranoXpe, MotionLibraryBuild::Xp, KorvxPlatform::Xp};
inline constexpr MovraBuild kSelvo = {"Selvo", hw::PlatformKind::Selvo, MotionLibraryBuild::Selvo, KorvxPlatform::Ce};
inline constexpr MovraBuild kBuilds[] = {kXp, kSelvo};

inline void PrintTo(const MovraBuild& build, std::ostream* os) { *os << build.name; }
inline std::string build_name(const testing::TestParamInfo<MovraBuild>& info) { return info.param.name; }

using utiltest::rig_with_cards;

// One request as the driver received it: its number and words w2 to w5.
struct Request {
    int number;
    std::uint32_t w2 = 0, w3 = 0, w4 = 0, w5 = 0;
    bool operator==(const Request&) const = default;
};
inline void PrintTo(const Request& r, std::ostream* os) {
    *os << "{" << r.number << ", 0x" << std::hex << r.w2 << ", 0x" << r.w3 << ", 0x" << r.w4 << ", 0x" << r.w5
        << std::dec << "}";
}

using utiltest::record_card_requests;

class MovraRig {
public:
    explicit MovraRig(const MovraBuild& build) : MovraRig(build, hw::default_rig(build.kind)) {}
    MovraRig(const MovraBuild& build, hw::Rig rig) : build_(build), controller_(std::move(rig)) { attach(); }
    ~MovraRig() { detach(); }

    // A later start of the controller and the utility on the same state.
    void restart(std::optional<hw::Rig> rig = std::nullopt) {
        detach();
        if (rig) {
            controller_.restart(std::move(*rig));
        } else {
            controller_.restart();
        }
        attach();
    }

    // The start of the utility: scan and open as its start-up does.
    int open_cards() {
        WORD count = 0;
        EXPECT_EQ(api.tavro_scan(&count, nullptr), 0);
        EXPECT_EQ(api.tavro_open_all(), 0);
        return count;
    }

    std::vector<Request> requests() const {
        std::vector<Request> out;
        for (const auto& s : recorder_->sent())
            out.push_back({s.number, s.in.w[2], s.in.w[3], s.in.w[4], s.in.w[5]});
        return out;
    }
    std::vector<int> numbers() const { return recorder_->numbers(); }
    libtest::Recorder& recorder() { return *recorder_; }
    hw::Mcx31x& chip(int slot) { return dynamic_cast<hw::Mcx31x&>(controller_->machine().tavrof(slot)->chip()); }
    platform::Controller& controller() { return *controller_; }
    // The library's own loader of the binary file, which the utility never calls.
    ResultCode library_load_config(LPCWSTR path) {
        const auto load = reinterpret_cast<decltype(&::tavro_load_config)>(GetProcAddress(module_, "tavro_load_config"));
        return load(path);
    }

    MotionApi api;

private:
    void attach() {
        recorder_ = record_card_requests(build_.requests);
        module_ = load_motion_api(build_.library, api);
        if (module_ == nullptr) throw std::runtime_error("the motion library does not load");
    }
    void detach() {
        if (module_ == nullptr) return;
        api.tavro_close_all();
        FreeLibrary(module_);
        module_ = nullptr;
    }

    MovraBuild build_;
    platform::TestController controller_;
    std::shared_ptr<libtest::Recorder> recorder_;
    HMODULE module_ = nullptr;
};

// The notices a file operation gave.
struct Notices {
    std::vector<std::string> texts;
    FileNotice sink() {
        return [this](std::string_view text) { texts.emplace_back(text); };
    }
};

}  // namespace movratest
