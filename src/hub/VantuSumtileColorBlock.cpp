/*
 * Draws the random sum for a block and turns such a record into a tinted tile with two lines of
 * text. Drawing and showing are separate: createBlockStatus fills a plain record without touching
 * any sprite, and create hands a record to init, which keeps a copy and builds the tile from it.
 * The image has to load first, because the label font, boxes and positions are all fractions of
 * the tile's size.
 */
#include "hub/VantuSumtileColorBlock.h"

#include <cstdio>

#include "ui/Golden.h"
#include "ui/UtilitiesColor.h"
#include "ui/UtilitiesFunc.h"
#include "ui/UtilitiesView.h"

using namespace engine;

namespace {

constexpr float kFontShare = 0.4f;
constexpr float kBoxWidthShare = 0.8f;
constexpr float kBoxHeightShare = golden::kMajor;
// Moves each line's centre away from the middle by this share of the height: on a tile 200 high
// the lines sit at 147 and 53.
constexpr float kLineOffsetShare = 0.235f;
// The white numbers sit in a half-dark ring, so that they read on the lightest block colour.
constexpr uint8_t kNumberRing = 128;

std::string formatInt(const char* format, int value) {
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

}  // namespace

VantuSumtileColorBlock::ColorBlockStatus VantuSumtileColorBlock::createBlockStatus(int id, int row,
                                                                                   int column,
                                                                                   int /*level*/) {
    ColorBlockStatus s;
    s.id = id;
    s.row = row;
    s.column = column;
    s.color = UtilitiesFunc::iRandom(1, 5);
    // The four values are the operation codes kPlus to kDivide, so the default branch below is the
    // division.
    s.operation = UtilitiesFunc::iRandom(0, 3);
    switch (s.operation) {
        case kPlus:
            s.first = UtilitiesFunc::iRandom(1, 50);
            s.second = UtilitiesFunc::iRandom(1, 50);
            s.result = s.first + s.second;
            break;
        case kMinus:
            // Drawn from the result so that it is never below 1.
            s.result = UtilitiesFunc::iRandom(1, 50);
            s.second = UtilitiesFunc::iRandom(1, 50);
            // Adding back gives the upper number: result 7 and second 30 show 37 over -30, and
            // first stays within 2 to 100.
            s.first = s.result + s.second;
            break;
        case kTimes:
            s.first = UtilitiesFunc::iRandom(11, 19);
            s.second = UtilitiesFunc::iRandom(2, 9);
            s.result = s.first * s.second;
            break;
        default:
            // Drawn from the result so that the division is exact.
            s.result = UtilitiesFunc::iRandom(2, 19);
            s.second = UtilitiesFunc::iRandom(2, 9);
            // Result 12 and second 4 show 48 over ÷4; the largest upper number is 19 * 9 = 171.
            s.first = s.result * s.second;
            break;
    }
    return s;
}

VantuSumtileColorBlock* VantuSumtileColorBlock::create(const ColorBlockStatus& status) {
    auto* block = new VantuSumtileColorBlock();
    if (!block->init(status)) {
        // A plain delete fits here because autorelease has not been called yet; after that call
        // the block must not be deleted by hand.
        delete block;
        return nullptr;
    }
    block->autorelease();
    return block;
}

Color3B VantuSumtileColorBlock::getBlockColor(int color) {
    switch (color) {
        case 1:
            return UtilitiesColor::vantu_red();
        case 2:
            return UtilitiesColor::vantu_orange();
        case 3:
            return UtilitiesColor::vantu_green();
        case 4:
            return UtilitiesColor::vantu_blue();
        case 5:
            return UtilitiesColor::vantu_purple();
        default:
            return UtilitiesColor::vantu_gray();
    }
}

std::string VantuSumtileColorBlock::getMathString(int operation) {
    switch (operation) {
        case kMinus:
            return "-";
        case kTimes:
            return "\u00d7";
        case kDivide:
            return "\u00f7";
        default:
            return "+";
    }
}

std::string VantuSumtileColorBlock::getBlockPng() {
    return UtilitiesView::isPhoneScale() ? "vantu_button_200.png" : "vantu_button_160.png";
}

bool VantuSumtileColorBlock::init(const ColorBlockStatus& status) {
    if (!setTexture(getBlockPng())) return false;
    status_ = status;
    setColor(getBlockColor(status.color));
    setCascadeOpacityEnabled(true);
    float h = getContentSize().height;
    firstLabel_ = addNumberLabel(formatInt("%d", status.first), h / 2 + kLineOffsetShare * h);
    // Operator and number form one string in a right-aligned box as wide as the upper one, so the
    // last digits of both lines meet the same right edge whatever their lengths.
    secondLabel_ = addNumberLabel(getMathString(status.operation) + formatInt("%d", status.second),
                                  h / 2 - kLineOffsetShare * h);
    return true;
}

Label* VantuSumtileColorBlock::addNumberLabel(const std::string& text, float y) {
    Size size = getContentSize();
    Label* label = Label::createWithTTF(text, UtilitiesView::getNumberFont(), kFontShare * size.width,
                                        {kBoxWidthShare * size.width, kBoxHeightShare * size.height},
                                        TextHAlignment::RIGHT, TextVAlignment::CENTER);
    label->setTextColor(Color4B(UtilitiesColor::vantu_text_white(), 255));
    UtilitiesView::outlineLetters(label, kNumberRing);
    label->setPosition(size.width / 2, y);
    addChild(label);
    return label;
}
