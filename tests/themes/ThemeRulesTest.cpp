// The rules of the theme string, the draw state and the gallery's scroll position, as tables.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menus/MainGetTheme.h"
#include "menus/MainTheme.h"

namespace {

// The string as it was saved, and the same string brought to full length.
struct CompleteCase {
    std::string stored, expected;
};

class CompleteThemeData : public ::testing::TestWithParam<CompleteCase> {};

TEST_P(CompleteThemeData, PadsWithLockedSlotsToThirteen) {
    EXPECT_EQ(MainTheme::completeThemeData(GetParam().stored), GetParam().expected);
}

// Ten digits gain three zeros and the empty string becomes thirteen of them. A string that is
// already complete comes back unchanged.
INSTANTIATE_TEST_SUITE_P(Table, CompleteThemeData,
                         ::testing::Values(CompleteCase{"2000000000", "2000000000000"},
                                           CompleteCase{"", "0000000000000"},
                                           CompleteCase{"12", "1200000000000"},
                                           CompleteCase{"1111111111112", "1111111111112"}));

// previous is the stored index of the theme in use, which may disagree with the digits; chosen is
// the theme to switch to.
struct SelectCase {
    std::string data;
    int previous, chosen;
    std::string expected;
};

class SelectThemeData : public ::testing::TestWithParam<SelectCase> {};

// A valid choice must leave exactly one 2 in the result, whatever previous says.
TEST_P(SelectThemeData, PutsExactlyTheChosenThemeIntoUse) {
    const SelectCase& c = GetParam();
    EXPECT_EQ(MainTheme::selectThemeData(c.data, c.previous, c.chosen), c.expected);
}

// In the stale case previous is 0 but the 2 stands at position 5, and it still becomes 1, so
// relying on previous alone would leave two themes in use. A chosen index of 13 or -1 lies outside
// 0 to 12 and returns the data as it was.
INSTANTIATE_TEST_SUITE_P(
    Table, SelectThemeData,
    ::testing::Values(SelectCase{"2100000000000", 0, 1, "1200000000000"},
                      SelectCase{"2000000000000", 0, 0, "2000000000000"},  // the tile in use again
                      SelectCase{"1000000000002", 12, 0, "2000000000001"},
                      SelectCase{"2000000000000", 0, 7, "1000000200000"},   // the roulette's prize
                      SelectCase{"2000000000", 0, 12, "1000000000002"},     // a short string is completed
                      SelectCase{"1000020000000", 0, 3, "1002010000000"},   // a stale stored index
                      SelectCase{"2000000000000", -1, 4, "1000200000000"},  // an index out of range
                      SelectCase{"2000000000000", 0, 13, "2000000000000"},
                      SelectCase{"2000000000000", 0, -1, "2000000000000"}));

// The expected list holds positions in the string, which are also the theme numbers.
struct LockedCase {
    std::string data;
    std::vector<int> expected;
};

class LockedThemes : public ::testing::TestWithParam<LockedCase> {};

// The order matters as well as the content, because the roulette shows its tiles in the order of
// this list.
TEST_P(LockedThemes, AreTheLockedSlotsAscending) {
    EXPECT_EQ(MainGetTheme::lockedThemes(GetParam().data), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Table, LockedThemes,
                         ::testing::Values(LockedCase{"2110111011101", {3, 7, 11}},
                                           LockedCase{"2000000000000",
                                                      {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
                                           LockedCase{"1111111111112", {}}, LockedCase{"2111111111110", {12}},
                                           LockedCase{"21111111111100000", {12}}));  // slots past 12 are none

// The limit is inclusive: 100 is ready and 99 is short.
TEST(DrawState, OneHundredStarsPayADraw) {
    EXPECT_EQ(MainTheme::drawStateOf(100), MainTheme::kDrawReady);
    EXPECT_EQ(MainTheme::drawStateOf(350), MainTheme::kDrawReady);
    EXPECT_EQ(MainTheme::drawStateOf(99), MainTheme::kDrawShort);
    EXPECT_EQ(MainTheme::drawStateOf(0), MainTheme::kDrawShort);
}

// inner is the height of the whole list and visible the height of the part on screen, so the list
// can travel inner - visible.
struct ScrollCase {
    int current;
    float inner, visible, expected;
};

class ScrollPercent : public ::testing::TestWithParam<ScrollCase> {};

// Tiles of 520 with gaps of 80: one row down is 600.
TEST_P(ScrollPercent, ShowsTheRowOfTheThemeInUse) {
    const ScrollCase& c = GetParam();
    EXPECT_NEAR(MainTheme::scrollPercentFor(c.current, 520, 80, c.inner, c.visible), c.expected, 1e-3);
}

// The rows follow current / 2 - 1 in whole numbers, so theme 5 is row 1 and theme 9 is row 3. The
// travel is 4280 - 1520 = 2760, which puts theme 5 at 60000 / 2760, about 21.7 percent. Results
// are held between 0 and 100, and equal heights must give 0 instead of a division by zero.
INSTANTIATE_TEST_SUITE_P(Table, ScrollPercent,
                         ::testing::Values(ScrollCase{0, 4280, 1520, 0},  // row -1 stays at the top
                                           ScrollCase{1, 4280, 1520, 0},
                                           ScrollCase{3, 4280, 1520, 0},  // row 0
                                           ScrollCase{5, 4280, 1520, 600 * 100.f / 2760},
                                           ScrollCase{9, 4280, 1520, 1800 * 100.f / 2760},
                                           ScrollCase{12, 4280, 1520, 100},  // 3000 / 2760 is past the end
                                           ScrollCase{5, 4280, 4280, 0}));   // nothing to scroll

}  // namespace
