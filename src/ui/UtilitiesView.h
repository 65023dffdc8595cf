#pragma once
// Design-space metrics, fonts, time text and the recurring motions of the game.

#include <cstdint>
#include <string>

#include "engine/Types.h"

namespace engine {
class Label;
class Node;
class ParticleSystem;
}  // namespace engine

/// Every screen is laid out in a 1280 x 1920 portrait design space; these turn design lengths into window
/// lengths and give the game its shared motions. Stateless.
class UtilitiesView {
  public:
    /// A design length in window units, scaled by min(W / 1280, H / 1920).
    static float fitSize1280(float x);
    /// A design length in window units, scaled by W / 1280 alone.
    static float fitSizeReal1280(float x);
    /// True for tall phone shapes (W / H at most 0.64).
    static bool isPhoneScale();
    static bool is_iPhoneX_scale_top();
    static bool is_iPhoneX_scale_bottom();
    /// The top safe-area band, 0 without one.
    static float iPhoneX_top_height();
    /// The bottom safe-area band, 0 without one.
    static float iPhoneX_bottom_height();
    /// The banner band kept free at the bottom when `shown`.
    static float bannerAdHeight(bool shown);
    /// The title bar of game and menu screens.
    static float gameTitleHeight();
    /// The title bar of hub screens in tablet shape.
    static float gameVantuPadTitleHeight();

    /// The font for all texts in the device language.
    static std::string getCustomFont();
    /// The font for times, counts and scores.
    static std::string getNumberFont();
    /// The number font for a text of digits and Latin letters; the device language's font for a text with
    /// other letters (a unit such as "点"), which the number font cannot draw.
    static std::string getNumberFontFor(const std::string& text);
    /// Seconds with three decimals and a trailing blank: "12.500 ".
    static std::string getFormatTime(float seconds);
    /// Rings the label's letters in black or white, whichever stands out more from the colour they show,
    /// at `opacity`, so that they read on any background. The node's tint tints the ring too, so a tinted
    /// label is ringed in black. Call again when the label's text or colour changes.
    static void outlineLetters(engine::Label* label, uint8_t opacity = 255);
    /// Rings the label's letters in `ring` (a halo that lifts them off whatever is behind).
    static void ringLetters(engine::Label* label, engine::Color4B ring);

    /// Pops a node in from transparent: to 1.2 and back to 1.0.
    static void popupOnAnime(engine::Node* node);
    /// Pops a node to a chosen peak scale without touching its opacity.
    static void popupOnAnime(engine::Node* node, float peak);
    /// Fades in while scaling from `fromScale` to 1.
    static void fadeInAnime(engine::Node* node, float fromScale);
    /// Fades out while scaling from 1 to `toScale`; the node stays in place, visible at opacity 0.
    static void fadeOutAnime(engine::Node* node, float toScale);
    /// Slides a node in from its resting place plus (dx, dy) and fades it up to `opacity`.
    static void showView(engine::Node* node, int opacity, float duration, float delay, float dx, float dy);
    /// Fades a node out and hides it, keeping its position.
    static void hideView(engine::Node* node, float duration, float delay);
    /// The star burst of a completed all-games run at `position`; it removes itself when done. The caller
    /// adds it.
    static engine::ParticleSystem* particlePlayAllStar(engine::Vec2 position);

    UtilitiesView() = delete;
};
