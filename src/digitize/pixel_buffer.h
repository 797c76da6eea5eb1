#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace tessaly {

struct PixelMemoryRelease {
    void operator()(uint8_t* bytes) const { std::free(bytes); }
};

// The memory of a picture's pixel bits.
using PixelBuffer = std::unique_ptr<uint8_t[], PixelMemoryRelease>;

// Uninitialised memory for pixel bits. Large pictures get memory the system may back with huge
// pages: filling a fresh 36 MB picture otherwise spends a quarter of a JPEG's decoding time on
// page faults. Throws std::bad_alloc.
PixelBuffer AllocatePixels(size_t bytes);

}  // namespace tessaly
