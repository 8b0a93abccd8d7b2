#include "win32/guarded_copy.h"

#include <sys/uio.h>
#include <unistd.h>

namespace {

// The side that may fault is handed to the kernel as this process's "remote"
// memory; the other side is our own, always valid.
int copy_through_kernel(bool to_remote, void* local, void* remote, std::size_t size) {
    if (size == 0) return 1;
    if (remote == nullptr) return 0;
    const pid_t self = ::getpid();  // not cached: a forked child is another process
    iovec local_iov{local, size};
    iovec remote_iov{remote, size};
    const ssize_t done = to_remote ? ::process_vm_writev(self, &local_iov, 1, &remote_iov, 1, 0)
                                   : ::process_vm_readv(self, &local_iov, 1, &remote_iov, 1, 0);
    return done == static_cast<ssize_t>(size) ? 1 : 0;
}

}  // namespace

extern "C" int tavro_guarded_write(void* destination, const void* source, std::size_t size) {
    return copy_through_kernel(true, const_cast<void*>(source), destination, size);
}

extern "C" int tavro_guarded_read(void* destination, const void* source, std::size_t size) {
    return copy_through_kernel(false, destination, const_cast<void*>(source), size);
}
