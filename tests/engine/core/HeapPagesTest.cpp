#include "engine/core/HeapPages.h"

#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdlib>

#include "engine/core/World.h"

TEST(HeapPages, LargeBlocksComeFromTheHeapAndStayWithTheProcessOnceFreed) {
    // What a frame frees (a software driver's vertex and bin blocks) is there for the next frame:
    // a block of 24 MB comes from the heap, and once freed stays in it.
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer's allocator keeps blocks its own way";
#elif defined(__GLIBC__)
    World world;
    const size_t size = 24u << 20;
    const struct mallinfo2 before = mallinfo2();
    auto* block = static_cast<volatile char*>(std::malloc(size));
    ASSERT_NE(block, nullptr);
    for (size_t i = 0; i < size; i += 4096) block[i] = 1;
    EXPECT_EQ(mallinfo2().hblkhd, before.hblkhd);
    std::free(const_cast<char*>(block));
    EXPECT_GE(mallinfo2().fordblks, size);
#else
    GTEST_SKIP() << "only the GNU C library is told to keep them";
#endif
}
