/*
 * Checks DecodeRle and EncodeRle, the run-length codecs for 8-bit and 4-bit index rows: corrupt
 * code throws a FileError naming the file and the problem, end markers may be left out once every
 * row is filled, and encoded pictures decode back to the same indices.
 */
#include "digitize/bmp_rle.h"

#include <gtest/gtest.h>

#include "base/errors.h"

namespace tessaly {
namespace {

using Code = std::vector<uint8_t>;

TEST(BmpRleTest, CorruptCodeIsRefused) {
    struct Case {
        const char* name;
        Code code;
        bool fourBit;
        const char* problem;
    };
    // A 5 x 2 picture.
    const std::vector<Case> cases = {
        {"run past the row", {6, 1, 0, 1}, false, "a run of 6 pixels runs past the end of row 0"},
        {"second run past the row", {3, 1, 3, 1}, false, "a run of 3 pixels"},
        {"literal past the row", {0, 7, 1, 2, 3, 4, 5, 6, 7, 0}, false, "a run of 7 pixels"},
        {"four-bit run past the row", {6, 0x12}, true, "a run of 6 pixels"},
        {"run past the picture", {0, 0, 0, 0, 1, 1}, false, "past the end of the picture"},
        {"skip past the right edge", {0, 2, 6, 0}, false, "skip leaves the picture"},
        {"skip past the top", {0, 2, 0, 2}, false, "skip leaves the picture"},
        {"code ends mid-picture", {5, 1, 0, 0}, false, "ends before the picture is complete"},
        {"skip cut off", {0, 2, 1}, false, "ends early"},
        {"literal cut off", {0, 4, 1, 2}, false, "ends early"},
    };
    // On the 5 x 2 picture: 0 0 0 0 ends both rows, so the run 1 1 starts beyond them; 0 2 6 0
    // skips six pixels right in a row five wide; 0 2 0 2 skips two rows up from row 0 of two; 5 1
    // 0 0 fills row 0 and ends the line, then the code stops with row 1 unfilled.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            DecodeRle(c.code, 5, 2, c.fourBit, "x.bmp");
            ADD_FAILURE() << "accepted";
        } catch (const FileError& e) {
            EXPECT_NE(std::string(e.what()).find("x.bmp: "), std::string::npos);
            EXPECT_NE(std::string(e.what()).find(c.problem), std::string::npos) << e.what();
        }
    }
}

TEST(BmpRleTest, EndMarkersAreOptionalOnceThePictureIsFull) {
    // Full rows without an end-of-picture marker, and an early end leaving index 0 behind.
    EXPECT_EQ(DecodeRle(Code{2, 1, 0, 0, 2, 3}, 2, 2, false, "x.bmp"), (Code{1, 1, 3, 3}));
    // One pixel of index 4, then 0 1 ends the picture and the other three pixels stay 0.
    EXPECT_EQ(DecodeRle(Code{1, 4, 0, 1}, 2, 2, false, "x.bmp"), (Code{4, 0, 0, 0}));
}

TEST(BmpRleTest, EncodedPicturesDecodeToThemselves) {
    // Long runs, long and short literal stretches, odd widths.
    for (const bool fourBit : {false, true}) {
        // Widths 7 and 601 end each four-bit row on half a byte.
        for (const int width : {1, 7, 300, 601}) {
            SCOPED_TRACE(testing::Message() << "four-bit " << fourBit << ", width " << width);
            const int height = 4;
            Code indices(static_cast<size_t>(width) * height);
            uint32_t seed = 12345;
            for (size_t i = 0; i < indices.size(); ++i) {
                seed = seed * 1103515245 + 12345;
                // Stretches of 37 indices alternate between one repeated value and values from the
                // generator above, so the input holds both long runs and varied stretches.
                const bool run = (i / 37) % 2 == 0;
                indices[i] =
                    static_cast<uint8_t>((run ? i / 37 : seed >> 16) % (fourBit ? 16 : 256));
            }
            const Code code = EncodeRle(indices, width, height, fourBit);
            EXPECT_EQ(DecodeRle(code, width, height, fourBit, "x.bmp"), indices);
            EXPECT_EQ(code.size() % 2, 0u);  // runs keep to 16-bit boundaries
        }
    }
}

}  // namespace
}  // namespace tessaly
