/*
 * Creates desktop OpenGL contexts that need no window: one surfaceless EGL display shared by the
 * whole process, and per context a framebuffer object with a colour and a depth renderbuffer.
 * MakeCurrent pushes whatever binding was current onto a stack and binds the framebuffer, so
 * drawing lands in the renderbuffers. DoneCurrent pops that stack and restores the binding. Resize
 * rebuilds the renderbuffers at a new size. ReadPixels and Renderer make the context current only
 * for their own duration.
 */
#include "viewer/offscreen_context.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdio>
#include <cstring>
#include <mutex>
#include <string_view>
#include <vector>

namespace tessaly {
namespace {

// eglGetError reports the calling thread's last EGL error and then resets it. Call this right
// after the failing EGL call, before any other EGL call.
std::string EglErrorText(std::string_view step) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%04X", static_cast<unsigned>(eglGetError()));
    return "cannot create an offscreen OpenGL context: " + std::string(step) + " (EGL error " +
           code + ")";
}

// Compares whole space-separated names, so a listed name that merely begins with `name` does not
// count.
bool HasExtension(const char* list, std::string_view name) {
    if (list == nullptr) return false;
    std::string_view rest(list);
    while (!rest.empty()) {
        const size_t space = rest.find(' ');
        if (rest.substr(0, space) == name) return true;
        if (space == std::string_view::npos) break;
        rest.remove_prefix(space + 1);
    }
    return false;
}

// One surfaceless display for the whole process, started with the first context and kept to the
// end: EGL hands out the same display for every request, so terminating it would end it for
// every context, and starting the driver again for each context would load and unload it over
// and over.
EGLDisplay SurfacelessDisplay() {
    // The mutex serialises first calls from several threads. After a failure the display stays
    // EGL_NO_DISPLAY, so the next call tries again from the start.
    static std::mutex mutex;
    static EGLDisplay display = EGL_NO_DISPLAY;
    std::lock_guard lock(mutex);
    if (display != EGL_NO_DISPLAY) return display;
    // Client extensions are queried without a display, since none exists yet.
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!HasExtension(clientExtensions, "EGL_MESA_platform_surfaceless")) {
        throw GlContextError(
            "cannot create an offscreen OpenGL context: the EGL library offers no surfaceless "
            "platform (EGL_MESA_platform_surfaceless); install Mesa's EGL driver (libegl-mesa0) "
            "and its OpenGL drivers (libgl1-mesa-dri)");
    }
    EGLDisplay candidate =
        eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (candidate == EGL_NO_DISPLAY) {
        throw GlContextError(EglErrorText("no surfaceless EGL display"));
    }
    EGLint major = 0;
    EGLint minor = 0;
    if (eglInitialize(candidate, &major, &minor) != EGL_TRUE) {
        throw GlContextError(EglErrorText("the surfaceless EGL display does not start"));
    }
    display = candidate;
    return display;
}

struct FramebufferFunctions {
    PFNGLGENFRAMEBUFFERSPROC genFramebuffers = nullptr;
    PFNGLDELETEFRAMEBUFFERSPROC deleteFramebuffers = nullptr;
    PFNGLBINDFRAMEBUFFERPROC bindFramebuffer = nullptr;
    PFNGLGENRENDERBUFFERSPROC genRenderbuffers = nullptr;
    PFNGLDELETERENDERBUFFERSPROC deleteRenderbuffers = nullptr;
    PFNGLBINDRENDERBUFFERPROC bindRenderbuffer = nullptr;
    PFNGLRENDERBUFFERSTORAGEPROC renderbufferStorage = nullptr;
    PFNGLFRAMEBUFFERRENDERBUFFERPROC framebufferRenderbuffer = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSPROC checkFramebufferStatus = nullptr;

    template <typename F>
    static bool Load(F& function, const char* name) {
        function = reinterpret_cast<F>(eglGetProcAddress(name));
        return function != nullptr;
    }

    bool LoadAll() {
        return Load(genFramebuffers, "glGenFramebuffers") &&
               Load(deleteFramebuffers, "glDeleteFramebuffers") &&
               Load(bindFramebuffer, "glBindFramebuffer") &&
               Load(genRenderbuffers, "glGenRenderbuffers") &&
               Load(deleteRenderbuffers, "glDeleteRenderbuffers") &&
               Load(bindRenderbuffer, "glBindRenderbuffer") &&
               Load(renderbufferStorage, "glRenderbufferStorage") &&
               Load(framebufferRenderbuffer, "glFramebufferRenderbuffer") &&
               Load(checkFramebufferStatus, "glCheckFramebufferStatus");
    }
};

}  // namespace

// Keeps EGL types and the loaded GL entry points out of the header.
struct OffscreenContext::Egl {
    struct Binding {
        EGLDisplay display;
        EGLSurface draw;
        EGLSurface read;
        EGLContext context;
    };

    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
    FramebufferFunctions fb;
    GLuint framebuffer = 0;
    GLuint colourBuffer = 0;
    GLuint depthBuffer = 0;
    // Each MakeCurrent pushes one entry and each DoneCurrent pops one, so nested scopes unwind in
    // reverse order.
    std::vector<Binding> previous;  // what was current before each MakeCurrent
};

OffscreenContext::OffscreenContext(int width, int height) : egl_(std::make_unique<Egl>()) {
    egl_->display = SurfacelessDisplay();
    try {
        // eglBindAPI applies to the calling thread, and the context below is created for that API.
        if (eglBindAPI(EGL_OPENGL_API) != EGL_TRUE) {
            throw GlContextError(EglErrorText("the EGL driver offers no desktop OpenGL"));
        }
        const char* extensions = eglQueryString(egl_->display, EGL_EXTENSIONS);
        if (!HasExtension(extensions, "EGL_KHR_surfaceless_context")) {
            throw GlContextError(
                "cannot create an offscreen OpenGL context: the EGL driver cannot make a context "
                "current without a surface (EGL_KHR_surfaceless_context)");
        }
        // With EGL_KHR_no_config_context the context is created without a config. Otherwise any
        // config that supports pbuffers and desktop OpenGL is used.
        EGLConfig config = EGL_NO_CONFIG_KHR;
        if (!HasExtension(extensions, "EGL_KHR_no_config_context")) {
            const EGLint wanted[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE,
                                     EGL_OPENGL_BIT, EGL_NONE};
            EGLint found = 0;
            if (eglChooseConfig(egl_->display, wanted, &config, 1, &found) != EGL_TRUE ||
                found < 1) {
                throw GlContextError(EglErrorText("no EGL configuration for desktop OpenGL"));
            }
        }
        // The compatibility profile keeps the fixed-function pipeline the renderer draws with.
        const EGLint attributes[] = {EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                     EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT, EGL_NONE};
        egl_->context = eglCreateContext(egl_->display, config, EGL_NO_CONTEXT, attributes);
        if (egl_->context == EGL_NO_CONTEXT) {
            throw GlContextError(EglErrorText("no desktop OpenGL context"));
        }
        // CreateBuffers reads width_ and height_, so they are set first. MakeCurrent binds no
        // framebuffer yet while its id is 0.
        width_ = width;
        height_ = height;
        MakeCurrent();
        if (!egl_->fb.LoadAll()) {
            DoneCurrent();
            throw GlContextError(
                "cannot create an offscreen OpenGL context: the driver has no framebuffer "
                "objects");
        }
        // The context is released before the outer handler destroys it.
        try {
            CreateBuffers();
        } catch (...) {
            DoneCurrent();
            throw;
        }
        DoneCurrent();
    } catch (...) {
        // The shared display is never terminated here, only the context.
        if (egl_->context != EGL_NO_CONTEXT) eglDestroyContext(egl_->display, egl_->context);
        throw;
    }
}

OffscreenContext::~OffscreenContext() {
    // GL objects can only be deleted while this context is current, so the binding current before
    // is saved and put back afterwards.
    const Egl::Binding before = {eglGetCurrentDisplay(), eglGetCurrentSurface(EGL_DRAW),
                                 eglGetCurrentSurface(EGL_READ), eglGetCurrentContext()};
    if (eglMakeCurrent(egl_->display, EGL_NO_SURFACE, EGL_NO_SURFACE, egl_->context) == EGL_TRUE) {
        DeleteBuffers();
    }
    // Whatever was current before stays so, unless it was this context (a scope left open).
    if (before.context != EGL_NO_CONTEXT && before.context != egl_->context) {
        eglMakeCurrent(before.display, before.draw, before.read, before.context);
    } else {
        eglMakeCurrent(egl_->display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    }
    eglDestroyContext(egl_->display, egl_->context);
}

void OffscreenContext::MakeCurrent() {
    egl_->previous.push_back({eglGetCurrentDisplay(), eglGetCurrentSurface(EGL_DRAW),
                              eglGetCurrentSurface(EGL_READ), eglGetCurrentContext()});
    // On failure the pushed entry is removed, so the stack stays in step with the DoneCurrent
    // calls that succeed.
    if (eglMakeCurrent(egl_->display, EGL_NO_SURFACE, EGL_NO_SURFACE, egl_->context) != EGL_TRUE) {
        egl_->previous.pop_back();
        throw GlContextError(EglErrorText("the offscreen context cannot be made current"));
    }
    // With no window surface, drawing goes into the framebuffer object, which is bound again each
    // time the context is made current.
    if (egl_->framebuffer != 0) egl_->fb.bindFramebuffer(GL_FRAMEBUFFER, egl_->framebuffer);
}

void OffscreenContext::DoneCurrent() {
    // A DoneCurrent with no matching MakeCurrent does nothing.
    if (egl_->previous.empty()) return;
    const Egl::Binding before = egl_->previous.back();
    egl_->previous.pop_back();
    // If no context was current before, this one is simply released.
    if (before.context == EGL_NO_CONTEXT || before.display == EGL_NO_DISPLAY) {
        eglMakeCurrent(egl_->display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    } else {
        eglMakeCurrent(before.display, before.draw, before.read, before.context);
    }
}

// Needs this context to be current and the framebuffer functions loaded. The size is checked
// against GL_MAX_RENDERBUFFER_SIZE before anything is allocated: with a limit of 16384, a 0 x 10
// or a 20000 x 10 frame throws and allocates nothing.
void OffscreenContext::CreateBuffers() {
    GLint limit = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &limit);
    if (width_ < 1 || height_ < 1 || width_ > limit || height_ > limit) {
        throw GlContextError("cannot create an offscreen OpenGL context: a frame of " +
                             std::to_string(width_) + " x " + std::to_string(height_) +
                             " pixels is outside 1 to " + std::to_string(limit));
    }
    FramebufferFunctions& fb = egl_->fb;
    fb.genRenderbuffers(1, &egl_->colourBuffer);
    fb.bindRenderbuffer(GL_RENDERBUFFER, egl_->colourBuffer);
    fb.renderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width_, height_);
    fb.genRenderbuffers(1, &egl_->depthBuffer);
    fb.bindRenderbuffer(GL_RENDERBUFFER, egl_->depthBuffer);
    fb.renderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width_, height_);
    fb.bindRenderbuffer(GL_RENDERBUFFER, 0);
    fb.genFramebuffers(1, &egl_->framebuffer);
    fb.bindFramebuffer(GL_FRAMEBUFFER, egl_->framebuffer);
    fb.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                               egl_->colourBuffer);
    fb.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                               egl_->depthBuffer);
    const GLenum status = fb.checkFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        // Frees the renderbuffers and framebuffer just made, so a failed call leaves all ids at 0.
        DeleteBuffers();
        char code[16];
        std::snprintf(code, sizeof code, "0x%04X", status);
        throw GlContextError(
            std::string("cannot create an offscreen OpenGL context: the framebuffer is "
                        "incomplete (status ") +
            code + ")");
    }
    // The viewport covers the whole frame, since no window surface would set it.
    glViewport(0, 0, width_, height_);
}

void OffscreenContext::DeleteBuffers() {
    FramebufferFunctions& fb = egl_->fb;
    // A null entry point means the functions were never loaded. The constructor fails on the first
    // missing entry point, so any later ones are still null too.
    if (fb.bindFramebuffer == nullptr) return;
    fb.bindFramebuffer(GL_FRAMEBUFFER, 0);
    if (egl_->framebuffer != 0) fb.deleteFramebuffers(1, &egl_->framebuffer);
    if (egl_->colourBuffer != 0) fb.deleteRenderbuffers(1, &egl_->colourBuffer);
    if (egl_->depthBuffer != 0) fb.deleteRenderbuffers(1, &egl_->depthBuffer);
    // With the ids at zero, a second call only unbinds, and MakeCurrent binds nothing.
    egl_->framebuffer = egl_->colourBuffer = egl_->depthBuffer = 0;
}

// The same size does nothing. Otherwise the old buffers are freed before new ones are made.
void OffscreenContext::Resize(int width, int height) {
    if (width == width_ && height == height_) return;
    CurrentContext current(*this);
    const int oldWidth = width_;
    const int oldHeight = height_;
    DeleteBuffers();
    width_ = width;
    height_ = height;
    try {
        CreateBuffers();
    } catch (...) {
        // Keep a usable context of the old size.
        width_ = oldWidth;
        height_ = oldHeight;
        // If this retry throws as well, its exception propagates in place of the first.
        CreateBuffers();
        throw;
    }
}

FramePixels OffscreenContext::ReadPixels() {
    CurrentContext current(*this);
    // The framebuffer bound in MakeCurrent is the one read, from its colour attachment.
    return ReadFramePixels(width_, height_);
}

std::string OffscreenContext::Renderer() {
    CurrentContext current(*this);
    const auto* text = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // glGetString may return null, and then the name is an empty string.
    return text != nullptr ? text : "";
}

}  // namespace tessaly
