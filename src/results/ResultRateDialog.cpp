/*
 * Builds a speech bubble with an arrow above a given button, holding a question and two choices,
 * and shows or hides it on request. The constructor adds four sprites to the caller's layer, the
 * arrow and the bubble each with a shadow, and leaves them invisible until show(true). Question
 * and buttons are children of the bubble, so they move with it, while the shadows are separate
 * sprites that must be given the same motion.
 */
#include "results/ResultRateDialog.h"

#include <algorithm>
#include <string>

#include "core/LocalizedString.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "ui/UtilitiesColor.h"
#include "ui/UtilitiesObject.h"
#include "ui/UtilitiesView.h"

using namespace engine;

namespace {

constexpr float kArrowSize = 64;
constexpr float kArrowRise = 104;
constexpr float kBubbleSize = 536;
constexpr float kBubbleRise = 300;
constexpr float kRightMargin = 24;
constexpr float kShadowOffset = 4;
constexpr float kButtonWidth = 488;
constexpr float kButtonHeight = 144;
constexpr float kFontSize = 44;
constexpr float kSlide = 64;
constexpr float kShowSeconds = 0.25f;
constexpr float kArrowDelay = 0.125f;
constexpr int kOpaque = 255;
constexpr int kShadowOpacity = 128;

// Takes the box in design units and scales it here, so callers must not multiply by the scale
// themselves.
Label* dialogText(const char* key, float s, Size box) {
    Label* label =
        Label::createWithTTF(LocalizedString(key, key), UtilitiesView::getCustomFont(), kFontSize * s,
                             {box.width * s, box.height * s}, TextHAlignment::CENTER, TextVAlignment::CENTER);
    label->setTextColor(Color4B(UtilitiesColor::textW(), 255));
    return label;
}

}  // namespace

ResultRateDialog::ResultRateDialog(Node& layer, Vec2 rateButton, float width, float scale, float slideScale,
                                   std::function<void()> later, std::function<void()> version)
    : s_(scale), slide_(kSlide * slideScale) {
    Vec2 arrowAt(rateButton.x, rateButton.y + kArrowRise * s_);
    // Keeps the bubble 24 units from the right edge. With width 1080 and scale 1 its centre can be
    // at most 1080 - (268 + 24) = 788, so for a button at x 900 the bubble stops at 788 while the
    // arrow stays at 900, above the button.
    float bubbleX = std::min(rateButton.x, width - (kBubbleSize / 2 + kRightMargin) * s_);
    Vec2 bubbleAt(bubbleX, arrowAt.y + kBubbleRise * s_);
    arrowShadow_ = addPart(layer, kArrowSize, arrowAt, kZShadow, true);
    arrow_ = addPart(layer, kArrowSize, arrowAt, kZDialog, false);
    bubbleShadow_ = addPart(layer, kBubbleSize, bubbleAt, kZShadow, true);
    bubble_ = addPart(layer, kBubbleSize, bubbleAt, kZDialog, false);
    // Must follow the addPart calls, since the contents are attached to bubble_.
    addBubbleContents(std::move(later), std::move(version));
}

Sprite* ResultRateDialog::addPart(Node& layer, float size, Vec2 at, int z, bool shadow) {
    // The exact comparison of floats works because callers pass the constant itself, not a
    // computed size.
    const char* image = size == kArrowSize ? "result_rate_dialog_arraw.png" : "result_rate_dialog_base.png";
    Sprite* part = UtilitiesObject::createResizeSprite(image, size * s_, size * s_);
    // The shadow is the same image, tinted dark and moved 4 units right and down.
    part->setPosition(shadow ? at + Vec2(kShadowOffset * s_, -kShadowOffset * s_) : at);
    if (shadow) part->setColor(UtilitiesColor::textB());
    part->setOpacity(0);
    part->setVisible(false);
    layer.addChild(part, z);
    return part;
}

void ResultRateDialog::addBubbleContents(std::function<void()> later, std::function<void()> version) {
    float half = kBubbleSize / 2;
    // Heights inside the bubble fill its 536 units: the question box spans 336 to 536, the first
    // button 192 to 336 and the second 24 to 168. Changing one height means moving its neighbours.
    Label* question = dialogText("MenuRankRateInfo", s_, {kButtonWidth, 200});
    question->setPosition(half * s_, 436 * s_);
    question->setName("rateQuestion");
    bubble_->addChild(question);

    auto button = [this, half](const char* image, const char* key, float y, std::function<void()> action,
                               const char* name) {
        // The action is moved into the item's callback and called without a check, so both
        // functions given to the constructor must be callable.
        MenuItem* item = UtilitiesObject::createMenuItemSprite(
            image, kButtonWidth * s_, kButtonHeight * s_, [action = std::move(action)](Ref*) { action(); });
        item->setPosition(half * s_, y * s_);
        item->setName(name);
        Label* caption = dialogText(key, s_, {kButtonWidth, kButtonHeight});
        // The caption is a child of the item, so its position is the middle of the button measured
        // from the item's own corner.
        caption->setPosition(kButtonWidth / 2 * s_, kButtonHeight / 2 * s_);
        item->addChild(caption, 1);
        return item;
    };
    Menu* menu = Menu::createWithItems(
        {button("result_rate_dialog_late.png", "MenuRankRateLate", 264, std::move(later), "rateLater"),
         button("result_rate_dialog_version.png", "MenuRankRateVersion", 96, std::move(version),
                "rateVersion")});
    menu->setPosition(0, 0);
    bubble_->addChild(menu);
}

void ResultRateDialog::show(bool shown) {
    if (!shown) {
        // All four parts leave together without delay, unlike the staggered entrance below.
        for (Sprite* part : {bubble_, bubbleShadow_, arrow_, arrowShadow_})
            UtilitiesView::hideView(part, 0.25f, 0);
        return;
    }
    // Each shadow gets the same time, delay and slide as its part, or the two would drift apart on
    // the way in; only the opacity differs, 128 against 255. The arrow starts 0.125 seconds after
    // the bubble and slides the opposite way, so the entrance ends after 0.375 seconds.
    UtilitiesView::showView(bubble_, kOpaque, kShowSeconds, 0, 0, -slide_);
    UtilitiesView::showView(bubbleShadow_, kShadowOpacity, kShowSeconds, 0, 0, -slide_);
    UtilitiesView::showView(arrow_, kOpaque, kShowSeconds, kArrowDelay, 0, slide_);
    UtilitiesView::showView(arrowShadow_, kShadowOpacity, kShowSeconds, kArrowDelay, 0, slide_);
}
