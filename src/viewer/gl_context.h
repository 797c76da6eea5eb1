#pragma once

#include <stdexcept>

namespace tessaly {

// An OpenGL context could not be created or made current. The message says which step failed.
class GlContextError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A rendering context the viewer draws into: the 3D window's or an offscreen one. Operations that
// work on their own (picking, unprojecting, saving the picture, loading a texture) make it
// current for their duration and release it afterwards, as the window expects.
class GlContext {
  public:
    virtual ~GlContext() = default;
    // Throws GlContextError when the context cannot be made current.
    virtual void MakeCurrent() = 0;
    virtual void DoneCurrent() = 0;
};

// Keeps a context current for one scope.
class CurrentContext {
  public:
    explicit CurrentContext(GlContext& context) : context_(context) { context_.MakeCurrent(); }
    ~CurrentContext() { context_.DoneCurrent(); }
    CurrentContext(const CurrentContext&) = delete;
    CurrentContext& operator=(const CurrentContext&) = delete;

  private:
    GlContext& context_;
};

}  // namespace tessaly
