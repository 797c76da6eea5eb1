/*
 * Checks an offscreen drawing context: it draws and reads back pixels at the size it was made with
 * and at later sizes, nested CurrentContext scopes return to the outer context when they end, two
 * contexts keep separate pictures, and impossible sizes throw GlContextError. GL calls run only
 * inside a CurrentContext scope, and ReadPixels is called after that scope has closed.
 */
#include "viewer/offscreen_context.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

namespace tessaly {
namespace {

TEST(OffscreenContextTest, DrawsAndReadsBackAtAnySize) {
    OffscreenContext context(32, 16);
    EXPECT_FALSE(context.Renderer().empty());
    // The second pass, 7 x 5 after 32 x 16, checks that a resize to odd sides gives a frame of
    // exactly the new size.
    for (const auto& [width, height] : {std::pair{32, 16}, std::pair{7, 5}}) {
        context.Resize(width, height);
        {
            CurrentContext current(context);
            glViewport(0, 0, width, height);
            glClearColor(0, 1, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT);
            glColor3f(1, 0, 0);
            glMatrixMode(GL_PROJECTION);
            glLoadIdentity();
            glMatrixMode(GL_MODELVIEW);
            glLoadIdentity();
            // With identity matrices the rectangle covers clip x from -1 to 0, so pixel (0, 0) is
            // red while the opposite corner keeps the green clear colour.
            glRectf(-1, -1, 0, 1);  // the left half
        }
        const FramePixels frame = context.ReadPixels();
        ASSERT_EQ(frame.width, width);
        ASSERT_EQ(frame.height, height);
        EXPECT_EQ(frame.At(0, 0), (RgbPixel{255, 0, 0}));
        EXPECT_EQ(frame.At(width - 1, height - 1), (RgbPixel{0, 255, 0}));
    }
}

TEST(OffscreenContextTest, ScopesNestAndTwoContextsKeepTheirOwnPictures) {
    OffscreenContext a(4, 4);
    OffscreenContext b(4, 4);
    {
        CurrentContext outer(a);
        glClearColor(1, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        {
            // Clearing b to blue inside a's scope must not touch a, whose final green clear comes
            // after the inner scope ends.
            CurrentContext inner(b);
            glClearColor(0, 0, 1, 1);
            glClear(GL_COLOR_BUFFER_BIT);
        }
        // Back in a after the inner scope.
        glClearColor(0, 1, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    EXPECT_EQ(a.ReadPixels().At(1, 1), (RgbPixel{0, 255, 0}));
    EXPECT_EQ(b.ReadPixels().At(1, 1), (RgbPixel{0, 0, 255}));
}

TEST(OffscreenContextTest, AnImpossibleSizeIsAClearError) {
    try {
        OffscreenContext context(0, 10);
        FAIL() << "a context of no pixels was made";
    } catch (const GlContextError& e) {
        // The error message names the refused size in the form "0 x 10".
        EXPECT_NE(std::string(e.what()).find("0 x 10"), std::string::npos) << e.what();
    }
    OffscreenContext context(4, 4);
    // A negative width throws too, and the context keeps its 4 x 4 buffers, so reading back still
    // works.
    EXPECT_THROW(context.Resize(-1, 4), GlContextError);
    EXPECT_EQ(context.Width(), 4) << "a failed resize keeps the old buffers";
    EXPECT_EQ(context.ReadPixels().width, 4);
}

}  // namespace
}  // namespace tessaly
