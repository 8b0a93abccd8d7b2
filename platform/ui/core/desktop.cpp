// The desktop: every window of the process, the focus, the posted-message
// queue, window timers on the controller clock and the modal loops.
#include <algorithm>
#include <thread>

#include "platform/boot/controller.h"
#include "platform/ui/core/state.h"
#include "platform/ui/core/surface.h"

namespace tavro::ui {

namespace {

// The platform's shortest timer period.
constexpr UINT kMinimumTimerMs = 10;

bool is_input(UINT message) {
    // The sum reaches WM_KEYLAST, so this range covers key-downs, key-ups and characters, both
    // plain and system ones. The second range takes mouse moves and the left and right buttons up
    // to WM_RBUTTONUP.
    return (message >= WM_KEYDOWN && message <= WM_SYSKEYDOWN + 4) ||
           (message >= WM_MOUSEMOVE && message <= WM_RBUTTONUP) || message == WM_PASTE || message == kChooseEntry || message == kToggleItem;
}

}  // namespace

HWND focus_target() {
    // Only the address matters. It is unique in the process, so it serves as a handle meaning
    // "whatever has the focus on delivery"; deliver() replaces it with a real window.
    static char marker;
    return reinterpret_cast<HWND>(&marker);
}

Desktop& Desktop::get() {
    static Desktop desktop;
    return desktop;
}

Window* Desktop::find(HWND hwnd) const {
    auto it = windows_.find(hwnd);
    return it == windows_.end() ? nullptr : it->second.get();
}

// windows_ owns every window; the parent's children and order_ hold plain pointers that destroy()
// must remove. A window with a parent goes into the parent's list, any other into order_. No
// message is sent and the view is not told, which is left to the caller.
Window& Desktop::create(Kind kind, Window* parent, Window* owner) {
    auto w = std::make_unique<Window>();
    w->kind = kind;
    w->parent = parent;
    w->owner = owner;
    w->surface = std::make_unique<Surface>();
    Window& ref = *w;
    // The handle is read through ref because w is moved in the same call. Moving the unique_ptr
    // leaves the Window where it is, so ref stays valid.
    windows_.emplace(ref.handle(), std::move(w));
    if (parent != nullptr) {
        parent->children.push_back(&ref);
    } else {
        order_.push_back(&ref);
    }
    return ref;
}

void Desktop::destroy(Window& w) {
    // A handler run from here may destroy the window again; the flag makes that inner call do
    // nothing.
    if (w.destroying) return;
    w.destroying = true;
    HWND h = w.handle();
    // WM_DESTROY reaches the window while its children still exist.
    send(w, WM_DESTROY);
    // Works on a copy, since each child removes itself from w.children. A child already destroyed
    // by an earlier handler is still in the graveyard, so its flag can be read and the call
    // returns at once.
    for (Window* child : std::vector<Window*>(w.children)) destroy(*child);
    // Comes after WM_DESTROY, so timers started by that handler are removed as well.
    kill_timers_of(h);
    send(w, WM_NCDESTROY);
    if (view != nullptr) view->destroyed(h);
    if (focus == &w) focus = nullptr;
    if (capture == &w) capture = nullptr;
    if (active == &w) active = nullptr;
    if (w.temporary) w.temporary->m_hWnd = nullptr;
    if (w.object != nullptr) {
        CWnd* object = w.object;
        // Both links are cut before PostNcDestroy, because an override commonly deletes the C++
        // object there; nothing may touch it afterwards.
        w.object = nullptr;
        object->m_hWnd = nullptr;
        object->PostNcDestroy();
    }
    if (w.parent != nullptr) {
        auto& siblings = w.parent->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), &w), siblings.end());
    } else {
        order_.erase(std::remove(order_.begin(), order_.end(), &w), order_.end());
    }
    for (Window* other : order_) {
        if (other->owner == &w) other->owner = nullptr;
    }
    // Freed when the run that created it is over: a caller up the stack may
    // still hold it.
    auto it = windows_.find(h);
    graveyard_.push_back(std::move(it->second));
    windows_.erase(it);
}

std::vector<Window*> Desktop::top_levels() const { return order_; }

void Desktop::changed(Window& w, std::uint32_t what) {
    if (view != nullptr) view->changed(w.handle(), what);
}

void Desktop::set_focus(Window* w) {
    if (w == focus) return;
    Window* old = focus;
    // The new focus is in place before either window hears of it, so a handler that asks for the
    // focus sees the new value.
    focus = w;
    HWND new_handle = w == nullptr ? nullptr : w->handle();
    if (old != nullptr) {
        send(*old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(new_handle));
        changed(*old, ChangeFocus);
    }
    // The WM_KILLFOCUS handler may have moved the focus elsewhere. That inner call has sent its
    // own messages, so this one stops rather than announce a focus the window no longer has.
    if (w == nullptr || focus != w) return;
    if (Window* dialog = dialog_of(*w); dialog != nullptr && dialog != w && dialog->dialog) {
        // The dialog remembers which of its controls last had the focus; a dialog that is itself
        // focused is not recorded.
        dialog->dialog->last_focus = new_handle;
    }
    send(*w, WM_SETFOCUS, reinterpret_cast<WPARAM>(old == nullptr ? nullptr : old->handle()));
    changed(*w, ChangeFocus);
}

// ---- queue -----------------------------------------------------------------------------

void Desktop::post(const MSG& msg) {
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(msg);
    }
    if (view != nullptr) view->wake();
}

void Desktop::post_input(const MSG& msg) {
    {
        std::lock_guard lock(mutex_);
        input_.push_back(msg);
    }
    if (view != nullptr) view->wake();
}

// Takes the next message in a fixed order: posted messages, input, quit, then due timers if the
// caller allows them.
bool Desktop::take(MSG& msg, bool timers) {
    std::lock_guard lock(mutex_);
    // Posted messages come before input, as on the platform: a character
    // the loop made of a key-down arrives before that key's key-up.
    for (std::deque<MSG>* q : {&queue_, &input_}) {
        if (!q->empty()) {
            msg = q->front();
            q->pop_front();
            return true;
        }
    }
    // The quit flag is not cleared here, so every nested modal loop gets its own WM_QUIT and ends
    // in turn, after the waiting messages are used up.
    if (quit_) {
        msg = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(quit_code_), 0, 0, {0, 0}};
        return true;
    }
    if (!timers) return false;
    // A timer's tick is made into WM_TIMER only when nothing else waits, and
    // a timer that fell due again before its tick was taken ticks once.
    Timer* next = nullptr;
    const TimerKey* next_key = nullptr;
    for (auto& [key, timer] : timers_) {
        // Among due timers the one that became pending first wins, so a fast timer cannot keep a
        // slower one waiting for ever.
        if (timer.pending && (next == nullptr || timer.pending_seq < next->pending_seq)) {
            next = &timer;
            next_key = &key;
        }
    }
    if (next == nullptr) return false;
    next->pending = false;
    msg = MSG{next_key->hwnd, WM_TIMER, next_key->id, 0, 0, {0, 0}};
    return true;
}

bool Desktop::has_messages() {
    std::lock_guard lock(mutex_);
    if (!queue_.empty() || !input_.empty() || quit_) return true;
    return std::any_of(timers_.begin(), timers_.end(), [](const auto& t) { return t.second.pending; });
}

void Desktop::quit(int code) {
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
        quit_code_ = code;
    }
    if (view != nullptr) view->wake();
}

// ---- timers ------------------------------------------------------------------------------

hw::Clock& Desktop::clock() { return platform::controller().machine().clock(); }

UINT_PTR Desktop::set_timer(HWND hwnd, UINT_PTR id, UINT ms) {
    TimerKey key{hwnd, id};
    // Shorter periods are raised to the minimum: 1 ms becomes 10 ms, and 0 does too.
    hw::Nanos period = hw::milliseconds(std::max(ms, kMinimumTimerMs));
    hw::Clock& c = clock();
    std::uint64_t generation;
    hw::Clock::TimerId old_event = 0;
    {
        std::lock_guard lock(mutex_);
        Timer& timer = timers_[key];
        old_event = timer.event;
        timer.event = 0;
        timer.period = period;
        timer.pending = false;
        // Setting a timer that exists restarts it. The new generation makes a tick already under
        // way for the old setting recognisable, and timer_tick drops it.
        timer.generation = generation = ++generation_;
    }
    if (old_event != 0) c.cancel(old_event);
    schedule(key, generation, c.now() + period);
    return id;
}

void Desktop::schedule(TimerKey key, std::uint64_t generation, hw::Nanos due) {
    hw::Clock::TimerId event = clock().schedule_at(due, [this, key, generation, due] { timer_tick(key, generation, due); });
    std::lock_guard lock(mutex_);
    auto it = timers_.find(key);
    // The timer may have been killed or set again before the clock's event number could be stored.
    // Then the event belongs to nothing and is cancelled instead of recorded.
    if (it != timers_.end() && it->second.generation == generation) {
        it->second.event = event;
        return;
    }
    clock().cancel(event);
}

void Desktop::timer_tick(TimerKey key, std::uint64_t generation, hw::Nanos due) {
    hw::Nanos period;
    {
        std::lock_guard lock(mutex_);
        auto it = timers_.find(key);
        if (it == timers_.end() || it->second.generation != generation) return;
        Timer& timer = it->second;
        timer.event = 0;
        // A tick still waiting to be taken is not counted twice and keeps its place in the order;
        // only the next due time moves on.
        if (!timer.pending) {
            timer.pending = true;
            timer.pending_seq = ++seq_;
        }
        period = timer.period;
    }
    // Counted from the time the tick was due, not from now, so lateness does not add up: a 10 ms
    // timer due at 100 is next due at 110 even if this ran at 103.
    schedule(key, generation, due + period);
    if (view != nullptr) view->wake();
    if (external_post && std::this_thread::get_id() != ui_thread) external_post();
}

bool Desktop::kill_timer(HWND hwnd, UINT_PTR id) {
    hw::Clock::TimerId event = 0;
    {
        std::lock_guard lock(mutex_);
        auto it = timers_.find(TimerKey{hwnd, id});
        if (it == timers_.end()) return false;
        event = it->second.event;
        // The pending mark goes with the entry, so a tick that was due but not yet taken never
        // becomes a WM_TIMER.
        timers_.erase(it);
    }
    if (event != 0) clock().cancel(event);
    return true;
}

void Desktop::kill_timers_of(HWND hwnd) {
    // The ids are collected first because kill_timer takes the mutex itself and erases from the
    // map being walked.
    std::vector<UINT_PTR> ids;
    {
        std::lock_guard lock(mutex_);
        for (const auto& [key, timer] : timers_) {
            if (key.hwnd == hwnd) ids.push_back(key.id);
        }
    }
    for (UINT_PTR id : ids) kill_timer(hwnd, id);
}

// ---- modal loops --------------------------------------------------------------------------

void Desktop::deliver(const MSG& posted, Window& dialog) {
    if (posted.message == kCallMessage) {
        // lParam carries a heap-allocated function that this message owns. The unique_ptr frees it
        // after the call, also when the call throws.
        std::unique_ptr<std::function<void()>> job(reinterpret_cast<std::function<void()>*>(posted.lParam));
        (*job)();
        return;
    }
    MSG msg = posted;
    if (msg.hwnd == focus_target()) {
        // Keyboard input goes to the focus of the moment, else the innermost dialog.
        msg.hwnd = focus != nullptr ? focus->handle() : modal_stack.empty() ? nullptr : modal_stack.back()->handle();
    }
    Window* target = find(msg.hwnd);
    if (target == nullptr) return;  // posted to a window that is gone
    if (is_input(posted.message)) {
        // Input reaches only enabled, visible windows of the innermost modal dialog.
        if (!takes_input(*target) || top_level_of(*target) != &dialog) return;
        // A visible, enabled control inside a disabled or hidden group gets no input either, so
        // every window between it and the dialog is tested.
        for (Window* w = target; w != nullptr && w != &dialog; w = w->parent) {
            if (!takes_input(*w)) return;
        }
    }
    // Each window from the target up to its dialog may take the message
    // before it is dispatched; the dialog's turn (CDialog) runs the dialog
    // keys (IsDialogMessage).
    for (Window* w = target; w != nullptr; w = w->parent) {
        HWND h = w->handle();
        CWnd* object = w->object;
        if (object != nullptr && object->PreTranslateMessage(&msg)) return;
        // PreTranslateMessage may destroy windows or change msg.hwnd. Both the window whose turn
        // it was and the target must still exist before the walk goes on.
        if (find(h) == nullptr || find(msg.hwnd) == nullptr) return;
        if (w->kind == Kind::Dialog) break;
    }
    target = find(msg.hwnd);
    if (target == nullptr) return;
    // Reached only if nobody took the key above, so a key used for dialog navigation produces no
    // character.
    translate(msg);
    bool was = shift;
    // shift holds the key message's own state only while it is handled; the old value is put back
    // after delivery, including after any modal loop the handler ran.
    if (msg.message >= WM_KEYDOWN && msg.message <= WM_CHAR) shift = (msg.lParam & kShiftFlag) != 0;
    deliver_message(*target, msg.message, msg.wParam, msg.lParam, true);
    shift = was;
}

void Desktop::translate(const MSG& msg) {
    if (msg.message != WM_KEYDOWN) return;
    static constexpr struct {
        UINT vk;
        WPARAM ch;
    } kCharacters[] = {{VK_BACK, 8}, {VK_RETURN, 13}, {VK_ESCAPE, 27}, {VK_SPACE, ' '}, {VK_TAB, 9}};
    for (const auto& k : kCharacters) {
        if (k.vk == msg.wParam) {
            // Goes to the posted queue, which take() empties before input. lParam is copied so
            // that the character carries the same shift flag as its key.
            post(MSG{msg.hwnd, WM_CHAR, k.ch, msg.lParam, 0, {0, 0}});
            return;
        }
    }
}

// Runs until the dialog is ended or destroyed, or WM_QUIT arrives. Only the handle is trusted
// between turns, because any delivered message may destroy the dialog.
INT_PTR Desktop::run_modal(Window& dialog) {
    HWND h = dialog.handle();
    if (view != nullptr) view->modal_begin(h);
    for (;;) {
        Window* d = find(h);
        if (d == nullptr || d->dialog->ended) break;
        MSG msg;
        // Windows paint when no message or input waits, before a due timer
        // ticks, as on the platform.
        bool taken = take(msg, false);
        if (!taken) {
            paint_dirty();
            // Painting runs handlers that may end or destroy the dialog; continue goes back to the
            // test at the top, which leaves the loop.
            if ((d = find(h)) == nullptr || d->dialog->ended) continue;
            taken = take(msg, true);
        }
        if (taken) {
            if (msg.message == WM_QUIT) {
                d->dialog->ended = true;
                d->dialog->result = IDCANCEL;
                break;
            }
            deliver(msg, *d);
            continue;
        }
        // The last delivery attempt found nothing, but something may have been posted since;
        // waiting is only right when no message, quit or due timer is there.
        if (d->dialog->ended || has_messages()) continue;
        if (view == nullptr) {
            // Nothing can ever give this loop input.
            d->dialog->ended = true;
            d->dialog->result = -1;
            break;
        }
        view->wait();
    }
    Window* d = find(h);
    // A dialog destroyed without being ended gives -1.
    INT_PTR result = d == nullptr ? -1 : d->dialog->result;
    if (view != nullptr) view->modal_end(h);
    return result;
}

void Desktop::paint_dirty() {
    // Windows in creation order, parents before their children.
    std::vector<HWND> pending;
    std::function<void(Window&)> collect = [&](Window& w) {
        // A hidden window hides its children too, so the whole branch is skipped and stays dirty
        // until it is shown.
        if (!w.visible()) return;
        if (w.dirty) pending.push_back(w.handle());
        for (Window* child : w.children) collect(*child);
    };
    for (Window* top : order_) collect(*top);
    // Handles rather than pointers, as a WM_PAINT handler may destroy windows later in the list or
    // cause them to be painted already.
    for (HWND h : pending) {
        Window* w = find(h);
        if (w == nullptr || !w->dirty) continue;
        // Cleared before the message, so a window marked dirty again while it paints is painted on
        // the next round.
        w->dirty = false;
        send(*w, WM_PAINT);
    }
}

void Desktop::reset() {
    // Destroying a window removes it from order_, so the loop runs over a copy. Handlers still run
    // here, which is why the queues and timers are cleared only afterwards.
    for (Window* top : std::vector<Window*>(order_)) destroy(*top);
    std::vector<hw::Clock::TimerId> events;
    {
        std::lock_guard lock(mutex_);
        for (auto& [key, timer] : timers_) {
            if (timer.event != 0) events.push_back(timer.event);
        }
        timers_.clear();
        queue_.clear();
        input_.clear();
        quit_ = false;
    }
    // clock() goes through the controller, so events can be cancelled only while one is running.
    if (platform::controller_running()) {
        for (auto event : events) clock().cancel(event);
    }
    // Destroyed windows are freed only here, after the last destroy call has finished with them.
    graveyard_.clear();
    modal_stack.clear();
    focus = capture = active = nullptr;
    clipboard.clear();
    beeps = 0;
}

}  // namespace tavro::ui
