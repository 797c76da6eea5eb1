/*
 * Tells a BMP from a JPEG by its first two bytes and reads the width, height and stored bits per
 * pixel from its header. A BMP has them at fixed offsets. A JPEG has them in the first frame
 * marker that the walk over its segments reaches.
 */
#include "digitize/picture_probe.h"

#include <cstring>

#include "base/binary_reader.h"
#include "base/file_io.h"

namespace tessaly {
namespace {

PictureHeader ProbeBmp(BinaryReader& in) {
    // The signature, file size, reserved words, data offset and info-header size fill the first 18
    // bytes, so the width comes next.
    in.Skip(18);
    PictureHeader header;
    header.width = in.ReadInt32();
    header.height = in.ReadInt32();
    // Skips the plane count.
    in.Skip(2);
    header.storedBitsPerPixel = in.ReadInt16();
    return header;
}

// The frame header (SOFn) gives the size and the number of colour components.
PictureHeader ProbeJpeg(BinaryReader& in) {
    in.Skip(2);
    while (!in.AtEnd()) {
        if (in.ReadByte() != 0xFF) in.Fail("not a JPEG marker");
        uint8_t marker = in.ReadByte();
        while (marker == 0xFF) marker = in.ReadByte();
        // SOI, the restart markers and TEM stand alone, without a length field.
        if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) continue;
        const uint8_t high = in.ReadByte();
        // The big-endian length counts its own two bytes, hence the skip of length - 2.
        const uint16_t length = static_cast<uint16_t>(high << 8 | in.ReadByte());
        if (length < 2) in.Fail("a JPEG segment is too short");
        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (!frame) {
            in.Skip(length - 2u);
            continue;
        }
        in.Skip(1);  // sample precision
        PictureHeader header;
        header.height = in.ReadByte() << 8;
        header.height |= in.ReadByte();
        header.width = in.ReadByte() << 8;
        header.width |= in.ReadByte();
        // Eight bits per component: three components give 24, one gives 8.
        header.storedBitsPerPixel = 8 * in.ReadByte();
        return header;
    }
    in.Fail("no JPEG frame header");
}

}  // namespace

PictureHeader ProbePicture(const std::filesystem::path& path) {
    const FileContents data = MapFile(path);
    BinaryReader in(data, path.string());
    const auto bytes = data.Bytes();
    if (bytes.size() >= 2 && bytes[0] == std::byte{'B'} && bytes[1] == std::byte{'M'}) {
        return ProbeBmp(in);
    }
    if (bytes.size() >= 2 && bytes[0] == std::byte{0xFF} && bytes[1] == std::byte{0xD8}) {
        return ProbeJpeg(in);
    }
    in.Fail("neither a BMP nor a JPEG picture");
}

}  // namespace tessaly
