// Slot interrupts through the SDK: the backplane registers each call writes,
// the slots' events, and the threads that run the application's callbacks
// when the board's model raises a slot's line. The callbacks run on threads
// of their own, so the tests wait for them in real time (bounded).
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/win32/threads.h"
#include "sdk/tests/sdk_fixture.h"

namespace sdktest {
namespace {

using namespace std::chrono_literals;
constexpr auto kPatience = 10s;

// A count that threads raise and a test waits for.
class Counter {
public:
    void add() {
        std::lock_guard lock(mutex_);
        ++count_;
        changed_.notify_all();
    }
    bool reaches(int n) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, kPatience, [&] { return count_ >= n; });
    }
    int value() {
        std::lock_guard lock(mutex_);
        return count_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int count_ = 0;
};

// A door a callback waits at until the test opens it.
class Gate {
public:
    void open() {
        std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }
    void pass() {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, kPatience, [&] { return open_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = false;
};

// What the callbacks (plain functions, as the SDK takes them) see and do.
struct Handler {
    Counter entered;
    Counter returned;
    Gate gate;
    std::atomic<bool> wait_at_gate{false};
    std::atomic<int> result{1};
    std::atomic<DWORD> thread_id{0};
    std::atomic<int> priority{0};
    // Set by the inside-unregistration test: the export the callback calls.
    std::atomic<decltype(&vam_UnregisterSlotInterrupt)> unregister{nullptr};
    std::atomic<BOOL> unregistered{-1};
    // After its unregistration the callback waits here when set.
    Gate after_unregistering;
    std::atomic<bool> wait_after_unregistering{false};
};
Handler* handler = nullptr;

int callback() {
    Handler& h = *handler;
    h.thread_id = GetCurrentThreadId();
    h.priority = GetThreadPriority(GetCurrentThread());
    h.entered.add();
    if (h.wait_at_gate) h.gate.pass();
    if (auto* unregister = h.unregister.load()) {
        h.unregistered = unregister(3);
        if (h.wait_after_unregistering) h.after_unregistering.pass();
    }
    const int result = h.result;
    h.returned.add();
    return result;
}

Counter second_calls;
int second_callback() {
    second_calls.add();
    return 1;
}

class SlotInterruptTest : public ::testing::Test {
protected:
    explicit SlotInterruptTest(hw::Rig rig = hw::default_rig(hw::PlatformKind::BranoXpe)) : sdk(std::move(rig)) {
        handler = &h;
    }
    ~SlotInterruptTest() override {
        sdk.unload();
        handler = nullptr;
    }

    hw::Backplane& backplane() { return sdk.machine().board().backplane(); }
    hw::AccessLog& log() { return sdk.machine().board().backplane_log(); }
    // Writes of the backplane window since the log was last cleared.
    std::vector<std::pair<std::uint16_t, std::uint8_t>> writes() { return writes_of(log()); }

    // Registers slot 3 with `callback` and enables it under type 1.
    void arm_slot_3() {
        ASSERT_TRUE(VAM(sdk, vam_RegisterSlotInterrupt)(3, callback));
        VAM(sdk, vam_EnableSlotInterrupt)(3, 1);
        log().clear();
    }
    // Waits until the backplane has seen `n` end-of-interrupt writes.
    bool eois_reach(std::uint32_t n) {
        const auto until = std::chrono::steady_clock::now() + kPatience;
        while (backplane().state().eoi_count < n)
            if (std::chrono::steady_clock::now() > until) return false;
            else std::this_thread::sleep_for(1ms);
        return true;
    }

    Handler h;
    LoadedSdk sdk;
};

using Writes = std::vector<std::pair<std::uint16_t, std::uint8_t>>;

TEST_F(SlotInterruptTest, RegistrationRefusals) {
    auto* reg = VAM(sdk, vam_RegisterSlotInterrupt);
    auto* unreg = VAM(sdk, vam_UnregisterSlotInterrupt);
    auto* last_error = VAM(sdk, vam_GetLastError);
    EXPECT_TRUE(reg(2, callback));
    EXPECT_FALSE(reg(2, callback));
    EXPECT_EQ(last_error(), VAM_ERR_SLOT_REGISTERED);
    EXPECT_FALSE(unreg(5));
    EXPECT_EQ(last_error(), VAM_ERR_SLOT_NOT_REGISTERED);
    EXPECT_TRUE(unreg(2));
    EXPECT_FALSE(unreg(2));
    EXPECT_EQ(last_error(), VAM_ERR_SLOT_NOT_REGISTERED);
    EXPECT_TRUE(reg(2, callback)) << "an unregistered slot registers again";
    EXPECT_TRUE(unreg(2));
    // Slots without an entry in the tables, and a handler that is no function.
    EXPECT_FALSE(reg(8, callback));
    EXPECT_EQ(last_error(), VAM_ERR_CREATE_EVENT);
    EXPECT_FALSE(unreg(200));
    EXPECT_EQ(last_error(), VAM_ERR_SLOT_NOT_REGISTERED);
    EXPECT_FALSE(reg(1, nullptr));
    EXPECT_EQ(last_error(), VAM_ERR_INVALID_VALUE);
    EXPECT_TRUE(reg(1, callback));
    EXPECT_TRUE(unreg(1));
}

TEST_F(SlotInterruptTest, TriggerTypesSelectTheRegistersOfEnableAndAcknowledge) {
    auto* set_type = VAM(sdk, vam_SetTriggerType);
    auto* enable = VAM(sdk, vam_EnableSlotInterrupt);
    auto* done = VAM(sdk, vam_InterruptDone);
    done(3);
    EXPECT_EQ(writes(), (Writes{{0x0B, 0x08}, {0x03, 0xFF}})) << "type 1 at load";
    sdk.machine().bus().out(0x7008, 0x81);
    sdk.machine().bus().out(0x7022, 0x10);
    set_type(2, 0);
    log().clear();
    enable(2, 1);
    EXPECT_EQ(writes(), (Writes{{0x08, 0x85}, {0x22, 0x14}})) << "the slot's bit added to the others";
    log().clear();
    enable(2, 0);
    EXPECT_EQ(writes(), (Writes{{0x08, 0x81}, {0x22, 0x10}, {0x09, 0x04}, {0x03, 0xFF}}));
    set_type(4, 7);
    log().clear();
    done(4);
    EXPECT_EQ(writes(), (Writes{{0x09, 0x10}, {0x03, 0xFF}})) << "an unknown type stores 0";
    set_type(4, 2);
    log().clear();
    enable(4, 1);
    done(4);
    EXPECT_EQ(writes(), (Writes{{0x0C, 0x10}, {0x22, 0x10}, {0x0D, 0x10}, {0x03, 0xFF}}));
    // Slots without a bit write nothing.
    log().clear();
    set_type(9, 0);
    enable(9, 1);
    done(9);
    EXPECT_TRUE(writes().empty());
}

TEST_F(SlotInterruptTest, TheCallbackRunsOnItsOwnThreadAndAcknowledgesAfterwards) {
    arm_slot_3();
    backplane().pulse_line(3);
    ASSERT_TRUE(h.returned.reaches(1));
    ASSERT_TRUE(eois_reach(1));
    EXPECT_NE(h.thread_id.load(), 0u);
    EXPECT_NE(h.thread_id.load(), GetCurrentThreadId());
    EXPECT_EQ(writes(), (Writes{{0x0B, 0x08}, {0x03, 0xFF}})) << "clear register, then end of interrupt";
    EXPECT_EQ(h.priority.load(), THREAD_PRIORITY_NORMAL);

    auto* priority = VAM(sdk, vam_SetSlotInterruptPriority);
    EXPECT_TRUE(priority(3, THREAD_PRIORITY_HIGHEST));
    EXPECT_FALSE(priority(3, 5)) << "no such priority";
    EXPECT_FALSE(priority(4, THREAD_PRIORITY_HIGHEST)) << "unregistered";
    const DWORD first_thread = h.thread_id;
    backplane().pulse_line(3);
    ASSERT_TRUE(h.returned.reaches(2)) << "acknowledged, the slot interrupts again";
    EXPECT_EQ(h.thread_id.load(), first_thread);
    EXPECT_EQ(h.priority.load(), THREAD_PRIORITY_HIGHEST);
    ASSERT_TRUE(eois_reach(2));
    EXPECT_TRUE(VAM(sdk, vam_UnregisterSlotInterrupt)(3));
    EXPECT_EQ(h.entered.value(), 2);
}

TEST_F(SlotInterruptTest, ACallbackReturningZeroLeavesTheInterruptToTheApplication) {
    h.result = 0;
    arm_slot_3();
    backplane().pulse_line(3);
    ASSERT_TRUE(h.returned.reaches(1));
    backplane().pulse_line(3);
    EXPECT_EQ(backplane().state().requests[3], 1u) << "still in service: not signalled again";
    EXPECT_TRUE(VAM(sdk, vam_UnregisterSlotInterrupt)(3));
    // Only the unregistration's disable acknowledges.
    EXPECT_EQ(writes(), (Writes{{0x0A, 0x00}, {0x22, 0x00}, {0x0B, 0x08}, {0x03, 0xFF}}));
    EXPECT_EQ(h.entered.value(), 1);
}

TEST_F(SlotInterruptTest, UnregisteringWaitsForTheRunningCallback) {
    h.wait_at_gate = true;
    arm_slot_3();
    backplane().pulse_line(3);
    ASSERT_TRUE(h.entered.reaches(1));
    std::atomic<bool> finished{false};
    BOOL result = FALSE;
    std::thread other([&] {
        result = VAM(sdk, vam_UnregisterSlotInterrupt)(3);
        finished = true;
    });
    std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(finished) << "returned while the callback still ran";
    h.gate.open();
    other.join();
    EXPECT_TRUE(result);
    EXPECT_EQ(h.returned.value(), 1);
    EXPECT_EQ(writes(), (Writes{{0x0A, 0x00}, {0x22, 0x00}, {0x0B, 0x08}, {0x03, 0xFF}}))
        << "the callback's nonzero result acknowledges nothing after the unregistration";
    backplane().pulse_line(3);
    EXPECT_EQ(backplane().state().requests[3], 1u);
}

TEST_F(SlotInterruptTest, ACallbackUnregistersItsOwnSlot) {
    h.unregister = VAM(sdk, vam_UnregisterSlotInterrupt);
    arm_slot_3();
    backplane().pulse_line(3);
    ASSERT_TRUE(h.returned.reaches(1));
    EXPECT_EQ(h.unregistered.load(), TRUE);
    EXPECT_EQ(writes(), (Writes{{0x0A, 0x00}, {0x22, 0x00}, {0x0B, 0x08}, {0x03, 0xFF}}));
    // The slot is free again: a new handler gets the next interrupt.
    h.unregister = nullptr;
    ASSERT_TRUE(VAM(sdk, vam_RegisterSlotInterrupt)(3, second_callback));
    VAM(sdk, vam_EnableSlotInterrupt)(3, 1);
    backplane().pulse_line(3);
    ASSERT_TRUE(second_calls.reaches(1));
    EXPECT_EQ(h.entered.value(), 1);
    EXPECT_TRUE(VAM(sdk, vam_UnregisterSlotInterrupt)(3));
}

// The application's event in place of the SDK's: the thread waits on it from
// its next wait on, a handle that fails the wait runs no callback, and
// unregistration closes only the event the SDK opened.
TEST_F(SlotInterruptTest, ASwappedEventIsWaitedOnAndStaysTheApplications) {
    arm_slot_3();
    HANDLE own = VAM(sdk, vam_GetSlotInterruptEvent)(3);
    ASSERT_NE(own, nullptr);
    HANDLE closed = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    VAM(sdk, vam_SetSlotInterruptEvent)(3, closed);
    ASSERT_TRUE(CloseHandle(closed));
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(h.entered.value(), 0) << "a failed wait ran the callback";

    HANDLE mine = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    VAM(sdk, vam_SetSlotInterruptEvent)(3, mine);
    EXPECT_EQ(VAM(sdk, vam_GetSlotInterruptEvent)(3), mine);
    ASSERT_TRUE(SetEvent(mine));
    ASSERT_TRUE(h.returned.reaches(1)) << "the thread waits on the new event";
    EXPECT_TRUE(VAM(sdk, vam_UnregisterSlotInterrupt)(3));
    EXPECT_EQ(VAM(sdk, vam_GetSlotInterruptEvent)(3), nullptr);
    EXPECT_TRUE(SetEvent(mine)) << "the application's handle stays open";
    EXPECT_TRUE(CloseHandle(mine));
    EXPECT_FALSE(CloseHandle(own)) << "the SDK's own event is closed";
}

TEST_F(SlotInterruptTest, DetachWaitsForTheRunningCallbacks) {
    h.wait_at_gate = true;
    arm_slot_3();
    backplane().pulse_line(3);
    ASSERT_TRUE(h.entered.reaches(1));
    std::thread opener([&] {
        std::this_thread::sleep_for(50ms);
        h.gate.open();
    });
    sdk.unload();
    EXPECT_EQ(h.returned.value(), 1) << "the library went while its thread ran";
    opener.join();
}

// A thread that unregistered its own slot was not waited for then: detach
// waits for it before the library goes.
TEST_F(SlotInterruptTest, DetachWaitsForAThreadThatUnregisteredItsOwnSlot) {
    h.unregister = VAM(sdk, vam_UnregisterSlotInterrupt);
    h.wait_after_unregistering = true;
    arm_slot_3();
    backplane().pulse_line(3);
    const auto until = std::chrono::steady_clock::now() + kPatience;
    while (h.unregistered.load() == -1 && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(1ms);
    ASSERT_EQ(h.unregistered.load(), TRUE);
    std::thread opener([&] {
        std::this_thread::sleep_for(50ms);
        h.after_unregistering.open();
    });
    sdk.unload();
    EXPECT_EQ(h.returned.value(), 1) << "the library went while its thread ran";
    opener.join();
}

TEST_F(SlotInterruptTest, AThreadThatCannotStartLeavesTheSlotUnregistered) {
    auto* reg = VAM(sdk, vam_RegisterSlotInterrupt);
    VAM(sdk, vam_ClearLastError)();
    platform::fail_thread_creations(1);
    EXPECT_FALSE(reg(6, callback));
    EXPECT_EQ(VAM(sdk, vam_GetLastError)(), 0u) << "no code of its own";
    EXPECT_EQ(VAM(sdk, vam_GetSlotInterruptEvent)(6), nullptr);
    EXPECT_TRUE(reg(6, callback));
    EXPECT_TRUE(VAM(sdk, vam_UnregisterSlotInterrupt)(6));
}

// Two callbacks that unregister each other's slots at the same time: each
// unregistration waits for the other slot's thread, which is inside the
// other unregistration.
struct Crossing {
    Counter entered;
    Counter returned;
    decltype(&vam_UnregisterSlotInterrupt) unregister = nullptr;
    std::atomic<BOOL> results[2] = {-1, -1};
};
// Each callback keeps it for its whole run: the test does not wait for the
// threads of slots that a callback unregistered.
std::shared_ptr<Crossing> crossing;

int cross(int self, BYTE other) {
    const std::shared_ptr<Crossing> keep = std::atomic_load(&crossing);
    Crossing& c = *keep;
    c.entered.add();
    c.entered.reaches(2);
    c.results[self] = c.unregister(other);
    c.returned.add();
    return 1;
}
int cross_from_2() { return cross(0, 4); }
int cross_from_4() { return cross(1, 2); }

TEST_F(SlotInterruptTest, TwoCallbacksUnregisteringEachOthersSlotsBothReturn) {
    const auto shared = std::make_shared<Crossing>();
    Crossing& c = *shared;
    c.unregister = VAM(sdk, vam_UnregisterSlotInterrupt);
    std::atomic_store(&crossing, shared);
    ASSERT_TRUE(VAM(sdk, vam_RegisterSlotInterrupt)(2, cross_from_2));
    ASSERT_TRUE(VAM(sdk, vam_RegisterSlotInterrupt)(4, cross_from_4));
    VAM(sdk, vam_EnableSlotInterrupt)(2, 1);
    VAM(sdk, vam_EnableSlotInterrupt)(4, 1);
    backplane().pulse_line(2);
    backplane().pulse_line(4);
    ASSERT_TRUE(c.returned.reaches(2)) << "the two unregistrations wait for each other";
    EXPECT_EQ(c.results[0].load(), TRUE);
    EXPECT_EQ(c.results[1].load(), TRUE);
    auto* last_error = VAM(sdk, vam_GetLastError);
    EXPECT_FALSE(c.unregister(2));
    EXPECT_EQ(last_error(), VAM_ERR_SLOT_NOT_REGISTERED);
    EXPECT_FALSE(c.unregister(4));
    std::atomic_store(&crossing, std::shared_ptr<Crossing>());
}

// A handle of the SDK's event that the application was given stays open
// while the slot is not registered: a later initialisation, a swap and a
// failed registration leave it; unregistration closes the SDK's events.
TEST_F(SlotInterruptTest, AnEventHandedOutStaysOpenUntilTheSlotIsUnregistered) {
    auto* init = VAM(sdk, vam_InterruptInitialize);
    auto* get = VAM(sdk, vam_GetSlotInterruptEvent);
    ASSERT_TRUE(init(2));
    HANDLE first = get(2);
    ASSERT_TRUE(init(2));
    HANDLE second = get(2);
    ASSERT_NE(second, first);
    EXPECT_EQ(WaitForSingleObject(first, 0), static_cast<DWORD>(WAIT_TIMEOUT)) << "closed by the second opening";
    HANDLE mine = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    VAM(sdk, vam_SetSlotInterruptEvent)(2, mine);
    EXPECT_EQ(WaitForSingleObject(second, 0), static_cast<DWORD>(WAIT_TIMEOUT)) << "closed by the swap";
    platform::fail_thread_creations(1);
    EXPECT_FALSE(VAM(sdk, vam_RegisterSlotInterrupt)(2, callback));
    EXPECT_EQ(get(2), nullptr);
    EXPECT_EQ(WaitForSingleObject(first, 0), static_cast<DWORD>(WAIT_TIMEOUT)) << "closed by the failed registration";
    EXPECT_EQ(WaitForSingleObject(second, 0), static_cast<DWORD>(WAIT_TIMEOUT));

    ASSERT_TRUE(VAM(sdk, vam_RegisterSlotInterrupt)(2, callback));
    HANDLE registered = get(2);
    ASSERT_TRUE(VAM(sdk, vam_UnregisterSlotInterrupt)(2));
    for (HANDLE h : {first, second, registered})
        EXPECT_EQ(WaitForSingleObject(h, 0), static_cast<DWORD>(WAIT_FAILED)) << "unregistration closes them";
    EXPECT_TRUE(CloseHandle(mine));
}

hw::Rig without_events() {
    return rig_with([](hw::Rig& r) { r.board.slot_events = false; });
}

class MissingSlotEventsTest : public SlotInterruptTest {
protected:
    MissingSlotEventsTest() : SlotInterruptTest(without_events()) {}
};

TEST_F(MissingSlotEventsTest, NoSlotRegistersWithoutItsEvent) {
    auto* reg = VAM(sdk, vam_RegisterSlotInterrupt);
    auto* last_error = VAM(sdk, vam_GetLastError);
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_FALSE(reg(2, callback));
        EXPECT_EQ(last_error(), VAM_ERR_CREATE_EVENT) << "attempt " << attempt;
    }
    EXPECT_FALSE(VAM(sdk, vam_InterruptInitialize)(2));
    EXPECT_EQ(last_error(), VAM_ERR_CREATE_EVENT);
    EXPECT_EQ(VAM(sdk, vam_GetSlotInterruptEvent)(2), nullptr);
}

}  // namespace
}  // namespace sdktest
