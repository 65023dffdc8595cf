#pragma once
// Layers: a screen's container the size of the window, and a layer filled with one colour.

#include "engine/Node.h"

namespace engine {

/// A full-window container. Screens derive from it and override init().
class Layer : public Node {
  public:
    static Layer* create();
    /// Builds the layer's contents; false when set-up fails.
    virtual bool init() { return true; }

  protected:
    Layer();
};

/// A layer filled with a colour; its opacity is the colour's alpha.
class LayerColor : public Layer {
  public:
    /// A window-sized layer of `color`.
    static LayerColor* create(Color4B color);
    /// A layer of `color` with its own size.
    static LayerColor* create(Color4B color, float width, float height);
    void draw(Renderer& renderer, const DrawContext& context) override;

  private:
    LayerColor() = default;
};

}  // namespace engine
