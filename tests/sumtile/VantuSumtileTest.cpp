// The block-merge puzzle played on the headless driver: the board and pad, typing, right and wrong shots,
// chains, falling and refill, the timer, the end of the play with its stars and recorded play, and the
// back key.

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "SumtileFixture.h"
#include "menus/MainMenu.h"
#include "ui/UtilitiesView.h"

namespace {

// Plays the puzzle through its pad and checks the board, the number, the timer and the result.
// Most tests open the puzzle, type a sum, tap the shot button, look at the breaking list at once,
// and then step frames until the board has settled with its refills. Tests that need known blocks
// script the random source before opening, and others read the sums off the labels. Pointers to
// blocks that were hit are good for reading before the board settles; afterwards the tests
// identify blocks by id.
class SumtilePlay : public SumtileFixture {
  protected:
    /// A board of "+" blocks given row by row from the bottom; every one else is scripted too.
    VantuSumtile* openScripted(const std::array<PlusBlock, 16>& board) {
        // The script must be in place before the puzzle opens, because the board draws its blocks
        // while opening. Sixteen blocks use 16 * 4 = 64 draws; refills then come from the
        // fixture's fixed sequence, so each run sees the same ones.
        scriptRandom();
        for (const PlusBlock& b : board) queuePlus(b);
        return openPuzzle();
    }
    /// Every cell holds exactly one block, resting on its cell's centre.
    void expectFullBoard(const VantuSumtile* puzzle) {
        ASSERT_EQ(puzzle->blocks().size(), 16u);
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) {
                SCOPED_TRACE(::testing::Message() << "cell " << r << "," << c);
                int count = 0;
                // Adds one for each block that claims this cell, so two blocks in one cell show up
                // as a count of 2, which blockAt alone would hide.
                for (Block* b : puzzle->blocks()) count += b->status().row == r && b->status().column == c;
                EXPECT_EQ(count, 1);
                Block* b = blockAt(puzzle, r, c);
                ASSERT_NE(b, nullptr);
                engine::Vec2 at = puzzle->cellPosition(r, c);
                EXPECT_NEAR(b->getPositionX(), at.x, 0.01f);
                EXPECT_NEAR(b->getPositionY(), at.y, 0.01f);
                EXPECT_EQ(b->getOpacity(), 255);
            }
    }
    // The expected seconds from a shot to the break of a block that was hit directly; the two
    // outer columns count one step more. Cell (0,1) gives 0.2 * sqrt(4) = 0.4, cell (1,2) gives
    // 0.2 * sqrt(5), about 0.447, and cell (3,3) gives 0.2 * sqrt(8), about 0.566.
    static float hitDelay(int row, int column) {
        int outer = (column == 0 || column == 3) ? 1 : 0;
        return 0.2f * std::sqrt(static_cast<float>(outer + row + 4));
    }
};

// Colours 2..5 in a pattern in which no two neighbours share a colour.
constexpr int kQuiet[4][4] = {{2, 3, 2, 3}, {4, 5, 4, 5}, {2, 3, 2, 3}, {4, 5, 4, 5}};

// The sixteen sums all differ, so a typed sum hits a single block, and with no equal neighbours
// the hit can't spread. Tests overwrite single entries at index 4 * row + column to build chains
// or double hits.
std::array<PlusBlock, 16> quietBoard() {
    std::array<PlusBlock, 16> board{};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) board[4 * r + c] = {kQuiet[r][c], 1, 10 + 4 * r + c};  // sums 11..26
    return board;
}

TEST_F(SumtilePlay, TheBoardFillsWithSixteenBlocksAndThePlayStartsAfterTheFade) {
    openAndFadeIn(ScreenId::VantuSumtile);
    auto* puzzle = screen<VantuSumtile>();
    ASSERT_NE(puzzle, nullptr);
    EXPECT_EQ(VantuSumtile::sharedScene(), puzzle);
    EXPECT_TRUE(puzzle->isGameStatus(VantuSumtile::Status::Playing));
    // Play has already begun while the first blocks are still on their way, so the status and the
    // settled state are checked separately.
    EXPECT_FALSE(puzzle->isBoardSettled());
    driver->stepSeconds(0.5f);
    EXPECT_TRUE(puzzle->isBoardSettled());
    expectFullBoard(puzzle);
    std::set<int> ids;
    for (Block* b : puzzle->blocks()) ids.insert(b->status().id);
    // The first board uses ids 0 to 15, which lets later tests recognise a refill by an id of 16
    // or more.
    EXPECT_EQ(ids, (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
    EXPECT_EQ(driver->findAllByName("sumtileDigit").size(), 10u);
    EXPECT_EQ(numberText(), "-");
    VantuResult* result = puzzle->resultLayer();
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->stage(), 103);
    EXPECT_TRUE(isShown(driver->findByName("vantuIndex")));
    EXPECT_TRUE(isShown(driver->findByName("vantuTime")));
    EXPECT_EQ(textOf(driver->findByName("vantuIndex")), "0 / 20");
}

TEST_F(SumtilePlay, NothingCountsOrTypesDuringTheFade) {
    ScreenCatalog::open(ScreenId::VantuSumtile);
    driver->step();
    auto* puzzle = screen<VantuSumtile>();
    ASSERT_NE(puzzle, nullptr);
    EXPECT_TRUE(puzzle->isGameStatus(VantuSumtile::Status::NotReady));
    // Calls the key handler directly, so the handler itself has to refuse the digit while the
    // status is NotReady.
    puzzle->pushMenuButtonCallback(driver->findAllByName("sumtileDigit").front());
    EXPECT_EQ(puzzle->enteredNumber(), VantuSumtile::kNoNumber);
    EXPECT_FLOAT_EQ(puzzle->elapsedTime(), 0);
}

TEST_F(SumtilePlay, DigitsBuildTheNumberUntilItReachesAThousand) {
    auto* puzzle = openPuzzle();
    ASSERT_NE(puzzle, nullptr);
    // A digit is taken while the number is below 1000. After 1, 2, 3 the number is 123, so 4 makes
    // 1234 and the following 5 is dropped; 999 still takes a 9, which makes 9999 the largest
    // entry. A leading 0 adds nothing, so 0, 5 reads 5.
    const std::pair<std::vector<int>, int> cases[] = {{{7}, 7},
                                                      {{0, 5}, 5},
                                                      {{1, 2, 3, 4}, 1234},
                                                      {{1, 2, 3, 4, 5}, 1234},
                                                      {{9, 9, 9, 9}, 9999},
                                                      {{1, 0, 0, 0, 7}, 1000}};
    for (const auto& [digits, expected] : cases) {
        SCOPED_TRACE(expected);
        // The number typed in the previous case may match a block on this random board, so the
        // board must rest both before the shot, which would otherwise be ignored, and after it.
        ASSERT_TRUE(waitUntilSettled(puzzle));
        tapShot();  // a shot empties the number, whether it hits or not
        ASSERT_TRUE(waitUntilSettled(puzzle));
        ASSERT_EQ(puzzle->enteredNumber(), VantuSumtile::kNoNumber);
        for (int d : digits) tapDigit(d);
        EXPECT_EQ(puzzle->enteredNumber(), expected);
        driver->stepSeconds(0.3f);
        EXPECT_EQ(numberText(), std::to_string(expected));
    }
}

TEST_F(SumtilePlay, AWrongShotBreaksNothingShakesAndClearsTheNumberWhileTheTimeRuns) {
    auto* puzzle = openPuzzle();
    ASSERT_NE(puzzle, nullptr);
    std::set<int> sums;
    for (Block* b : puzzle->blocks()) sums.insert(readSum(b));
    // Finds the smallest positive number that no block shows. Sixteen blocks have at most sixteen
    // different sums, so the search ends at 17 or earlier.
    int wrong = 1;
    while (sums.count(wrong)) ++wrong;
    typeNumber(wrong);
    engine::Node* label = driver->findByName("sumtileNumber");
    float home = label->getPositionX();
    float before = puzzle->elapsedTime();
    tapShot();
    EXPECT_EQ(puzzle->brokenCount(), 0);
    EXPECT_TRUE(puzzle->breaking().empty());
    EXPECT_EQ(puzzle->enteredNumber(), VantuSumtile::kNoNumber);
    EXPECT_EQ(numberText(), "-");
    float widest = 0;
    // The shake ends where it began, so a single reading could miss it; the largest distance from
    // home is kept over the frames instead.
    for (int i = 0; i < 24; ++i) {
        driver->step();
        widest = std::max(widest, std::abs(label->getPositionX() - home));
    }
    EXPECT_GT(widest, UtilitiesView::fitSize1280(8));
    EXPECT_NEAR(label->getPositionX(), home, 0.01f);
    EXPECT_GT(puzzle->elapsedTime(), before + 0.3f);
    EXPECT_TRUE(puzzle->isBoardSettled());
    expectFullBoard(puzzle);
}

TEST_F(SumtilePlay, ARightShotBreaksTheBlockAndANewOneDropsInFromTheTop) {
    auto* puzzle = openScripted(quietBoard());
    ASSERT_NE(puzzle, nullptr);
    Block* target = blockAt(puzzle, 1, 2);
    ASSERT_NE(target, nullptr);
    ASSERT_EQ(readSum(target), 1 + 10 + 6);
    int oldAbove = blockAt(puzzle, 2, 2)->status().id;
    typeNumber(readSum(target));
    tapShot();
    ASSERT_EQ(puzzle->breaking().size(), 1u);
    EXPECT_EQ(puzzle->breaking().front(), target);
    EXPECT_NEAR(target->brokenDelay(), hitDelay(1, 2), 1e-5f);
    auto flying = driver->findAllByName("sumtileFlying");
    ASSERT_EQ(flying.size(), 1u);
    EXPECT_FALSE(puzzle->isBoardSettled());
    // The flying copy leaves the scene after its burst, so a reference is held for reading it
    // later.
    engine::RefPtr<engine::Node> copy(flying.front());
    engine::Vec2 blockAtShot = target->getPosition();
    const auto targetColor = target->status().color;  // the block is gone once it has broken
    // Past its flight and into its fade: on the block, shrunk to a key's size, in the block's colour.
    driver->stepSeconds(0.125f + target->brokenDelay() + 0.05f);
    EXPECT_NEAR(copy->getPositionX(), blockAtShot.x, 0.5f);
    EXPECT_NEAR(copy->getPositionY(), blockAtShot.y, 0.5f);
    engine::Node* key = driver->findAllByName("sumtileDigit").front();
    engine::Rect keyBox = engine::HeadlessDriver::info(key).worldBounds;
    engine::Rect copyBox = engine::HeadlessDriver::info(copy.get()).worldBounds;
    EXPECT_NEAR(copyBox.size.width, keyBox.size.width * 0.888f, 1);
    EXPECT_NEAR(copyBox.size.height, keyBox.size.height, 1);
    engine::Color3B tint = Block::getBlockColor(targetColor);
    EXPECT_TRUE(copy->getColor().r == tint.r && copy->getColor().g == tint.g && copy->getColor().b == tint.b);
    ASSERT_TRUE(waitUntilSettled(puzzle));
    EXPECT_EQ(puzzle->brokenCount(), 1);
    EXPECT_EQ(textOf(driver->findByName("vantuIndex")), "1 / 20");
    expectFullBoard(puzzle);
    EXPECT_EQ(blockAt(puzzle, 1, 2)->status().id, oldAbove);  // the block above fell one row
    EXPECT_EQ(blockAt(puzzle, 3, 2)->status().id, 16);        // the new block takes the top cell
    EXPECT_EQ(std::count(puzzle->blocks().begin(), puzzle->blocks().end(), target), 0);
    driver->stepSeconds(1);
    EXPECT_TRUE(driver->findAllByName("sumtileFlying").empty());
    EXPECT_TRUE(driver->findAllByName("sumtileBurst").empty());
}

TEST_F(SumtilePlay, AHitBreaksItsWholeSameColourChainOneLinkDelayPerStep) {
    auto board = quietBoard();
    // A red chain (0,0) - (1,0) - (2,0) and (1,0) - (1,1); only (0,0) holds the number 40.
    board[0] = {1, 20, 20};
    board[4] = {1, 1, 2};
    board[8] = {1, 1, 3};
    board[5] = {1, 1, 4};
    auto* puzzle = openScripted(board);
    ASSERT_NE(puzzle, nullptr);
    std::map<std::pair<int, int>, Block*> chain = {{{0, 0}, blockAt(puzzle, 0, 0)},
                                                   {{1, 0}, blockAt(puzzle, 1, 0)},
                                                   {{2, 0}, blockAt(puzzle, 2, 0)},
                                                   {{1, 1}, blockAt(puzzle, 1, 1)}};
    int topOfColumn0 = blockAt(puzzle, 3, 0)->status().id;
    typeNumber(40);
    tapShot();
    ASSERT_EQ(puzzle->breaking().size(), 4u);
    float hit = hitDelay(0, 0);
    // The delay grows by 0.2 for each step away from the hit: (1,0) is one step away, while (2,0)
    // and (1,1) are both two steps away and break at the same time.
    EXPECT_NEAR(chain[std::make_pair(0, 0)]->brokenDelay(), hit, 1e-5f);
    EXPECT_NEAR(chain[std::make_pair(1, 0)]->brokenDelay(), hit + 0.2f, 1e-5f);
    EXPECT_NEAR(chain[std::make_pair(2, 0)]->brokenDelay(), hit + 0.4f, 1e-5f);
    EXPECT_NEAR(chain[std::make_pair(1, 1)]->brokenDelay(), hit + 0.4f, 1e-5f);
    EXPECT_EQ(driver->findAllByName("sumtileFlying").size(), 1u);  // a number flies to the hit only
    ASSERT_TRUE(waitUntilSettled(puzzle));
    EXPECT_EQ(puzzle->brokenCount(), 4);
    expectFullBoard(puzzle);
    // Column 0 lost its lower three blocks, so its top block falls to the bottom and three refills
    // land above it. Column 1 lost one, so its old top block moves to row 2 and one refill takes
    // row 3.
    EXPECT_EQ(blockAt(puzzle, 0, 0)->status().id, topOfColumn0);
    for (int r = 1; r < 4; ++r) EXPECT_GE(blockAt(puzzle, r, 0)->status().id, 16) << r;
    EXPECT_LT(blockAt(puzzle, 2, 1)->status().id, 16);
    EXPECT_GE(blockAt(puzzle, 3, 1)->status().id, 16);
    int created = 0;
    for (Block* b : puzzle->blocks()) created += b->status().id >= 16;
    EXPECT_EQ(created, 4);
}

TEST_F(SumtilePlay, TwoHitsOfOneNumberBreakTogetherEachWithItsOwnDelay) {
    auto board = quietBoard();
    // The sum 50 is above the quiet board's highest, 26, so just these two blocks match. Their
    // neighbours have other colours, so neither hit starts a chain.
    board[1] = {3, 30, 20};   // (0,1)
    board[15] = {5, 25, 25};  // (3,3)
    auto* puzzle = openScripted(board);
    ASSERT_NE(puzzle, nullptr);
    typeNumber(50);
    tapShot();
    ASSERT_EQ(puzzle->breaking().size(), 2u);
    EXPECT_NEAR(puzzle->breaking()[0]->brokenDelay(), hitDelay(0, 1), 1e-5f);
    EXPECT_NEAR(puzzle->breaking()[1]->brokenDelay(), hitDelay(3, 3), 1e-5f);
    EXPECT_EQ(driver->findAllByName("sumtileFlying").size(), 2u);
    ASSERT_TRUE(waitUntilSettled(puzzle));
    EXPECT_EQ(puzzle->brokenCount(), 2);
    expectFullBoard(puzzle);
}

TEST_F(SumtilePlay, TheShotWaitsUntilEveryBlockRestsButDigitsCanBeTyped) {
    auto* puzzle = openScripted(quietBoard());
    ASSERT_NE(puzzle, nullptr);
    typeNumber(11);  // (0,0)
    tapShot();
    ASSERT_EQ(puzzle->breaking().size(), 1u);
    Block* next = blockAt(puzzle, 0, 1);
    typeNumber(readSum(next));
    EXPECT_EQ(puzzle->enteredNumber(), readSum(next));
    tapShot();
    EXPECT_EQ(puzzle->enteredNumber(), readSum(next));  // ignored: the board is still moving
    ASSERT_TRUE(waitUntilSettled(puzzle));
    EXPECT_EQ(puzzle->brokenCount(), 1);
    // The number survived the ignored shot, so the same shot now works without typing it again.
    tapShot();
    ASSERT_TRUE(waitUntilSettled(puzzle));
    EXPECT_EQ(puzzle->brokenCount(), 2);
}

TEST_F(SumtilePlay, TheTimeLabelShowsTheElapsedPlayTime) {
    auto* puzzle = openPuzzle();
    ASSERT_NE(puzzle, nullptr);
    driver->stepSeconds(2);
    // The 2 seconds here come on top of the 0.5 that openPuzzle steps after the fade; the
    // tolerance allows for whole frames.
    EXPECT_NEAR(puzzle->elapsedTime(), 2.5f, 0.1f);
    EXPECT_EQ(textOf(driver->findByName("vantuTime")), UtilitiesView::getFormatTime(puzzle->elapsedTime()));
}

TEST_F(SumtilePlay, APlayerReadingTheSumsBreaksTwentyBlocksAndThePlayIsRecordedWithItsStars) {
    auto* puzzle = openPuzzle();
    ASSERT_NE(puzzle, nullptr);
    driver->stepSeconds(30);  // a slow player: fewer than five stars
    int shots = 0;
    // Each pass breaks at least one block, so twenty shots are enough to finish; the limit of 40
    // stops the loop if the play never ends.
    while (!puzzle->isGameStatus(VantuSumtile::Status::Over) && shots < 40) {
        ASSERT_TRUE(waitUntilSettled(puzzle));
        int before = puzzle->brokenCount();
        typeNumber(readSum(puzzle->blocks().front()));
        tapShot();
        ++shots;
        ASSERT_FALSE(puzzle->breaking().empty());
        // Long enough for a direct hit in any cell, since the longest such delay is about 0.57
        // seconds.
        driver->stepSeconds(1.5f);
        EXPECT_GT(puzzle->brokenCount(), before);
    }
    ASSERT_TRUE(puzzle->isGameStatus(VantuSumtile::Status::Over));
    EXPECT_GE(puzzle->brokenCount(), 20);
    float finished = puzzle->elapsedTime();
    EXPECT_GE(finished, 30);
    int stars = VantuSumtile::starsForTime(finished);
    VantuResult* result = puzzle->resultLayer();
    EXPECT_TRUE(result->isGameOver());
    EXPECT_EQ(result->stars(), stars);
    EXPECT_FALSE(isShown(driver->findByName("vantuTime")));
    EXPECT_FALSE(isShown(driver->findByName("vantuIndex")));
    auto plays = VantuUtilities::loadVantuPlays(103);
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays.front().star, stars);
    EXPECT_EQ(plays.front().stage, 103);
    // The pad is dead now; the result view soon covers it, so the key is pressed directly.
    int entered = puzzle->enteredNumber();
    puzzle->pushMenuButtonCallback(driver->findAllByName("sumtileDigit").front());
    EXPECT_EQ(puzzle->enteredNumber(), entered);
    driver->stepSeconds(2);
    EXPECT_FLOAT_EQ(puzzle->elapsedTime(), finished);  // the timer stopped
}

TEST_F(SumtilePlay, AShotPastTwentyEndsThePlayAtTheNextFrame) {
    // A draw of 0 gives the lowest value of each range, and refills use the same source. The whole
    // board is therefore one red chain in which each block also matches 2.
    UtilitiesFunc::setRandomSourceForTests([] { return 0u; });  // every block is a red 1 + 1
    auto* puzzle = openPuzzle();
    ASSERT_NE(puzzle, nullptr);
    typeNumber(2);
    tapShot();
    EXPECT_EQ(puzzle->breaking().size(), 16u);
    ASSERT_TRUE(waitUntilSettled(puzzle));
    EXPECT_EQ(puzzle->brokenCount(), 16);
    EXPECT_TRUE(puzzle->isGameStatus(VantuSumtile::Status::Playing));
    expectFullBoard(puzzle);
    typeNumber(2);
    tapShot();
    bool endedOnTime = true;
    // The second shot takes the count from 16 past 20 while blocks are still breaking. The count
    // is read before each step, so once it has reached 20 the play must be over when that step
    // returns.
    for (int i = 0; i < 120 && !puzzle->isGameStatus(VantuSumtile::Status::Over); ++i) {
        bool reached = puzzle->brokenCount() >= 20;
        driver->step();
        endedOnTime &= !reached || puzzle->isGameStatus(VantuSumtile::Status::Over);
    }
    EXPECT_TRUE(puzzle->isGameStatus(VantuSumtile::Status::Over));
    EXPECT_TRUE(endedOnTime);
    EXPECT_TRUE(puzzle->resultLayer()->isGameOver());
    EXPECT_EQ(puzzle->resultLayer()->stars(), 5);
}

TEST(SumtileStars, StarsFollowThePlayTime) {
    // Each limit belongs to the lower rating: 29.9 seconds still earns five stars and 30 earns
    // four. The other limits are 42, 55 and 70, and even 500 seconds keeps one star.
    const std::pair<float, int> cases[] = {{0, 5},     {29.9f, 5}, {30, 4},    {41.9f, 4}, {42, 3},
                                           {54.9f, 3}, {55, 2},    {69.9f, 2}, {70, 1},    {500, 1}};
    for (const auto& [seconds, stars] : cases)
        EXPECT_EQ(VantuSumtile::starsForTime(seconds), stars) << seconds;
}

TEST_F(SumtilePlay, TheBackKeyReturnsToTheMainMenu) {
    // The second pass opens the puzzle again from the main menu, so both key codes are tried on a
    // fresh play.
    for (engine::KeyCode key : {engine::KeyCode::Back, engine::KeyCode::Backspace}) {
        ASSERT_NE(openPuzzle(), nullptr);
        driver->pressKey(key);
        stepThroughFade();
        EXPECT_NE(screen<MainMenu>(), nullptr);
    }
}

// Runs the layout check at the view size given by the parameter, one phone shape and one tablet
// shape.
class SumtileLayout : public SumtileFixture, public ::testing::WithParamInterface<engine::Size> {
  protected:
    engine::Size viewSize() const override { return GetParam(); }
};

TEST_P(SumtileLayout, BoardPadAndShotButtonDoNotOverlapAndStayBelowTheTitleBar) {
    auto* puzzle = openPuzzle();
    ASSERT_NE(puzzle, nullptr);
    engine::Rect shot = engine::HeadlessDriver::info(driver->findByName("sumtileShot")).worldBounds;
    // Both start beyond any real position, so the first cell replaces them and the loop ends with
    // the outer edges of the whole board.
    float lowestCell = 1e9f, highestCell = -1e9f;
    for (engine::Node* cell : driver->findAllByName("sumtileCell")) {
        engine::Rect r = engine::HeadlessDriver::info(cell).worldBounds;
        lowestCell = std::min(lowestCell, r.minY());
        highestCell = std::max(highestCell, r.maxY());
    }
    float highestKey = 0;
    for (engine::Node* key : driver->findAllByName("sumtileDigit"))
        highestKey = std::max(highestKey, engine::HeadlessDriver::info(key).worldBounds.maxY());
    // From the bottom up the order is keys, shot button, board, title bar. Edges may touch but not
    // cross.
    EXPECT_LE(highestKey, shot.minY());
    EXPECT_LE(shot.maxY(), lowestCell);
    engine::Rect title = engine::HeadlessDriver::info(driver->findByName("vantuTitle")).worldBounds;
    EXPECT_LE(highestCell, title.minY());
}

INSTANTIATE_TEST_SUITE_P(Shapes, SumtileLayout,
                         ::testing::Values(engine::Size{540, 960}, engine::Size{768, 1024}));

}  // namespace
