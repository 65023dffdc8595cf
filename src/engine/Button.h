#pragma once
// An image button with normal, pressed and disabled images, optional nine-slice scaling and a touch listener.

#include <functional>
#include <string>

#include "engine/EventListener.h"
#include "engine/Node.h"
#include "engine/Texture.h"

namespace engine {

/// A touchable image. A touch that starts on it (inside every clipping container around it) is swallowed and
/// reported as BEGAN, MOVED, then ENDED when released on the button or CANCELED otherwise. Anchor at the
/// centre. Main thread only.
class Button : public Node {
  public:
    enum class TouchEventType { BEGAN, MOVED, ENDED, CANCELED };
    using TouchCallback = std::function<void(Ref* sender, TouchEventType type)>;
    using ClickCallback = std::function<void(Ref* sender)>;

    /// A button showing image files (resolved through the texture cache); an empty or missing pressed or
    /// disabled image falls back to the normal one, a missing normal image draws nothing (autoreleased).
    static Button* create(const std::string& normal, const std::string& pressed = "",
                          const std::string& disabled = "");
    /// Replaces the three images, with the same fallbacks as create().
    void loadTextures(const std::string& normal, const std::string& pressed = "",
                      const std::string& disabled = "");

    /// Sets the size the images are stretched to; until called, the content size is the normal image's size.
    void setContentSize(Size size) override;
    /// Nine-slice scaling: corners keep their size, edges stretch along one axis, the middle along both.
    void setScale9Enabled(bool enabled) { scale9_ = enabled; }
    bool isScale9Enabled() const { return scale9_; }
    /// The stretched middle of each image in image content units (origin bottom left); empty means the
    /// middle third.
    void setCapInsets(const Rect& insets) { capInsets_ = insets; }
    const Rect& getCapInsets() const { return capInsets_; }

    /// The image is drawn at 1 + zoomScale times its size while pressed (0.1 by default).
    void setZoomScale(float zoomScale) { zoomScale_ = zoomScale; }
    float getZoomScale() const { return zoomScale_; }

    /// A disabled button shows its disabled image and takes no touches.
    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    /// A button that is not touch enabled looks normal but takes no touches.
    void setTouchEnabled(bool enabled) { touchEnabled_ = enabled; }
    bool isTouchEnabled() const { return touchEnabled_; }
    /// True while a touch that began on the button is over it.
    bool isHighlighted() const { return pressed_; }

    /// Sets the listener of touch events (replacing any earlier one).
    void addTouchEventListener(TouchCallback callback) { touchCallback_ = std::move(callback); }
    /// Sets the listener called after ENDED (replacing any earlier one).
    void addClickEventListener(ClickCallback callback) { clickCallback_ = std::move(callback); }

    void onEnter() override;
    void onExit() override;
    void draw(Renderer& renderer, const DrawContext& context) override;

  protected:
    Button();

  private:
    EventListenerTouchOneByOne* makeListener();
    bool hits(Vec2 worldPoint) const;
    void emit(TouchEventType type);
    Texture* shownTexture() const;
    Rect insetsFor(const Texture& texture) const;

    RefPtr<Texture> normal_, pressedTexture_, disabled_;
    RefPtr<EventListenerTouchOneByOne> listener_;
    TouchCallback touchCallback_;
    ClickCallback clickCallback_;
    Rect capInsets_;
    float zoomScale_ = 0.1f;
    bool scale9_ = false;
    bool customSize_ = false;
    bool enabled_ = true;
    bool touchEnabled_ = true;
    bool pressed_ = false;
    bool tracking_ = false;
};

}  // namespace engine
