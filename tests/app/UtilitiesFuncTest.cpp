/*
 * Checks the game's helper functions for random numbers, dates, time-ago texts, string handling
 * and the reminder option. Random results are made predictable by replacing the random source with
 * a queue of chosen values, and time-ago texts come from a string table the test writes itself.
 * Most tests are tables of inputs and expected results, so a new edge case is usually one more
 * row.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <deque>
#include <set>
#include <string>
#include <vector>

#include "support/AppTestSupport.h"
#include "ui/UtilitiesFunc.h"

namespace {

/// Feeds chosen 32-bit values to the game's random functions.
class ScriptedRandom : public ::testing::Test {
  protected:
    void SetUp() override {
        // The source captures this, so TearDown has to remove it before the fixture is destroyed.
        // Each call takes the front value; an empty queue gives 0.
        UtilitiesFunc::setRandomSourceForTests([this] {
            uint32_t v = values.empty() ? 0 : values.front();
            if (!values.empty()) values.pop_front();
            return v;
        });
    }
    void TearDown() override { UtilitiesFunc::setRandomSourceForTests(nullptr); }
    std::deque<uint32_t> values;
};

TEST_F(ScriptedRandom, IntegersFollowTheModuloRuleInUnsignedArithmetic) {
    struct Case {
        int a, b;
        uint32_t r;
        int expected;
    };
    // The result is the lower bound plus r modulo the number of values, with the bounds accepted
    // in either order. For 7 and 3 there are five values: r = 4 gives 3 + 4 = 7 and r = 5 wraps to
    // 3. For -5 to 5, 0xFFFFFFFF mod 11 is 3, giving -2. The last row spans 2^32 values, a count
    // that wraps to 0 in 32 bits and must not be used as a divisor.
    for (const Case& c :
         {Case{3, 3, 12345, 3}, Case{7, 3, 0, 3}, Case{7, 3, 4, 7}, Case{7, 3, 5, 3}, Case{-5, 5, 0, -5},
          Case{-5, 5, 10, 5}, Case{-5, 5, 0xFFFFFFFFu, -5 + int(0xFFFFFFFFu % 11)},
          Case{INT_MIN, INT_MAX, 7, INT_MIN + 7}}) {
        values = {c.r};
        EXPECT_EQ(UtilitiesFunc::iRandom(c.a, c.b), c.expected) << c.a << ".." << c.b << " r=" << c.r;
    }
}

TEST_F(ScriptedRandom, FloatsHaveFourDecimalsAndReachBothBounds) {
    values = {0};
    EXPECT_FLOAT_EQ(UtilitiesFunc::fRandom(0.05f, 0.1f), 0.05f);
    values = {500};  // 500 mod 501 = 500: the upper bound
    EXPECT_FLOAT_EQ(UtilitiesFunc::fRandom(0.05f, 0.1f), 0.1f);
    // The range is cut into steps of 0.0001, so 0.05 to 0.1 has 501 values. Here the bounds are
    // swapped and 123 still counts up from the smaller one: 0.05 + 0.0123 = 0.0623.
    values = {123};
    EXPECT_FLOAT_EQ(UtilitiesFunc::fRandom(0.1f, 0.05f), 0.0623f);
}

TEST_F(ScriptedRandom, OtherIndexNeverPicksTheExcludedOne) {
    std::vector<int> picks;
    // With index 2 excluded from four, three candidates remain, and draws 0, 1, 2 map to 0, 1, 3.
    for (uint32_t r = 0; r < 3; ++r) {
        values = {r};
        picks.push_back(UtilitiesFunc::getOtherIndex(2, 4));
    }
    EXPECT_EQ(picks, (std::vector<int>{0, 1, 3}));
    values = {2};
    // Index 5 is outside 0 to 2, so nothing is excluded and all three stay candidates: 2 mod 3 =
    // 2. Drawing from two would give 0.
    EXPECT_EQ(UtilitiesFunc::getOtherIndex(5, 3), 2);
}

TEST(Random, TheSystemSourceCoversTheRange) {
    std::set<int> seen;
    // In 2000 even draws, the chance of missing one of six values is negligible, so the check on
    // seen does not fail by luck.
    for (int i = 0; i < 2000; ++i) {
        int v = UtilitiesFunc::iRandom(1, 6);
        ASSERT_GE(v, 1);
        ASSERT_LE(v, 6);
        seen.insert(v);
    }
    EXPECT_EQ(seen.size(), 6u);
}

TEST(Dates, CompactLocalDateTimeText) {
    std::tm local{};
    local.tm_year = 2025 - 1900;
    local.tm_mon = 0;
    local.tm_mday = 1;
    local.tm_sec = 5;
    // A value of -1 lets mktime work out daylight saving itself. Building the time from local
    // fields keeps the expected text the same in any time zone.
    local.tm_isdst = -1;
    EXPECT_EQ(UtilitiesFunc::getYYYYMMDDhhmmss(static_cast<int>(std::mktime(&local))), "20250101000005");
    local = {};
    local.tm_year = 2024 - 1900;
    // tm_mon counts from 0, so 2 is March and appears as 03.
    local.tm_mon = 2;
    local.tm_mday = 7;
    local.tm_hour = 9;
    local.tm_min = 15;
    local.tm_sec = 2;
    local.tm_isdst = -1;
    EXPECT_EQ(UtilitiesFunc::getYYYYMMDDhhmmss(static_cast<int>(std::mktime(&local))), "20240307091502");
}

class TimeAgo : public OwnStringTable {};

TEST_F(TimeAgo, EachRangeUsesItsKeyWithItsCount) {
    writeTable(
        "\"date.justnow\" = \"just now\";\n\"date.minuteago.format\" = \"%d minute ago\";\n"
        "\"date.minutesago.format\" = \"%d minutes ago\";\n\"date.hourago.format\" = \"%d hour ago\";\n"
        "\"date.hoursago.format\" = \"%d hours ago\";\n\"date.dayago.format\" = \"%d day ago\";\n"
        "\"date.daysago.format\" = \"%d days ago\";\n\"date.monthago.format\" = \"%d month ago\";\n"
        "\"date.monthsago.format\" = \"%d months ago\";\n\"date.yearago.format\" = \"%d year ago\";\n"
        "\"date.yearsago.format\" = \"%d years ago\";");
    // This fixed time still fits a 32-bit int, as the first parameter requires, even with the 100
    // seconds added by the future case.
    const long now = 2'000'000'000;
    struct Case {
        long ago;
        std::string text;
    };
    // Rows sit on both sides of each change of unit. Counts are rounded down: 3599 / 60 gives 59
    // minutes. A month is 30 days and a year 360, so 359 days is 11 months. A time in the future
    // reads as just now.
    for (const Case& c :
         {Case{0, "just now"}, Case{59, "just now"}, Case{-100, "just now"}, Case{60, "1 minute ago"},
          Case{3599, "59 minutes ago"}, Case{3600, "1 hour ago"}, Case{86399, "23 hours ago"},
          Case{86400, "1 day ago"}, Case{86400 * 29, "29 days ago"}, Case{86400 * 30, "1 month ago"},
          Case{86400 * 359, "11 months ago"}, Case{86400 * 360, "1 year ago"},
          Case{86400 * 720, "2 years ago"}}) {
        EXPECT_EQ(UtilitiesFunc::getTimeBefore(static_cast<int>(now - c.ago), now), c.text) << c.ago;
    }
}

TEST_F(TimeAgo, AMissingTableShowsTheKeys) {
    // 120 seconds is two minutes, so the plural key is chosen; having no %d, it comes out
    // unchanged.
    EXPECT_EQ(UtilitiesFunc::getTimeBefore(0, 120), "date.minutesago.format");
    EXPECT_EQ(UtilitiesFunc::getTimeBefore(0, 10), "date.justnow");
}

TEST(UtilityStrings, SplitKeepsInnerEmptyPiecesButNoTrailingOne) {
    struct Case {
        std::string text;
        std::vector<std::string> pieces;
    };
    // A delimiter ends a piece, and an empty rest after the last one is dropped. So "," gives one
    // empty piece, while an empty text gives none. Blanks are kept.
    for (const Case& c : {Case{"a,b", {"a", "b"}}, Case{"a,,b", {"a", "", "b"}}, Case{",a", {"", "a"}},
                          Case{"a,", {"a"}}, Case{"", {}}, Case{",", {""}}, Case{" a ", {" a "}}}) {
        EXPECT_EQ(UtilitiesFunc::split(c.text, ','), c.pieces) << "'" << c.text << "'";
    }
}

TEST(UtilityStrings, ConversionsNeverThrow) {
    // Starting at 99 shows that a failed conversion really writes 0 to index. On success it holds
    // the number of characters used, 2 for "42abc".
    size_t index = 99;
    EXPECT_EQ(UtilitiesFunc::stoi("42abc", &index), 42);
    EXPECT_EQ(index, 2u);
    EXPECT_EQ(UtilitiesFunc::stoi("abc", &index), 0);
    EXPECT_EQ(index, 0u);
    EXPECT_EQ(UtilitiesFunc::stoi("ff", nullptr, 16), 255);
    // Values out of range stop at the nearest int limit instead of throwing.
    EXPECT_EQ(UtilitiesFunc::stoi("99999999999999999999"), INT_MAX);
    EXPECT_EQ(UtilitiesFunc::stoi("-99999999999999999999"), INT_MIN);
    EXPECT_FLOAT_EQ(UtilitiesFunc::stof("10.5x", &index), 10.5f);
    EXPECT_EQ(index, 4u);
    EXPECT_EQ(UtilitiesFunc::stof(""), 0.f);
    // Each backslash followed by n becomes a line break, even when another backslash stands before
    // it: that first one stays, as does the lone one at the end.
    EXPECT_EQ(UtilitiesFunc::yennToCR("a\\nb\\\\nc\\"), "a\nb\\\nc\\");
    EXPECT_EQ(UtilitiesFunc::intToString(-305), "-305");
    EXPECT_EQ(UtilitiesFunc::charToInt('7'), 7);
    EXPECT_TRUE(UtilitiesFunc::compareString("abc", "abc"));
    // The second text has four characters, the last a zero byte, so the comparison must use
    // lengths and not stop at the zero.
    EXPECT_FALSE(UtilitiesFunc::compareString("abc", std::string("abc\0", 4)));
}

}  // namespace

namespace {

// Values outside the cycle, such as 5 and -2, come back unchanged rather than restarting it.
TEST(ReminderOption, EachPressStepsThroughOneThreeSevenAndOff) {
    struct Case {
        int days, next;
    };
    for (const Case& c : {Case{0, 1}, Case{1, 3}, Case{3, 7}, Case{7, 0}, Case{5, 5}, Case{-2, -2}})
        EXPECT_EQ(UtilitiesFunc::getNextAlarmOption(c.days), c.next) << c.days;
}

}  // namespace
