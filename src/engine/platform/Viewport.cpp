/*
 * Fits a picture of fixed shape into a drawable and converts pixels back into picture units. The
 * box is worked out once in fit and the other methods just read it, so a resized drawable needs a
 * new fit. An empty picture or drawable leaves the box at its empty default.
 */
#include "engine/platform/Viewport.h"

#include <algorithm>
#include <cmath>

namespace engine {

Viewport Viewport::fit(Size pictureUnits, Size drawablePixels) {
    Viewport view;
    view.picture_ = pictureUnits;
    view.drawable_ = drawablePixels;
    if (pictureUnits.width <= 0 || pictureUnits.height <= 0 || drawablePixels.width <= 0 ||
        drawablePixels.height <= 0)
        return view;
    // A 540 x 960 picture in 1080 x 2400 pixels has the ratios 2 and 2.5. The smaller wins, and
    // the box becomes 1080 x 1920 at (0, 240).
    float scale = std::min(drawablePixels.width / pictureUnits.width, drawablePixels.height / pictureUnits.height);
    // Whole pixels: the bars on either side differ by at most one pixel, and the picture never blurs across
    // a half-pixel offset.
    int width = std::clamp(static_cast<int>(std::lround(pictureUnits.width * scale)), 1,
                           static_cast<int>(drawablePixels.width));
    int height = std::clamp(static_cast<int>(std::lround(pictureUnits.height * scale)), 1,
                            static_cast<int>(drawablePixels.height));
    view.box_ = {(static_cast<int>(drawablePixels.width) - width) / 2,
                 (static_cast<int>(drawablePixels.height) - height) / 2, width, height};
    return view;
}

bool Viewport::hasLetterbox() const {
    // The size tests catch a single spare pixel: a box 1080 wide in a drawable of 1081 sits at x
    // 0, yet a bar shows on the right.
    return box_.x > 0 || box_.y > 0 || box_.width < static_cast<int>(drawable_.width) ||
           box_.height < static_cast<int>(drawable_.height);
}

float Viewport::pixelsPerUnit() const {
    return picture_.width > 0 ? box_.width / picture_.width : 1;
}

bool Viewport::contains(Vec2 pixel) const {
    return pixel.x >= box_.x && pixel.x < box_.x + box_.width && pixel.y >= box_.y &&
           pixel.y < box_.y + box_.height;
}

// Nothing is clamped, so a pixel on the bars gives units outside the picture; contains tells the
// two apart.
Vec2 Viewport::toUnits(Vec2 pixel) const {
    if (box_.width <= 0 || box_.height <= 0) return {};
    float x = (pixel.x - box_.x) * picture_.width / box_.width;
    float yDown = (pixel.y - box_.y) * picture_.height / box_.height;
    return {x, picture_.height - yDown};
}

}  // namespace engine
