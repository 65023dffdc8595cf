// The number-place screen played end to end: solves read off the screen for both grid sizes, the refused and
// the repeated drops, the wrong full grid and its repair, the stars, the layout and the back key.

#include "NinegridScreenFixture.h"
#include "engine/EventDispatcher.h"
#include "hub/VantuGapstep.h"
#include "hub/VantuLatchbox.h"
#include "hub/VantuNinegrid.h"
#include "hub/VantuSumtile.h"
#include "hub/VantuUtilities.h"
#include "menus/MainMenu.h"
#include "ui/UtilitiesColor.h"
#include "ui/UtilitiesFunc.h"
#include "ui/UtilitiesView.h"

namespace {

using Status = VantuNinegrid::Status;

class VantuNinegridTest : public NinegridScreenFixture {
  protected:
    /// Stores three plays so that the large grid can be drawn.
    static void storeThreePlays() {
        // The plays lie 100, 200 and 300 seconds in the past, so a play recorded by a test is
        // newer than these. Their 3 stars also differ from the 5 that the solve test expects at
        // the front of the list.
        for (long i = 1; i <= 3; ++i)
            VantuUtilities::recordVantuPlay(101, 3, UtilitiesFunc::getNowSecond() - i * 100);
    }
};

class VantuNinegridSolveTest : public VantuNinegridTest, public ::testing::WithParamInterface<int> {};

// Reads the puzzle from the screen, solves a copy and drags one number into each empty cell. The
// screen, the puzzle's own matrices, the result and the stored plays must then all agree.
TEST_P(VantuNinegridSolveTest, ASolveReadOffTheScreenEndsWithFiveStarsAndTheRecordedPlay) {
    int n = GetParam();
    if (n == 6) storeThreePlays();
    VantuNinegrid* game = openWithGrid(n);
    ASSERT_NE(game, nullptr);
    // Counted after the setup, so that for the 6 x 6 grid the three stored plays are already in
    // the number and only the play made here adds one.
    int playsBefore = static_cast<int>(VantuUtilities::loadVantuPlays(101).size());
    Board board = readBoard();
    ASSERT_EQ(board.n, n);
    ASSERT_EQ(static_cast<int>(board.buttons.size()), n);
    std::vector<Place> empty = emptyPlaces(board);
    ASSERT_EQ(static_cast<int>(empty.size()), game->puzzle().emptyCellCount());
    // The solver fills the board it is given. Working on a copy keeps the original as the record
    // of the cells that started empty and of where to drag.
    Board solved = board;
    ASSERT_TRUE(solve(solved));

    for (Place p : empty) {
        // Checked before each drop: the puzzle must not count as solved while a cell is still
        // empty.
        EXPECT_NE(game->status(), Status::Cleared);
        dragTo(board, solved.numbers[p.row][p.column], p);
    }
    EXPECT_EQ(game->status(), Status::Cleared);
    // One drop for each empty cell means no needless drop, which is what earns the five stars
    // checked below.
    EXPECT_EQ(game->dropCount(), static_cast<int>(empty.size()));
    EXPECT_EQ(game->puzzle().playMatrix(), game->puzzle().finalMatrix());
    for (Place p : empty) EXPECT_EQ(colorOf(game, p), UtilitiesColor::succrss());
    EXPECT_EQ(readBoard().numbers, solved.numbers);

    VantuResult* result = game->resultLayer();
    ASSERT_NE(result, nullptr);
    // The result layer exists as soon as the last number lands, but it reports the game as over
    // only after a short delay. Hence the check on both sides of the 0.25 seconds.
    EXPECT_FALSE(result->isGameOver());
    driver->stepSeconds(0.25f);
    ASSERT_TRUE(result->isGameOver());
    EXPECT_EQ(result->stars(), 5);
    auto plays = VantuUtilities::loadVantuPlays(101);
    ASSERT_EQ(static_cast<int>(plays.size()), playsBefore + 1);
    // The newest play comes first in the list, so the front entry is the one this game has just
    // recorded.
    EXPECT_EQ(plays.front().star, 5);

    // Once solved, the buttons take no more touches.
    drag(board, 1, board.centers[0][0]);
    EXPECT_EQ(game->dropCount(), static_cast<int>(empty.size()));
}

INSTANTIATE_TEST_SUITE_P(BothGrids, VantuNinegridSolveTest, ::testing::Values(4, 6));

TEST_F(VantuNinegridTest, RefusedDropsCountNothingAndARepeatedDropReplacesTheNumber) {
    VantuNinegrid* game = open();
    ASSERT_NE(game, nullptr);
    Board board = readBoard();
    // The loops and the cell picked below are written for four rows and columns, so any other size
    // ends the test here.
    ASSERT_EQ(board.n, 4);
    std::vector<Place> empty = emptyPlaces(board);
    // A row of -1 means that no given cell has been found yet. The break leaves only the inner
    // loop; the test on the row ends the outer one.
    Place given{-1, -1};
    for (int r = 0; r < 4 && given.row < 0; ++r)
        for (int c = 0; c < 4; ++c)
            if (board.numbers[r][c]) {
                given = {r, c};
                break;
            }
    ASSERT_GE(given.row, 0);

    // A touch off the buttons is not taken.
    driver->touchDown(board.centers[2][2]);
    driver->step();
    EXPECT_EQ(game->status(), Status::Ready);
    EXPECT_EQ(driver->findByName("ninegridFloating"), nullptr);
    driver->touchUp(board.centers[2][2]);

    // Over a given cell the mark turns red; the drop sends the number back.
    driver->touchDown(board.buttons.at(1));
    driver->step();
    EXPECT_EQ(game->status(), Status::Dragging);
    // The cell that takes the number is one cell edge above the finger. To aim at the given cell,
    // the finger therefore stops that far below its centre.
    engine::Vec2 finger = board.centers[given.row][given.column] - engine::Vec2(0, board.cellEdge);
    driver->touchMove(finger);
    driver->stepSeconds(0.2f);
    // The pointer is kept and read again for the green mark further down, so the test relies on
    // the screen keeping this node from one drag to the next.
    engine::Node* highlight = driver->findByName("ninegridHighlight");
    EXPECT_TRUE(isShown(highlight));
    EXPECT_EQ(highlight->getColor(), UtilitiesColor::vantu_red());
    driver->touchUp(finger);
    driver->stepSeconds(0.2f);
    EXPECT_EQ(game->dropCount(), 0);
    EXPECT_EQ(driver->findByName("ninegridFloating"), nullptr);
    EXPECT_EQ(readBoard().numbers, board.numbers);

    // Outside the grid: no count either.
    drag(board, 2, {5, engine::Director::getInstance()->getVisibleSize().height - 5});
    // The targeted point is near the top left corner of the screen, above the grid; drag itself
    // puts the finger one cell edge lower.
    EXPECT_EQ(game->dropCount(), 0);
    EXPECT_EQ(readBoard().numbers, board.numbers);

    // A cancelled touch over an empty cell places nothing.
    Place p = empty.front();
    driver->touchDown(board.buttons.at(2));
    driver->touchMove(board.centers[p.row][p.column] - engine::Vec2(0, board.cellEdge));
    driver->step();
    // The touch ends by a cancel instead of a release. The target is an empty cell that would take
    // the number, so only the cancel can be the reason that nothing is placed.
    engine::Director::getInstance()->getEventDispatcher().cancelActiveTouch();
    driver->step();
    EXPECT_EQ(game->status(), Status::Ready);
    EXPECT_EQ(game->dropCount(), 0);
    EXPECT_EQ(readBoard().numbers, board.numbers);

    // A player cell takes a second drop, which counts and replaces the first number.
    driver->touchDown(board.buttons.at(3));
    driver->touchMove(board.centers[p.row][p.column] - engine::Vec2(0, board.cellEdge));
    driver->stepSeconds(0.2f);
    // The colour has to be read while the finger is still down, which is why this first drop is
    // not made with dragTo.
    EXPECT_EQ(highlight->getColor(), UtilitiesColor::vantu_green());
    driver->touchUp(board.centers[p.row][p.column] - engine::Vec2(0, board.cellEdge));
    driver->step();
    dragTo(board, 4, p);
    // The count is exactly 2, for the 3 and then the 4, which also shows that the refused and
    // cancelled drags before them left it at 0.
    EXPECT_EQ(game->dropCount(), 2);
    EXPECT_EQ(readBoard().numbers[p.row][p.column], 4);
    EXPECT_EQ(game->puzzle().playMatrix()[p.row][p.column], 4);
}

// Fills the grid with two wrong numbers, then repairs them one at a time, looking at the colours
// after each step and at the stars in the end.
TEST_F(VantuNinegridTest, AFullWrongGridMarksExactlyTheWrongCellsUntilItIsRepaired) {
    VantuNinegrid* game = open();
    ASSERT_NE(game, nullptr);
    Board board = readBoard();
    Board solved = board;
    ASSERT_TRUE(solve(solved));
    std::vector<Place> empty = emptyPlaces(board);
    // Two cells are filled wrongly, so a third is needed to show that a right number in a player
    // cell stays unmarked.
    ASSERT_GE(empty.size(), 3u);
    auto right = [&](Place p) { return solved.numbers[p.row][p.column]; };
    // Never the right number, yet still one from 1 to N: with N = 4, 3 becomes 4 and 4 becomes 1.
    auto wrong = [&](Place p) { return right(p) % board.n + 1; };
    Place first = empty[0], second = empty[1];

    dragTo(board, wrong(first), first);
    dragTo(board, wrong(second), second);
    // The wrong numbers go in first, so the drop that fills the grid is itself right. The marks
    // must come from a check of the whole grid, not of the last cell alone.
    for (size_t i = 2; i < empty.size(); ++i) dragTo(board, right(empty[i]), empty[i]);
    EXPECT_TRUE(game->isErrorShown());
    // Back at Ready, the screen still takes drags, and the repairs below depend on that.
    EXPECT_EQ(game->status(), Status::Ready);
    for (Place p : empty) {
        bool isWrong = (p.row == first.row && p.column == first.column) ||
                       (p.row == second.row && p.column == second.column);
        // Comparing the two truth values tests both directions at once: a wrong cell without the
        // mark fails, and so does a right cell with it.
        EXPECT_EQ(colorOf(game, p) == UtilitiesColor::error(), isWrong) << p.row << "," << p.column;
    }

    // Mending one cell clears the colouring; the grid, still full and wrong, marks the other again.
    dragTo(board, right(first), first);
    EXPECT_TRUE(game->isErrorShown());
    EXPECT_EQ(colorOf(game, first), UtilitiesColor::vantu_text_base());
    EXPECT_EQ(colorOf(game, second), UtilitiesColor::error());
    for (size_t i = 2; i < empty.size(); ++i)
        EXPECT_EQ(colorOf(game, empty[i]), UtilitiesColor::vantu_text_base());

    dragTo(board, right(second), second);
    EXPECT_FALSE(game->isErrorShown());
    EXPECT_EQ(game->status(), Status::Cleared);
    // Each empty cell took one drop and the two repairs add one each. With 8 empty cells that is
    // 10 drops, worth 3 stars by the table in the next test.
    int drops = static_cast<int>(empty.size()) + 2;
    EXPECT_EQ(game->dropCount(), drops);
    driver->stepSeconds(0.25f);
    ASSERT_TRUE(game->resultLayer()->isGameOver());
    int stars = VantuNinegrid::getGameStar(drops, static_cast<int>(empty.size()), 4);
    EXPECT_LT(stars, 5);
    EXPECT_EQ(game->resultLayer()->stars(), stars);
    EXPECT_EQ(VantuUtilities::loadVantuPlays(101).front().star, stars);
}

TEST_F(VantuNinegridTest, StarsFollowTheNeedlessDrops) {
    struct Case {
        int drops, empty, n, stars;
    };
    // The needless drops are the drops less the empty cells, and a count equal to a bound still
    // falls on the side of that bound listed here. For 8 empty cells, 9 drops are 1 needless and
    // give 4 stars, 11 are 3 and give 3, 12 are 4 and give 2, and 13 pass the last bound and give
    // 1. Only a game with none needless gets 5. Most rows sit on a bound or right beside it, so a
    // comparison that is off by one shows up.
    const Case cases[] = {
        // 4 x 4, 8 empty: bounds 4, 3, 1.
        {8, 8, 4, 5},
        {9, 8, 4, 4},
        {10, 8, 4, 3},
        {11, 8, 4, 3},
        {12, 8, 4, 2},
        {13, 8, 4, 1},
        {30, 8, 4, 1},
        // 6 x 6, 15 empty: bounds 8, 5, 3.
        {15, 15, 6, 5},
        {18, 15, 6, 4},
        {19, 15, 6, 3},
        {20, 15, 6, 3},
        {21, 15, 6, 2},
        {23, 15, 6, 2},
        {24, 15, 6, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VantuNinegrid::getGameStar(c.drops, c.empty, c.n), c.stars) << c.drops << " of " << c.empty;
}

TEST_F(VantuNinegridTest, TheGridSitsBetweenTheButtonRowAndTheTitleBar) {
    VantuNinegrid* game = open();
    ASSERT_NE(game, nullptr);
    Board board = readBoard();
    ASSERT_EQ(board.n, 4);
    float width = engine::Director::getInstance()->getVisibleSize().width;
    EXPECT_NEAR(board.cellEdge, UtilitiesView::fitSizeReal1280(256), 0.5f);
    // The midpoint between the first and the last column is the middle of the grid, whatever the
    // cell size.
    EXPECT_NEAR((board.centers[0][0].x + board.centers[0][3].x) / 2, width / 2, 0.5f);
    for (int i = 1; i <= 4; ++i) {
        // Asserted first because the index operator of a map would quietly add a missing button at
        // a default position.
        ASSERT_TRUE(board.buttons.count(i));
        if (i > 1) {
            EXPECT_GT(board.buttons[i].x, board.buttons[i - 1].x);
        }
        // Rows are numbered from the lowest y upwards, so row 0 is the bottom row and half a cell
        // below its centre is the lower edge of the grid.
        EXPECT_LT(board.buttons[i].y, board.centers[0][0].y - board.cellEdge / 2);
    }
    auto row = engine::HeadlessDriver::info(driver->findByName("ninegridButtons")).worldBounds;
    float titleBottom = engine::Director::getInstance()->getVisibleSize().height -
                        UtilitiesView::iPhoneX_top_height() -
                        (UtilitiesView::isPhoneScale() ? UtilitiesView::gameTitleHeight()
                                                       : UtilitiesView::gameVantuPadTitleHeight());
    // The grid's vertical middle must lie halfway between the top of the button row and the bottom
    // of the title bar.
    EXPECT_NEAR((board.centers[0][0].y + board.centers[3][0].y) / 2, (row.maxY() + titleBottom) / 2, 0.5f);
}

TEST_F(VantuNinegridTest, TouchesDuringTheFadeAreIgnored) {
    // Opened directly, because the fixture's open() would step through the fade, and the touch has
    // to come while it is still running.
    ScreenCatalog::open(ScreenId::VantuNinegrid);
    driver->step();
    auto* game = dynamic_cast<VantuNinegrid*>(VantuNinegrid::sharedScene());
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->status(), Status::NotReady);
    Board board = readBoard();
    // The touch below uses the first button in the map, which must not be empty for that.
    ASSERT_FALSE(board.buttons.empty());
    driver->touchDown(board.buttons.begin()->second);
    driver->step();
    EXPECT_EQ(game->status(), Status::NotReady);
    driver->touchUp(board.buttons.begin()->second);
    stepThroughFade();
    // The ignored touch was released before the fade ended and must not keep the screen from
    // becoming ready.
    EXPECT_EQ(game->status(), Status::Ready);
}

class VantuNinegridBackKeyTest : public VantuNinegridTest,
                                 public ::testing::WithParamInterface<engine::KeyCode> {};

TEST_P(VantuNinegridBackKeyTest, ReturnsToTheMainMenu) {
    ASSERT_NE(open(), nullptr);
    driver->pressKey(GetParam());
    stepThroughFade();
    EXPECT_NE(screen<MainMenu>(), nullptr);
    // Leaving must also clear the shared scene pointer, not just bring up the menu.
    EXPECT_EQ(VantuNinegrid::sharedScene(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(BackAndBackspace, VantuNinegridBackKeyTest,
                         ::testing::Values(engine::KeyCode::Back, engine::KeyCode::Backspace),
                         [](const auto& info) {
                             // GoogleTest puts this text into the test's name, so the names must
                             // be unique and made of letters, digits or underscores.
                             return info.param == engine::KeyCode::Back ? "Back" : "Backspace";
                         });

}  // namespace

namespace {

class HubOpensPuzzles : public NinegridScreenFixture {
  protected:
    template <class T>
    bool running() const {
        // The puzzle is looked for among the direct children of the running scene, by its type.
        engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        for (engine::Node* child : scene->getChildren())
            if (dynamic_cast<T*>(child)) return true;
        return false;
    }
    // Hides the fixture's open() without arguments. It steps a little past the transition time, so
    // that the running scene is looked at once the change is over.
    void open(int tag) {
        VantuUtilities::gotoVantuGame(tag);
        driver->stepSeconds(engine::Director::kTransitionSeconds + 0.05f);
    }
};

// The hub opens a stage's puzzle by its tag; other tags open nothing.
TEST_F(HubOpensPuzzles, EachPlayableStageOpensItsPuzzle) {
    // Kept only to compare addresses: after the two tags that open nothing, the very same scene
    // must still be running.
    engine::Scene* before = engine::Director::getInstance()->getRunningScene();
    open(-1);
    open(VantuUtilities::kLinkMindward);
    EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), before);
    open(VantuUtilities::kStageNinegrid);
    EXPECT_TRUE(running<VantuNinegrid>());
    open(VantuUtilities::kStageLatchbox);
    EXPECT_TRUE(running<VantuLatchbox>());
    open(VantuUtilities::kStageGapstep);
    EXPECT_TRUE(running<VantuGapstep>());
    open(VantuUtilities::kStageSumtile);
    EXPECT_TRUE(running<VantuSumtile>());
}

}  // namespace
