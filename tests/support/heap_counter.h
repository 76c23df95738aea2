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

// Code that is not ours, told apart by where its calls come from: a software GL driver compiles
// shader variants with LLVM whenever it meets a new combination of state, which a phone's GPU driver
// does not do frame after frame. Allocations called from these address ranges are counted apart.
inline constexpr int kMaxForeign = 4;
inline std::atomic<int> foreignCount{0};
inline std::atomic<unsigned long> foreignRanges[kMaxForeign][2];
inline std::atomic<long long> foreignAllocations{0};
inline long long foreign() { return foreignAllocations.load(std::memory_order_relaxed); }
inline bool addForeignCode(const void* begin, const void* end) {
    int i = foreignCount.load();
    if (i >= kMaxForeign) return false;
    foreignRanges[i][0] = reinterpret_cast<unsigned long>(begin);
    foreignRanges[i][1] = reinterpret_cast<unsigned long>(end);
    foreignCount.store(i + 1);
    return true;
}
inline bool fromForeign(const void* caller) {
    const unsigned long at = reinterpret_cast<unsigned long>(caller);
    const int n = foreignCount.load(std::memory_order_relaxed);
    for (int i = 0; i < n; ++i)
        if (at >= foreignRanges[i][0].load(std::memory_order_relaxed) && at < foreignRanges[i][1].load(std::memory_order_relaxed))
            return true;
    return false;
}
// A program that wants to know where its allocations come from sets this; it is called on every
// allocation of every thread (an allocation inside it calls it no further), and must allocate nothing.
inline void (*watcher)() = nullptr;
inline thread_local bool watching = false;
inline void counted(const void* caller) {
    if (foreignCount.load(std::memory_order_relaxed) && fromForeign(caller)) {
        foreignAllocations.fetch_add(1, std::memory_order_relaxed);
        return;
    }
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
    heap::counted(__builtin_return_address(0));
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    heap::counted(__builtin_return_address(0));
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// The nothrow forms too: otherwise a library using them (Mesa's shader compiler does) gets memory from
// another allocator that our delete then hands to free.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    heap::counted(__builtin_return_address(0));
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    heap::counted(__builtin_return_address(0));
    return std::malloc(size ? size : 1);
}
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop
