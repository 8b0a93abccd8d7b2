// Booting and shutting down the process's controller.
#include "platform/boot/controller.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <mutex>

#include "platform/boot/seed.h"
#include "platform/boot/state_dir.h"
#include "platform/win32/handles.h"

namespace tavro::platform {
namespace {

namespace fs = std::filesystem;

// Keeps the process's one controller and the list of driver stages that start and stop with it.
// boot() shuts down the current controller, builds a new one, publishes its pointer and starts it;
// controller() returns that pointer or boots from the environment if there is none. Starting
// prepares the registry before any stage runs, and stopping closes handles, stops the stages and
// then saves the registry. One recursive lock covers boot and shutdown, while the stage list has
// its own mutex.
struct Stages {
    std::mutex mutex;
    std::vector<DriverStage> list;
};

Stages& stages() {
    // Created on first use, so static initialisers in other files can register stages in any
    // order, and not freed, so it is still there when shutdown runs at exit.
    static Stages* s = new Stages;
    return *s;
}

// The boot lock is recursive: a driver stage's start reaches the registry
// calls, which ask for the controller being booted.
std::recursive_mutex& boot_mutex() {
    static auto* m = new std::recursive_mutex;
    return *m;
}

std::unique_ptr<Controller>& current_slot() {
    static auto* c = new std::unique_ptr<Controller>;
    return *c;
}
std::atomic<Controller*> running{nullptr};
bool last_shutdown_saved = true;  // under the boot lock

// The directories a controller's file system always has.
struct StandardDir {
    hw::PlatformKind kind;
    const char* path;
};
constexpr StandardDir kStandardDirs[] = {
    {hw::PlatformKind::BranoXpe, "C/WINDOWS/system32"},
    {hw::PlatformKind::BranoXpe, "C/System_Disk/Talvik/System"},
    {hw::PlatformKind::BranoCe6, "Windows"},
    {hw::PlatformKind::BranoCe6, "System_Disk/Talvik/System"},
    {hw::PlatformKind::Selvo, "Windows"},
    {hw::PlatformKind::Selvo, "System_Disk/Talvik/System"},
};

std::vector<DriverStage> stages_of(hw::PlatformKind kind) {
    auto& s = stages();
    std::lock_guard lock(s.mutex);
    // Copies the stages, so their callbacks run without the list's mutex held.
    std::vector<DriverStage> out;
    for (const auto& stage : s.list) {
        for (auto k : stage.kinds) {
            if (k == kind) out.push_back(stage);
        }
    }
    return out;
}

const char* env(const char* name) {
    const char* v = std::getenv(name);
    // A variable set to an empty string counts as unset.
    return v != nullptr && *v != 0 ? v : nullptr;
}

struct KindName {
    std::string_view name;
    hw::PlatformKind kind;
};
constexpr KindName kKindNames[] = {
    {"brano-xpe", hw::PlatformKind::BranoXpe},
    {"brano-ce6", hw::PlatformKind::BranoCe6},
    {"selvo", hw::PlatformKind::Selvo},
};

BootOptions options_from_environment() {
    BootOptions options;
    if (const char* rig = env("TAVRO_RIG")) options.rig = hw::load_rig_file(rig);
    if (const char* state = env("TAVRO_STATE")) options.state_dir = fs::path(state);
    if (const char* kind = env("TAVRO_PLATFORM")) {
        bool known = false;
        for (const auto& k : kKindNames) {
            if (k.name == kind) {
                // Matters only when no rig was given, since a rig brings its own kind; an unknown
                // name is an error either way.
                options.default_kind = k.kind;
                known = true;
            }
        }
        if (!known) {
            throw hw::RigError(std::string("TAVRO_PLATFORM: unknown platform kind '") + kind +
                               "' (brano-xpe, brano-ce6 or selvo)");
        }
    }
    return options;
}

// The loader runs this after every static destructor of the program and of
// the DLLs it loaded (and after their detach), so that those still reach the
// controller with valid handles, as on the controllers, where the system
// closes a process's handles only when it has ended. A registry that cannot
// be saved then makes the exit status non-zero.
__attribute__((destructor)) void shutdown_at_process_end() {
    if (!controller_running()) return;
    shutdown();
    if (last_shutdown_saved) return;
    std::fflush(nullptr);
    std::_Exit(1);
}

}  // namespace

Controller::Controller(hw::Rig rig, fs::path state_dir, bool manual_clock)
    : state_dir_(std::move(state_dir)) {
    std::unique_ptr<hw::Clock> clock;
    if (manual_clock) {
        clock = std::make_unique<hw::ManualClock>();
    } else {
        clock = std::make_unique<hw::SteadyClock>();
    }
    machine_ = std::make_unique<hw::Machine>(std::move(rig), std::move(clock));
}

Controller::~Controller() = default;

void Controller::start() {
    prepare_state_dir(state_dir_);
    if (!machine_->board().keep_memories_in(state_dir_))
        std::cerr << "the SRAM and EEPROM contents cannot be kept in " << state_dir_ << "\n";
    {
        // The installation runs once per state directory: later boots keep
        // what programs changed since (driver keys added or removed, values
        // written).
        StateLock lock(state_dir_);
        installed_now_ = claim_state_dir(state_dir_, kind());
        registry_.load(registry_file());
        if (installed_now_) {
            seed_installation(registry_, rig());
            save_registry();
        }
    }
    std::error_code ec;
    if (kind() != hw::PlatformKind::BranoXpe) {
        // Every boot builds its own list of loaded instances.
        registry_.delete_tree(kActiveKey);
        registry_.create_key(kActiveKey, true);
    }
    for (const auto& dir : kStandardDirs) {
        if (dir.kind == kind()) fs::create_directories(file_root() / dir.path, ec);
    }
    started_ = true;
    for (const auto& stage : stages_of(kind())) stage.start(*this);
}

bool Controller::stop() {
    if (!started_) return true;
    started_ = false;
    // The process's handles go first, as when the programs end before the
    // controller goes down: each driver sees the close of its open handles.
    close_all_handles();
    auto list = stages_of(kind());
    for (auto it = list.rbegin(); it != list.rend(); ++it) it->stop(*this);
    try {
        save_registry();
        return true;
    } catch (const RegistryError& e) {
        std::cerr << "tavro platform: " << e.what() << '\n';
        return false;
    }
}

void Controller::save_registry() { registry_.merge_into(registry_file()); }

Controller& boot(BootOptions options) {
    std::lock_guard lock(boot_mutex());
    shutdown();
    hw::Rig rig = options.rig ? std::move(*options.rig) : hw::default_rig(options.default_kind);
    fs::path state = options.state_dir ? std::move(*options.state_dir)
                                       : default_state_dir() / std::string(hw::to_string(rig.kind));
    auto& slot = current_slot();
    slot = std::make_unique<Controller>(std::move(rig), std::move(state), options.manual_clock);
    running.store(slot.get(), std::memory_order_release);
    try {
        slot->start();
    } catch (...) {
        running.store(nullptr, std::memory_order_release);
        slot->stop();
        slot.reset();
        throw;
    }
    return *slot;
}

void shutdown() {
    std::lock_guard lock(boot_mutex());
    auto& slot = current_slot();
    if (slot == nullptr) return;
    last_shutdown_saved = slot->stop();
    running.store(nullptr, std::memory_order_release);
    slot.reset();
}

Controller& controller() {
    if (Controller* c = running.load(std::memory_order_acquire)) return *c;
    std::lock_guard lock(boot_mutex());
    // Another thread may have booted while this one waited for the lock; booting again would shut
    // that controller down and replace it.
    if (Controller* c = running.load(std::memory_order_acquire)) return *c;
    try {
        return boot(options_from_environment());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        std::fflush(stderr);
        // Ends the process without running exit handlers or static destructors.
        std::_Exit(2);
    }
}

bool controller_running() { return running.load(std::memory_order_acquire) != nullptr; }

Registry& registry() { return controller().registry(); }

bool register_driver_stage(DriverStage stage) {
    auto& s = stages();
    std::lock_guard lock(s.mutex);
    s.list.push_back(std::move(stage));
    // The result lets a static variable's initialiser do the registering.
    return true;
}

}  // namespace tavro::platform
