#include "surface/tessellator.h"

#include <GL/glu.h>

#include <new>
#include <utility>

namespace tessaly {
namespace {

void IgnoreBegin(GLenum) {}
// Its mere presence makes GLU emit independent triangles only (no fans or strips).
void IgnoreEdgeFlag(GLboolean) {}
void IgnoreEnd() {}

template <typename Function>
_GLUfuncptr AsGluCallback(Function* function) {
    return reinterpret_cast<_GLUfuncptr>(function);
}

}  // namespace

Tessellator::Tessellator() : tess_(gluNewTess()) {
    if (tess_ == nullptr) throw std::bad_alloc();
    gluTessCallback(tess_, GLU_TESS_BEGIN, AsGluCallback(&IgnoreBegin));
    gluTessCallback(tess_, GLU_TESS_EDGE_FLAG, AsGluCallback(&IgnoreEdgeFlag));
    gluTessCallback(tess_, GLU_TESS_VERTEX_DATA, AsGluCallback(&Tessellator::OnVertex));
    gluTessCallback(tess_, GLU_TESS_END, AsGluCallback(&IgnoreEnd));
    gluTessCallback(tess_, GLU_TESS_ERROR_DATA, AsGluCallback(&Tessellator::OnError));
}

Tessellator::~Tessellator() {
    gluDeleteTess(tess_);
}

size_t Tessellator::TessellatePolygon(std::span<const TessVertex> polygon,
                                      std::vector<SurfaceTriangle>& target) {
    const size_t start = target.size();
    if (fastPath_ && monotone_.Triangulate(polygon, target)) return target.size() - start;
    target_ = &target;
    failed_ = false;
    pending_ = nullptr;
    // Restart the corner counter with every polygon: a polygon given up half-way through a
    // triangle must not shift the corners of every triangle after it.
    corner_ = 0;

    gluTessBeginPolygon(tess_, this);
    gluTessBeginContour(tess_);
    for (const TessVertex& vertex : polygon) {
        // GLU copies the coordinates and hands the data pointer back unchanged; it writes to
        // neither, its interface merely lacks the const.
        gluTessVertex(tess_, const_cast<GLdouble*>(vertex.position.data()),
                      const_cast<TessVertex*>(&vertex));
    }
    gluTessEndContour(tess_);
    gluTessEndPolygon(tess_);
    target_ = nullptr;

    // Without a combine callback GLU reports a crossing as an error and may have emitted part of
    // the polygon already; a partial patch would leave a ragged hole, so drop the whole polygon.
    if (failed_) target.resize(start);
    if (pending_) std::rethrow_exception(std::exchange(pending_, nullptr));
    return target.size() - start;
}

void Tessellator::OnVertex(void* vertexData, void* polygonData) {
    static_cast<Tessellator*>(polygonData)->AddCorner(static_cast<const TessVertex*>(vertexData));
}

void Tessellator::OnError(unsigned int, void* polygonData) {
    static_cast<Tessellator*>(polygonData)->failed_ = true;
}

void Tessellator::AddCorner(const TessVertex* vertex) {
    // A vertex GLU made up itself carries no record; it can only come with an error, and the
    // polygon is dropped then anyway.
    if (vertex == nullptr || failed_) {
        failed_ = true;
        return;
    }
    corners_[corner_] = vertex->vertexIndex;
    corner_ = (corner_ + 1) % 3;
    if (corner_ != 0) return;
    try {
        target_->push_back({{corners_[0], corners_[1], corners_[2]}, vertex->kind, vertex->code});
    } catch (...) {
        // Nothing may unwind through GLU's C frames.
        failed_ = true;
        pending_ = std::current_exception();
    }
}

}  // namespace tessaly
