#pragma once

#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "digitize/dib_device.h"
#include "digitize/slice_image.h"

namespace tessaly {

// A position in screen pixels: client coordinates (the window's visible area) or view
// coordinates (client plus scroll position), as the name of the variable says.
struct ScreenPoint {
    int x = 0;
    int y = 0;
    friend bool operator==(const ScreenPoint&, const ScreenPoint&) = default;
};

struct ScreenSize {
    int width = 0;
    int height = 0;
    friend bool operator==(const ScreenSize&, const ScreenSize&) = default;
};

// kCopy paints the pen colour; kInvert inverts what lies beneath, so that drawing the same figure
// twice leaves the screen as it was (rubber bands).
enum class RasterOp { kCopy, kInvert };

struct DrawPen {
    RgbPixel colour;
    int width = 1;
    RasterOp op = RasterOp::kCopy;
    friend bool operator==(const DrawPen&, const DrawPen&) = default;
};

// The instructions a view gives its window. Every coordinate is a view coordinate: the window
// subtracts its scroll position before drawing.

// Fills everything visible with the colour.
struct DrawBackground {
    RgbPixel colour;
    friend bool operator==(const DrawBackground&, const DrawBackground&) = default;
};

// A picture stretched onto the destination rectangle. The picture belongs to the document or the
// view and lives as long as they do.
struct DrawPicture {
    const CSliceImage* picture = nullptr;
    DibRect destination;
    friend bool operator==(const DrawPicture&, const DrawPicture&) = default;
};

struct DrawLine {
    ScreenPoint from;
    ScreenPoint to;
    DrawPen pen;
    friend bool operator==(const DrawLine&, const DrawLine&) = default;
};

// Open: from the first point to the last, no closing segment.
struct DrawPolyline {
    std::vector<ScreenPoint> points;
    DrawPen pen;
    friend bool operator==(const DrawPolyline&, const DrawPolyline&) = default;
};

// A circle outlined with the pen; filled with the pen colour when filled is set, hollow
// otherwise.
struct DrawCircle {
    ScreenPoint centre;
    int radius = 0;
    DrawPen pen;
    bool filled = false;
    friend bool operator==(const DrawCircle&, const DrawCircle&) = default;
};

// The outline of the rectangle with these opposite corners, drawn as one closed figure.
struct DrawRectangle {
    ScreenPoint corner;
    ScreenPoint opposite;
    DrawPen pen;
    friend bool operator==(const DrawRectangle&, const DrawRectangle&) = default;
};

// Pixels set directly to a colour: x .. x + width - 1 by y .. y + height - 1.
struct DrawPixels {
    DibRect area;
    RgbPixel colour;
    friend bool operator==(const DrawPixels&, const DrawPixels&) = default;
};

// Text with its top-left corner at the point, in the window's default font: black on an opaque
// white ground.
struct DrawText {
    ScreenPoint at;
    std::string text;
    friend bool operator==(const DrawText&, const DrawText&) = default;
};

using DrawInstruction = std::variant<DrawBackground, DrawPicture, DrawLine, DrawPolyline,
                                     DrawCircle, DrawRectangle, DrawPixels, DrawText>;

// What a view wants drawn, in order.
class DrawList {
  public:
    void Add(DrawInstruction instruction) { items_.push_back(std::move(instruction)); }
    void Append(const DrawList& other) {
        items_.insert(items_.end(), other.items_.begin(), other.items_.end());
    }

    const std::vector<DrawInstruction>& Items() const { return items_; }
    bool Empty() const { return items_.empty(); }
    size_t Size() const { return items_.size(); }
    void Clear() { items_.clear(); }

    // The instructions of one kind, in order.
    template <typename T>
    std::vector<T> All() const {
        std::vector<T> found;
        for (const DrawInstruction& item : items_) {
            if (const T* p = std::get_if<T>(&item)) found.push_back(*p);
        }
        return found;
    }

    friend bool operator==(const DrawList&, const DrawList&) = default;

  private:
    std::vector<DrawInstruction> items_;
};

}  // namespace tessaly
