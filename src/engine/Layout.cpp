/*
 * Draws an optional background and clips the container's children to its rectangle. Drawing and
 * hit tests both get that rectangle from worldRectUnder(), one with the transform handed down by
 * the parent's visit, the other with the node's own world transform. isShownAt() lets touch code
 * ask whether a point on a node is really on screen.
 */
#include "engine/Layout.h"

#include <algorithm>

#include "engine/Renderer.h"

namespace engine {

Layout* Layout::create() {
    return create({});
}

Layout* Layout::create(Size size) {
    auto* layout = new Layout();
    layout->autorelease();
    layout->setContentSize(size);
    return layout;
}

void Layout::setBackgroundColor(Color3B color, uint8_t opacity) {
    background_ = Background{color, opacity};
}

Rect Layout::worldRectUnder(const AffineTransform& toWorld) const {
    Size size = getContentSize();
    return toWorld.applyToRect({0, 0, size.width, size.height});
}

Rect Layout::getWorldRect() const {
    return worldRectUnder(getNodeToWorldTransform());
}

bool Layout::isShownAt(const Node* node, Vec2 worldPoint) {
    for (const Node* n = node; n; n = n->getParent()) {
        if (!n->isVisible()) return false;
        // The node itself is left out: its own clipping does not hide it, only that of its
        // ancestors.
        auto* layout = n != node ? dynamic_cast<const Layout*>(n) : nullptr;
        if (layout && layout->clipping_ && !layout->getWorldRect().containsPoint(worldPoint)) return false;
    }
    return true;
}

void Layout::visit(Renderer& renderer, const DrawContext& parent) {
    // Returning here pushes no clip, so every pushClip() below has its one popClip().
    if (!clipping_ || !isVisible()) {
        Node::visit(renderer, parent);
        return;
    }
    // The same rectangle that touch tests use, so what is hidden is also untouchable.
    renderer.pushClip(worldRectUnder(parent.transform * getNodeToParentTransform()));
    Node::visit(renderer, parent);
    renderer.popClip();
}

void Layout::draw(Renderer& renderer, const DrawContext& context) {
    Size size = getContentSize();
    if (!background_ || size.width <= 0 || size.height <= 0) return;
    const AffineTransform& m = context.transform;
    Vec2 corners[4] = {m.apply({0, 0}), m.apply({size.width, 0}), m.apply({size.width, size.height}),
                       m.apply({0, size.height})};
    // Multiplies two channels as fractions of 255, rounded to nearest: 200 and 200 give 40127 /
    // 255 = 157, where plain truncation gives 156. A factor of 255 changes nothing.
    auto times = [](uint8_t a, uint8_t b) { return static_cast<uint8_t>((a * b + 127) / 255); };
    Color4B color(times(background_->color.r, context.color.r), times(background_->color.g, context.color.g),
                  times(background_->color.b, context.color.b), times(background_->opacity, context.color.a));
    renderer.addQuad(nullptr, BlendMode::Normal, corners, {}, color);
}

}  // namespace engine
