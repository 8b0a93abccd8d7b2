// The device manager: stream-driver instances from driver keys, their
// Drivers\Active entries, and the calls that handles on their devices make.
#include "platform/ce/device_manager.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <optional>

#include "platform/boot/controller.h"
#include "platform/ce/instances.h"

namespace tavro::ce {
namespace {

// Loads stream drivers as shared libraries and keeps the running instances in one list behind a
// mutex. load_drivers sorts the driver keys by Order and passes each to activate_device, which
// resolves the entry points, reserves a name and an Active key, calls Init and publishes the
// device. Opens find an instance by name; reads, writes, controls and closes work on the instance
// they are given. The driver's entry points are called without the mutex held. Unloading marks the
// instance, so that later calls through handles still open stop short of the driver.
constexpr DWORD kNoOrder = 0xFFFFFFFF;  // keys without Order load after the others

// The mutex guards the other three fields. An instance is listed before its Init has returned, so
// presence in the list means that the name is taken, not that the driver is ready.
struct Manager {
    std::mutex mutex;
    std::vector<std::shared_ptr<Instance>> instances;  // load order
    std::string library_suffix;
    Faults faults;
};

// Never destroyed: the controller shuts down after every static destructor.
Manager& manager() {
    static auto* m = new Manager;
    return *m;
}

// Device names match without regard to case. The casts are needed because tolower is undefined for
// negative char values.
bool same_name(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

// Owns one registry handle and closes it at the end of the scope. open and create overwrite the
// handle without closing an earlier one, so each object is meant for one successful call of
// either.
class Key {
public:
    Key() = default;
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;
    ~Key() {
        if (key_ != nullptr) RegCloseKey(key_);
    }
    bool open(const std::string& path, REGSAM access = KEY_READ) {
        return RegOpenKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, access, &key_) == ERROR_SUCCESS;
    }
    bool create(const std::string& path) {
        return RegCreateKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key_,
                               nullptr) == ERROR_SUCCESS;
    }
    std::optional<std::string> text(const char* name) const {
        char buffer[260];
        DWORD type = 0;
        DWORD size = sizeof buffer;
        if (RegQueryValueExA(key_, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) != ERROR_SUCCESS ||
            type != REG_SZ)
            return std::nullopt;
        // The size reported for a string normally counts its terminator, and strnlen drops it:
        // "TAVRO.DLL" arrives as 10 bytes and gives 9 characters. It also copes with a value
        // stored without a terminator. Text longer than the buffer fails the query and counts as
        // absent.
        return std::string(buffer, strnlen(buffer, size));
    }
    std::optional<DWORD> dword(const char* name) const {
        DWORD value = 0;
        DWORD type = 0;
        DWORD size = sizeof value;
        if (RegQueryValueExA(key_, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS ||
            type != REG_DWORD || size != sizeof value)
            return std::nullopt;
        return value;
    }
    bool set_text(const char16_t* name, std::u16string_view value) {
        // The copy guarantees a terminator, which a view need not have, and the byte count
        // includes it: "ZEV4:" is written as (5 + 1) * 2 = 12 bytes.
        std::u16string data(value);
        return RegSetValueExW(key_, reinterpret_cast<LPCWSTR>(name), 0, REG_SZ,
                              reinterpret_cast<const BYTE*>(data.c_str()),
                              static_cast<DWORD>((data.size() + 1) * sizeof(char16_t))) == ERROR_SUCCESS;
    }
    // Collects all names before returning, so a caller may delete the keys afterwards without
    // shifting the indexes of a running enumeration.
    std::vector<std::string> sub_keys() const {
        std::vector<std::string> out;
        for (DWORD i = 0;; ++i) {
            char name[256];
            // Reset in each round, because the call replaces it with the length of the name it
            // found.
            DWORD size = sizeof name;
            if (RegEnumKeyExA(key_, i, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
            out.emplace_back(name, size);
        }
        return out;
    }

private:
    HKEY key_ = nullptr;
};

// Widens each char by itself, which suits the ASCII names and key paths used here.
std::u16string widen(std::string_view text) { return {text.begin(), text.end()}; }

void delete_key(const std::string& path) { RegDeleteKeyA(HKEY_LOCAL_MACHINE, path.c_str()); }

// Drivers\Active lives only while the system runs: what an earlier run left
// there is gone at the next start.
void clear_active_entries() {
    Key active;
    if (!active.open(kActiveRoot)) return;
    for (const auto& name : active.sub_keys()) delete_key(std::string(kActiveRoot) + "\\" + name);
}

// Returns the lowest number whose key does not exist, beginning with "01". It reserves nothing, so
// the caller holds the manager's mutex until it has created the key; otherwise two activations
// could pick the same one.
std::string free_active_key() {
    for (int n = 1;; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "%s\\%02d", kActiveRoot, n);
        Key probe;
        if (!probe.open(name)) return name;
    }
}

// The caller holds the manager's mutex.
bool name_in_use(const Manager& m, std::string_view name) {
    return std::any_of(m.instances.begin(), m.instances.end(),
                       [&](const auto& i) { return same_name(i->name, name); });
}

template <typename Fn>
void resolve(void* library, const std::string& prefix, const char* entry, Fn& fn) {
    // Prefix "ZEV" and entry "Init" look up the symbol "ZEV_Init". A missing symbol leaves a null
    // pointer.
    fn = reinterpret_cast<Fn>(dlsym(library, (prefix + "_" + entry).c_str()));
}

bool resolve_entries(void* library, const std::string& prefix, StreamEntries& e) {
    resolve(library, prefix, "Init", e.init);
    resolve(library, prefix, "Deinit", e.deinit);
    resolve(library, prefix, "Open", e.open);
    resolve(library, prefix, "Close", e.close);
    resolve(library, prefix, "Read", e.read);
    resolve(library, prefix, "Write", e.write);
    resolve(library, prefix, "Seek", e.seek);
    resolve(library, prefix, "IOControl", e.io_control);
    resolve(library, prefix, "PowerUp", e.power_up);
    resolve(library, prefix, "PowerDown", e.power_down);
    // These five are required. Read, Write, Seek and the power entries may be null, and transfer
    // answers for a missing Read or Write.
    return e.init && e.deinit && e.open && e.close && e.io_control;
}

// The empty string it returns is what activate_device's callers take as failure. The reason is
// dropped when they pass no error string.
std::string fail(std::string* error, std::string why) {
    if (error) *error = std::move(why);
    return {};
}

// Returns a shared owner, so the instance and its library stay loaded while the caller uses them,
// even if the device is deactivated meanwhile.
std::shared_ptr<Instance> find(std::string_view device_name) {
    std::lock_guard lock(manager().mutex);
    for (auto& i : manager().instances) {
        if (same_name(i->name, device_name)) return i;
    }
    return nullptr;
}

// Callers clear the last error before entering the driver. If it is still ERROR_SUCCESS after a
// failure, the driver gave no reason and the fallback is used.
DWORD driver_error_or(DWORD fallback) {
    const DWORD error = GetLastError();
    return error != ERROR_SUCCESS ? error : fallback;
}

// The caller has already taken the instance off the list. The device name is withdrawn first, then
// the flag turns away calls on open handles, and only then does Deinit run. The Active key goes
// last, so it still exists while the driver shuts down.
void unload(const std::shared_ptr<Instance>& instance) {
    withdraw_device(instance->name);
    instance->unloaded = true;
    instance->entries.deinit(instance->context);
    delete_key(instance->active_key);
}

}  // namespace

Instance::~Instance() {
    // Runs when the last owner lets go, so an open handle that holds the instance keeps the
    // driver's code mapped after unloading. It also cleans up after the early returns in
    // activate_device; the library is null if dlopen failed.
    if (library != nullptr) dlclose(library);
}

// Takes effect for later activations only; loaded instances keep their library.
void set_library_suffix(std::string suffix) {
    std::lock_guard lock(manager().mutex);
    manager().library_suffix = std::move(suffix);
}

void set_faults(Faults f) {
    std::lock_guard lock(manager().mutex);
    manager().faults = f;
}

void clear_faults() { set_faults({}); }

Faults faults() {
    std::lock_guard lock(manager().mutex);
    return manager().faults;
}

std::string activate_device(const std::string& driver_key, std::string* error) {
    Key key;
    if (!key.open(driver_key)) return fail(error, driver_key + ": key cannot be opened");
    const auto dll = key.text("Dll");
    const auto prefix = key.text("Prefix");
    if (!dll || !prefix || prefix->empty()) return fail(error, driver_key + ": no Dll or Prefix");

    auto instance = std::make_shared<Instance>();
    instance->driver_key = driver_key;
    std::string suffix;
    {
        std::lock_guard lock(manager().mutex);
        // Copied under the lock, so that the file search and dlopen run without it.
        suffix = manager().library_suffix;
    }
    const std::string path = platform::find_library_file(*dll, suffix).string();
    if (path.empty()) return fail(error, driver_key + ": library " + *dll + " not found");
    // RTLD_NOW makes unresolved symbols fail here rather than during a later driver call.
    // RTLD_LOCAL keeps one driver's symbols from satisfying another's.
    instance->library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (instance->library == nullptr) return fail(error, dlerror());
    if (!resolve_entries(instance->library, *prefix, instance->entries))
        return fail(error, path + ": stream entry points of prefix " + *prefix + " missing");

    {
        std::lock_guard lock(manager().mutex);
        // An Index of 4 with prefix "ZEV" fixes the name "ZEV4:". Without an Index, the loop below
        // tries "ZEV1:", "ZEV2:" and so on until a name is free; the empty name makes it run at
        // least once.
        if (const auto index = key.dword("Index")) {
            instance->name = *prefix + std::to_string(*index) + ":";
        } else {
            for (int n = 1; instance->name.empty() || name_in_use(manager(), instance->name); ++n)
                instance->name = *prefix + std::to_string(n) + ":";
        }
        // Can only be true for a name fixed by Index, since the search above ends on a free one.
        if (name_in_use(manager(), instance->name)) return fail(error, instance->name + " is already loaded");
        instance->active_key = free_active_key();
        Key active;
        if (!active.create(instance->active_key) || !active.set_text(u"Key", widen(driver_key)) ||
            !active.set_text(u"Name", widen(instance->name))) {
            // A partly written entry must not stay behind, because free_active_key would count its
            // number as used.
            delete_key(instance->active_key);
            return fail(error, instance->active_key + ": cannot be written");
        }
        // Reserve the name while Init runs outside the lock.
        manager().instances.push_back(instance);
    }
    // Kept in the instance rather than in a local, so the pointer given to Init stays valid for as
    // long as the instance lives.
    instance->active_key_text = widen(instance->active_key);
    instance->context = instance->entries.init(reinterpret_cast<STREAM_CONTEXT>(instance->active_key_text.c_str()));
    if (instance->context == 0) {
        {
            // Takes back the reservation, so the name can be used again. Deinit is not called, as
            // there is no context to give it.
            std::lock_guard lock(manager().mutex);
            std::erase(manager().instances, instance);
        }
        delete_key(instance->active_key);
        return fail(error, instance->name + ": Init refused the instance");
    }
    // Published only after Init has returned a context, which Open needs as its first argument.
    publish_device(instance->name);
    return instance->name;
}

std::vector<std::string> load_drivers(const std::string& root) {
    // Comes before any activation, so that numbering starts again at "01" and no stale entry is
    // mistaken for a loaded device.
    clear_active_entries();
    struct Candidate {
        DWORD order;
        std::string path;
    };
    std::vector<Candidate> candidates;
    {
        Key key;
        if (!key.open(root)) return {};
        for (const auto& name : key.sub_keys()) {
            const std::string path = root + "\\" + name;
            Key driver;
            // A key without a Dll value describes no driver to load and is passed over without an
            // error.
            if (!driver.open(path) || !driver.text("Dll")) continue;
            candidates.push_back({driver.dword("Order").value_or(kNoOrder), path});
        }
    }
    // Stable, so keys with equal Order, including all those without one, load in the order in
    // which the registry lists them.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.order < b.order; });
    std::vector<std::string> loaded;
    for (const auto& c : candidates) {
        // A driver that fails to load is left out, and the remaining ones still get their turn.
        if (auto name = activate_device(c.path); !name.empty()) loaded.push_back(name);
    }
    return loaded;
}

bool deactivate_device(const std::string& device_name) {
    std::shared_ptr<Instance> instance;
    {
        std::lock_guard lock(manager().mutex);
        auto& all = manager().instances;
        auto it = std::find_if(all.begin(), all.end(), [&](const auto& i) { return same_name(i->name, device_name); });
        if (it == all.end()) return false;
        instance = *it;
        // Removed under the lock, so of two concurrent calls for one name only one goes on to
        // unload it.
        all.erase(it);
    }
    unload(instance);
    return true;
}

void unload_all_devices() {
    std::vector<std::shared_ptr<Instance>> all;
    {
        std::lock_guard lock(manager().mutex);
        // Empties the list in one step, so that Deinit runs without the mutex and a driver that
        // calls back into the manager does not deadlock.
        all.swap(manager().instances);
    }
    // Reverse load order, so a driver stops before those that were loaded ahead of it.
    for (auto it = all.rbegin(); it != all.rend(); ++it) unload(*it);
}

std::vector<std::string> loaded_device_names() {
    std::lock_guard lock(manager().mutex);
    std::vector<std::string> out;
    for (auto& i : manager().instances) out.push_back(i->name);
    return out;
}

DWORD open_instance(std::string_view device_name, DWORD access, DWORD share, std::shared_ptr<Instance>& instance,
                    STREAM_CONTEXT& open_context) {
    instance = find(device_name);
    if (instance == nullptr) return ERROR_FILE_NOT_FOUND;
    SetLastError(ERROR_SUCCESS);
    open_context = instance->entries.open(instance->context, access, share);
    // A zero context is the driver's refusal; its own error is passed on if it set one.
    if (open_context == 0) return driver_error_or(ERROR_GEN_FAILURE);
    return ERROR_SUCCESS;
}

DWORD control_instance(Instance& instance, STREAM_CONTEXT open_context, DWORD code, void* in, DWORD in_length,
                       void* out, DWORD out_length, DWORD* returned) {
    if (instance.unloaded) return ERROR_INVALID_HANDLE;
    SetLastError(ERROR_SUCCESS);
    if (instance.entries.io_control(open_context, code, static_cast<PBYTE>(in), in_length, static_cast<PBYTE>(out),
                                    out_length, returned))
        return ERROR_SUCCESS;
    return driver_error_or(ERROR_GEN_FAILURE);
}

namespace {

template <typename Call>
DWORD transfer(Instance& instance, bool has_entry, DWORD* done, Call call) {
    // Cleared before the checks, so each failure reports zero bytes.
    if (done) *done = 0;
    if (instance.unloaded) return ERROR_INVALID_HANDLE;
    if (!has_entry) return ERROR_INVALID_FUNCTION;
    SetLastError(ERROR_SUCCESS);
    const DWORD count = call();
    // A count of 0xFFFFFFFF is the driver's failure value. Zero is a success that moved nothing.
    if (count == static_cast<DWORD>(-1)) return driver_error_or(ERROR_GEN_FAILURE);
    if (done) *done = count;
    return ERROR_SUCCESS;
}

}  // namespace

DWORD read_instance(Instance& instance, STREAM_CONTEXT open_context, void* buffer, DWORD length, DWORD* done) {
    // The lambda runs only after transfer has seen that the entry exists, so a null Read is not
    // called.
    return transfer(instance, instance.entries.read != nullptr, done,
                    [&] { return instance.entries.read(open_context, buffer, length); });
}

DWORD write_instance(Instance& instance, STREAM_CONTEXT open_context, const void* buffer, DWORD length,
                     DWORD* done) {
    return transfer(instance, instance.entries.write != nullptr, done,
                    [&] { return instance.entries.write(open_context, buffer, length); });
}

DWORD close_instance(Instance& instance, STREAM_CONTEXT open_context) {
    // Deinit has already run for this instance, so closing a leftover handle succeeds without
    // entering the driver.
    if (instance.unloaded) return ERROR_SUCCESS;
    SetLastError(ERROR_SUCCESS);
    if (instance.entries.close(open_context)) return ERROR_SUCCESS;
    return driver_error_or(ERROR_GEN_FAILURE);
}

}  // namespace tavro::ce
