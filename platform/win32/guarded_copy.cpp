#include "platform/win32/guarded_copy.h"

#include <sys/uio.h>
#include <unistd.h>

#include <atomic>
#include <csetjmp>
#include <csignal>
#include <mutex>

namespace {

// The thread sanitizer keeps faults to itself and cannot follow a jump out of
// a signal handler: under it the kernel copies instead, reporting a bad
// address as an error. Slower by a system call, the same in effect.
#if defined(__SANITIZE_THREAD__)
constexpr bool kKernelCopy = true;
#else
constexpr bool kKernelCopy = false;
#endif

// The side that may be bad is handed to the kernel as this process's
// "remote" memory; the other side is our own.
int kernel_copy(bool to_remote, void* local, void* remote, std::size_t size) {
    iovec local_iov{local, size};
    iovec remote_iov{remote, size};
    const pid_t self = ::getpid();
    const ssize_t done = to_remote ? ::process_vm_writev(self, &local_iov, 1, &remote_iov, 1, 0)
                                   : ::process_vm_readv(self, &local_iov, 1, &remote_iov, 1, 0);
    return done == static_cast<ssize_t>(size) ? 1 : 0;
}

// Where a fault on this thread returns to while a guarded copy runs. Static
// TLS, so that the handler reads it without allocating.
__attribute__((tls_model("initial-exec"))) thread_local sigjmp_buf* active_guard = nullptr;

struct sigaction previous_segv {};
struct sigaction previous_bus {};

void pass_on(int signal, siginfo_t* info, void* context) {
    const struct sigaction& previous = signal == SIGBUS ? previous_bus : previous_segv;
    if ((previous.sa_flags & SA_SIGINFO) != 0 && previous.sa_sigaction != nullptr) {
        previous.sa_sigaction(signal, info, context);
        return;
    }
    if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN) {
        previous.sa_handler(signal);
        return;
    }
    // Put the default back; the faulting instruction runs again and the
    // process ends as it would have without the guard.
    ::sigaction(signal, &previous, nullptr);
}

void on_fault(int signal, siginfo_t* info, void* context) {
    if (sigjmp_buf* guard = active_guard) siglongjmp(*guard, 1);
    pass_on(signal, info, context);
}

void install_handler() {
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction action {};
        action.sa_sigaction = on_fault;
        // Not deferred: the jump out of the handler leaves the signal mask as
        // it was, so the next fault is caught as well.
        action.sa_flags = SA_SIGINFO | SA_NODEFER | SA_ONSTACK;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGSEGV, &action, &previous_segv);
        ::sigaction(SIGBUS, &action, &previous_bus);
    });
}

// Byte by byte through volatile pointers: in order, and never turned into a
// call the guard cannot see into.
__attribute__((no_sanitize("address", "undefined"))) void copy_bytes(void* destination, const void* source,
                                                                      std::size_t size) {
    auto* to = static_cast<volatile unsigned char*>(destination);
    const auto* from = static_cast<const volatile unsigned char*>(source);
    for (std::size_t i = 0; i < size; ++i) to[i] = from[i];
}

int guarded_copy(void* destination, const void* source, std::size_t size) {
    if (size == 0) return 1;
    if (destination == nullptr || source == nullptr) return 0;
    install_handler();
    sigjmp_buf env;
    sigjmp_buf* const outer = active_guard;
    if (sigsetjmp(env, 0) != 0) {
        active_guard = outer;
        return 0;
    }
    active_guard = &env;
    // The handler must see the guard before the first byte is touched and
    // until the last one is: keep the compiler from moving either store.
    std::atomic_signal_fence(std::memory_order_seq_cst);
    copy_bytes(destination, source, size);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    active_guard = outer;
    return 1;
}

}  // namespace

extern "C" int tavro_guarded_write(void* destination, const void* source, std::size_t size) {
    if (kKernelCopy && size != 0 && destination != nullptr && source != nullptr) {
        return kernel_copy(true, const_cast<void*>(source), destination, size);
    }
    return guarded_copy(destination, source, size);
}

extern "C" int tavro_guarded_read(void* destination, const void* source, std::size_t size) {
    if (kKernelCopy && size != 0 && destination != nullptr && source != nullptr) {
        return kernel_copy(false, destination, const_cast<void*>(source), size);
    }
    return guarded_copy(destination, source, size);
}
