#include "digitize/pixel_buffer.h"

#include <sys/mman.h>

#include <new>

namespace tessaly {

PixelBuffer AllocatePixels(size_t bytes) {
    constexpr size_t kHugePage = size_t{2} << 20;
    void* memory = nullptr;
    if (bytes >= 2 * kHugePage) {
        const size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
        memory = std::aligned_alloc(kHugePage, rounded);
        // Only advice: where the system has no huge pages the memory works as any other.
        if (memory != nullptr) ::madvise(memory, rounded, MADV_HUGEPAGE);
    } else {
        memory = std::malloc(bytes > 0 ? bytes : 1);
    }
    if (memory == nullptr) throw std::bad_alloc();
    return PixelBuffer(static_cast<uint8_t*>(memory));
}

}  // namespace tessaly
