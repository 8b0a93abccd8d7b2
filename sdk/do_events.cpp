// vam_DoEvents: one message of the calling thread's queue.
#include "platform/win32/thread_messages.h"
#include "vam_sdk.h"

extern "C" void vam_DoEvents(void) {
    MSG msg;
    // A quit message stays in the queue for the application's own message
    // loop: taken here it would be lost, and the application would not end.
    if (!PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE) || msg.message == WM_QUIT) return;
    if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) return;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
}
