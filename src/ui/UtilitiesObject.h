#pragma once
// Factories of the pieces every screen is built from: themed backgrounds, stretched sprites, plain
// rectangles, two-state menu buttons.

#include <functional>
#include <string>

#include "engine/Label.h"
#include "engine/Types.h"

namespace engine {
class MenuItem;
class Ref;
class Sprite;
}  // namespace engine

/// Stateless factories; the nodes they return are autoreleased and belong to whoever adds them.
class UtilitiesObject {
  public:
    using Callback = std::function<void(engine::Ref* sender)>;

    /// The current theme's background, covering a w x h area centred in it.
    static engine::Sprite* getBackgroundSprite(float w, float h);
    /// A fixed image covering a w x h area centred in it.
    static engine::Sprite* getBackgroundSprite(const std::string& image, float w, float h);
    /// The uniform scale that makes an iw x ih image cover a w x h area.
    static float coverScale(float w, float h, float iw, float ih);

    /// An image scaled to w x h with that content size.
    static engine::Sprite* createResizeSprite(const std::string& image, float w, float h);
    /// An image scaled to w x h, placed at (x, y); its content size stays the image's.
    static engine::Sprite* createResizeSprite(const std::string& image, float w, float h, float x, float y);
    /// A plain w x h rectangle of a colour.
    static engine::Sprite* createResizeSprite(engine::Color3B color, float w, float h);
    /// A plain rectangle at (x, y); with `withBody`, a static box body of its size (mass 1, contact test mask
    /// 1).
    static engine::Sprite* createColorRectSprite(engine::Color3B color, float w, float h, float x, float y,
                                                 bool withBody = false);
    /// Shows another image in the sprite, keeping its position, scale and size settings.
    static void replaceSprite(engine::Sprite* sprite, const std::string& image);
    /// Removes the sprite from its parent on the next action step, with clean-up.
    static void removeSelf(engine::Sprite* sprite);

    /// A menu item of an image stretched to w x h; pressed, the same picture at opacity 128.
    static engine::MenuItem* createMenuItemSprite(const std::string& image, float w, float h,
                                                  Callback callback);
    /// The same with plain rectangles of a colour.
    static engine::MenuItem* createMenuItemSprite(engine::Color3B color, float w, float h, Callback callback);

    /// A notice label: white text of the custom font in a w x h box at (x, y), vertically centred, with a
    /// shadow.
    static engine::Label* getInfoView(const std::string& text, float w, float h, float x, float y,
                                      engine::TextHAlignment hAlign);
    /// Rises into place, stays 3 s, fades and removes itself (4 s in all).
    static void showInfoView(engine::Label* label);
    /// The same motion for a notice's backing panel, fading up to `opacity`.
    static void showInfoView(engine::Sprite* sprite, int opacity);

    /// A shown notice: its dark backing band and its text.
    struct Notice {
        engine::Sprite* panel;
        engine::Label* label;
    };
    /// Shows `text` as a notice centred at `at`: a `textB` band as wide as the design at opacity 128 behind
    /// the white text, both rising into place, staying and fading away, added to `parent` at `z`.
    static Notice showNotice(engine::Node* parent, const std::string& text, engine::Vec2 at, int z);

    UtilitiesObject() = delete;
};
