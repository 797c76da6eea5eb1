/*
 * Implements the render subcommand. It builds a model from contour files or opens model files,
 * according to the first input's extension, then sets up a view from the rotation and zoom
 * options. One frame is drawn in an offscreen GL context of the requested size and saved as a
 * picture. Marker display follows --markers.
 */
#include "base/errors.h"
#include "base/file_io.h"
#include "cli/commands.h"
#include "cli/series_options.h"
#include "viewer/offscreen_context.h"
#include "viewer/picture_file.h"
#include "viewer/scene_renderer.h"
#include "viewer/view_transform.h"

namespace tessaly::cli {

int RenderCommand(const std::vector<std::string>& args, CommandContext& context) {
    ArgSpec options{
        {"--size", "--rotate-x", "--rotate-y", "--rotate-z", "--zoom", "--markers", "-o"}, {}};
    options.valueOptions.insert(kBuildOptions.begin(), kBuildOptions.end());
    const ParsedArgs parsed = ParseArgs(args, options);
    if (!parsed.Has("-o")) throw UsageError("-o PICTURE.bmp is required");
    if (parsed.positional.empty()) throw UsageError("no input files given");
    // Without --size the picture is 600 by 400.
    const ImageSize size = ParseImageSize(parsed.Value("--size", "600x400"));
    const std::string markers = parsed.Value("--markers", "on");
    if (markers != "on" && markers != "off") throw UsageError("--markers is on or off");

    // The view as the 3D view's drags would leave it: turns about x, then y, then z.
    ViewMatrix view = kIdentityView;
    view = Rotated(view,
                   static_cast<float>(ParseDouble("--rotate-x", parsed.Value("--rotate-x", "0"))),
                   1, 0, 0);
    view = Rotated(view,
                   static_cast<float>(ParseDouble("--rotate-y", parsed.Value("--rotate-y", "0"))),
                   0, 1, 0);
    view = Rotated(view,
                   static_cast<float>(ParseDouble("--rotate-z", parsed.Value("--rotate-z", "0"))),
                   0, 0, 1);
    // Zoom defaults to 0 when not given.
    const auto zoom = static_cast<float>(ParseDouble("--zoom", parsed.Value("--zoom", "0")));

    CliSession session(context);
    CTessalyDoc& doc = session.doc;
    // Only the first input's extension decides how all the inputs are loaded.
    if (FileTypeOf(parsed.positional.front()) == "xdv" ||
        FileTypeOf(parsed.positional.front()) == "qmv") {
        LoadAndBuild(session, parsed);
    } else {
        session.ui.chooseFiles = AnswerWith(parsed.positional);
        doc.OnOpen();
        if (doc.activeSet != ActiveSet::kModel) throw FileError("the model files cannot be read");
    }
    doc.model.showMarkers = markers == "on" ? 1 : 0;

    OffscreenContext gl(size.width, size.height);
    SceneRenderer renderer(session.ui);
    {
        // The model is prepared and drawn only while the offscreen context is current; it stops
        // being current when the block ends, before the picture is saved from gl.
        CurrentContext current(gl);
        doc.model.RenumberObjects();
        doc.model.ComputeModelBounds();
        renderer.RenderFrame(doc.model, FrameView::Sized(size.width, size.height, view, zoom));
    }
    SavePicture(gl, size.width, size.height, NativePath(parsed.Value("-o")));
    return kSuccess;
}

}  // namespace tessaly::cli
