#pragma once
// For tests: a controller booted on the manual clock in a fresh state
// directory of its own, shut down and removed again at the end of the scope.
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/boot/controller.h"

namespace tavro::platform {

class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tavro-test-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

class TestController {
public:
    explicit TestController(hw::PlatformKind kind = hw::PlatformKind::BranoXpe) : TestController(hw::default_rig(kind)) {}
    explicit TestController(hw::Rig rig) { restart(std::move(rig)); }
    ~TestController() { shutdown(); }
    TestController(const TestController&) = delete;
    TestController& operator=(const TestController&) = delete;

    // Boots again on the same state directory, as a later start of the controller.
    Controller& restart(hw::Rig rig) {
        rig_ = rig;
        controller_ = nullptr;
        BootOptions options;
        options.rig = std::move(rig);
        options.state_dir = dir_.path();
        options.manual_clock = true;
        controller_ = &boot(std::move(options));
        return *controller_;
    }
    Controller& restart() { return restart(rig_); }

    Controller& operator*() { return *controller_; }
    Controller* operator->() { return controller_; }
    const std::filesystem::path& state_dir() const { return dir_.path(); }

private:
    TempDir dir_;
    hw::Rig rig_;
    Controller* controller_ = nullptr;
};

}  // namespace tavro::platform
