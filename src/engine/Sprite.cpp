/*
 * Draws a rectangle of a texture as one quad, placed by the transform it is given. The rectangle
 * decides which part of the image shows, the content size how large it appears. Setting a texture
 * resets both to the full image, so a partial rectangle or another size has to be set afterwards.
 */
#include "engine/Sprite.h"

#include <utility>

#include "engine/Director.h"
#include "engine/Renderer.h"

namespace engine {

Sprite::Sprite() {
    setAnchorPoint({0.5f, 0.5f});
}

Sprite* Sprite::create() {
    auto* sprite = new Sprite();
    sprite->autorelease();
    return sprite;
}

Sprite* Sprite::create(const std::string& fileName) {
    Texture* texture = Director::getInstance()->getTextureCache().addImage(fileName);
    return texture ? createWithTexture(texture) : nullptr;
}

Sprite* Sprite::create(const std::string& fileName, const Rect& rect) {
    Texture* texture = Director::getInstance()->getTextureCache().addImage(fileName);
    return texture ? createWithTexture(texture, rect) : nullptr;
}

Sprite* Sprite::createWithTexture(Texture* texture, const Rect& rect) {
    if (!texture) return nullptr;
    Sprite* sprite = create();
    sprite->setTexture(texture);
    // A rectangle without area leaves the full image that setTexture() has just chosen.
    if (rect.size.width > 0 && rect.size.height > 0) sprite->setTextureRect(rect);
    return sprite;
}

bool Sprite::setTexture(const std::string& fileName) {
    Texture* texture = Director::getInstance()->getTextureCache().addImage(fileName);
    if (!texture) return false;
    setTexture(texture);
    return true;
}

void Sprite::setTexture(Texture* texture) {
    texture_ = texture;
    // Without a texture the sprite keeps its size, and draw() then adds a quad with no texture.
    Size size = texture ? texture->getContentSize() : getContentSize();
    setTextureRect({0, 0, size.width, size.height});
}

bool Sprite::setTextureKeepingSize(const std::string& fileName) {
    Texture* texture = Director::getInstance()->getTextureCache().addImage(fileName);
    if (!texture) return false;
    Size size = getContentSize();
    // Assigned directly because setTexture() would resize the sprite: one of 64x64 given a 128x128
    // image stays 64x64 and shows it at half scale.
    texture_ = texture;
    Size full = texture->getContentSize();
    rect_ = {0, 0, full.width, full.height};
    setContentSize(size);
    return true;
}

void Sprite::setTextureRect(const Rect& rect) {
    rect_ = rect;
    setContentSize(rect.size);
}

void Sprite::draw(Renderer& renderer, const DrawContext& context) {
    Size size = getContentSize();
    if (size.width <= 0 || size.height <= 0) return;
    const AffineTransform& m = context.transform;
    Vec2 corners[4] = {m.apply({0, 0}), m.apply({size.width, 0}), m.apply({size.width, size.height}),
                       m.apply({0, size.height})};
    UvRect uv;
    SDL_Texture* sdlTexture = nullptr;
    if (texture_) {
        sdlTexture = texture_->sdl();
        if (!sdlTexture) return;  // its image failed to decode
        Size full = texture_->getContentSize();
        // Pixels become fractions of the image with y turned round: the rectangle 0, 0, 32, 16 in
        // a 64x64 image spans 0 to 0.5 across and 0.75 to 1 in v.
        uv = texture_->pageUv(UvRect{rect_.minX() / full.width, 1 - rect_.maxY() / full.height,
                                     rect_.maxX() / full.width, 1 - rect_.minY() / full.height});
        // Flipping swaps texture coordinates only, so the corners stay in place.
        if (flippedX_) std::swap(uv.u0, uv.u1);
        if (flippedY_) std::swap(uv.v0, uv.v1);
    }
    renderer.addQuad(sdlTexture, blend_, corners, uv, context.color);
}

}  // namespace engine
