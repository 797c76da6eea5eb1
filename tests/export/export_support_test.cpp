/*
 * Checks what the three exporters share: their text must not change under a decimal-comma locale,
 * and large exports written to disk must equal the formatted text with no temporary file left.
 * FormatAll gathers DXF, IGES and RIB text so each check compares all three at once.
 */
#include "export/export_support.h"

#include <gtest/gtest.h>

#include <clocale>
#include <locale>

#include "base/message_sink.h"
#include "export/dxf_writer.h"
#include "export/export_fixtures.h"
#include "export/iges_writer.h"
#include "export/rib_writer.h"
#include "test_support.h"

namespace tessaly {
namespace {

// A numeric punctuation that writes decimal commas, as many European locales do.
struct CommaPunct : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};

struct AllFormats {
    std::string dxf, iges, rib;
    friend bool operator==(const AllFormats&, const AllFormats&) = default;
};

AllFormats FormatAll(const SurfaceModel& model) {
    return {FormatDxf(model, Centring::kAtOrigin),
            FormatIges(model, "/out/model.igs", Centring::kAtOrigin),
            FormatRib(model, "/out/model.rib")};
}

TEST(ExportSupportTest, DecimalCommaLocaleChangesNoExport) {
    SurfaceModel model;
    // Box x runs 1.5 to 1234.5: DXF writes (1.5 - 618) / 500 = -1.233, IGES the unscaled -616.5,
    // RIB the raw uncentred values.
    testing::FillModel(model,
                       {{{{1234.5f, 0.25f, -3}, {1.5f, 2.75f, 1e-9f}, {7, 8, 9}}, {{{0, 1, 2}}}}});
    const AllFormats before = FormatAll(model);
    // x 1.5 centred on 618.
    ASSERT_NE(before.dxf.find("\r\n-1.233\r\n"), std::string::npos);
    ASSERT_NE(before.iges.find("-616.50D0,"), std::string::npos);
    ASSERT_NE(before.rib.find("1234.5 0.25 -3 "), std::string::npos);

    // Both the C++ global locale and the C locale are switched; locale::global returns the
    // previous one for restoring.
    const std::locale oldGlobal =
        std::locale::global(std::locale(std::locale::classic(), new CommaPunct));
    // Copied because a later setlocale call may overwrite the returned buffer.
    const std::string oldC = std::setlocale(LC_ALL, nullptr);
    // The first installed name wins; with none, only the C++ locale differs.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8"}) {
        if (std::setlocale(LC_ALL, name) != nullptr) break;
    }
    const AllFormats after = FormatAll(model);
    std::setlocale(LC_ALL, oldC.c_str());
    std::locale::global(oldGlobal);

    EXPECT_TRUE(after == before);
}

// Large exports go to the file in pieces; the pieces must join into exactly the text, every
// exporter's file must be whole, and no temporary file may stay behind.
TEST(ExportSupportTest, LargeExportsAreWrittenWholeInPieces) {
    testing::ObjectData strip;
    // 16000 steps give 32000 vertices; each step after the first adds two triangles joining the
    // previous vertex pair to the new one.
    for (int i = 0; i < 16000; ++i) {
        const float x = static_cast<float>(i) * 1.37f;
        strip.vertices.push_back({x, 0.5f * static_cast<float>(i % 7), -x});
        strip.vertices.push_back({x + 0.25f, 3.0f, x / 3});
        if (i > 0) {
            const int a = 2 * i - 2;
            strip.triangles.push_back({{a, a + 1, a + 2}});
            strip.triangles.push_back({{a + 1, a + 3, a + 2}});
        }
    }
    SurfaceModel model;
    testing::FillModel(model, {strip, testing::Square(5, 5, 5)});
    testing::TempDir dir;
    // FormatIges takes the path, so the expected text uses the export's own.
    const AllFormats expected{FormatDxf(model, Centring::kAtOrigin),
                              FormatIges(model, dir / "model.igs", Centring::kAtOrigin),
                              FormatRib(model, dir / "model.rib")};
    // Ensures the RIB file needs more than one piece.
    ASSERT_GT(expected.rib.size(), ExportText::kChunkSize);

    RecordingMessages messages;
    ASSERT_TRUE(ExportDxf(model, dir / "model.dxf", Centring::kAtOrigin, messages));
    ASSERT_TRUE(ExportIges(model, dir / "model.igs", Centring::kAtOrigin, messages));
    ASSERT_TRUE(ExportRib(model, dir / "model.rib", messages));
    const AllFormats written{testing::ReadFileText(dir / "model.dxf"),
                             testing::ReadFileText(dir / "model.igs"),
                             testing::ReadFileText(dir / "model.rib")};
    EXPECT_TRUE(written == expected);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()),
                            std::filesystem::directory_iterator()),
              3);
}

}  // namespace
}  // namespace tessaly
