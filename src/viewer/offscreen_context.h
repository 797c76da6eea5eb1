#pragma once

#include <memory>
#include <string>

#include "viewer/frame_pixels.h"
#include "viewer/gl_context.h"

namespace tessaly {

// A desktop OpenGL context (compatibility profile, so the fixed-function pipeline is there)
// without any window: EGL on Mesa's surfaceless platform, drawing into a framebuffer object of
// the requested size with 8-bit RGBA colour and a 24-bit depth buffer. Needs no X server. The
// command-line tool and the tests draw with it what the 3D window draws on screen.
//
// MakeCurrent/DoneCurrent nest: DoneCurrent brings back whatever context was current before the
// matching MakeCurrent.
class OffscreenContext : public GlContext {
  public:
    // Throws GlContextError naming the step that failed (no EGL, no surfaceless platform, no
    // desktop OpenGL, no framebuffer objects, a size below 1 or above the driver's limit).
    OffscreenContext(int width, int height);
    ~OffscreenContext() override;
    OffscreenContext(const OffscreenContext&) = delete;
    OffscreenContext& operator=(const OffscreenContext&) = delete;

    void MakeCurrent() override;
    void DoneCurrent() override;

    // New buffers of that size; their contents are undefined until the next frame.
    void Resize(int width, int height);
    int Width() const { return width_; }
    int Height() const { return height_; }

    // The colour buffer as it stands.
    FramePixels ReadPixels();
    // The driver's renderer text, e.g. "llvmpipe (LLVM 15.0.6, 256 bits)".
    std::string Renderer();

  private:
    struct Egl;
    void CreateBuffers();
    void DeleteBuffers();

    std::unique_ptr<Egl> egl_;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace tessaly
