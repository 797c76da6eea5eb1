/*
 * Tests SavePicture, which writes the context's frame to a 24-bit BMP file. The header fields and
 * the padded rows are checked byte by byte, and every pixel read back through CSliceImage must
 * match ReadPixels. A write into a missing folder, or of zero width, throws FileError, and the
 * first leaves no file behind.
 */
#include "viewer/picture_file.h"

#include <gtest/gtest.h>

#include <cstring>

#include "base/errors.h"
#include "digitize/bmp_format.h"
#include "digitize/picture_fixtures.h"
#include "digitize/slice_image.h"
#include "viewer/offscreen_context.h"
#include "viewer/scene_renderer.h"
#include "viewer/viewer_fixture.h"

namespace tessaly::testing {
namespace {

// memcpy copies the 4 bytes at the offset into a uint32_t, avoiding a misaligned read.
uint32_t Field(const std::string& bytes, size_t at) {
    uint32_t value = 0;
    std::memcpy(&value, bytes.data() + at, 4);
    return value;
}

TEST(PictureFileTest, SavedPictureHasTheFrameSizeHeaderAndPixels) {
    // 101 pixels make rows of 303 bytes, padded to 304.
    constexpr int kWidth = 101;
    constexpr int kHeight = 50;
    OffscreenContext context(kWidth, kHeight);
    RecordingMessages messages;
    SceneRenderer renderer(messages);
    SurfaceModel model;
    SurfaceObject& square = model.AppendObject(FlatSquare(5, 0, 0, 10, {1, 0.5f, 0.25f}));
    square.lighting = 0;
    model.ComputeModelBounds();
    {
        CurrentContext current(context);
        renderer.RenderFrame(model, FrameView::Sized(kWidth, kHeight));
    }
    const FramePixels frame = context.ReadPixels();
    TempFolder folder;
    const auto path = folder.Path() / "view.bmp";
    SavePicture(context, kWidth, kHeight, path);

    const std::string bytes = ReadBytes(path);
    // 54 header bytes, then 50 rows of 304 bytes.
    ASSERT_EQ(bytes.size(), 54u + 304u * kHeight);
    EXPECT_EQ(bytes.substr(0, 2), "BM");
    EXPECT_EQ(Field(bytes, 2), bytes.size());
    EXPECT_EQ(Field(bytes, 10), 54u);
    // 40 is the size of the info header, which holds the width, height, planes and bit count that
    // follow.
    EXPECT_EQ(Field(bytes, 14), 40u);
    EXPECT_EQ(Field(bytes, 18), static_cast<uint32_t>(kWidth));
    EXPECT_EQ(Field(bytes, 22), static_cast<uint32_t>(kHeight));
    EXPECT_EQ(Field(bytes, 26), 1u | (24u << 16));  // planes, bit count
    // No compression, then the pixel data size of 304 bytes per row times 50 rows.
    EXPECT_EQ(Field(bytes, 30), 0u);
    EXPECT_EQ(Field(bytes, 34), 304u * kHeight);
    // Horizontal and vertical resolution in pixels per metre.
    EXPECT_EQ(Field(bytes, 38), 2952u);
    EXPECT_EQ(Field(bytes, 42), 2952u);
    // No palette: colours used and colours important are both 0.
    EXPECT_EQ(Field(bytes, 46), 0u);
    EXPECT_EQ(Field(bytes, 50), 0u);

    // Read back, every pixel is the frame's: rows bottom-up, blue-green-red.
    CSliceImage image;
    ASSERT_TRUE(image.LoadBmp(path)) << image.LastError();
    int differing = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x)
            differing += image.GetPixel(y, x) == frame.At(x, y) ? 0 : 1;
    }
    EXPECT_EQ(differing, 0);
    // With lighting off the colour 1, 0.5, 0.25 comes out as 255, 128, 64, within one level.
    EXPECT_TRUE(NearColour(frame.At(kWidth / 2 + 3, kHeight / 2), {255, 128, 64}, 1));
    EXPECT_EQ(frame.At(0, 0), (RgbPixel{0, 0, 0}));
    // The first stored row is the bottom one; its first pixel is background.
    EXPECT_EQ(bytes.substr(54, 3), std::string(3, '\0'));
}

TEST(PictureFileTest, AFileThatCannotBeWrittenLeavesNothing) {
    OffscreenContext context(8, 8);
    TempFolder folder;
    const auto path = folder.Path() / "missing" / "view.bmp";
    // The folder "missing" does not exist, so the file cannot be opened.
    EXPECT_THROW(SavePicture(context, 8, 8, path), FileError);
    EXPECT_FALSE(std::filesystem::exists(path));
    // A zero width throws as well.
    EXPECT_THROW(SavePicture(context, 0, 8, folder.Path() / "empty.bmp"), FileError);
}

}  // namespace
}  // namespace tessaly::testing
