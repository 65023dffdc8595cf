#pragma once
// Where the game's picture sits in a drawable of any shape: centred and scaled to fit, the rest letterbox.

#include "engine/Types.h"

namespace engine {

/// A rectangle of whole drawable pixels, origin at the top left, y down.
struct PixelBox {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const PixelBox&) const = default;
};

/// The fit of a picture of fixed size in window units into a drawable measured in pixels. Plain value.
class Viewport {
  public:
    /// The largest centred box of the picture's shape inside `drawablePixels`; empty for empty sizes.
    static Viewport fit(Size pictureUnits, Size drawablePixels);

    /// The picture's box in drawable pixels.
    const PixelBox& box() const { return box_; }
    /// True when the picture does not cover the whole drawable (bars show around it).
    bool hasLetterbox() const;
    /// Drawable pixels per window unit along x (text is rasterised at this density).
    float pixelsPerUnit() const;
    /// True when a drawable pixel (origin top left, y down) falls on the picture.
    bool contains(Vec2 pixel) const;
    /// A drawable pixel (origin top left, y down) in window units (origin bottom left, y up).
    Vec2 toUnits(Vec2 pixel) const;

  private:
    Size picture_;
    Size drawable_;
    PixelBox box_;
};

}  // namespace engine
