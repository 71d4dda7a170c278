// Large pages for the heap. A crowd of tens of thousands of objects spreads its
// hot fields over hundreds of megabytes; with the kernel's 4 KB pages each pass
// over it misses the address cache on almost every object. Where the kernel
// offers transparent huge pages on request, the heap is asked for them: the
// part it has grown into since the last look is marked, and what was already
// touched in a burst (a scene or a crowd made in one frame) is gathered into
// large pages there and then.
//
// The heap also keeps what it is given back. A software graphics driver builds
// each frame's vertices and bins in large blocks and frees them at the frame's
// end; given back to the system, the next frame takes them again a page fault a
// page (a quarter of the drawing thread with a crowd of 3,000). So blocks up to
// 32 MB come from the heap, and up to 512 MB freed at its top stay there: the
// process's memory stays at its largest frame's.
//
// Elsewhere (another C library, another system, a sanitizer's own heap) nothing
// happens.
#pragma once

#include <cstdint>

class HeapPages {
public:
    HeapPages();
    // Marks the heap's growth since the last call; cheap when it has not grown.
    void keepLarge();

private:
    std::uintptr_t marked_ = 0;  // the heap is marked up to here
    bool enabled_ = false;
};
