// Export DXF and Export IGES: the visible surface objects for other programs.

#include "base/file_io.h"
#include "document/tessaly_doc.h"
#include "export/dxf_writer.h"
#include "export/iges_writer.h"

namespace tessaly {
namespace {

// Only a Yes answer centres the export at the origin; No gives kAsPlaced.
Centring AskCentring(UserInterface& ui) {
    return ui.Ask("Center at (0,0,0)?", Buttons::kYesNo) == Answer::kYes ? Centring::kAtOrigin
                                                                         : Centring::kAsPlaced;
}

}  // namespace

void CTessalyDoc::OnExportDxf() {
    // An empty model exports nothing and shows no dialog.
    if (model.Empty()) return;
    // The first object's name is offered as the file name, and a cancelled dialog ends the
    // command.
    const auto path = ChooseOne(Dialog("saveAsDXF", model.ObjectAt(0).Name()));
    if (!path) return;
    ExportDxf(model, NativePath(*path), AskCentring(ui_), ui_);
}

// Follows the same steps as OnExportDxf but writes IGES.
void CTessalyDoc::OnExportIges() {
    if (model.Empty()) return;
    const auto path = ChooseOne(Dialog("saveAsIGES", model.ObjectAt(0).Name()));
    if (!path) return;
    ExportIges(model, NativePath(*path), AskCentring(ui_), ui_);
}

}  // namespace tessaly
