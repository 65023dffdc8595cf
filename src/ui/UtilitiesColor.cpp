/*
 * Supplies the program's colours as fixed values and derives others from them: a theme colour by
 * index, a random rainbow colour, and a text colour dark enough for its background. The random
 * overloads share pickRainbow(), which filters the palette before drawing. readableOn() mixes a
 * colour towards textB() until contrastRatio() is high enough, and that ratio rests on the two
 * luminance helpers. Nothing here keeps state between calls.
 */
#include "ui/UtilitiesColor.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "ui/UtilitiesFunc.h"

// The same grey is written out separately in background02(), background() and dialogBase(), so a
// new screen grey has to be entered in all four.
engine::Color4B UtilitiesColor::background01() {
    return {240, 240, 240, 255};
}
engine::Color4B UtilitiesColor::background02() {
    return {240, 240, 240, 255};
}
engine::Color3B UtilitiesColor::background() {
    return {240, 240, 240};
}
engine::Color4B UtilitiesColor::dialogBase() {
    return {240, 240, 240, 255};
}
engine::Color3B UtilitiesColor::title() {
    return {244, 124, 32};
}
engine::Color3B UtilitiesColor::base() {
    return {255, 255, 255};
}
engine::Color3B UtilitiesColor::disable() {
    return {250, 250, 250};
}
engine::Color3B UtilitiesColor::line() {
    return {199, 199, 199};
}
engine::Color3B UtilitiesColor::textB() {
    return {44, 44, 44};
}
engine::Color3B UtilitiesColor::textW() {
    return {255, 255, 255};
}
engine::Color3B UtilitiesColor::info() {
    return {0, 0, 0};
}
// Red is 76 here but 75 in green_normal() and vantu_green(), so an == comparison with those is
// false.
engine::Color3B UtilitiesColor::succrss() {
    return {76, 175, 80};
}
engine::Color3B UtilitiesColor::error() {
    return {244, 67, 54};
}
engine::Color3B UtilitiesColor::red_normal() {
    return {244, 67, 54};
}
engine::Color3B UtilitiesColor::orange_normal() {
    return {255, 152, 0};
}
engine::Color3B UtilitiesColor::yellow_normal() {
    return {251, 192, 45};
}
engine::Color3B UtilitiesColor::green_normal() {
    return {75, 175, 80};
}
engine::Color3B UtilitiesColor::blue_normal() {
    return {33, 150, 243};
}
engine::Color3B UtilitiesColor::purple_normal() {
    return {156, 39, 176};
}
engine::Color3B UtilitiesColor::pink_normal() {
    return {233, 30, 99};
}
engine::Color3B UtilitiesColor::red_dark() {
    return {174, 92, 95};
}
engine::Color3B UtilitiesColor::yellow_dark() {
    return {218, 143, 61};
}
engine::Color3B UtilitiesColor::green_dark() {
    return {59, 157, 137};
}
engine::Color3B UtilitiesColor::blue_dark() {
    return {66, 141, 174};
}
// Higher than purple_normal() in every channel, so this is the paler of the two.
engine::Color3B UtilitiesColor::purple_dark() {
    return {162, 154, 209};
}
engine::Color3B UtilitiesColor::pink_dark() {
    return {186, 89, 122};
}
engine::Color3B UtilitiesColor::textScore() {
    return {192, 192, 192};
}
engine::Color3B UtilitiesColor::rainbowRed() {
    return {255, 87, 87};
}
engine::Color3B UtilitiesColor::rainbowYellow() {
    return {251, 204, 96};
}
engine::Color3B UtilitiesColor::rainbowGreen() {
    return {79, 220, 116};
}
engine::Color3B UtilitiesColor::rainbowBlue() {
    return {102, 189, 242};
}
engine::Color3B UtilitiesColor::rainbowPurple() {
    return {192, 89, 242};
}
engine::Color3B UtilitiesColor::rainbowPink() {
    return {254, 42, 118};
}
// The ground tints use just two levels, 233 and 244, and the raised channels set the hue. Blue
// raises green and blue together, while purple raises blue alone.
engine::Color3B UtilitiesColor::groundRed() {
    return {244, 233, 233};
}
engine::Color3B UtilitiesColor::groundYellow() {
    return {244, 244, 233};
}
engine::Color3B UtilitiesColor::groundGreen() {
    return {233, 244, 233};
}
engine::Color3B UtilitiesColor::groundBlue() {
    return {233, 244, 244};
}
engine::Color3B UtilitiesColor::groundPurple() {
    return {233, 233, 244};
}
engine::Color3B UtilitiesColor::groundPink() {
    return {244, 233, 244};
}
engine::Color3B UtilitiesColor::menuBlack() {
    return {37, 41, 50};
}
engine::Color3B UtilitiesColor::vantu_back_base() {
    return {80, 80, 80};
}
// The vantu colours from red to pink repeat the values of the matching _normal colours as separate
// literals; changing one set leaves the other as it was.
engine::Color3B UtilitiesColor::vantu_red() {
    return {244, 67, 54};
}
engine::Color3B UtilitiesColor::vantu_orange() {
    return {255, 152, 0};
}
engine::Color3B UtilitiesColor::vantu_yellow() {
    return {251, 192, 45};
}
engine::Color3B UtilitiesColor::vantu_green() {
    return {75, 175, 80};
}
engine::Color3B UtilitiesColor::vantu_blue() {
    return {33, 150, 243};
}
engine::Color3B UtilitiesColor::vantu_purple() {
    return {156, 39, 176};
}
engine::Color3B UtilitiesColor::vantu_pink() {
    return {233, 30, 99};
}
engine::Color3B UtilitiesColor::vantu_gray() {
    return {158, 158, 158};
}
engine::Color3B UtilitiesColor::vantu_text_dark() {
    return {64, 64, 64};
}
engine::Color3B UtilitiesColor::vantu_text_number() {
    return {33, 150, 243};
}
engine::Color3B UtilitiesColor::vantu_text_base() {
    return {64, 64, 64};
}
engine::Color3B UtilitiesColor::vantu_text_white() {
    return {255, 255, 255};
}
engine::Color3B UtilitiesColor::vantu_line_normal() {
    return {160, 160, 160};
}
engine::Color3B UtilitiesColor::vantu_line_bold() {
    return {64, 64, 64};
}

// Indices start at 0 and cover five colours; orange_normal() and pink_normal() are not among them.
// Any other index, negative ones included, gets the title orange.
engine::Color3B UtilitiesColor::gameThemeColorN(int index) {
    switch (index) {
        case 0:
            return red_normal();
        case 1:
            return yellow_normal();
        case 2:
            return green_normal();
        case 3:
            return blue_normal();
        case 4:
            return purple_normal();
        default:
            return title();
    }
}

engine::Color3B UtilitiesColor::gameThemeColorD(int index) {
    switch (index) {
        case 0:
            return red_dark();
        case 1:
            return yellow_dark();
        case 2:
            return green_dark();
        case 3:
            return blue_dark();
        case 4:
            return purple_dark();
        default:
            return title();
    }
}

namespace {

// Draws from five rainbow colours; rainbowPink() is not in the list. An exception that matches
// none of them removes nothing.
engine::Color3B pickRainbow(std::initializer_list<engine::Color3B> exceptions) {
    std::vector<engine::Color3B> candidates;
    for (engine::Color3B c :
         {UtilitiesColor::rainbowRed(), UtilitiesColor::rainbowYellow(), UtilitiesColor::rainbowGreen(),
          UtilitiesColor::rainbowBlue(), UtilitiesColor::rainbowPurple()}) {
        bool excepted = false;
        for (engine::Color3B e : exceptions) excepted = excepted || c == e;
        if (!excepted) candidates.push_back(c);
    }
    // The upper bound is the last valid index, 3 when one colour was removed. The list must not be
    // empty here; the callers pass at most two exceptions, so at least three colours remain.
    return candidates[static_cast<size_t>(
        UtilitiesFunc::lRandom(0, static_cast<long>(candidates.size()) - 1))];
}

}  // namespace

engine::Color3B UtilitiesColor::rainbowRandom() {
    return pickRainbow({});
}
engine::Color3B UtilitiesColor::rainbowRandom(engine::Color3B except) {
    return pickRainbow({except});
}
engine::Color3B UtilitiesColor::rainbowRandom(engine::Color3B except1, engine::Color3B except2) {
    return pickRainbow({except1, except2});
}

namespace {

// Undoes the sRGB gamma, because luminance weights apply only to linear light. Values up to 10
// (10/255 = 0.0392) take the straight segment, 11 and above the power curve.
double linearChannel(uint8_t c) {
    double v = c / 255.0;
    return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

double relativeLuminance(engine::Color3B c) {
    return 0.2126 * linearChannel(c.r) + 0.7152 * linearChannel(c.g) + 0.0722 * linearChannel(c.b);
}

}  // namespace

// The larger luminance goes on top, so argument order does not matter. Equal colours give 1, black
// and white 1.05 / 0.05 = 21; the 0.05 also prevents division by zero.
double UtilitiesColor::contrastRatio(engine::Color3B a, engine::Color3B b) {
    double la = relativeLuminance(a), lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Returns the first mix that reaches `ratio`, so the colour keeps as much of its hue as the steps
// allow. A colour that already passes comes back unchanged. When no step is enough the result is
// textB() itself, so the ratio is not guaranteed, for instance on a dark background.
engine::Color3B UtilitiesColor::readableOn(engine::Color3B colour, engine::Color3B behind, double ratio) {
    engine::Color3B dark = textB();
    constexpr int kSteps = 20;
    engine::Color3B mixed = colour;
    for (int step = 0; step <= kSteps && contrastRatio(mixed, behind) < ratio; ++step) {
        double t = static_cast<double>(step) / kSteps;
        // The subtraction is done in int, so a falling channel works: 244 towards 44 at t = 0.05
        // gives 234. The result stays between the two ends and fits uint8_t.
        auto mix = [t](uint8_t from, uint8_t to) { return static_cast<uint8_t>(std::lround(from + (to - from) * t)); };
        // Mixes from the original colour each time, not from the last mix, so the steps stay even
        // and step 20 lands exactly on textB().
        mixed = {mix(colour.r, dark.r), mix(colour.g, dark.g), mix(colour.b, dark.b)};
    }
    return mixed;
}
