/*
 * Builds the nodes that screens are made of: backgrounds that cover an area, images and colour
 * rectangles of a given size, two-state menu items and short-lived notices. Image nodes go through
 * one fallback, so a missing picture still yields a sprite. Sizing works either by content size or
 * by scale, depending on the overload. A notice joins a tinted panel and a label, which run the
 * same timed sequence and then remove themselves from their parent.
 */
#include "ui/UtilitiesObject.h"

#include <algorithm>

#include "core/AppFunc.h"
#include "core/SaveData.h"
#include "core/SaveKeys.h"
#include "engine/ActionComposite.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/MenuItem.h"
#include "engine/PhysicsBody.h"
#include "engine/Sprite.h"
#include "ui/Golden.h"
#include "ui/UtilitiesColor.h"
#include "ui/UtilitiesView.h"

using namespace engine;

namespace {

constexpr uint8_t kPressedOpacity = 128;

// The stored theme is one-based, with 0 or less leaving the choice to getThemeTime: a stored 3
// asks for image 2.
std::string currentThemeImage() {
    int theme = SaveData::loadInt(savekey::kThemeCurrent);
    return theme <= 0 ? AppFunc::getThemeTime() : AppFunc::getThemeImage(theme - 1);
}

/// A sprite of `image`, or an empty plain sprite when the image is missing, so that screens still build.
Sprite* imageOrPlain(const std::string& image) {
    Sprite* sprite = Sprite::create(image);
    return sprite ? sprite : Sprite::create();
}

// Stretches each axis on its own, so proportions may change. An empty sprite has no size to divide
// by and keeps its scale.
void scaleTo(Sprite* sprite, float w, float h) {
    Size size = sprite->getContentSize();
    if (size.width > 0 && size.height > 0) sprite->setScale(w / size.width, h / size.height);
}

}  // namespace

// Takes the larger of the two axis ratios, so the image fills the area and overflows on one axis.
// A 400 x 400 image on 1000 x 500 compares 2 with 1 and scales by 2.5, to 1000 x 1000.
float UtilitiesObject::coverScale(float w, float h, float iw, float ih) {
    if (iw <= 0 || ih <= 0 || h <= 0) return 1.f;
    return w / h > iw / ih ? w / iw : h / ih;
}

Sprite* UtilitiesObject::getBackgroundSprite(float w, float h) {
    return getBackgroundSprite(currentThemeImage(), w, h);
}

Sprite* UtilitiesObject::getBackgroundSprite(const std::string& image, float w, float h) {
    Sprite* sprite = imageOrPlain(image);
    Size size = sprite->getContentSize();
    sprite->setScale(coverScale(w, h, size.width, size.height));
    sprite->setPosition(w / 2, h / 2);
    return sprite;
}

Sprite* UtilitiesObject::createResizeSprite(const std::string& image, float w, float h) {
    // Sprites stretch their image over their content size: a content size of w x h at scale 1 shows the image
    // at w x h and gives menu items and hit tests the same box.
    Sprite* sprite = imageOrPlain(image);
    sprite->setContentSize({w, h});
    return sprite;
}

// Unlike the overload without a position, this one scales the sprite: its content size stays that
// of the image, and children added to it are scaled too.
Sprite* UtilitiesObject::createResizeSprite(const std::string& image, float w, float h, float x, float y) {
    Sprite* sprite = imageOrPlain(image);
    scaleTo(sprite, w, h);
    sprite->setPosition(x, y);
    return sprite;
}

Sprite* UtilitiesObject::createResizeSprite(Color3B color, float w, float h) {
    Sprite* sprite = Sprite::create();
    sprite->setTextureRect({0, 0, w, h});
    sprite->setColor(color);
    return sprite;
}

Sprite* UtilitiesObject::createColorRectSprite(Color3B color, float w, float h, float x, float y,
                                               bool withBody) {
    Sprite* sprite = createResizeSprite(color, w, h);
    sprite->setPosition(x, y);
    if (withBody) {
        // The body takes its box from the content size, so the sprite must have been sized before
        // this point.
        PhysicsBody* body = PhysicsBody::createBox(sprite->getContentSize());
        body->setMass(1);
        body->setContactTestBitmask(1);
        body->setDynamic(false);
        sprite->setPhysicsBody(body);
    }
    return sprite;
}

void UtilitiesObject::replaceSprite(Sprite* sprite, const std::string& image) {
    if (sprite) sprite->setTextureKeepingSize(image);
}

void UtilitiesObject::removeSelf(Sprite* sprite) {
    if (sprite) sprite->runAction(RemoveSelf::create(true));
}

// The two states need separate sprites because their opacity differs; both get the same w x h, so
// the item keeps its box when pressed.
MenuItem* UtilitiesObject::createMenuItemSprite(const std::string& image, float w, float h,
                                                Callback callback) {
    Sprite* normal = createResizeSprite(image, w, h);
    Sprite* selected = createResizeSprite(image, w, h);
    selected->setOpacity(kPressedOpacity);
    return MenuItem::create(normal, selected, std::move(callback));
}

MenuItem* UtilitiesObject::createMenuItemSprite(Color3B color, float w, float h, Callback callback) {
    Sprite* normal = createResizeSprite(color, w, h);
    Sprite* selected = createResizeSprite(color, w, h);
    selected->setOpacity(kPressedOpacity);
    return MenuItem::create(normal, selected, std::move(callback));
}

namespace {
constexpr float kSmallestNoticeShare = 0.4f;
}  // namespace

Label* UtilitiesObject::getInfoView(const std::string& text, float w, float h, float x, float y,
                                    TextHAlignment hAlign) {
    Label* label = Label::createWithTTF(text, UtilitiesView::getCustomFont(), h * golden::kMajor, {w, h},
                                        hAlign, TextVAlignment::CENTER);
    // A text longer than the band would wrap out of it: it shrinks to stay on the band, legibly.
    label->setShrinkToFit(h * kSmallestNoticeShare);
    label->setPosition(x, y);
    label->setTextColor(Color4B(UtilitiesColor::textW(), 255));
    label->enableShadow({0, 0, 0, 255}, {0, -UtilitiesView::fitSize1280(4)},
                        static_cast<float>(static_cast<int>(UtilitiesView::fitSize1280(2))));
    return label;
}

namespace {

/// Rise a quarter of `height` into place, hold 3 s, fade out in 0.618 s, hide and go.
void riseStayFade(Node* node, float height, uint8_t opacity) {
    // The resting place has to be read before the node is moved down; a height of 80 starts it 20
    // below.
    Vec2 home = node->getPosition();
    node->setOpacity(0);
    node->setPosition(home - Vec2(0, 0.25f * height));
    // The middle step animates toward values the node already has, which makes it a 3 s hold. The
    // moves aim at the position read at the start, so a node moved meanwhile is pulled back there.
    node->runAction(Sequence::create(
        Spawn::create(FadeTo::create(golden::kMinor, opacity), MoveTo::create(golden::kMinor, home)),
        Spawn::create(FadeTo::create(3.0f, opacity), MoveTo::create(3.0f, home)),
        Spawn::create(FadeTo::create(golden::kMajor, 0), MoveTo::create(golden::kMajor, home)),
        Hide::create(), RemoveSelf::create(true)));
}

}  // namespace

// Panel and label are siblings with the same z, so their stacking rests on the panel being added
// first. Both have the height 80 * s and so rise by the same distance in step. The returned nodes
// leave the parent when the sequence ends, so don't rely on the pointers after that.
UtilitiesObject::Notice UtilitiesObject::showNotice(Node* parent, const std::string& text, Vec2 at, int z) {
    float s = UtilitiesView::fitSize1280(1);
    Sprite* panel = createColorRectSprite(UtilitiesColor::textB(), 1280 * s, 80 * s, at.x, at.y);
    panel->setOpacity(64);
    parent->addChild(panel, z);
    showInfoView(panel, 128);
    Label* label = getInfoView(text, 1280 * s, 80 * s, at.x, at.y, TextHAlignment::CENTER);
    parent->addChild(label, z);
    showInfoView(label);
    return {panel, label};
}

// The rise is measured from the label's dimensions, the band given to getInfoView, not from the
// extent of its text.
void UtilitiesObject::showInfoView(Label* label) {
    if (label) riseStayFade(label, label->getDimensions().height, 255);
}

// The clamp comes before the narrowing: 300 becomes 255, where a bare cast would wrap to 44.
void UtilitiesObject::showInfoView(Sprite* sprite, int opacity) {
    if (sprite)
        riseStayFade(sprite, sprite->getContentSize().height,
                     static_cast<uint8_t>(std::clamp(opacity, 0, 255)));
}
