#pragma once
// An image (or part of one) drawn as a quad, or a plain coloured rectangle when it has no image.

#include <string>

#include "engine/Node.h"
#include "engine/Texture.h"

namespace engine {

/// A textured or plain quad, stretched over the content size. Anchor at the centre by default.
class Sprite : public Node {
  public:
    /// A sprite with no image: a plain rectangle of its colour, sized by setTextureRect() or
    /// setContentSize().
    static Sprite* create();
    /// A sprite showing an image resource, or nullptr when the image cannot be loaded.
    static Sprite* create(const std::string& fileName);
    /// A sprite showing part of an image; `rect` is in the image's content units (pixels / content scale).
    static Sprite* create(const std::string& fileName, const Rect& rect);
    /// A sprite showing a texture (whole when `rect` is empty), or nullptr for no texture.
    static Sprite* createWithTexture(Texture* texture, const Rect& rect = {});

    /// Replaces the image in place, keeping position and the rest; false (and no change) when it cannot load.
    bool setTexture(const std::string& fileName);
    /// Replaces the texture in place and shows all of it (nullptr: plain rectangle).
    void setTexture(Texture* texture);
    /// Shows all of another image stretched over the current content size; false (and no change) when it
    /// cannot load.
    bool setTextureKeepingSize(const std::string& fileName);
    Texture* getTexture() const { return texture_.get(); }
    /// Shows part of the texture (content units) and takes its size as the content size.
    void setTextureRect(const Rect& rect);
    const Rect& getTextureRect() const { return rect_; }
    void setFlippedX(bool flipped) { flippedX_ = flipped; }
    void setFlippedY(bool flipped) { flippedY_ = flipped; }
    bool isFlippedX() const { return flippedX_; }
    bool isFlippedY() const { return flippedY_; }
    void setBlendMode(BlendMode blend) { blend_ = blend; }
    BlendMode getBlendMode() const { return blend_; }

    void draw(Renderer& renderer, const DrawContext& context) override;

  protected:
    Sprite();

  private:
    RefPtr<Texture> texture_;
    Rect rect_;
    bool flippedX_ = false;
    bool flippedY_ = false;
    BlendMode blend_ = BlendMode::Normal;
};

}  // namespace engine
