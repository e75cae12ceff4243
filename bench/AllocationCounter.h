#pragma once
// Counts every heap allocation of the process, for the figures that must show none per
// frame. Include it from exactly one source file of a benchmark or test binary: it defines
// the replaceable global allocation functions (each pairs malloc with free, so it also works
// beside a sanitizer runtime).
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

// GCC cannot see that the inlined new-expressions meet these replacements.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace AllocationCounter {
inline std::atomic<uint64_t> g_total{0};
inline uint64_t Count() {
    return g_total.load(std::memory_order_relaxed);
}
inline void* Allocate(std::size_t n) {
    g_total.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(n ? n : 1);
}
inline void* AllocateAligned(std::size_t n, std::align_val_t a) {
    g_total.fetch_add(1, std::memory_order_relaxed);
    std::size_t al = (std::size_t)a;
    return std::aligned_alloc(al, (n + al - 1) / al * al);
}
// Allocations made while a scope is alive.
class Scope {
  public:
    Scope() : m_start(Count()) {}
    uint64_t count() const { return Count() - m_start; }

  private:
    uint64_t m_start;
};
}  // namespace AllocationCounter

void* operator new(std::size_t n) {
    if (void* p = AllocationCounter::Allocate(n)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    if (void* p = AllocationCounter::Allocate(n)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    return AllocationCounter::Allocate(n);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    return AllocationCounter::Allocate(n);
}
void* operator new(std::size_t n, std::align_val_t a) {
    if (void* p = AllocationCounter::AllocateAligned(n, a)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n, std::align_val_t a) {
    if (void* p = AllocationCounter::AllocateAligned(n, a)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
