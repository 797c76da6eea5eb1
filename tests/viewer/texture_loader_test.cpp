/*
 * Tests LoadTexture, which reads a BMP or JPEG chosen by its extension in any letter case into an
 * object's texture. A load keeps the picture and its size, scales it to the largest power of two
 * below each side, and keeps the object's texture path. On any failure the object is left with no
 * texture and an empty texture path. Only the JPEG failures are reported through messages.
 * SolidBmp builds the test pictures through BuildBmp, and the fixture supplies the context and the
 * message recorder.
 */
#include "viewer/texture_loader.h"

#include <gtest/gtest.h>

#include "digitize/picture_fixtures.h"
#include "viewer/viewer_fixture.h"

namespace tessaly::testing {
namespace {

// A 24-bit BMP of one colour, given as blue, green, red.
std::string SolidBmp(int width, int height, uint8_t blue, uint8_t green, uint8_t red) {
    BmpFields fields;
    fields.width = width;
    fields.height = height;
    // Stride24 gives the padded length of one row; padding bytes stay 0 from the assign.
    const size_t stride = Stride24(static_cast<size_t>(width));
    fields.pixels.assign(stride * height, 0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &fields.pixels[stride * y + 3 * x];
            p[0] = blue;
            p[1] = green;
            p[2] = red;
        }
    }
    return BuildBmp(fields);
}

using TextureLoaderTest = ViewerTest;

TEST_F(TextureLoaderTest, PicturesScaleToTheLargestPowerOfTwoBelowTheirSides) {
    TempFolder folder;
    struct Case {
        int width, height;
        int textureWidth, textureHeight;
    };
    // Sides equal to a power of two drop to the next one down: 600 x 400 gives 512 x 256, 512 x
    // 512 gives 256 x 256 and 3 x 2 gives 2 x 1.
    for (const Case c : {Case{600, 400, 512, 256}, Case{512, 512, 256, 256}, Case{3, 2, 2, 1}}) {
        SurfaceObject object;
        // The path is set before the load, and a successful load must leave it as it is.
        object.SetTexturePath("wood.bmp");
        const auto path = folder.Write("t.bmp", SolidBmp(c.width, c.height, 10, 20, 30));
        ASSERT_TRUE(LoadTexture(object, "BMP", path, context, messages)) << c.width;
        EXPECT_EQ(object.texture.width, c.width);
        EXPECT_EQ(object.texture.height, c.height);
        EXPECT_EQ(object.texture.textureWidth, c.textureWidth);
        EXPECT_EQ(object.texture.textureHeight, c.textureHeight);
        EXPECT_EQ(object.texture.picture.Width(), c.width);
        EXPECT_TRUE(object.TextureReady());
        EXPECT_EQ(object.TexturePath(), "wood.bmp");
        // The scaled pixels keep the picture's colour (blue, green, red).
        EXPECT_EQ(object.texture.scaledPixels[0], 10);
        EXPECT_EQ(object.texture.scaledPixels[1], 20);
        EXPECT_EQ(object.texture.scaledPixels.back(), 30);
    }
    // Successful loads tell the user nothing.
    EXPECT_TRUE(messages.told.empty());
}

TEST_F(TextureLoaderTest, FailuresLeaveNoTextureAndNoPath) {
    TempFolder folder;
    const auto good = folder.Write("good.bmp", SolidBmp(8, 8, 1, 2, 3));
    // It starts with the BMP signature but holds no picture.
    const auto broken = folder.Write("broken.bmp", "BM not a picture");
    const auto brokenJpeg = folder.Write("broken.jpg", "not a jpeg");
    // A side of 1 has no power of two below it, so this picture cannot be scaled.
    const auto thin = folder.Write("thin.bmp", SolidBmp(1, 8, 1, 2, 3));
    struct Case {
        const char* what;
        std::string extension;
        std::filesystem::path path;
        std::vector<std::string> told;
    };
    // Only the JPEG failures, unreadable or missing, tell a "texture file ... not found" message;
    // the other failures are silent.
    const Case cases[] = {
        {"unknown extension", "png", good, {}},
        {"no extension", "", good, {}},
        {"unreadable BMP", "bmp", broken, {}},
        {"unreadable JPEG",
         "jpg",
         brokenJpeg,
         {"texture file " + brokenJpeg.string() + " not found"}},
        {"missing JPEG",
         "jpg",
         folder.Path() / "gone.jpg",
         {"texture file " + (folder.Path() / "gone.jpg").string() + " not found"}},
        {"one pixel wide", "bmp", thin, {}},
    };
    for (const Case& c : cases) {
        SurfaceObject object;
        // Each case first loads a good texture and sets a path, so the failing load must clear
        // both.
        ASSERT_TRUE(LoadTexture(object, "bmp", good, context, messages));
        object.SetTexturePath(c.path.string());
        messages.told.clear();
        EXPECT_FALSE(LoadTexture(object, c.extension, c.path, context, messages)) << c.what;
        EXPECT_EQ(object.textureLoaded, 0) << c.what;
        EXPECT_FALSE(object.texture.Ready()) << c.what;
        EXPECT_EQ(object.TexturePath(), "") << c.what;
        EXPECT_EQ(messages.told, c.told) << c.what;
    }
}

TEST_F(TextureLoaderTest, JpegTexturesLoad) {
    TempFolder folder;
    JpegRecipe recipe;
    recipe.width = 40;
    recipe.height = 20;
    recipe.pixels = GradientRgb(40, 20);
    const auto path = folder.Write("t.jpg", EncodeJpeg(recipe));
    SurfaceObject object;
    // The mixed-case extension "Jpg" still selects JPEG; 40 x 20 scales to 32 x 16.
    ASSERT_TRUE(LoadTexture(object, "Jpg", path, context, messages));
    EXPECT_EQ(object.texture.textureWidth, 32);
    EXPECT_EQ(object.texture.textureHeight, 16);
}

TEST_F(TextureLoaderTest, TexturedObjectShowsThePictureColours) {
    TempFolder folder;
    // Pure red in BMP order, so a mix-up of red and blue shows.
    const auto path = folder.Write("red.bmp", SolidBmp(16, 16, 0, 0, 255));
    SurfaceObject& square = Add(FlatSquare(0, 0, 0, 10, {1, 1, 1}));
    square.lighting = 0;
    // The square is white and unlit, so the pixel shows the texture's red as it is, and a swap of
    // red and blue would give blue.
    ASSERT_TRUE(LoadTexture(square, "bmp", path, context, messages));
    FramePixels frame = Render();
    const auto [x, y] = PixelOf({0, 0, 0});
    EXPECT_TRUE(NearColour(frame.At(x, y), {255, 0, 0}, 1));

    // Texturing switched off: the white square.
    square.texturingEnabled = 0;
    frame = Render();
    EXPECT_TRUE(NearColour(frame.At(x, y), {255, 255, 255}, 1));
}

}  // namespace
}  // namespace tessaly::testing
