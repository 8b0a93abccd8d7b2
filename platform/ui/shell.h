#pragma once
// The shell's opening of documents and links, and sounds. Nothing is opened
// or played here: each request is recorded as it was made, so that a test
// can read it back. Opening a link never runs a program on this machine.
#include <string>
#include <vector>

#include "platform/ui/cstring.h"
#include "platform/ui/types.h"

inline constexpr ULONG SEE_MASK_FLAG_NO_UI = 0x00000400;

template <class Char>
struct ShellExecuteInfoOf {
    DWORD cbSize;
    ULONG fMask;
    HWND hwnd;
    const Char* lpVerb;
    const Char* lpFile;
    const Char* lpParameters;
    const Char* lpDirectory;
    int nShow;
    HINSTANCE hInstApp;
};
using SHELLEXECUTEINFOA = ShellExecuteInfoOf<char>;
using SHELLEXECUTEINFOW = ShellExecuteInfoOf<char16_t>;
BOOL ShellExecuteExA(SHELLEXECUTEINFOA* info);
BOOL ShellExecuteExW(SHELLEXECUTEINFOW* info);
#ifdef UNICODE
using SHELLEXECUTEINFO = SHELLEXECUTEINFOW;
inline BOOL ShellExecuteEx(SHELLEXECUTEINFOW* info) { return ShellExecuteExW(info); }
#else
using SHELLEXECUTEINFO = SHELLEXECUTEINFOA;
inline BOOL ShellExecuteEx(SHELLEXECUTEINFOA* info) { return ShellExecuteExA(info); }
#endif

inline constexpr DWORD SND_SYNC = 0x0000;
inline constexpr DWORD SND_ASYNC = 0x0001;
inline constexpr DWORD SND_NODEFAULT = 0x0002;
inline constexpr DWORD SND_MEMORY = 0x0004;
inline constexpr DWORD SND_LOOP = 0x0008;
inline constexpr DWORD SND_NOSTOP = 0x0010;
inline constexpr DWORD SND_ALIAS = 0x00010000;
inline constexpr DWORD SND_FILENAME = 0x00020000;
inline constexpr DWORD SND_RESOURCE = 0x00040004;
// A null sound stops what plays; TRUE in both cases.
BOOL PlaySound(tavro::ui::TextArg sound, HMODULE module, DWORD flags);

namespace tavro::ui {

struct ShellRequest {
    std::string verb, file, parameters, directory;  // UTF-8
    ULONG mask;
    int show;
    bool operator==(const ShellRequest&) const = default;
};
std::vector<ShellRequest> take_shell_requests();

struct SoundRequest {
    std::string sound;  // UTF-8; "" to stop
    HMODULE module;
    DWORD flags;
    bool operator==(const SoundRequest&) const = default;
};
std::vector<SoundRequest> take_sounds();

}  // namespace tavro::ui
