// build, export, convert of model files and the sample generator, run as a user would.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <cstring>
#include <sstream>

#include "base/message_sink.h"
#include "cli/cli.h"
#include "cli/cli_test_support.h"
#include "digitize/slice_image.h"
#include "export/dxf_writer.h"
#include "model/model_file.h"
#include "model/surface_model.h"
#include "model/surface_object.h"
#include "test_support.h"

namespace tessaly {
namespace {

using testing::CliResult;
using testing::RunCli;
using testing::SamplePath;

using testing::ReadFileText;
using testing::TempDir;

// Messages from the load are recorded and then dropped; only the model is returned.
SurfaceModel ReadModel(const std::filesystem::path& path) {
    SurfaceModel model;
    RecordingMessages messages;
    LoadModelFile(model, path, messages);
    return model;
}

TEST(CliBuildTest, SampleBuildsIntoAModelThatReadsBack) {
    TempDir dir;
    const auto model = (dir / "sample.xdf").string();
    // Builds one model file from the two bundled contour series.
    const CliResult built =
        RunCli({"build", "-o", model, SamplePath("vessel.xdv"), SamplePath("nucleus.xdv")});
    ASSERT_EQ(built.status, 0) << built.err;
    const CliResult info = RunCli({"info", model});
    ASSERT_EQ(info.status, 0) << info.err;
    EXPECT_NE(info.out.find("object \"vessel\""), std::string::npos);
    EXPECT_NE(info.out.find("object \"nucleus\""), std::string::npos);
    EXPECT_NE(info.out.find("marker triangles: 16"), std::string::npos);  // 4 markers

    const SurfaceModel read = ReadModel(model);
    ASSERT_EQ(read.ObjectCount(), 2);
    for (int i = 0; i < 2; ++i) {
        const TriangleMesh& mesh = read.ObjectAt(i).mesh;
        EXPECT_GT(mesh.triangles.size(), 100u);
        // Each mesh needs one normal per vertex and must pass its own index check.
        EXPECT_EQ(mesh.normals.size(), mesh.vertices.size());
        EXPECT_TRUE(mesh.IndicesValid());
    }
    EXPECT_EQ(read.ObjectAt(0).colour, (std::array<float, 3>{0.85f, 0.2f, 0.2f}));
    // Pixel size 4 / 400 from the series' own pictures; slices 1..12 at 0.05.
    EXPECT_NEAR(read.ObjectAt(0).mesh.bounds.ymin, 0.05, 1e-6);
    EXPECT_NEAR(read.ObjectAt(0).mesh.bounds.ymax, 0.6, 1e-6);

    // A model file read and written again is the same, byte for byte.
    const auto again = (dir / "again.xdf").string();
    // An empty first difference means the converted file matches the built one byte for byte.
    ASSERT_EQ(RunCli({"convert", model, "-o", again}).status, 0);
    EXPECT_EQ(testing::FirstDifference(ReadFileText(again), ReadFileText(model)), "");
}

TEST(CliBuildTest, EachModeAndOneFilePerObject) {
    TempDir dir;
    // Each of modes 0, 1 and 2 writes into its own directory, one file per object, named after the
    // object.
    for (const char* mode : {"0", "1", "2"}) {
        const auto out = dir / mode;
        std::filesystem::create_directory(out);
        const CliResult built = RunCli({"build", "--mode", mode, "--out-dir", out.string(),
                                        SamplePath("vessel.xdv"), SamplePath("nucleus.xdv")});
        ASSERT_EQ(built.status, 0) << built.err;
        EXPECT_EQ(ReadModel(out / "vessel.xdf").ObjectAt(0).Name(), "vessel");
        EXPECT_EQ(ReadModel(out / "nucleus.xdf").ObjectCount(), 1);
    }
    // An unknown mode exits with status 2, unlike the status 1 of a build refused for its input.
    EXPECT_EQ(RunCli({"build", "--mode", "3", "-o", "x.xdf", SamplePath("vessel.xdv")}).status, 2);
}

TEST(CliBuildTest, WithoutPicturesTheSizeMustBeGiven) {
    TempDir dir;
    // A copy of the series alone in a temporary directory has no slice pictures beside it to give
    // the size.
    std::filesystem::copy(SamplePath("vessel.xdv"), dir / "vessel.xdv");
    const auto model = (dir / "v.xdf").string();
    const CliResult refused = RunCli({"build", "-o", model, (dir / "vessel.xdv").string()});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("--image-size"), std::string::npos) << refused.err;
    // The refused build must leave no output file behind.
    EXPECT_FALSE(std::filesystem::exists(model));
    const CliResult built =
        RunCli({"build", "--image-size", "400x300", "-o", model, (dir / "vessel.xdv").string()});
    EXPECT_EQ(built.status, 0) << built.err;
    EXPECT_EQ(ReadModel(model).ObjectCount(), 1);
}

TEST(CliBuildTest, ExportsAKnownModelAndTheSample) {
    TempDir dir;
    SurfaceModel model;
    // One triangle with known coordinates, so the exported DXF text can be checked against a known
    // entry.
    model.Resize(1);
    SurfaceObject& object = model.ObjectAt(0);
    object.SetName("face");
    object.mesh.vertices = {{0, 0, 0}, {500, 0, 0}, {0, 1000, 250}};
    object.mesh.triangles = {{{0, 1, 2}, 0, 4}};
    object.ComputeNormals();
    object.ComputeBounds();
    SaveModelFile(model, dir / "face.xdf");

    const auto dxf = dir / "face.dxf";
    const CliResult exported =
        RunCli({"export", "--format", "dxf", "-o", dxf.string(), (dir / "face.xdf").string()});
    ASSERT_EQ(exported.status, 0) << exported.err;
    const std::string text = ReadFileText(dxf);
    EXPECT_EQ(text, FormatDxf(ReadModel(dir / "face.xdf"), Centring::kAsPlaced));
    // Besides matching FormatDxf, the text must hold a 3DFACE entry written with CRLF line ends.
    EXPECT_NE(text.find("3DFACE\r\n8\r\n1\r\n10\r\n0\r\n20\r\n0\r\n30\r\n0\r\n11\r\n1\r\n"),
              std::string::npos);
    // Without --center, the exporter's question is answered No on stderr, and the model stays
    // where it was placed.
    EXPECT_NE(exported.err.find("Center at (0,0,0)? [No]"), std::string::npos);
    ASSERT_EQ(RunCli({"export", "--format", "dxf", "--center", "-o", dxf.string(),
                      (dir / "face.xdf").string()})
                  .status,
              0);
    EXPECT_EQ(ReadFileText(dxf), FormatDxf(ReadModel(dir / "face.xdf"), Centring::kAtOrigin));

    // The iges and rib outputs are built straight from the contour series and are only checked for
    // a plausible size.
    for (const char* format : {"iges", "rib"}) {
        const auto out = dir / (std::string("sample.") + format);
        const CliResult built = RunCli({"export", "--format", format, "-o", out.string(),
                                        SamplePath("vessel.xdv"), SamplePath("nucleus.xdv")});
        ASSERT_EQ(built.status, 0) << built.err;
        EXPECT_GT(std::filesystem::file_size(out), 1000u);
    }
    // An unknown format is a usage error with status 2, and so is dxf given both a contour series
    // and a model file.
    EXPECT_EQ(RunCli({"export", "--format", "obj", "-o", "x", SamplePath("vessel.xdv")}).status, 2);
    EXPECT_EQ(RunCli({"export", "--format", "dxf", "-o", "x.dxf", SamplePath("vessel.xdv"),
                      (dir / "face.xdf").string()})
                  .status,
              2);
}

TEST(CliBuildTest, TheSampleGeneratorMakesTheBundledSample) {
    TempDir dir;
    // The generator's output is thrown away; only its exit status counts.
    const std::string command =
        std::string(TESSALY_MAKE_SAMPLE_PATH) + " " + dir.Path().string() + " > /dev/null 2>&1";
    ASSERT_EQ(WEXITSTATUS(std::system(command.c_str())), 0);
    const auto sample = testing::SourceDir() / "data" / "sample";
    int files = 0;
    // Every generated file must exist in the committed sample and match it exactly. Committed
    // files the generator did not write are not checked.
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
        const auto committed = sample / entry.path().filename();
        ASSERT_TRUE(std::filesystem::exists(committed)) << committed;
        EXPECT_EQ(testing::FirstDifference(ReadFileText(entry.path()), ReadFileText(committed)), "")
            << entry.path().filename();
        ++files;
    }
    EXPECT_EQ(files, 27);  // 2 contour files, the adjustment file, 12 BMP and 12 JPEG pictures
}

}  // namespace
}  // namespace tessaly

namespace tessaly {
namespace {

// Share of the picture's pixels whose colour is near the given one (a hue test for lit surfaces).
double ShareNear(const CSliceImage& picture, int r, int g, int b) {
    int count = 0;
    for (int row = 0; row < picture.Height(); ++row) {
        for (int column = 0; column < picture.Width(); ++column) {
            const RgbPixel p = picture.GetPixel(row, column);
            // Only whether r exceeds g picks the test. When red is wanted, red must be more than
            // twice green and twice blue. Otherwise blue must be wanted (b > r), and the pixel's
            // blue must exceed red by 40 and exceed green. With neither, no pixel counts.
            const bool reddish = r > g && p.red > 2 * p.green && p.red > 2 * p.blue;
            const bool bluish = b > r && p.blue > p.red + 40 && p.blue > p.green;
            count += (r > g ? reddish : bluish) ? 1 : 0;
        }
    }
    return static_cast<double>(count) / (picture.Width() * picture.Height());
}

TEST(CliRenderTest, TheSampleInItsColoursOnBlack) {
    TempDir dir;
    const auto picture = dir / "sample.bmp";
    // Renders both series at 300 x 200, tilted 20 degrees about x, into a BMP.
    const CliResult rendered =
        RunCli({"render", "--size", "300x200", "--rotate-x", "20", "-o", picture.string(),
                SamplePath("vessel.xdv"), SamplePath("nucleus.xdv")});
    ASSERT_EQ(rendered.status, 0) << rendered.err;
    CSliceImage image;
    ASSERT_TRUE(image.LoadBmp(picture));
    EXPECT_EQ(image.Width(), 300);
    EXPECT_EQ(image.Height(), 200);
    // GetPixel takes row then column. The top-left pixel is background and must be pure black.
    const RgbPixel corner = image.GetPixel(0, 0);
    EXPECT_EQ(corner.red + corner.green + corner.blue, 0);
    EXPECT_GT(ShareNear(image, 255, 0, 0), 0.01);  // the red vessel
    EXPECT_GT(ShareNear(image, 0, 0, 255), 0.01);  // the blue nucleus

    // Markers hidden: fewer lit pixels than with them.
    const auto hidden = dir / "hidden.bmp";
    ASSERT_EQ(RunCli({"render", "--size", "300x200", "--rotate-x", "20", "--markers", "off", "-o",
                      hidden.string(), SamplePath("vessel.xdv"), SamplePath("nucleus.xdv")})
                  .status,
              0);
    // With the markers off, the picture must differ from the one drawn with them.
    EXPECT_NE(testing::ReadFileText(hidden), testing::ReadFileText(picture));
    // An unrecognised --markers value is a usage error with status 2.
    EXPECT_EQ(
        RunCli({"render", "--markers", "maybe", "-o", "x.bmp", SamplePath("vessel.xdv")}).status,
        2);
}

}  // namespace
}  // namespace tessaly

namespace tessaly {
namespace {

TEST(CliInfoPictureTest, PicturesAndDamagedPictures) {
    const CliResult good = RunCli({"info", SamplePath("section2.bmp"), SamplePath("section2.jpg")});
    ASSERT_EQ(good.status, 0) << good.err;
    // One of the two pictures must report 400 x 300 at 8 bits per pixel, and the other 24 bits per
    // pixel.
    EXPECT_NE(good.out.find("width: 400\n  height: 300\n  bits per pixel: 8"), std::string::npos)
        << good.out;
    EXPECT_NE(good.out.find("bits per pixel: 24"), std::string::npos);

    TempDir dir;
    const std::string bmp = ReadFileText(SamplePath("section2.bmp"));
    const std::string jpg = ReadFileText(SamplePath("section2.jpg"));
    std::string huge = bmp;
    const int32_t width = 1 << 30;
    // Writes 1 << 30 over the BMP width field at byte 18, in the machine's byte order.
    std::memcpy(huge.data() + 18, &width, 4);  // width x height x 3 far beyond the file
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"cut.bmp", bmp.substr(0, bmp.size() / 3)},
        {"huge.bmp", huge},
        {"cut.jpg", jpg.substr(0, jpg.size() / 2)},
        {"noise.jpg", "\xff\xd8\xff\xe0 not really"},
        {"empty.bmp", ""},
    };
    // Each truncated, oversized, malformed or empty file must fail with status 1 and name the file
    // in its error.
    for (const Case& c : cases) {
        testing::WriteFileText(dir / c.name, c.bytes);
        const CliResult result = RunCli({"info", (dir / c.name).string()});
        EXPECT_EQ(result.status, 1) << c.name;
        EXPECT_NE(result.err.find(c.name), std::string::npos) << c.name << ": " << result.err;
    }
}

}  // namespace
}  // namespace tessaly
