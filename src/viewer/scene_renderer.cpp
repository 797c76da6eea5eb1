/*
 * Draws a surface model with the fixed-function pipeline. RenderFrame sets projection, lights and
 * default materials, and DrawModel adds camera distance and zoom and resets the pick counter.
 * DrawScene turns and centres the model, then draws opaque objects, translucent ones sorted back
 * to front, and measured-point crosses. Selection mode, read back from OpenGL, decides depth
 * fitting, texturing, pick naming and whether final matrices are stored.
 */
#include "viewer/scene_renderer.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

#include "base/message_sink.h"

namespace tessaly {
namespace {

constexpr double kFieldOfView = 30.0;
constexpr double kFarthestStart = 100'000'000.0;
constexpr float kTexturePlaneScale = 0.00007f;

// Eye-space z of p: the third row of the column-major matrix m applied to p with w = 1.
double EyeZ(const std::array<double, 16>& m, const Vec3f& p) {
    return m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14];
}

bool BoundsEmpty(const BoundingBox& b) {
    return b.xmin > b.xmax || b.ymin > b.ymax || b.zmin > b.zmax;
}

bool Selecting() {
    GLint mode = GL_RENDER;
    glGetIntegerv(GL_RENDER_MODE, &mode);
    return mode == GL_SELECT;
}

// All three lights share one positional eye-space point and a white specular; only GL_LIGHT0 gives
// diffuse light.
void SetUpLights() {
    const GLfloat position[] = {0, 50, 500, 1};
    const GLfloat black[] = {0, 0, 0, 1};
    const GLfloat white[] = {1, 1, 1, 1};
    for (GLenum light : {GL_LIGHT0, GL_LIGHT1, GL_LIGHT2}) {
        glLightfv(light, GL_POSITION, position);
        glLightfv(light, GL_AMBIENT, black);
        glLightfv(light, GL_DIFFUSE, light == GL_LIGHT0 ? white : black);
        glLightfv(light, GL_SPECULAR, white);
    }
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_LIGHT1);
    glEnable(GL_LIGHT2);
    glEnable(GL_DEPTH_TEST);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 1);
    const GLfloat ambient[] = {0.05f, 0.05f, 0.05f, 1};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
    // Front and back ambient and diffuse follow the current colour (OpenGL's default, set again
    // in case the window's context was left otherwise).
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    glEnable(GL_COLOR_MATERIAL);
}

// Uploads the texture again on every call into the default texture object. Unpack alignment 1
// reads scaledPixels as tightly packed BGR rows. The white colour carrying the object's alpha lets
// GL_MODULATE show the texture's own colours while keeping the opacity.
void SetUpTexture(const SurfaceObject& object, GLfloat alpha) {
    const ObjectTexture& texture = object.texture;
    glColor4f(1, 1, 1, alpha);
    glBindTexture(GL_TEXTURE_2D, 0);
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, 3, texture.textureWidth, texture.textureHeight, 0, GL_BGR_EXT,
                 GL_UNSIGNED_BYTE, texture.scaledPixels.data());
    glPopClientAttrib();
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    // Texture coordinates per model unit: the share of the texture holding picture, times the
    // repeats, times the scale. Width 300 in a 512-wide texture with 2 repeats gives 300/512 × 2 ×
    // 0.00007 ≈ 0.000082.
    const auto a = static_cast<GLfloat>(static_cast<double>(texture.width) / texture.textureWidth *
                                        object.XRepeats() * kTexturePlaneScale);
    const auto b =
        static_cast<GLfloat>(static_cast<double>(texture.height) / texture.textureHeight *
                             object.YRepeats() * kTexturePlaneScale);
    // S grows with x + z and T falls as y rises; the constant 1 shifts by one whole repeat, which
    // GL_REPEAT hides.
    const GLfloat planeS[] = {a, 0, a, 1};
    const GLfloat planeT[] = {0, -b, 0, 1};
    glTexGenfv(GL_S, GL_OBJECT_PLANE, planeS);
    glTexGenfv(GL_T, GL_OBJECT_PLANE, planeT);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);
}

void DrawSurfaceNormals(const TriangleMesh& mesh) {
    glColor3f(1, 1, 1);
    const size_t count = std::min(mesh.vertices.size(), mesh.normals.size());
    glBegin(GL_LINES);
    for (size_t i = 0; i < count; ++i) {
        const Vec3f& v = mesh.vertices[i];
        const Vec3f& n = mesh.normals[i];
        glVertex3f(v.x, v.y, v.z);
        glVertex3f(v.x + 10 * n.x, v.y + 10 * n.y, v.z + 10 * n.z);
    }
    glEnd();
}

}  // namespace

void SceneRenderer::RenderFrame(SurfaceModel& model, const FrameView& view) {
    glPixelZoom(1, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(kFieldOfView, view.aspect, 1.0, 1'000'000.0);
    // The lights below are placed in eye coordinates, so the modelview starts as the identity.
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glViewport(0, 0, view.width, view.height);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    SetUpLights();
    // Stand-ins until an object sets its colour, which both front and back then follow.
    const GLfloat front[] = {0, 0, 1, 1};
    const GLfloat back[] = {1, 1, 0, 1};
    glMaterialfv(GL_FRONT, GL_AMBIENT_AND_DIFFUSE, front);
    glMaterialfv(GL_BACK, GL_AMBIENT_AND_DIFFUSE, back);
    DrawModel(model, view);
}

void SceneRenderer::DrawModel(SurfaceModel& model, const FrameView& view) {
    const BoundingBox& b = model.bounds;
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    // Backs the camera off by half the model's depth plus twice its larger width. A 100 × 40 × 20
    // box sits at z = -210 before the zoom offset.
    glTranslatef(0, 0, -(b.zmax - b.zmin) / 2 - 2 * std::max(b.xmax - b.xmin, b.ymax - b.ymin));
    glTranslatef(0, 0, view.zoomOffset);
    // Triangle pick numbers restart at 0 on every pass, normal or selection.
    model.pickName = 0;
    model.RenumberObjects();
    DrawScene(model, view.viewMatrix, view.aspect);
    glPopMatrix();
    glFlush();
}

void SceneRenderer::DrawScene(SurfaceModel& model, const ViewMatrix& viewMatrix, float aspect) {
    const BoundingBox& b = model.bounds;
    glPushMatrix();
    glMultMatrixf(viewMatrix.data());
    // Together the two half-turns make a half-turn about x, flipping y and z.
    glRotatef(180, 0, 0, 1);
    glRotatef(180, 0, 1, 0);
    glTranslatef(-(b.xmin + b.xmax) / 2, -(b.ymin + b.ymax) / 2, -(b.zmin + b.zmax) / 2);
    std::array<double, 16> m;
    // m maps model coordinates to eye space; depth fitting and back-to-front sorting both use it.
    glGetDoublev(GL_MODELVIEW_MATRIX, m.data());

    // Selection skips depth fitting and leaves the stored matrices of the last normal frame in
    // place.
    const bool rendering = !Selecting();
    if (rendering) FitDepthRange(model, m, aspect);
    glMatrixMode(GL_MODELVIEW);
    glInitNames();

    for (int i = 0; i < model.ObjectCount(); ++i) {
        SurfaceObject& object = model.ObjectAt(i);
        // Opaque objects go first and write depth, so the translucent pass blends over them and
        // stays hidden behind them.
        if (object.Opacity() >= 100) DrawObject(model, object);
    }
    DrawTranslucentPass(model, m);
    DrawMeasuredPoints(model);

    if (rendering) {
        glGetDoublev(GL_MODELVIEW_MATRIX, model.modelviewMatrix.data());
        glGetDoublev(GL_PROJECTION_MATRIX, model.projectionMatrix.data());
    }
    glPopMatrix();
}

void SceneRenderer::FitDepthRange(SurfaceModel& model, const std::array<double, 16>& m,
                                  float aspect) {
    // Eye z grows towards the viewer: nearest is the largest, farthest the smallest.
    double nearest = -kFarthestStart;
    double farthest = kFarthestStart;
    // A pending request measures every object's vertices, visible or not, and is then cleared.
    // Otherwise only visible objects with a non-empty box are measured, through
    // DepthRangeOfCorners.
    if (model.depthFitRequest != 0) {
        for (int i = 0; i < model.ObjectCount(); ++i) {
            model.ObjectAt(i).DepthRangeOfVertices(m, farthest, nearest);
        }
        model.depthFitRequest = 0;
    } else {
        for (int i = 0; i < model.ObjectCount(); ++i) {
            const SurfaceObject& object = model.ObjectAt(i);
            // An object with nothing in it has no box, only the start values of one.
            if (object.visible != 0 && !BoundsEmpty(object.mesh.bounds)) {
                object.DepthRangeOfCorners(m, farthest, nearest);
            }
        }
    }
    // With nothing to fit, or all of it behind the eye, the frame's projection stays.
    if (nearest < farthest) return;
    // Distances are the negated eye z with a margin of 1, and near is kept at least 1. Nearest -50
    // and farthest -300 give 49 and 301. Nearest 20 and farthest 5, all behind the eye, give 1 and
    // -4, which returns below.
    const double zNear = std::max(1.0, -nearest - 1);
    const double zFar = 1 - farthest;
    if (zFar <= zNear) return;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(kFieldOfView, aspect, zNear, zFar);
    glMatrixMode(GL_MODELVIEW);
}

void SceneRenderer::DrawTranslucentPass(SurfaceModel& model, const std::array<double, 16>& m) {
    bool any = false;
    // The loop stops at the first translucent object; with none, blending and the depth mask are
    // left untouched.
    for (int i = 0; i < model.ObjectCount() && !any; ++i) any = model.ObjectAt(i).Opacity() < 100;
    if (!any) return;
    glEnable(GL_BLEND);
    // The depth test stays on but writes stop, so translucent surfaces do not hide each other yet
    // stay behind opaque ones.
    glDepthMask(GL_FALSE);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    for (int i = 0; i < model.ObjectCount(); ++i) {
        SurfaceObject& object = model.ObjectAt(i);
        if (object.Opacity() >= 100) continue;
        // Sorting rewrites the object's triangle order in the model itself, in selection passes
        // too.
        SortBackToFront(object.mesh, m);
        DrawObject(model, object);
    }
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
}

void SceneRenderer::DrawMeasuredPoints(const SurfaceModel& model) {
    // Draws unlit red crosses 4 units across on each axis; lighting is turned off even when the
    // list is empty.
    glDisable(GL_LIGHTING);
    glColor3f(1, 0, 0);
    if (model.measuredPoints.empty()) return;
    glBegin(GL_LINES);
    for (const Vec3f& p : model.measuredPoints) {
        glVertex3f(p.x - 2, p.y, p.z);
        glVertex3f(p.x + 2, p.y, p.z);
        glVertex3f(p.x, p.y - 2, p.z);
        glVertex3f(p.x, p.y + 2, p.z);
        glVertex3f(p.x, p.y, p.z - 2);
        glVertex3f(p.x, p.y, p.z + 2);
    }
    glEnd();
}

void SceneRenderer::DrawObject(SurfaceModel& model, SurfaceObject& object, int start, int end) {
    if (start != 0) {
        messages_.Tell("non zero start");
        start = 0;
    }
    const bool perTriangle = model.perTriangleNaming != 0;
    const bool selecting = Selecting();
    // Without per-triangle naming, the object number names everything this object draws. With it,
    // selection hands the drawer model.pickName instead.
    if (!perTriangle) glPushName(static_cast<GLuint>(object.objectNumber));
    if (object.lighting != 0) {
        glEnable(GL_LIGHTING);
        glEnable(GL_LIGHT0);
        glEnable(GL_LIGHT1);
        glEnable(GL_LIGHT2);
    } else {
        glDisable(GL_LIGHTING);
    }

    SurfaceDrawOptions options;
    options.showMarkers = model.showMarkers != 0;
    // Selection needs a name on every triangle; a normal frame only counts the names out.
    if (perTriangle && selecting) options.pickNames = &model.pickName;
    options.skipOutsideClipVolume = selecting;
    const auto countNames = [&](int drawn) {
        if (perTriangle && !selecting) model.pickName += drawn;
    };

    if (object.showContourInformation != 0) {
        glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
        countNames(drawer_.DrawContourColours(object.mesh, start, end, options));
    } else {
        glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, object.wireframe != 0 ? 0 : 1);
        glPolygonMode(GL_FRONT_AND_BACK, object.wireframe != 0 ? GL_LINE : GL_FILL);
        if (object.visible != 0) {
            const GLfloat alpha = object.Opacity() / 100.0f;
            glColor4f(object.colour[0], object.colour[1], object.colour[2], alpha);
            // OpenGL accepts shininess from 0 to 128, and the highlight strength follows it, so 64
            // gives specular 0.5.
            const GLfloat s = std::clamp<GLfloat>(object.Shininess(), 0, 128);
            const GLfloat specular[] = {s / 128, s / 128, s / 128, 1};
            glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specular);
            glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, s);
            // Selection sees no colours, so it skips defining the texture.
            const bool textured =
                !selecting && object.TextureReady() && object.texturingEnabled != 0;
            if (textured) SetUpTexture(object, alpha);

            options.segments = std::clamp(object.levelOfDetail, 1, 8);
            countNames(drawer_.Draw(object.mesh, start, end, options));

            if (textured) {
                glDisable(GL_TEXTURE_2D);
                glDisable(GL_TEXTURE_GEN_S);
                glDisable(GL_TEXTURE_GEN_T);
            }
            if (object.showSurfaceNormals != 0) DrawSurfaceNormals(object.mesh);
        }
    }
    if (!perTriangle) glPopName();
}

void SortBackToFront(TriangleMesh& mesh, const std::array<double, 16>& m) {
    auto& triangles = mesh.triangles;
    const size_t vertexCount = mesh.vertices.size();
    std::vector<std::pair<double, uint32_t>> order(triangles.size());
    for (size_t i = 0; i < triangles.size(); ++i) {
        double key = std::numeric_limits<double>::lowest();  // drawn first, and then skipped
        const SurfaceTriangle& t = triangles[i];
        // Casting to unsigned turns negative indices huge, so any triangle with a bad index keeps
        // the lowest key and sorts to the front.
        if (static_cast<uint32_t>(t.v[0]) < vertexCount &&
            static_cast<uint32_t>(t.v[1]) < vertexCount &&
            static_cast<uint32_t>(t.v[2]) < vertexCount) {
            // The smallest corner z is the corner farthest from the eye.
            key = std::min({EyeZ(m, mesh.vertices[t.v[0]]), EyeZ(m, mesh.vertices[t.v[1]]),
                            EyeZ(m, mesh.vertices[t.v[2]])});
        }
        order[i] = {key, static_cast<uint32_t>(i)};
    }
    // std::sort is not stable, so triangles with equal keys may change their relative order.
    std::sort(order.begin(), order.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<SurfaceTriangle> sorted(triangles.size());
    // newIndex maps each old position to its new one. Keys -5, -20 and -10 give order 1, 2, 0, so
    // a marker on triangle 0 moves to 2.
    std::vector<int32_t> newIndex(triangles.size());
    for (size_t i = 0; i < order.size(); ++i) {
        sorted[i] = triangles[order[i].second];
        newIndex[order[i].second] = static_cast<int32_t>(i);
    }
    triangles = std::move(sorted);
    for (int32_t& index : mesh.markerTriangles) {
        // Marker entries outside the triangle range stay as they are.
        if (index >= 0 && static_cast<size_t>(index) < newIndex.size()) index = newIndex[index];
    }
}

}  // namespace tessaly
