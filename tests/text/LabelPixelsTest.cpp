// Where labels put their ink on screen: alignment in the box, shadows, sharpness.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <string>
#include <utility>

#include "TextFixture.h"

using namespace engine;

namespace {

// Draws labels in a headless window, reads the frame back as an image and measures which pixels
// took a given colour. A test adds a label, changes its look, calls frame() for a picture of that
// moment, and passes the picture to inkOf() or a colour filter built on it, which returns bounds
// and a count. The bounds are in window units with y up, so a shadow offset of {12, -12} goes
// right and down. A search that matches nothing returns bounds of zero, which is why many tests
// demand a minimum count before they compare positions. Comparing two looks takes two frames, the
// first drawn before the label is changed.
constexpr Rect kBox{70, 380, 400, 200};  // window units; the label sits at its centre

struct AlignCase {
    const char* name;
    TextHAlignment h;
    TextVAlignment v;
};

// GoogleTest finds this by argument-dependent lookup and uses it to print the parameter, so it has
// to stay in the namespace of AlignCase.
void PrintTo(const AlignCase& c, std::ostream* os) {
    *os << c.name;
}

// TextFixture already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class Alignment : public TextFixture, public ::testing::WithParamInterface<AlignCase> {};

/// The gap between an edge of the ink and the same edge of the box, for the side the text is aligned to.
void expectAligned(float inkLow, float inkHigh, float boxLow, float boxHigh, int align, float edgeGap) {
    // Works on one axis at a time: 0 is the low side, 1 the middle, anything else the high side.
    // With kBox spanning x 70 to 470 and a gap of 6, left-aligned ink must start between 70 and
    // 76, and right-aligned ink must end between 464 and 470. Both limits matter: the first
    // catches ink outside the box, the second ink that stays away from its edge.
    if (align == 0) {
        EXPECT_GE(inkLow, boxLow);
        EXPECT_LE(inkLow - boxLow, edgeGap);
    } else if (align == 1) {
        // Centred text is judged by the midpoint of its ink, so unequal bearings left and right
        // shift it a little; 3 units allow for that. On the x axis the midpoint may lie from 267
        // to 273.
        EXPECT_NEAR((inkLow + inkHigh) / 2, (boxLow + boxHigh) / 2, 3);
    } else {
        EXPECT_LE(inkHigh, boxHigh);
        EXPECT_LE(boxHigh - inkHigh, edgeGap);
    }
}

TEST_P(Alignment, InkSitsAtTheAlignedSideOfTheBox) {
    const AlignCase& c = GetParam();
    Label* label = addLabel("Kavo", fonts::kLatin, 40, kBox.size, {kBox.midX(), kBox.midY()});
    label->setAlignment(c.h, c.v);
    auto image = frame();
    ASSERT_NE(image, nullptr);
    Ink ink = whiteInk(*image);
    // Without ink the bounds would all be zero and the position checks below would fail with
    // misleading numbers.
    ASSERT_GT(ink.count, 100);
    // Left and right: the side bearing of a glyph. Top: ascent above the capitals. Bottom: the descent.
    expectAligned(ink.minX, ink.maxX, kBox.minX(), kBox.maxX(), static_cast<int>(c.h), 6);
    // Relies on the enumerators counting top, centre, bottom as 0, 1, 2. Top then gives 2, the
    // high side, where the ink must end between 566 and 580; bottom gives 0, where it must start
    // between 380 and 394.
    int v = 2 - static_cast<int>(c.v);  // y is up: bottom is the low side
    expectAligned(ink.minY, ink.maxY, kBox.minY(), kBox.maxY(), v, 14);
    // Ink as wide as the box would satisfy the left and right checks at once, so the width is held
    // below 200.
    EXPECT_LT(ink.maxX - ink.minX, kBox.size.width / 2) << "the text is one short line";
}

// The lambda's result becomes part of the test name, so the names must be unique and made of
// letters and digits. They also keep the picture files apart, because frame() builds its file name
// from the suite and test names.
INSTANTIATE_TEST_SUITE_P(
    Boxes, Alignment,
    ::testing::Values(AlignCase{"LeftTop", TextHAlignment::LEFT, TextVAlignment::TOP},
                      AlignCase{"CentreTop", TextHAlignment::CENTER, TextVAlignment::TOP},
                      AlignCase{"RightTop", TextHAlignment::RIGHT, TextVAlignment::TOP},
                      AlignCase{"LeftCentre", TextHAlignment::LEFT, TextVAlignment::CENTER},
                      AlignCase{"CentreCentre", TextHAlignment::CENTER, TextVAlignment::CENTER},
                      AlignCase{"RightCentre", TextHAlignment::RIGHT, TextVAlignment::CENTER},
                      AlignCase{"LeftBottom", TextHAlignment::LEFT, TextVAlignment::BOTTOM},
                      AlignCase{"CentreBottom", TextHAlignment::CENTER, TextVAlignment::BOTTOM},
                      AlignCase{"RightBottom", TextHAlignment::RIGHT, TextVAlignment::BOTTOM}),
    [](const auto& info) { return std::string(info.param.name); });

class LabelPixels : public TextFixture {
  protected:
    // Green and blue must each be under a quarter of red: at r = 200, g = 49 passes and g = 50
    // does not. White text and its grey edges have equal channels and drop out. A minRed of 200
    // keeps the solid part of a shadow, while 1 takes in its faintest fringe.
    static Ink redInk(const Image& image, int minRed) {
        return inkOf(image, [minRed](int r, int g, int b) { return r >= minRed && g * 4 < r && b * 4 < r; });
    }
    // Counts the half-dark reds, 11 to 119, that a soft edge leaves on the black background. A
    // hard shadow has few of them, along its smoothed outlines.
    static int partlyRed(const Image& image) {
        return inkOf(image, [](int r, int g, int) { return r > 10 && r < 120 && g < 10; }).count;
    }
};

TEST_F(LabelPixels, EachLineIsAlignedOnItsOwn) {
    Label* label = addLabel("W\nWWWWW", fonts::kLatin, 40, kBox.size, {kBox.midX(), kBox.midY()});
    label->setAlignment(TextHAlignment::RIGHT, TextVAlignment::TOP);
    auto image = frame();
    ASSERT_NE(image, nullptr);
    // This label is not added to the scene; it only supplies the height of one line, from which
    // the two search bands below are cut.
    float lineHeight = Label::createWithTTF("W", fonts::kLatin, 40)->getContentSize().height;
    auto bright = [](int r, int, int) { return r > 128; };
    // The bands are stacked down from the top of the box, since the text is top-aligned: the first
    // line in the upper one, the second directly below it.
    Ink first = inkOf(*image, bright, {kBox.minX(), kBox.maxY() - lineHeight, kBox.size.width, lineHeight});
    Ink second =
        inkOf(*image, bright, {kBox.minX(), kBox.maxY() - 2 * lineHeight, kBox.size.width, lineHeight});
    ASSERT_GT(first.count, 20);
    ASSERT_GT(second.count, 20);
    EXPECT_NEAR(first.maxX, kBox.maxX(), 6);
    EXPECT_NEAR(second.maxX, kBox.maxX(), 6);
    // Both lines end at the right edge, so the single W must start far to the right of the five.
    // If the block were moved as a whole with its lines flush left, both would start at the same
    // x.
    EXPECT_GT(first.minX, second.minX + 100);
}

TEST_F(LabelPixels, HardShadowIsTheTextMovedByTheOffset) {
    Label* label = addLabel("Kavo", fonts::kLatin, 40);
    label->enableShadow({255, 0, 0, 255}, {12, -12}, 0);
    auto image = frame();
    ASSERT_NE(image, nullptr);
    Ink text = whiteInk(*image);
    Ink shadow = redInk(*image, 200);
    ASSERT_GT(shadow.count, 50);
    // Text spanning x 220 to 320 should have a shadow from 232 to 332. One unit of slack is needed
    // because the smoothed edge pixels are cut at 128 for the text but at 200 for the shadow.
    EXPECT_NEAR(shadow.maxX, text.maxX + 12, 1);
    EXPECT_NEAR(shadow.minY, text.minY - 12, 1);
    EXPECT_NEAR(shadow.maxY, text.maxY - 12, 1);
    EXPECT_NEAR(shadow.minX, text.minX + 12, 1);
}

TEST_F(LabelPixels, BlurredShadowSpreadsAndSoftens) {
    Label* label = addLabel("Kavo", fonts::kLatin, 40);
    label->enableShadow({255, 0, 0, 255}, {12, -12}, 0);
    auto hard = frame();
    label->enableShadow({255, 0, 0, 255}, {12, -12}, 4);
    auto soft = frame();
    ASSERT_NE(hard, nullptr);
    ASSERT_NE(soft, nullptr);
    // The threshold of 1 takes in the faintest red, so the bounds show how far the blur really
    // reaches. Right and bottom are compared because the offset pushes the shadow out from under
    // the text there.
    Ink hardInk = redInk(*hard, 1), softInk = redInk(*soft, 1);
    EXPECT_GE(softInk.maxX, hardInk.maxX + 4);
    EXPECT_LE(softInk.minY, hardInk.minY - 4);
    // With 50 half-dark pixels in the hard shadow, the soft one needs more than 250.
    EXPECT_GT(partlyRed(*soft), 3 * partlyRed(*hard) + 100);
    // The text itself is not blurred: its bright core keeps its place and size.
    auto core = [](int r, int g, int b) { return r > 200 && g > 200 && b > 200; };
    // Pixels at the rim of a glyph blend with the shadow beneath and may change with it, so the
    // comparison keeps to those above 200 in all three channels.
    Ink softText = inkOf(*soft, core), hardText = inkOf(*hard, core);
    EXPECT_EQ(softText.minX, hardText.minX);
    EXPECT_EQ(softText.maxX, hardText.maxX);
    EXPECT_EQ(softText.minY, hardText.minY);
    EXPECT_EQ(softText.maxY, hardText.maxY);
    // The tolerance is an integer division, about 5 %: for 1000 pixels it is 50.
    EXPECT_NEAR(softText.count, hardText.count, hardText.count / 20);
}

TEST_F(LabelPixels, SpreadShadowOutlinesEveryGlyphAndLeavesTheTextAsItWas) {
    Label* label = addLabel("Kavo", fonts::kLatin, 40);
    auto plain = frame();
    // No offset and no blur, so the last argument, a spread of 5, is what makes red show around
    // the glyphs.
    label->enableShadow({255, 0, 0, 255}, {0, 0}, 0, 5);
    auto outlined = frame();
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(outlined, nullptr);
    Ink text = whiteInk(*plain), outline = redInk(*outlined, 200);
    ASSERT_GT(text.count, 100);
    // The outline must grow by 5 on all four sides: text from x 220 to 320 gives red from 215 to
    // 325. The first element spells out std::pair so that the type of the list can be deduced; the
    // others convert to it.
    for (auto [grown, original] : {std::pair{outline.minX, text.minX - 5},
                                   {outline.maxX, text.maxX + 5},
                                   {outline.minY, text.minY - 5},
                                   {outline.maxY, text.maxY + 5}})
        EXPECT_NEAR(grown, original, 1);
    Ink after = whiteInk(*outlined);
    EXPECT_EQ(after.minX, text.minX);
    EXPECT_EQ(after.maxX, text.maxX);
    EXPECT_NEAR(after.count, text.count, text.count / 20);
}

TEST_F(LabelPixels, NoShadowNoShadowPixels) {
    Label* label = addLabel("Kavo", fonts::kLatin, 40);
    // The shadow is switched on first so that disableShadow() has something to undo before the
    // first frame is drawn.
    label->enableShadow({255, 0, 0, 255}, {6, -6}, 2);
    label->disableShadow();
    auto image = frame();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(redInk(*image, 1).count, 0);
    // Guards the check above, which an empty frame would pass as well.
    EXPECT_GT(whiteInk(*image).count, 100);
}

TEST_F(LabelPixels, TextColourAndNodeTintAndOpacityAllReachThePixels) {
    Label* label = addLabel("Kavo", fonts::kLatin, 60);
    label->setTextColor({0, 255, 0, 255});
    auto green = frame();
    Ink greenInk = inkOf(*green, [](int r, int g, int b) { return g > 250 && r < 5 && b < 5; });
    EXPECT_GT(greenInk.count, 100);

    label->setColor({0, 128, 255});  // the tint multiplies the text colour
    auto tinted = frame();
    ASSERT_EQ(tinted->width(), green->width());
    int worst = 0;
    // Walks both pictures byte by byte with four bytes to a pixel. The text has no red or blue, so
    // those channels must stay near 0 whatever the tint. A green of 200 must become 200 * 128 /
    // 255 = 100, and the limit of 1 on the worst difference accepts 99 to 101.
    for (size_t i = 0; i < static_cast<size_t>(green->pitch()) * green->height(); i += 4) {
        worst = std::max(worst, std::abs(tinted->pixels()[i + 1] - green->pixels()[i + 1] * 128 / 255));
        worst = std::max({worst, int{tinted->pixels()[i]}, int{tinted->pixels()[i + 2]}});
    }
    EXPECT_LE(worst, 1);

    label->setOpacity(0);
    EXPECT_EQ(inkOf(*frame(), [](int r, int g, int b) { return r + g + b > 0; }).count, 0);
}

TEST_F(LabelPixels, FractionalPositionsStaySharp) {
    Label* label = addLabel("Kavo 25", fonts::kLatin, 30, {}, {270, 480});
    auto whole = frame();
    label->setPosition(270.4f, 480.6f);
    auto fractional = frame();
    // Resampling between pixels would mix neighbours and turn fully white pixels grey, so their
    // number is a sensitive measure of sharpness. Counts are compared and not bounds, since the
    // text may land on a neighbouring pixel.
    auto full = [](int r, int g, int b) { return r == 255 && g == 255 && b == 255; };
    Ink a = inkOf(*whole, full), b = inkOf(*fractional, full);
    ASSERT_GT(a.count, 50);
    EXPECT_EQ(a.count, b.count) << "the texture maps one to one onto pixels, not resampled";
    EXPECT_EQ(whiteInk(*whole).count, whiteInk(*fractional).count);
}

}  // namespace
