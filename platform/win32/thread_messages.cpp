// Each thread's message queue, found by the thread's id for posting.
#include "platform/win32/thread_messages.h"

#include <deque>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace {

// Messages travel from a posting thread into the receiver's deque, and only the receiver takes
// them out. A process-wide map holds weak references by thread id while a thread-local owner holds
// the strong one, so a queue lives as long as its thread or a post still in progress. Posting
// finds the queue under the map's lock, lets that lock go, then appends under the queue's own
// lock; peeking and translating go straight to the caller's queue.
struct Queue {
    std::mutex mutex;
    std::deque<MSG> messages;
};

struct Queues {
    std::mutex mutex;
    std::unordered_map<DWORD, std::weak_ptr<Queue>> by_thread;
};

Queues& queues() {
    static Queues* q = new Queues;  // threads may end after the statics
    return *q;
}

// The calling thread's queue, made at its first message call and gone with the thread.
class OwnQueue {
public:
    ~OwnQueue() {
        if (!queue_) return;
        auto& q = queues();
        std::lock_guard lock(q.mutex);
        q.by_thread.erase(id_);
    }
    Queue& get() {
        if (queue_) return *queue_;
        queue_ = std::make_shared<Queue>();
        id_ = GetCurrentThreadId();
        auto& q = queues();
        std::lock_guard lock(q.mutex);
        q.by_thread[id_] = queue_;
        return *queue_;
    }

private:
    std::shared_ptr<Queue> queue_;
    // Kept from registration, so the destructor need not ask for the id while the thread's other
    // thread-locals are being destroyed.
    DWORD id_ = 0;
};

thread_local OwnQueue own_queue;

HWND const kThreadMessagesOnly = reinterpret_cast<HWND>(static_cast<LONG_PTR>(-1));

bool passes(const MSG& m, HWND hwnd, UINT low, UINT high) {
    if (hwnd == kThreadMessagesOnly && m.hwnd != nullptr) return false;
    if (hwnd != nullptr && hwnd != kThreadMessagesOnly && m.hwnd != hwnd) return false;
    // Only 0 to 0 turns the range off; 0 to 5 still passes just messages 0 through 5.
    return (low == 0 && high == 0) || (m.message >= low && m.message <= high);
}

void post(Queue& queue, UINT message, WPARAM wParam, LPARAM lParam) {
    std::lock_guard lock(queue.mutex);
    queue.messages.push_back(MSG{nullptr, message, wParam, lParam, GetTickCount(), {0, 0}});
}

}  // namespace

extern "C" {

BOOL PostThreadMessageA(DWORD idThread, UINT Msg, WPARAM wParam, LPARAM lParam) {
    std::shared_ptr<Queue> queue;
    // Done before the map is locked, because get() takes the same non-recursive mutex.
    if (idThread == GetCurrentThreadId()) {
        own_queue.get();
    }
    {
        auto& q = queues();
        std::lock_guard lock(q.mutex);
        const auto it = q.by_thread.find(idThread);
        // The strong reference outlives the map lock, so the queue stays valid for post() even if
        // its thread ends in between.
        if (it != q.by_thread.end()) queue = it->second.lock();
    }
    if (!queue) {
        SetLastError(ERROR_INVALID_THREAD_ID);
        return FALSE;
    }
    post(*queue, Msg, wParam, lParam);
    return TRUE;
}

BOOL PeekMessageA(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg) {
    if (lpMsg == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Queue& queue = own_queue.get();
    std::lock_guard lock(queue.mutex);
    for (auto it = queue.messages.begin(); it != queue.messages.end(); ++it) {
        if (!passes(*it, hWnd, wMsgFilterMin, wMsgFilterMax)) continue;
        *lpMsg = *it;
        // Without PM_REMOVE the message stays and the same filter finds it again. Erasing
        // invalidates the iterator, so the loop must end here.
        if ((wRemoveMsg & PM_REMOVE) != 0) queue.messages.erase(it);
        return TRUE;
    }
    return FALSE;
}

BOOL TranslateMessage(const MSG* lpMsg) {
    if (lpMsg == nullptr || lpMsg->message != WM_KEYDOWN) return FALSE;
    static constexpr struct {
        UINT key;
        WPARAM character;
    } kCharacters[] = {{VK_BACK, 8}, {VK_TAB, 9}, {VK_RETURN, 13}, {VK_ESCAPE, 27}, {VK_SPACE, ' '}};
    for (const auto& k : kCharacters) {
        if (k.key != lpMsg->wParam) continue;
        Queue& queue = own_queue.get();
        std::lock_guard lock(queue.mutex);
        // The character goes behind whatever is already waiting, with the key's own window, time
        // and point: VK_RETURN queues a WM_CHAR of 13.
        queue.messages.push_back(MSG{lpMsg->hwnd, WM_CHAR, k.character, lpMsg->lParam, lpMsg->time, lpMsg->pt});
        return TRUE;
    }
    return FALSE;
}

LRESULT DispatchMessageA(const MSG* lpMsg) {
    if (lpMsg == nullptr) return 0;
    // The procedure runs on the calling thread with no queue lock held, so it may itself post or
    // peek.
    if (lpMsg->message == WM_TIMER && lpMsg->lParam != 0)
        reinterpret_cast<TIMERPROC>(lpMsg->lParam)(lpMsg->hwnd, WM_TIMER, lpMsg->wParam, GetTickCount());
    return 0;
}

}  // extern "C"
