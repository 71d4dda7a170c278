// Asking for memory ahead of its use: walks over many objects spread through
// memory (routines, colliders, the renderer's lists) ask for the entries a few
// places ahead while they work on one, so that their cache misses overlap.
// Only speed depends on what is asked for; nothing is read through it.
#pragma once

#include <cstddef>
#include <cstdint>

// Asks for the cache line holding p (nothing for null). GCC 12 leaves
// __builtin_prefetch out of some loops, so on x86 the instruction is written out.
inline void prefetch(const void* p) {
    if (!p) return;
#if defined(__x86_64__) || defined(__i386__)
    asm volatile("prefetcht0 %0" : : "m"(*static_cast<const char*>(p)));
#else
    __builtin_prefetch(p);
#endif
}

// Asks for the cache lines of [p, p + bytes) (nothing for null).
inline void fetchLines(const void* p, size_t bytes) {
    if (!p) return;
    const auto from = reinterpret_cast<std::uintptr_t>(p) & ~std::uintptr_t{63};
    const auto to = reinterpret_cast<std::uintptr_t>(p) + bytes;
    for (std::uintptr_t at = from; at < to; at += 64) prefetch(reinterpret_cast<const void*>(at));
}
