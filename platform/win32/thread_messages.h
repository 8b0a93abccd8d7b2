#pragma once
// The message queue of a thread: messages posted to the thread itself
// (PostThreadMessageA), taken with PeekMessageA, translated and dispatched.
// The message structure and the message and key values are the dialog class
// library's (platform/ui), so that one MSG serves both; that library's
// windows keep their own queue (its PostMessage and PostQuitMessage), which
// this one does not see.
#include "platform/ui/messages.h"
#include "platform/ui/values.h"

extern "C" {

typedef void (*TIMERPROC)(HWND hwnd, UINT message, UINT_PTR id, DWORD time);

inline constexpr UINT PM_NOREMOVE = 0x0000;
inline constexpr UINT PM_REMOVE = 0x0001;
inline constexpr UINT PM_NOYIELD = 0x0002;
inline constexpr DWORD ERROR_INVALID_THREAD_ID = 1444;

// A thread has a queue from its first call of a message function (posting to
// another thread does not make it one); posting to a thread without one fails
// with ERROR_INVALID_THREAD_ID.
BOOL PostThreadMessageA(DWORD idThread, UINT Msg, WPARAM wParam, LPARAM lParam);
// The first message of the calling thread's queue, oldest first, that the
// filter lets through: hwnd NULL any, (HWND)-1 thread messages only, another
// that window's; messages wMsgFilterMin to wMsgFilterMax (both 0: all). FALSE
// when there is none; never waits.
BOOL PeekMessageA(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg);
// WM_KEYDOWN of a character key (Backspace, Tab, Enter, Escape, Space) posts
// its WM_CHAR to the calling thread's queue and returns TRUE.
BOOL TranslateMessage(const MSG* lpMsg);
// A WM_TIMER with a timer procedure in lParam calls it; the queue's messages
// name no window of the thread, so nothing else is dispatched. Returns 0.
LRESULT DispatchMessageA(const MSG* lpMsg);

}  // extern "C"
