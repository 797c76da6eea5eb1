/*
 * Finds what lies under a mouse pixel. Pick redraws the model in OpenGL selection mode through a
 * one-pixel pick matrix and walks the hit records with NearestHitName, retrying with a buffer four
 * times larger when they overflow. Unproject runs the depth buffer at the pixel back through the
 * matrices the last normal frame stored in the model.
 */
#include "viewer/picking.h"

#include <GL/glu.h>

#include <limits>
#include <vector>

namespace tessaly {
namespace {

constexpr size_t kSelectionBufferSize = 1024;
// A pixel crossing more surfaces than the buffer holds is picked again with a larger buffer,
// up to this size, so the nearest hit is not lost with the records that did not fit.
constexpr size_t kLargestSelectionBuffer = size_t{1} << 24;

}  // namespace

// Each record is a name count, a minimum depth and a maximum depth, then the names. For
// {1,500,900,7, 1,300,400,9} and two hits, the second record wins with depth 300 and 9 is
// returned.
int NearestHitName(std::span<const GLuint> buffer, int hitCount) {
    int best = -1;
    GLuint bestDepth = std::numeric_limits<GLuint>::max();
    bool found = false;
    size_t at = 0;
    for (int hit = 0; hit < hitCount; ++hit) {
        if (buffer.size() - at < 3) break;
        const GLuint names = buffer[at];
        const GLuint minDepth = buffer[at + 1];
        // The check above leaves at least three words, so this subtraction cannot wrap; it keeps
        // the first name and the skip to the next record inside the span.
        if (names > buffer.size() - at - 3) break;
        if (names > 0 && (!found || minDepth < bestDepth)) {
            best = static_cast<int>(buffer[at + 3]);
            bestDepth = minDepth;
            found = true;
        }
        at += 3 + names;
    }
    return best;
}

int Pick(GlContext& context, SceneRenderer& renderer, SurfaceModel& model, const FrameView& view,
         int x, int y) {
    if (view.width <= 0 || view.height <= 0) return -1;
    CurrentContext current(context);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    std::vector<GLuint> buffer(kSelectionBufferSize);
    for (;;) {
        glSelectBuffer(static_cast<GLsizei>(buffer.size()), buffer.data());
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glRenderMode(GL_SELECT);
        glLoadIdentity();
        // One pixel, centred on the pixel's middle; window rows count from the bottom.
        gluPickMatrix(x + 0.5, viewport[3] - y - 0.5, 1, 1, viewport);
        // Same field of view and clip planes as RenderFrame starts with; in selection mode the
        // renderer does not fit near and far.
        gluPerspective(30, static_cast<double>(view.width) / view.height, 1, 1'000'000);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        renderer.DrawModel(model, view);
        // Leaving selection mode returns the hit count, or a negative value when the records
        // overflowed the buffer.
        const GLint hits = glRenderMode(GL_RENDER);
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
        if (hits >= 0) return NearestHitName(buffer, hits);
        if (buffer.size() >= kLargestSelectionBuffer) {
            return NearestHitName(buffer, std::numeric_limits<int>::max());
        }
        // The buffer grows 1024, 4096 and so on up to 16777216 words; at that size the records
        // that fit are walked as they stand.
        buffer.resize(buffer.size() * 4);
    }
}

Vec3f Unproject(GlContext& context, const SurfaceModel& model, int x, int y) {
    CurrentContext current(context);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    // Rows flip to count from the bottom: with a viewport 600 high, y 0 reads row 599.
    const int row = viewport[3] - 1 - y;
    GLfloat depth = 1;
    glReadPixels(x, row, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    GLdouble p[3] = {0, 0, 0};
    gluUnProject(x + 0.5, row + 0.5, depth, model.modelviewMatrix.data(),
                 model.projectionMatrix.data(), viewport, &p[0], &p[1], &p[2]);
    return {static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2])};
}

}  // namespace tessaly
