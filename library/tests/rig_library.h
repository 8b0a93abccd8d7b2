// End-to-end fixture: a controller booted on the manual clock from the
// default rig of one platform kind, the card devices wrapped by a recorder
// that sees every request the library sends (and can alter a reply), and the
// library build of that platform loaded as an application loads it.
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/boot/controller.h"
#include "platform/hw/mcx31x.h"
#include "platform/hw/rig.h"
#include "korvx_ioctl.h"
#include "tavro_api.h"
#include "platform/win32/devices.h"

namespace libtest {

namespace hw = tavro::hw;
namespace platform = tavro::platform;

// Runs a parameterised test against one library build on a simulated controller of the matching
// platform kind. SetUp boots the controller, replaces the card devices with wrappers that share
// one Recorder, then loads the shared object and fills a table of function pointers. A library
// call that sends an ioctl reaches a wrapper, which records it and then fails it, refuses it or
// passes it to the real device. Tests read the recorded requests back and move time forward by
// hand. TearDown undoes this in reverse: library first, then controller, then state directory.
struct LibraryBuild {
    const char* name;
    const char* file;
    hw::PlatformKind kind;
    // Selects how the recorder turns an ioctl code into a request number; both CE builds share one
    // coding.
    KorvxPlatform requests;
};

// The fields of a row must agree: the kind picks the rig that is booted, while the request
// platform decides how codes are decoded, so a mixed row would record wrong numbers.
inline constexpr LibraryBuild kBuilds[] = {
    {"BranoXpe", "tavrof_DLL.so", hw::PlatformKind::BranoXpe, KorvxPlatform::Xp},
    {"Selvo", "tavro_dll_selvo.so", hw::PlatformKind::Selvo, KorvxPlatform::Ce},
    {"BranoCe6", "tavro_dll_ce6.so", hw::PlatformKind::BranoCe6, KorvxPlatform::Ce},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// LibraryBuild.
inline void PrintTo(const LibraryBuild& build, std::ostream* os) { *os << build.name; }

// Becomes part of the test name, where GoogleTest accepts only letters, digits and underscores and
// needs each name to be unique.
inline std::string build_name(const testing::TestParamInfo<LibraryBuild>& info) { return info.param.name; }

// The whole word of a record that a named word occupies, as it travelled
// (bytes 2-3 and sign extension included).
template <class T>
std::uint32_t word_of(const MotionRequest& r, korvx::Word<T> word) {
    return r.w[word.index];
}

// One request as the driver received it.
struct SentRequest {
    int number;  // request number, -1 for a code of no request
    // Stays zeroed when the request had no input or one shorter than a MotionRequest.
    MotionRequest in;
};

// Sits in front of a card's device: records each request and may rewrite the
// reply before the library sees it.
class Recorder {
public:
    using ReplyHook = std::function<void(int number, MotionRequest& reply)>;

    explicit Recorder(KorvxPlatform platform) : platform_(platform) {}

    // The `occurrence`-th (from 1) request of `number` is answered with
    // `status` and never reaches the driver, as a driver refusal would.
    void refuse(int number, int occurrence, WORD status) {
        std::lock_guard lock(mutex_);
        // One refusal can be pending at a time; a new one replaces it. Occurrences are counted
        // from this call, not from the start of the test.
        refusal_ = Refusal{number, occurrence, status};
    }
    // The next request of `number` fails at the operating-system level.
    void fail_call(int number) {
        std::lock_guard lock(mutex_);
        failing_ = number;
    }
    bool call_fails(DWORD code) {
        std::lock_guard lock(mutex_);
        if (!failing_ || *failing_ != korvx_request_number(platform_, code)) return false;
        // Disarmed on the first match, so a repeat of the same request goes through.
        failing_.reset();
        return true;
    }
    // The refusal status when this request is the one to refuse.
    std::optional<WORD> refusal_for(DWORD code) {
        std::lock_guard lock(mutex_);
        if (!refusal_ || refusal_->number != korvx_request_number(platform_, code)) return std::nullopt;
        // Counts down on matching requests only. With occurrence 3 the first two matches leave 2
        // and 1 and pass; the third reaches 0 and is refused.
        if (--refusal_->occurrence != 0) return std::nullopt;
        // Copied out first, because the reset destroys the object the status is read from.
        const WORD status = refusal_->status;
        refusal_.reset();
        return status;
    }

    void record(DWORD code, const void* in, DWORD length) {
        SentRequest s{korvx_request_number(platform_, code), {}};
        // Takes a copy, since the caller may use the same buffer for the reply.
        if (in && length >= sizeof(MotionRequest)) std::memcpy(&s.in, in, sizeof(MotionRequest));
        std::lock_guard lock(mutex_);
        sent_.push_back(s);
    }
    void after_reply(DWORD code, void* out, DWORD length) {
        std::lock_guard lock(mutex_);
        if (!hook_ || !out || length < sizeof(MotionRequest)) return;
        MotionRequest reply;
        std::memcpy(&reply, out, sizeof reply);
        // The hook runs with the mutex held, so it must not call back into this recorder: the
        // mutex is not recursive and the thread would block on itself.
        hook_(korvx_request_number(platform_, code), reply);
        std::memcpy(out, &reply, sizeof reply);
    }

    std::vector<SentRequest> sent() const {
        std::lock_guard lock(mutex_);
        return sent_;
    }
    std::vector<int> numbers() const {
        std::vector<int> n;
        // sent() takes the lock and returns a copy; locking here as well would deadlock.
        for (const auto& s : sent()) n.push_back(s.number);
        return n;
    }
    void clear() {
        std::lock_guard lock(mutex_);
        // Forgets the history only; an armed refusal, an armed failure and the reply hook stay in
        // force.
        sent_.clear();
    }
    void set_reply_hook(ReplyHook hook) {
        std::lock_guard lock(mutex_);
        hook_ = std::move(hook);
    }

private:
    struct Refusal {
        int number;
        int occurrence;
        WORD status;
    };
    KorvxPlatform platform_;
    mutable std::mutex mutex_;
    std::optional<Refusal> refusal_;
    std::optional<int> failing_;
    std::vector<SentRequest> sent_;
    ReplyHook hook_;
};

// Watches ioctl alone; open and close pass straight through. The wrappers of all cards share one
// recorder, so their requests form a single sequence in order of arrival.
class RecordingDevice final : public platform::DeviceNode {
public:
    RecordingDevice(std::shared_ptr<platform::DeviceNode> inner, std::shared_ptr<Recorder> recorder)
        : inner_(std::move(inner)), recorder_(std::move(recorder)) {}

    platform::OpenToken open(DWORD access, DWORD share, DWORD& error) override {
        return inner_->open(access, share, error);
    }
    DWORD ioctl(platform::OpenToken token, DWORD code, void* in, DWORD in_length, void* out, DWORD out_length,
                DWORD* returned) override {
        // Recorded before any outcome is chosen, so failed and refused requests appear in the
        // history too.
        recorder_->record(code, in, in_length);
        if (recorder_->call_fails(code)) return ERROR_GEN_FAILURE;
        if (const auto status = recorder_->refusal_for(code); status && out && out_length >= sizeof(MotionRequest)) {
            auto* reply = static_cast<MotionRequest*>(out);
            // A refused reply echoes the request. With a shared buffer it already does, and memcpy
            // must not be given overlapping ranges.
            if (in != out && in && in_length >= sizeof(MotionRequest)) std::memcpy(reply, in, sizeof *reply);
            // The status takes the low 16 bits and the upper half is kept: 0x12340005 with status
            // 0x0009 becomes 0x12340009.
            reply->w[0] = (reply->w[0] & 0xFFFF0000u) | *status;
            if (returned) *returned = sizeof(MotionRequest);
            // The call itself succeeds and the refusal lies in the reply, unlike fail_call, which
            // returns a system error and leaves the output untouched.
            return ERROR_SUCCESS;
        }
        const DWORD error = inner_->ioctl(token, code, in, in_length, out, out_length, returned);
        if (error == ERROR_SUCCESS) recorder_->after_reply(code, out, out_length);
        return error;
    }
    void close(platform::OpenToken token) override { inner_->close(token); }

private:
    std::shared_ptr<platform::DeviceNode> inner_;
    std::shared_ptr<Recorder> recorder_;
};

// The exports the tests call, resolved from the loaded build.
#define LIBTEST_EXPORTS(X)                                                                                  \
    X(tavro_scan) X(tavro_get_cardinfo) X(tavro_open) X(tavro_open_all) X(tavro_close) X(tavro_close_all)     \
    X(tavro_reset) X(tavro_set_range) X(tavro_get_range_settings) X(tavro_set_pls_cfg) X(tavro_set_enc_cfg)   \
    X(tavro_set_limit) X(tavro_set_inp) X(tavro_set_alarm) X(tavro_servo_on) X(tavro_load_config)             \
    X(tavro_set_filter) X(tavro_set_softlimit) X(tavro_set_home_cfg) X(tavro_set_int_factor)                  \
    X(tavro_velocity_move) X(tavro_const_move) X(tavro_const_moveall) X(tavro_t_move) X(tavro_t_moveall)      \
    X(tavro_s_move) X(tavro_s_moveall) X(tavro_near_home_search) X(tavro_home_search) X(tavro_z_phase_search) \
    X(tavro_t_line2_move) X(tavro_s_line2_move) X(tavro_t_arc2_move) X(tavro_conti_interp_begin)              \
    X(tavro_conti_interp_next_ready) X(tavro_conti_line2_move) X(tavro_conti_arc2_move)                       \
    X(tavro_conti_interp_end) X(tavro_stop_move) X(tavro_stop_move_all) X(tavro_drv_start) X(tavro_drv_hold)  \
    X(tavro_set_vring) X(tavro_set_mpg) X(tavro_t_set_avtri) X(tavro_t_change_v) X(tavro_change_p)            \
    X(tavro_set_cmdcounter) X(tavro_get_cmdcounter) X(tavro_set_enccounter) X(tavro_get_enccounter)           \
    X(tavro_motion_done) X(tavro_get_speed) X(tavro_get_acc) X(tavro_get_mdi_status) X(tavro_get_in3)         \
    X(tavro_get_out1_status) X(tavro_get_int_status) X(tavro_get_error_status) X(tavro_get_Vorbus_DI)         \
    X(tavro_set_Vorbus_DO)

struct Api {
// decltype takes the type from the API header without using the symbol, so the test program needs
// no link to the library.
#define LIBTEST_FIELD(name) decltype(&::name) name = nullptr;
    LIBTEST_EXPORTS(LIBTEST_FIELD)
#undef LIBTEST_FIELD
};

// Boots, wraps the card devices, loads the build; each test runs in its own
// process, so every test starts from a fresh controller and library.
class RigLibrary : public testing::TestWithParam<LibraryBuild> {
protected:
    void SetUp() override {
        const LibraryBuild& build = GetParam();
        // mkdtemp writes the final name into this array, so it cannot be a string literal. The new
        // directory holds no registry file, which makes the boot seed one.
        char dir_template[] = "/tmp/tavro_libtest_XXXXXX";
        ASSERT_NE(mkdtemp(dir_template), nullptr);
        state_dir_ = dir_template;
        platform::BootOptions options;
        options.rig = hw::default_rig(build.kind);
        options.state_dir = state_dir_;
        options.manual_clock = true;
        controller_ = &platform::boot(std::move(options));

        recorder_ = std::make_shared<Recorder>(build.requests);
        for (const std::string& name : platform::device_names()) {
            // rfind with position 0 tests for a prefix; devices with other names stay unwrapped.
            if (name.rfind("tavrof-", 0) != 0 && name.rfind("ZEV", 0) != 0) continue;
            // Fetched before the name is unregistered; the wrapper then holds the device and
            // forwards to it.
            auto inner = platform::find_device(name);
            ASSERT_TRUE(platform::unregister_device(name));
            ASSERT_TRUE(platform::register_device(name, std::make_shared<RecordingDevice>(inner, recorder_)));
        }

        const char* bin = std::getenv("TAVRO_BIN");
        ASSERT_NE(bin, nullptr) << "TAVRO_BIN names the build's bin directory";
        const std::string file = std::string(bin) + "/" + build.file;
        // RTLD_NOW makes a missing symbol fail here and not in the middle of a test. The XP
        // build's attach scans the registry, so the boot that seeds it has to come first.
        library_ = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library_, nullptr) << dlerror();
#define LIBTEST_RESOLVE(name)                                                          \
    api.name = reinterpret_cast<decltype(&::name)>(dlsym(library_, #name));             \
    ASSERT_NE(api.name, nullptr) << #name;
        LIBTEST_EXPORTS(LIBTEST_RESOLVE)
#undef LIBTEST_RESOLVE
    }

    void TearDown() override {
        // GoogleTest calls TearDown even after a fatal failure in SetUp, so the library may not be
        // loaded.
        if (library_) {
            api.tavro_close_all();
            dlclose(library_);
        }
        // Shutdown still saves the registry into the state directory, so the directory is removed
        // afterwards.
        platform::shutdown();
        std::error_code ec;
        if (!state_dir_.empty()) std::filesystem::remove_all(state_dir_, ec);
    }

    // Opens every card and takes the first one's slot.
    void open_cards() {
        // A failed ASSERT leaves this helper only; the calling test goes on unless it checks for
        // the failure.
        ASSERT_EQ(api.tavro_open_all(), 0);
        ASSERT_EQ(api.tavro_get_cardinfo(0, &slot, nullptr), 0);
        // Drops the requests made while opening, so a test sees just those of its own calls.
        recorder_->clear();
    }

    hw::Machine& machine() { return controller_->machine(); }
    // The slot must hold a card with this chip type, or the cast yields null.
    hw::Mcx31x& chip(BYTE card) { return dynamic_cast<hw::Mcx31x&>(machine().tavrof(card)->chip()); }
    hw::Mcx31x& chip() { return chip(slot); }
    // The clock counts nanoseconds: 10 ms is passed on as 10,000,000.
    void advance_ms(std::int64_t ms) { machine().manual_clock()->advance(ms * 1'000'000); }

    // Advances the clock in 10 ms steps until the axes of `mask` have
    // stopped; false when they still drive after `limit_ms`.
    bool run_until_stopped(WORD mask, std::int64_t limit_ms = 60'000) {
        // The limit itself is still checked. With a limit of 20 the axes are polled at 0, 10 and
        // 20 ms, and the clock has moved 30 ms when false is returned.
        for (std::int64_t t = 0; t <= limit_ms; t += 10) {
            bool driving = false;
            for (WORD axis : {AXIS_X, AXIS_Y}) {
                BYTE done = 0;
                WORD end = 0;
                // A failed status call counts as driving, so an error ends in false and is not
                // taken for a stop.
                if ((mask & axis) && (api.tavro_motion_done(slot, axis, &done, &end) != 0 || !done)) driving = true;
            }
            if (!driving) return true;
            advance_ms(10);
        }
        return false;
    }

    WORD end_status(WORD axis) {
        BYTE done = 0;
        WORD end = 0;
        // EXPECT, because ASSERT cannot be used in a function that returns a value.
        EXPECT_EQ(api.tavro_motion_done(slot, axis, &done, &end), 0);
        return end;
    }

    std::vector<SentRequest> sent() const { return recorder_->sent(); }
    std::vector<int> numbers() const { return recorder_->numbers(); }
    // The last request the driver received.
    MotionRequest last() const {
        const auto s = recorder_->sent();
        // Gives a zeroed request when nothing has been recorded.
        return s.empty() ? MotionRequest{} : s.back().in;
    }
    Recorder& recorder() { return *recorder_; }
    bool is_xp() const { return GetParam().kind == hw::PlatformKind::BranoXpe; }

    Api api;
    BYTE slot = 0;

private:
    std::filesystem::path state_dir_;
    // Not owned: the platform destroys the controller in shutdown().
    platform::Controller* controller_ = nullptr;
    std::shared_ptr<Recorder> recorder_;
    void* library_ = nullptr;
};

}  // namespace libtest
