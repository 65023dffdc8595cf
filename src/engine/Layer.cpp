/*
 * Makes layers that start at the director's visible size, and draws a colour layer as one
 * untextured quad. The colour and alpha live in the node's own colour and opacity, and draw()
 * takes the result from its context.
 */
#include "engine/Layer.h"

#include "engine/Director.h"
#include "engine/Renderer.h"

namespace engine {

Layer::Layer() {
    setContentSize(Director::getInstance()->getVisibleSize());
}

Layer* Layer::create() {
    auto* layer = new Layer();
    layer->autorelease();
    return layer;
}

LayerColor* LayerColor::create(Color4B color) {
    Size size = Director::getInstance()->getVisibleSize();
    return create(color, size.width, size.height);
}

LayerColor* LayerColor::create(Color4B color, float width, float height) {
    auto* layer = new LayerColor();
    layer->autorelease();
    layer->setColor({color.r, color.g, color.b});
    layer->setOpacity(color.a);
    // Replaces the visible size that the base constructor has already set.
    layer->setContentSize({width, height});
    return layer;
}

void LayerColor::draw(Renderer& renderer, const DrawContext& context) {
    Size size = getContentSize();
    const AffineTransform& m = context.transform;
    // Each corner is transformed separately, so a rotated layer keeps its true shape.
    Vec2 corners[4] = {m.apply({0, 0}), m.apply({size.width, 0}), m.apply({size.width, size.height}),
                       m.apply({0, size.height})};
    renderer.addQuad(nullptr, BlendMode::Normal, corners, {}, context.color);
}

}  // namespace engine
