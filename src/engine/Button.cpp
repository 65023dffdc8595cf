/*
 * Draws a stretchable image button and turns touches on it into callbacks. The touch listener,
 * made on the first onEnter(), drives two flags: one says that a touch is being followed, the
 * other that it is over the button now. The second flag, with the enabled state, picks the image
 * and the zoom in draw(). Drawing cuts the image into a three by three grid, whose lines come from
 * the cap insets on the image side and from the content size on the node side.
 */
#include "engine/Button.h"

#include <algorithm>
#include <array>

#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Layout.h"
#include "engine/Renderer.h"

namespace engine {
namespace {

Texture* loadImage(const std::string& fileName) {
    return fileName.empty() ? nullptr : Director::getInstance()->getTextureCache().addImage(fileName);
}

/// Positions of the four grid lines along one axis of a nine-slice: the two caps keep their length unless the
/// node is too short for both, then they shrink in proportion.
std::array<float, 4> gridLines(float length, float lowCap, float highCap) {
    // With length 30 and caps of 20 and 40, the caps shrink by 30/60 to 10 and 20. The lines
    // become 0, 10, 10, 30, so the middle has no length and the caps do not overlap.
    float caps = lowCap + highCap;
    if (caps > length && caps > 0) {
        lowCap *= length / caps;
        highCap *= length / caps;
    }
    return {0, lowCap, length - highCap, length};
}

}  // namespace

Button::Button() {
    setAnchorPoint({0.5f, 0.5f});
}

Button* Button::create(const std::string& normal, const std::string& pressed, const std::string& disabled) {
    auto* button = new Button();
    button->autorelease();
    button->loadTextures(normal, pressed, disabled);
    return button;
}

void Button::loadTextures(const std::string& normal, const std::string& pressed,
                          const std::string& disabled) {
    normal_ = loadImage(normal);
    Texture* pressedImage = loadImage(pressed);
    Texture* disabledImage = loadImage(disabled);
    pressedTexture_ = pressedImage ? pressedImage : normal_.get();
    disabled_ = disabledImage ? disabledImage : normal_.get();
    // Calls the base class directly, because the override would set customSize_ and later image
    // changes would no longer resize the button.
    if (!customSize_) Node::setContentSize(normal_ ? normal_->getContentSize() : Size{});
}

void Button::setContentSize(Size size) {
    customSize_ = true;
    Node::setContentSize(size);
}

void Button::setEnabled(bool enabled) {
    enabled_ = enabled;
    // Clearing tracking_ also drops a touch in progress: its later move, end or cancel returns
    // early, so the touch callback gets no CANCELED for it.
    if (!enabled) pressed_ = tracking_ = false;
}

void Button::onEnter() {
    Node::onEnter();
    if (!listener_) listener_ = makeListener();
    // After a clean-up the listener was unregistered; registering again is a no-op otherwise.
    Director::getInstance()->getEventDispatcher().addEventListenerWithSceneGraphPriority(listener_.get(),
                                                                                         this);
}

void Button::onExit() {
    pressed_ = tracking_ = false;
    Node::onExit();
}

bool Button::hits(Vec2 worldPoint) const {
    Size size = getContentSize();
    Vec2 local = convertToNodeSpace(worldPoint);
    return Rect(0, 0, size.width, size.height).containsPoint(local) && Layout::isShownAt(this, worldPoint);
}

EventListenerTouchOneByOne* Button::makeListener() {
    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](Touch* touch, Event*) {
        if (!enabled_ || !touchEnabled_ || !hits(touch->getLocation())) return false;
        // pressed_ follows the finger on and off the button, while tracking_ stays set until the
        // touch ends, so sliding back on highlights it again.
        pressed_ = tracking_ = true;
        emit(TouchEventType::BEGAN);
        return true;
    };
    listener->onTouchMoved = [this](Touch* touch, Event*) {
        if (!tracking_) return;
        pressed_ = hits(touch->getLocation());
        emit(TouchEventType::MOVED);
    };
    listener->onTouchEnded = [this](Touch* touch, Event*) {
        if (!tracking_) return;
        // Reset before the callbacks run, so they already see the button as not highlighted.
        pressed_ = tracking_ = false;
        if (!hits(touch->getLocation())) {
            emit(TouchEventType::CANCELED);
            return;
        }
        RefPtr<Button> keep(this);  // the listeners may remove the button
        emit(TouchEventType::ENDED);
        if (clickCallback_) {
            // Called through a copy, since the callback may set a new click listener and so
            // destroy the function being run.
            auto click = clickCallback_;
            click(this);
        }
    };
    listener->onTouchCancelled = [this](Touch*, Event*) {
        if (!tracking_) return;
        pressed_ = tracking_ = false;
        emit(TouchEventType::CANCELED);
    };
    return listener;
}

void Button::emit(TouchEventType type) {
    if (!touchCallback_) return;
    // Holds a reference until the callback returns, as it may release the last other one.
    RefPtr<Button> keep(this);
    auto callback = touchCallback_;  // the callback may replace itself
    callback(this, type);
}

Texture* Button::shownTexture() const {
    if (!enabled_) return disabled_.get();
    return pressed_ ? pressedTexture_.get() : normal_.get();
}

Rect Button::insetsFor(const Texture& texture) const {
    Size full = texture.getContentSize();
    // The whole image counts as the middle: all caps are zero, and only the centre cell of the
    // grid has any area.
    if (!scale9_) return {0, 0, full.width, full.height};
    if (capInsets_.size.width <= 0 || capInsets_.size.height <= 0)
        return {full.width / 3, full.height / 3, full.width / 3, full.height / 3};
    // The upper edges are clamped from the lower ones, so the size cannot turn negative. For an
    // image 30 wide, insets from 10 to 50 give 10 to 30, which leaves no right cap.
    float minX = std::clamp(capInsets_.minX(), 0.f, full.width);
    float minY = std::clamp(capInsets_.minY(), 0.f, full.height);
    float maxX = std::clamp(capInsets_.maxX(), minX, full.width);
    float maxY = std::clamp(capInsets_.maxY(), minY, full.height);
    return {minX, minY, maxX - minX, maxY - minY};
}

void Button::draw(Renderer& renderer, const DrawContext& context) {
    Texture* texture = shownTexture();
    Size size = getContentSize();
    if (!texture || size.width <= 0 || size.height <= 0) return;
    Size full = texture->getContentSize();
    Rect middle = insetsFor(*texture);
    auto xs = gridLines(size.width, middle.minX(), full.width - middle.maxX());
    auto ys = gridLines(size.height, middle.minY(), full.height - middle.maxY());
    const float us[4] = {0, middle.minX() / full.width, middle.maxX() / full.width, 1};
    // Texture rows count from the image's top, node space from its bottom.
    const float vs[4] = {1, 1 - middle.minY() / full.height, 1 - middle.maxY() / full.height, 0};
    // Scaling about the centre grows all sides alike and leaves the content size, and with it the
    // touch area, unchanged. A button 100 wide at zoom 1.1 is drawn from -5 to 105.
    float zoom = pressed_ ? 1 + zoomScale_ : 1;
    Vec2 centre(size.width / 2, size.height / 2);
    Vec2 points[4][4];  // [row][column], rows from the bottom
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
            points[row][col] = context.transform.apply(centre + (Vec2(xs[col], ys[row]) - centre) * zoom);
    // Nine quads rather than one mesh: upright cells then take the renderer's cheapest path, and a GPU still
    // draws them in the same run.
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            const Vec2 corners[4] = {points[row][col], points[row][col + 1], points[row + 1][col + 1],
                                     points[row + 1][col]};
            // vs falls as rows rise, so vs[row + 1] belongs to the cell's upper edge and is passed
            // before vs[row].
            UvRect cell{us[col], vs[row + 1], us[col + 1], vs[row]};
            renderer.addQuad(texture->sdl(), BlendMode::Normal, corners, texture->pageUv(cell), context.color);
        }
    }
}

}  // namespace engine
