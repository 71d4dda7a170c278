#include "engine/core/HeapPages.h"

#include <cstddef>

#if defined(__linux__) && defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {
constexpr std::uintptr_t kLargePage = std::uintptr_t{2} << 20;
// The heap grows in steps this much larger than asked, so that most of a step
// is marked before it is touched.
constexpr int kGrowthPad = 64 << 20;
// Blocks up to this size come from the heap (the most the C library allows)
// rather than from pages mapped for each and given back when freed,
constexpr int kLargestFromHeap = 32 << 20;
// and this much freed at the heap's top stays with the process.
constexpr int kKeptAtTop = 512 << 20;
// A frame that grew the heap by this much (a scene, a crowd) has what it
// touched gathered into large pages at once.
constexpr std::uintptr_t kBurst = 8 * kLargePage;
#ifndef MADV_COLLAPSE
constexpr int MADV_COLLAPSE = 25;
#endif

std::uintptr_t heapEnd() { return reinterpret_cast<std::uintptr_t>(sbrk(0)); }
std::uintptr_t roundUp(std::uintptr_t a) { return (a + kLargePage - 1) & ~(kLargePage - 1); }
std::uintptr_t roundDown(std::uintptr_t a) { return a & ~(kLargePage - 1); }
}  // namespace

HeapPages::HeapPages() {
    mallopt(M_TOP_PAD, kGrowthPad);
    mallopt(M_TRIM_THRESHOLD, kKeptAtTop);
    mallopt(M_MMAP_THRESHOLD, kLargestFromHeap);
    marked_ = roundUp(heapEnd());
    enabled_ = true;
    keepLarge();
}

void HeapPages::keepLarge() {
    if (!enabled_) return;
    const std::uintptr_t end = roundDown(heapEnd());
    if (end <= marked_) return;
    void* from = reinterpret_cast<void*>(marked_);
    const std::size_t size = end - marked_;
    if (madvise(from, size, MADV_HUGEPAGE) != 0) {
        enabled_ = false;  // the kernel offers none: never ask again
        return;
    }
    if (size >= kBurst) madvise(from, size, MADV_COLLAPSE);  // best effort: older kernels have none
    marked_ = end;
}

#else

HeapPages::HeapPages() = default;
void HeapPages::keepLarge() {}

#endif
