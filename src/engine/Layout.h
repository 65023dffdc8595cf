#pragma once
// A sized container: an optional solid background and optional clipping of its children to its rectangle.

#include <optional>

#include "engine/Node.h"

namespace engine {

/// A container node with a content size. Anchor at the bottom left. Main thread only.
class Layout : public Node {
  public:
    /// An empty container of size zero (autoreleased).
    static Layout* create();
    /// An empty container of the given size (autoreleased).
    static Layout* create(Size size);

    /// Fills the container's rectangle with `color` at `opacity` (times the node's displayed opacity).
    void setBackgroundColor(Color3B color, uint8_t opacity = 255);
    /// Draws no background again.
    void removeBackgroundColor() { background_.reset(); }
    bool hasBackgroundColor() const { return background_.has_value(); }

    /// When on, children are drawn only inside the container's rectangle (and touches outside it miss them).
    void setClippingEnabled(bool enabled) { clipping_ = enabled; }
    bool isClippingEnabled() const { return clipping_; }

    /// The container's rectangle in window units (axis-aligned around it when rotated).
    Rect getWorldRect() const;
    /// True when `node` and all its ancestors are visible and no clipping ancestor hides `worldPoint`.
    static bool isShownAt(const Node* node, Vec2 worldPoint);

    void visit(Renderer& renderer, const DrawContext& parent) override;
    void draw(Renderer& renderer, const DrawContext& context) override;

  protected:
    Layout() = default;

  private:
    struct Background {
        Color3B color;
        uint8_t opacity;
    };
    Rect worldRectUnder(const AffineTransform& toWorld) const;

    std::optional<Background> background_;
    bool clipping_ = false;
};

}  // namespace engine
