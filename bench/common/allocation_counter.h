#pragma once
// Counts the heap allocations of the whole benchmark program, so that a
// benchmark can show that a call allocates nothing. Include it in exactly one
// source file of a benchmark program: it replaces the global operator new.
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace tavro::bench {

inline std::atomic<std::uint64_t> g_allocations{0};

}  // namespace tavro::bench

void* operator new(std::size_t size) {
    tavro::bench::g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
