// The block record's draws and the block sprite's texts and tint.

#include <cstdint>
#include <deque>
#include <set>
#include <tuple>

#include "SumtileFixture.h"
#include "ui/UtilitiesColor.h"

namespace {

using Block = VantuSumtileColorBlock;

// Checks block records and block sprites apart from a running puzzle. Scripted raw draws pin down
// how createBlockStatus turns random numbers into a record, and a long unscripted run checks
// ranges and arithmetic. The lookup tables and one sprite are then compared with fixed values. The
// scripted source captures the fixture, so TearDown has to remove it before the queue goes away.
class ColorBlockDraws : public ::testing::Test {
  protected:
    void TearDown() override { UtilitiesFunc::setRandomSourceForTests(nullptr); }
    void feed(std::deque<uint32_t> values) {
        queue = std::move(values);
        UtilitiesFunc::setRandomSourceForTests([this]() -> uint32_t {
            // A draw too many fails the test here, while a draw too few leaves values behind for
            // the caller's check that the queue is empty.
            if (queue.empty()) {
                ADD_FAILURE() << "more draws than expected";
                return 0;
            }
            uint32_t v = queue.front();
            queue.pop_front();
            return v;
        });
    }
    std::deque<uint32_t> queue;
};

struct DrawCase {
    const char* name;
    std::deque<uint32_t> raw;  // colour, operation, then the operation's two draws
    Block::ColorBlockStatus expected;
};

TEST_F(ColorBlockDraws, EachOperationDrawsItsNumbersInOrderAndComputesTheResult) {
    // The expected fields are id, row, column, colour, first, second, operation and result. For
    // minus, raw 4, 1, 9, 4 gives colour 1 + 4 = 5, operation 1, result 1 + 9 = 10 and second 1 +
    // 4 = 5, so first is 10 + 5 = 15. In the wrapping case, colour is 1 + 5 mod 5 = 1 and
    // operation is 4 mod 4 = 0.
    const DrawCase cases[] = {
        // iRandom(a, b) is a + r mod (b - a + 1).
        {"plus", {2, 0, 22, 16}, {7, 1, 2, 3, 23, 17, 0, 40}},
        {"minus draws the result first", {4, 1, 9, 4}, {7, 1, 2, 5, 15, 5, 1, 10}},
        {"times", {0, 2, 8, 7}, {7, 1, 2, 1, 19, 9, 2, 171}},
        {"divide draws the result first", {1, 3, 17, 0}, {7, 1, 2, 2, 38, 2, 3, 19}},
        {"draws wrap by their range", {5, 4, 50, 50}, {7, 1, 2, 1, 1, 1, 0, 2}},
    };
    for (const DrawCase& c : cases) {
        SCOPED_TRACE(c.name);
        feed(c.raw);
        Block::ColorBlockStatus s = Block::createBlockStatus(7, 1, 2, 2);
        EXPECT_TRUE(queue.empty());
        const auto& e = c.expected;
        EXPECT_EQ(std::tie(s.id, s.row, s.column, s.color, s.first, s.second, s.operation, s.result),
                  std::tie(e.id, e.row, e.column, e.color, e.first, e.second, e.operation, e.result));
    }
}

TEST(ColorBlockRecord, ManyDrawsStayInTheirRangesAndAreWholePositiveResults) {
    struct Range {
        int low, high;
    };
    // Indexed by operation code: plus, minus, times, divide. The times limits are the products of
    // the smallest and largest operands, 11 * 2 = 22 and 19 * 9 = 171.
    const Range results[] = {{2, 100}, {1, 50}, {22, 171}, {2, 19}};
    std::set<int> operations, colors;
    for (int i = 0; i < 4000; ++i) {
        auto s = Block::createBlockStatus(i, 0, 0, 2);
        ASSERT_GE(s.operation, 0);
        ASSERT_LE(s.operation, 3);
        operations.insert(s.operation);
        colors.insert(s.color);
        ASSERT_GE(s.color, 1);
        ASSERT_LE(s.color, 5);
        ASSERT_GE(s.result, results[s.operation].low);
        ASSERT_LE(s.result, results[s.operation].high);
        // Recomputes the result from the operands; a division with a remainder becomes -1, which
        // can't equal a result that passed the range check.
        int computed = s.operation == 0   ? s.first + s.second
                       : s.operation == 1 ? s.first - s.second
                       : s.operation == 2 ? s.first * s.second
                                          : (s.first % s.second == 0 ? s.first / s.second : -1);
        ASSERT_EQ(computed, s.result) << s.first << " op" << s.operation << " " << s.second;
    }
    EXPECT_EQ(operations.size(), 4u);
    EXPECT_EQ(colors.size(), 5u);
}

TEST(ColorBlockTables, ColoursAndOperatorTexts) {
    // Codes just outside 1 to 5 are included because they must fall back to gray.
    const std::pair<int, engine::Color3B> colorCases[] = {
        {1, UtilitiesColor::vantu_red()},    {2, UtilitiesColor::vantu_orange()},
        {3, UtilitiesColor::vantu_green()},  {4, UtilitiesColor::vantu_blue()},
        {5, UtilitiesColor::vantu_purple()}, {0, UtilitiesColor::vantu_gray()},
        {6, UtilitiesColor::vantu_gray()},
    };
    for (const auto& [code, color] : colorCases) {
        engine::Color3B got = Block::getBlockColor(code);
        EXPECT_TRUE(got.r == color.r && got.g == color.g && got.b == color.b) << code;
    }
    // Operation codes outside 0 to 3 fall back to plus.
    const std::pair<int, const char*> opCases[] = {{0, "+"},      {1, "-"}, {2, "\u00d7"},
                                                   {3, "\u00f7"}, {4, "+"}, {-1, "+"}};
    for (const auto& [op, text] : opCases) EXPECT_EQ(Block::getMathString(op), text) << op;
}

class ColorBlockSprite : public SumtileFixture {};

TEST_F(ColorBlockSprite, ShowsTheFirstOperandOverTheOperatorAndSecondOperandTintedByItsColour) {
    // Colour 4 is the blue compared below, and 38 divided by 2 gives the 19 that readSum must get
    // back from the labels.
    Block::ColorBlockStatus s{3, 1, 2, 4, 38, 2, Block::kDivide, 19};
    Block* block = Block::create(s);
    ASSERT_NE(block, nullptr);
    // The block is never added to a scene here, so this reference keeps it alive through the
    // checks.
    engine::RefPtr<Block> kept(block);
    EXPECT_TRUE(showsImage(block, Block::getBlockPng()));
    EXPECT_EQ(textOf(block->firstLabel()), "38");
    EXPECT_EQ(textOf(block->secondLabel()), "\u00f72");
    EXPECT_EQ(readSum(block), 19);
    engine::Size size = block->getContentSize();
    EXPECT_GT(block->firstLabel()->getPositionY(), size.height / 2);
    EXPECT_LT(block->secondLabel()->getPositionY(), size.height / 2);
    EXPECT_EQ(block->firstLabel()->getHorizontalAlignment(), engine::TextHAlignment::RIGHT);
    engine::Color3B blue = UtilitiesColor::vantu_blue();
    EXPECT_TRUE(block->getColor().r == blue.r && block->getColor().g == blue.g &&
                block->getColor().b == blue.b);
    EXPECT_TRUE(block->isCascadeOpacityEnabled());
}

}  // namespace
