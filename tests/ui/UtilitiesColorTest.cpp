/*
 * Checks the colour palette: the lookups by theme number and the random choice among the rainbow
 * colours. The random tests differ in their source. One feeds scripted numbers through
 * UtilitiesFunc to pin each index to a colour, and the other draws many times from the normal
 * source to check a rule that holds for any number. The scripted source has to be taken out again
 * before its test ends.
 */
#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "ui/UtilitiesColor.h"
#include "ui/UtilitiesFunc.h"

namespace {

using engine::Color3B;

std::tuple<int, int, int> rgb(Color3B c) {
    return {c.r, c.g, c.b};
}

// Numbers without a colour of their own, here 5, 7 and -1, give the title colour rather than an
// error.
TEST(Palette, ThemeLookupsFallBackToTheTitleColour) {
    EXPECT_EQ(rgb(UtilitiesColor::gameThemeColorN(5)), std::make_tuple(244, 124, 32));
    EXPECT_EQ(rgb(UtilitiesColor::gameThemeColorN(-1)), std::make_tuple(244, 124, 32));
    EXPECT_EQ(rgb(UtilitiesColor::gameThemeColorD(7)), std::make_tuple(244, 124, 32));
    EXPECT_EQ(UtilitiesColor::gameThemeColorN(1), UtilitiesColor::yellow_normal());
    EXPECT_EQ(UtilitiesColor::gameThemeColorD(3), UtilitiesColor::blue_dark());
    EXPECT_EQ(rgb(UtilitiesColor::vantu_line_normal()), std::make_tuple(160, 160, 160));
    EXPECT_EQ(UtilitiesColor::background01().a, 255);
}

TEST(Palette, RainbowPicksUseTheRandomIndexAndSkipExceptions) {
    // The script works as a stack and is refilled before each pick. A pick may draw one number
    // only, since reading from an empty vector is undefined.
    std::vector<uint32_t> script;
    UtilitiesFunc::setRandomSourceForTests([&] {
        uint32_t v = script.back();
        script.pop_back();
        return v;
    });
    // Without exceptions index r mod 5 picks red, yellow, green, blue, purple; pink never.
    std::vector<Color3B> picks;
    for (uint32_t r = 0; r < 5; ++r) {
        script = {r};
        picks.push_back(UtilitiesColor::rainbowRandom());
    }
    EXPECT_EQ(picks, (std::vector<Color3B>{UtilitiesColor::rainbowRed(), UtilitiesColor::rainbowYellow(),
                                           UtilitiesColor::rainbowGreen(), UtilitiesColor::rainbowBlue(),
                                           UtilitiesColor::rainbowPurple()}));
    // Excepting blue leaves four: index 3 is now purple.
    script = {3};
    EXPECT_EQ(UtilitiesColor::rainbowRandom(UtilitiesColor::rainbowBlue()), UtilitiesColor::rainbowPurple());
    // An exception that is no rainbow colour leaves all five.
    script = {4};
    EXPECT_EQ(UtilitiesColor::rainbowRandom(Color3B{1, 2, 3}), UtilitiesColor::rainbowPurple());
    // Without red and green the list is yellow, blue, purple, so index 2 is purple.
    script = {2};
    EXPECT_EQ(UtilitiesColor::rainbowRandom(UtilitiesColor::rainbowRed(), UtilitiesColor::rainbowGreen()),
              UtilitiesColor::rainbowPurple());
    // The source refers to the local script, so it must not outlive this test.
    UtilitiesFunc::setRandomSourceForTests(nullptr);
}

TEST(Palette, ARandomRainbowWithAnExceptionNeverReturnsIt) {
    for (int i = 0; i < 500; ++i)
        EXPECT_NE(UtilitiesColor::rainbowRandom(UtilitiesColor::rainbowBlue()),
                  UtilitiesColor::rainbowBlue());
}

}  // namespace
