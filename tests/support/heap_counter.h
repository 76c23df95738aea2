#pragma once
// Counts the program's heap allocations by replacing the global operator new, so tests and benchmarks
// can hold a steady frame to "no allocation". The replacement is a definition: include this header in
// ONE source file of a program.

#include <atomic>
#include <cstdlib>
#include <new>

namespace heap {
inline std::atomic<long long> allocations{0};
inline long long count() { return allocations.load(std::memory_order_relaxed); }
// A program that wants to know where its allocations come from sets this; it is called on every
// allocation of every thread (an allocation inside it calls it no further), and must allocate nothing.
inline void (*watcher)() = nullptr;
inline thread_local bool watching = false;
inline void note() {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (watcher && !watching) {
        watching = true;
        watcher();
        watching = false;
    }
}
}  // namespace heap

// Our delete frees what our new took from malloc; the compiler cannot see that they are a pair.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    heap::note();
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
// The nothrow forms too: otherwise a library using them (Mesa's shader compiler does) gets memory from
// another allocator that our delete then hands to free.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    heap::note();
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop
