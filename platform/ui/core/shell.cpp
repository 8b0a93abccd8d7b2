// Shell and sound requests, recorded rather than carried out.
#include "platform/ui/shell.h"

#include <mutex>
#include <utility>

namespace tavro::ui {

namespace {

// Collects ShellExecuteEx and PlaySound calls in two lists, which take_shell_requests and
// take_sounds hand over and empty. One mutex guards both lists, so recording and taking may happen
// on different threads.
struct Requests {
    std::mutex mutex;
    std::vector<ShellRequest> shell;
    std::vector<SoundRequest> sounds;
};

Requests& requests() {
    // Never deleted, so requests made while static objects are being destroyed still find the
    // lists.
    static auto& r = *new Requests;
    return r;
}

template <class Char>
BOOL record(const ShellExecuteInfoOf<Char>* info) {
    // A null info, a wrong cbSize or a missing file is refused and not recorded.
    if (info == nullptr || info->cbSize != sizeof(*info) || info->lpFile == nullptr) return FALSE;
    auto text = [](const Char* t) { return TextArg(t).str(); };
    ShellRequest request{text(info->lpVerb), text(info->lpFile), text(info->lpParameters), text(info->lpDirectory),
                         info->fMask, info->nShow};
    std::lock_guard lock(requests().mutex);
    requests().shell.push_back(std::move(request));
    return TRUE;
}

}  // namespace

std::vector<ShellRequest> take_shell_requests() {
    std::lock_guard lock(requests().mutex);
    // The exchange leaves an empty list behind, so each request is handed out once.
    return std::exchange(requests().shell, {});
}

std::vector<SoundRequest> take_sounds() {
    std::lock_guard lock(requests().mutex);
    return std::exchange(requests().sounds, {});
}

}  // namespace tavro::ui

BOOL ShellExecuteExA(SHELLEXECUTEINFOA* info) { return tavro::ui::record(info); }
BOOL ShellExecuteExW(SHELLEXECUTEINFOW* info) { return tavro::ui::record(info); }

BOOL PlaySound(tavro::ui::TextArg sound, HMODULE module, DWORD flags) {
    auto& r = tavro::ui::requests();
    std::lock_guard lock(r.mutex);
    r.sounds.push_back(tavro::ui::SoundRequest{sound.str(), module, flags});
    return TRUE;
}
