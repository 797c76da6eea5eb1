/*
 * Checks how an object name sits in a fixed byte buffer, with a length byte at index 0, the text
 * after it and zeros at byte 255 and everywhere past the text. It also checks the texture side
 * rule and when an ObjectTexture counts as ready.
 */
#include "model/object_name.h"

#include <gtest/gtest.h>

#include "model/object_texture.h"

namespace tessaly {
namespace {

// True when every byte after the length byte and the text is zero, so no leftover characters hide
// behind the end of the text.
bool ZeroAfterText(const ObjectName& name) {
    const auto& bytes = name.Bytes();
    for (size_t i = 1 + name.Text().size(); i < bytes.size(); ++i) {
        if (bytes[i] != 0) return false;
    }
    return true;
}

TEST(ObjectNameTest, SetCleansAndSetsTheLengthByte) {
    struct Case {
        std::string input;
        std::string text;
        int lengthByte;
    };
    // The text stops at the first byte above 0x7F or at a control character, and after 254
    // characters. The length byte is usually the text size plus one, but not for every input, so
    // each case states its own.
    const Case cases[] = {
        {"abc", "abc", 4},
        {std::string(300, 'x'), std::string(254, 'x'), 255},
        {"ab\xE9"
         "cd",
         "ab", 3},         // cut at the first byte above 0x7F
        {"a\tb", "a", 2},  // control characters cut as well
        {"", "", 2},
        // A bad first byte empties the text; the length still counts to the next zero.
        {"\x80"
         "abc",
         "", 5},
        {"( unnamed )", "( unnamed )", 12},
    };
    for (const Case& c : cases) {
        const ObjectName name(c.input);
        EXPECT_EQ(name.Str(), c.text) << c.input;
        EXPECT_EQ(name.LengthByte(), c.lengthByte) << c.input;
        EXPECT_EQ(name.Bytes()[255], 0);
        EXPECT_TRUE(ZeroAfterText(name)) << c.input;
    }
}

TEST(ObjectNameTest, FileBytesKeepTheirLengthByteAndAreCleaned) {
    std::array<uint8_t, ObjectName::kSize> bytes{};
    // Filled with 'z' so that only the 0x01 at index 3 stops the text.
    bytes.fill('z');  // no terminator anywhere
    bytes[0] = 0x7F;
    bytes[1] = 'o';
    bytes[2] = 'k';
    bytes[3] = 0x01;
    const ObjectName name = ObjectName::FromFileBytes(bytes);
    EXPECT_EQ(name.Str(), "ok");
    // The file's length byte is kept as read, even though it does not match the text.
    EXPECT_EQ(name.LengthByte(), 0x7F);
    EXPECT_TRUE(ZeroAfterText(name));

    bytes[3] = 'z';
    EXPECT_EQ(ObjectName::FromFileBytes(bytes).Text().size(), 254u);
}

TEST(ObjectTextureTest, SideIsTheLargestPowerOfTwoBelow) {
    // 512 gives 256 because an exact power is not below itself, 513 gives 512, 1 and any value
    // that is not positive give 0, and INT32_MAX gives 1 << 30.
    const std::pair<int32_t, int32_t> cases[] = {
        {600, 512}, {400, 256}, {512, 256}, {513, 512}, {3, 2},
        {2, 1},     {1, 0},     {0, 0},     {-4, 0},    {INT32_MAX, 1 << 30}};
    for (const auto& [picture, texture] : cases) {
        EXPECT_EQ(TextureSideFor(picture), texture) << picture;
    }
}

TEST(ObjectTextureTest, NoPictureReadsAs600By600AndIsNotReady) {
    ObjectTexture texture;
    EXPECT_EQ(texture.width, 600);
    EXPECT_EQ(texture.height, 600);
    EXPECT_FALSE(texture.Ready());
    texture.textureWidth = 4;
    texture.textureHeight = 2;
    // Ready needs three bytes per texel, 4 * 2 * 3 = 24, so 23 bytes are not enough.
    texture.scaledPixels.resize(4 * 2 * 3 - 1);
    EXPECT_FALSE(texture.Ready());
    texture.scaledPixels.resize(4 * 2 * 3);
    EXPECT_TRUE(texture.Ready());
    texture.Clear();
    EXPECT_TRUE(texture.scaledPixels.empty());
    EXPECT_EQ(texture.textureWidth, 0);
}

}  // namespace
}  // namespace tessaly
