/*
 * Turns design lengths into window lengths from the Director's visible size, picks fonts, formats
 * times, rings letters and runs the shared motions on nodes handed in. It keeps no state: the
 * window size is read again at each call, so a length fetched before a resize has to be fetched
 * again. The motions queue actions and return at once. Showing and hiding cancel the node's
 * earlier actions, while the pops and plain fades leave them running.
 */
#include "ui/UtilitiesView.h"

#include <algorithm>
#include <cstdio>

#include "core/NativeController.h"
#include "engine/ActionComposite.h"
#include "engine/ActionEase.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/DeviceLanguage.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/ParticleSystem.h"
#include "ui/UtilitiesColor.h"

using namespace engine;

namespace {

constexpr float kTwoThirds = 0.6666667f;
constexpr float kPopShort = 0.125f;
constexpr float kPopLong = 0.25f;
constexpr float kFade = 0.25f;
constexpr float kSlideEaseRate = 2.f;
// An outline's width and softness as shares of the letters' size: wide enough to hold the anti-aliased
// rim of every stroke, thin enough to keep the letters open.
constexpr float kOutlineSpread = 0.05f;
constexpr float kOutlineBlur = 0.01f;
constexpr float kThinnestRing = 2;  // raster pixels

Size window() {
    return Director::getInstance()->getVisibleSize();
}

/// Up to `peak` and back to 1 with opacity 255, the shared second half of both pops.
void runPop(Node* node, float peak) {
    // Both steps fade to 255, so a node of whatever opacity is opaque after 0.125 s and stays so
    // during the 0.25 s back to scale 1.
    node->runAction(
        Sequence::create(Spawn::create(ScaleTo::create(kPopShort, peak), FadeTo::create(kPopShort, 255)),
                         Spawn::create(ScaleTo::create(kPopLong, 1.f), FadeTo::create(kPopLong, 255))));
}

}  // namespace

float UtilitiesView::fitSize1280(float x) {
    Size w = window();
    float aspect = w.width / w.height;
    // Wider than 2:3, the height is the limit: the product comes down to x * H / 1920. In a 1280 x
    // 1280 window, 132 becomes 132 * 0.6667 = 88.
    if (aspect > kTwoThirds) return x * w.width / 1280.f * (kTwoThirds / aspect);
    return x * w.width / 1280.f;
}

float UtilitiesView::fitSizeReal1280(float x) {
    return x * window().width / 1280.f;
}

bool UtilitiesView::isPhoneScale() {
    Size w = window();
    return w.width / w.height <= 0.64f;
}

bool UtilitiesView::is_iPhoneX_scale_top() {
    return NativeController::isSafeAreaTop();
}
bool UtilitiesView::is_iPhoneX_scale_bottom() {
    return NativeController::isSafeAreaBottom();
}
// The band of the design, or the screen's own inset where that is deeper, so that no bar lies under a notch.
float UtilitiesView::iPhoneX_top_height() {
    // At 720 x 1280 the design band is 132 * 0.5625 = 74.25; an inset share of 0.07 asks for 89.6
    // and wins, one of 0.05 asks for 64 and does not.
    return is_iPhoneX_scale_top()
               ? std::max(fitSize1280(132), NativeController::safeAreaTopShare() * window().height)
               : 0.f;
}
float UtilitiesView::iPhoneX_bottom_height() {
    return is_iPhoneX_scale_bottom()
               ? std::max(fitSize1280(102), NativeController::safeAreaBottomShare() * window().height)
               : 0.f;
}
float UtilitiesView::bannerAdHeight(bool shown) {
    return shown ? fitSize1280(200) : 0.f;
}
float UtilitiesView::gameTitleHeight() {
    return fitSize1280(200);
}
float UtilitiesView::gameVantuPadTitleHeight() {
    return fitSize1280(176);
}

std::string UtilitiesView::getCustomFont() {
    switch (DeviceLanguage::language()) {
        case LanguageType::Japanese:
            return "fonts/MTLmr3m.ttf";
        case LanguageType::ChineseSimplified:
        case LanguageType::ChineseTraditional:
            return "fonts/youyuan.ttf";
        default:
            return "fonts/ArialRoundedBold.ttf";
    }
}

std::string UtilitiesView::getNumberFont() {
    return "fonts/ArialRoundedBold.ttf";
}

std::string UtilitiesView::getNumberFontFor(const std::string& text) {
    // The cast matters where char is signed: a byte such as 0xE7 would be negative there and pass
    // as less than 0x80. An empty text counts as Latin.
    bool latin =
        std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    return latin ? getNumberFont() : getCustomFont();
}

std::string UtilitiesView::getFormatTime(float seconds) {
    // Wide enough for any float: at most 39 digits, the point, three decimals, the blank, a sign
    // and the closing zero make 46.
    char text[64];
    std::snprintf(text, sizeof text, "%.3f ", static_cast<double>(seconds));
    return text;
}

void UtilitiesView::outlineLetters(Label* label, uint8_t opacity) {
    constexpr Color3B kBlack{0, 0, 0}, kWhite{255, 255, 255};
    Color3B tint = label->getColor();
    Color4B text = label->getTextColor();
    Color3B shown{static_cast<uint8_t>(text.r * tint.r / 255), static_cast<uint8_t>(text.g * tint.g / 255),
                  static_cast<uint8_t>(text.b * tint.b / 255)};
    bool tinted = tint.r != 255 || tint.g != 255 || tint.b != 255;
    // A tie goes to black, since white has to win outright. Untinted black letters differ more
    // from white than from black, so their ring is white.
    bool white = !tinted &&
                 UtilitiesColor::contrastRatio(shown, kWhite) > UtilitiesColor::contrastRatio(shown, kBlack);
    ringLetters(label, Color4B(white ? kWhite : kBlack, opacity));
}

void UtilitiesView::ringLetters(Label* label, Color4B ring) {
    float size = label->getShownFontSize();
    // The share wins on large letters, the raster floor on small or coarsely drawn ones: size 40
    // gives 2 units, but at a raster scale of 0.5 two pixels are 4 units, so 4 is used.
    float spread = std::max(kOutlineSpread * size, kThinnestRing / label->getRasterScale());
    label->enableShadow(ring, {0, 0}, kOutlineBlur * size, spread);
}

void UtilitiesView::popupOnAnime(Node* node) {
    if (!node) return;
    node->setScale(1.f);
    node->setOpacity(0);
    runPop(node, 1.2f);
}

void UtilitiesView::popupOnAnime(Node* node, float peak) {
    if (!node) return;
    node->setScale(1.f);
    runPop(node, peak);
}

void UtilitiesView::fadeInAnime(Node* node, float fromScale) {
    if (!node) return;
    node->setScale(fromScale);
    node->setOpacity(0);
    node->runAction(Spawn::create(ScaleTo::create(kFade, 1.f), FadeTo::create(kFade, 255)));
}

void UtilitiesView::fadeOutAnime(Node* node, float toScale) {
    if (!node) return;
    node->setScale(1.f);
    node->setOpacity(255);
    node->runAction(Spawn::create(ScaleTo::create(kFade, toScale), FadeTo::create(kFade, 0)));
}

void UtilitiesView::showView(Node* node, int opacity, float duration, float delay, float dx, float dy) {
    if (!node) return;
    node->stopAllActions();
    // Read before the shift below, because MoveTo runs to an absolute position and the node has to
    // end here.
    Vec2 rest = node->getPosition();
    node->setVisible(true);
    node->setOpacity(0);
    node->setPosition(rest + Vec2(dx, dy));
    // Clamped before narrowing: 300 becomes 255, where a bare cast to uint8_t would wrap it to 44.
    auto target = static_cast<uint8_t>(std::clamp(opacity, 0, 255));
    node->runAction(Sequence::create(
        DelayTime::create(delay),
        EaseOut::create(Spawn::create(FadeTo::create(duration, target), MoveTo::create(duration, rest)),
                        kSlideEaseRate)));
}

void UtilitiesView::hideView(Node* node, float duration, float delay) {
    if (!node) return;
    node->stopAllActions();
    // Hide comes last, so the node stays visible through the delay and the fade. A showView in
    // between stops the sequence and with it the pending Hide.
    node->runAction(Sequence::create(DelayTime::create(delay),
                                     EaseOut::create(FadeTo::create(duration, 0), kSlideEaseRate),
                                     Hide::create()));
}

ParticleSystem* UtilitiesView::particlePlayAllStar(Vec2 position) {
    ParticleSystem* burst = ParticleSystem::create("particle_playall_star.plist");
    if (!burst) return nullptr;
    const Color4F gold(0.988f, 0.784f, 0.361f, 1.0f);
    // Sizes and speeds are set here so that the burst scales with the window: at 720 x 1280, 64
    // becomes 36 and 320 becomes 180.
    burst->setStartSize(fitSize1280(64));
    burst->setStartSizeVar(fitSize1280(16));
    burst->setEndSize(-1);  // as large as at the start
    burst->setEndSizeVar(0);
    burst->setPosition(position);
    burst->setSpeed(fitSize1280(320));
    burst->setSpeedVar(fitSize1280(80));
    burst->setStartColor(gold);
    burst->setStartColorVar({0, 0, 0, 0});
    burst->setEndColor({gold.r, gold.g, gold.b, 0.0f});
    burst->setEndColorVar({0, 0, 0, 0});
    burst->setAutoRemoveOnFinish(true);
    return burst;
}
