#pragma once
// The simulated controller a process runs on: its machine (built from a rig),
// its registry and its file system root, both kept in a state directory, and
// the drivers the platform kind loads at boot. One per process.
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/hw/machine.h"
#include "platform/hw/rig.h"
#include "platform/win32/registry.h"

namespace tavro::platform {

struct BootOptions {
    // The rig; empty: $TAVRO_RIG, else the embedded default of `default_kind`.
    std::optional<hw::Rig> rig;
    // The state directory; empty: $TAVRO_STATE, else the per-user default
    // of the rig's platform kind (default_state_dir() / "selvo", ...).
    std::optional<std::filesystem::path> state_dir;
    // Tests run on the manual clock; programs follow the steady clock.
    bool manual_clock = false;
    hw::PlatformKind default_kind = hw::PlatformKind::BranoXpe;
};

// A state directory that cannot serve this boot (it holds a controller of
// another platform kind, or cannot be created).
class StateError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Controller {
public:
    Controller(hw::Rig rig, std::filesystem::path state_dir, bool manual_clock);
    ~Controller();
    Controller(const Controller&) = delete;
    Controller& operator=(const Controller&) = delete;

    hw::Machine& machine() { return *machine_; }
    const hw::Rig& rig() const { return machine_->rig(); }
    hw::PlatformKind kind() const { return machine_->rig().kind; }
    Registry& registry() { return registry_; }
    const std::filesystem::path& state_dir() const { return state_dir_; }
    // Where the controller's own paths ("\System_Disk\...", "C:\WINDOWS\...")
    // lie on the host: <state_dir>/files.
    std::filesystem::path file_root() const { return state_dir_ / "files"; }
    std::filesystem::path registry_file() const { return state_dir_ / "registry.txt"; }
    // Names the platform kind the state directory was installed for.
    std::filesystem::path platform_file() const { return state_dir_ / "platform"; }
    // Whether this boot found no registry file: the installation's keys were
    // seeded from the rig by this boot.
    bool installed_now() const { return installed_now_; }

    // Writes the registry file now (also done at shutdown).
    void save_registry();

private:
    friend Controller& boot(BootOptions options);
    friend void shutdown();
    void start();
    // false when the registry could not be saved (the message is on stderr).
    bool stop();

    std::filesystem::path state_dir_;
    std::unique_ptr<hw::Machine> machine_;
    Registry registry_;
    bool installed_now_ = false;
    bool started_ = false;
};

// Boots a controller (shutting down the current one first). A bad rig, a
// corrupt registry file or a state directory of another platform kind throws
// (hw::RigError, RegistryError, StateError) and nothing boots.
Controller& boot(BootOptions options = {});
// Stops the drivers, saves the registry, closes every handle.
void shutdown();
// The current controller; boots one from the environment on first use. A bad
// rig file or registry file then prints its message to stderr and the
// process exits with status 2.
Controller& controller();
bool controller_running();

// What the platform kind loads once the installation's keys are in the
// registry: the NT I/O manager's kernel driver, the CE device manager's
// instances. Registered from a static initialiser of the library that
// provides it; `start` runs after the registry is loaded and seeded, `stop`
// before it is saved, newest stage first.
struct DriverStage {
    std::string name;
    std::vector<hw::PlatformKind> kinds;
    std::function<void(Controller&)> start;
    std::function<void(Controller&)> stop;
};
bool register_driver_stage(DriverStage stage);

// The platform's paths: the per-user default state directory
// ($XDG_STATE_HOME/tavro or ~/.local/state/tavro), the directories where
// libraries are found.
std::filesystem::path default_state_dir();
std::vector<std::filesystem::path> library_search_dirs();
// The platform kind's build tag in library file names: "xpe", "ce6", "selvo".
std::string_view library_suffix(hw::PlatformKind kind);
// The file a DLL name ("tavrof_DLL.dll", "TAVRO.DLL", "x\\y.dll") stands for:
// in each search directory, "<base>_<suffix>.so", "<base>.so" and
// "lib<base>.so", names matched ignoring case. Empty when there is none.
std::filesystem::path find_library_file(std::string_view dll_name, std::string_view suffix = {});

}  // namespace tavro::platform
