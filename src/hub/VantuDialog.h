#pragma once
// The hub's dialog: a full-screen dimming layer with one panel, holding either a puzzle's help (title,
// picture, explanation) or a title's download offer (title, icon, description, store button).

#include <string>

#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Types.h"

namespace engine {
class LayerColor;
class Menu;
class Ref;
class Sprite;
}  // namespace engine

/// A dialog shown over a hub screen. The opener creates it, builds one view, adds it at z 200 and calls
/// fadeInDialogAnime(). A touch outside the panel or on the close button removes it; a touch on the panel
/// itself does nothing. Main thread only.
class VantuDialog : public engine::Layer {
  public:
    /// Z-order of a dialog on the screen that opens it.
    static constexpr int kZDialog = 200;
    /// Opacity of the dimmed screen behind the panel.
    static constexpr int kDimOpacity = 192;

    /// A new, initialised and hidden dialog (autoreleased).
    static VantuDialog* createVantuDialog();
    VantuDialog() = default;
    /// The dimming layer of the screen size, hidden.
    bool init() override;
    /// The panel `image` at w x h (design units) and the touch handling that closes the dialog.
    void setBackView(const std::string& image, float w, float h);
    /// The close button in the top right corner of a w x h panel.
    void setCloseMenu(float w, float h);
    /// The help view of a stage tag; other tags show empty texts and no picture.
    void setHelpView(int tag);
    /// The download view of a stage or link tag.
    void setDownloadView(int tag);
    /// Shows the dialog: the dimming fades in while the panel pops.
    void fadeInDialogAnime();
    /// Hides the dialog at once and removes it from its parent.
    void pushMenuBaseCallback(engine::Ref* sender);
    /// Takes the touches on the panel, so they do not close the dialog; does nothing else.
    void pushMenuBackCallback(engine::Ref* sender);
    /// Opens the store page of the sender's tag.
    void pushMenuDownloadAppCallback(engine::Ref* sender);
    /// Opens the store page of a hub tag through the host; tags outside the catalogue do nothing.
    static void storeDownload(int tag);

    /// The panel sprite, nullptr before setBackView().
    engine::Sprite* panel() const { return panel_; }
    /// True once a closing touch has removed the dialog.
    bool isClosed() const { return closed_; }

  private:
    engine::Label* addPanelLabel(const std::string& text, float fontSize, engine::Size box, engine::Vec2 at,
                                 engine::Color3B color, engine::TextHAlignment hAlign, int z,
                                 const std::string& name);
    void addDownloadButton(int tag);
    void registerCloseTouch();

    engine::Size size_;
    engine::Vec2 origin_;
    engine::Vec2 centre_;
    float s_ = 1;
    bool closed_ = false;
    engine::LayerColor* dim_ = nullptr;
    engine::Sprite* panel_ = nullptr;
    engine::Menu* closeMenu_ = nullptr;
};
