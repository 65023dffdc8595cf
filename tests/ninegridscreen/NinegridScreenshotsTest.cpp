// Pictures of the number-place screen for people to look at (run with --gtest_also_run_disabled_tests):
// pictures/ninegrid_<what>_<lang>.png in the build tree.

#include "NinegridScreenFixture.h"
#include "ui/UtilitiesFunc.h"

namespace {

class NinegridScreenshots : public NinegridScreenFixture, public ::testing::WithParamInterface<const char*> {
  protected:
    std::string language() const override { return GetParam(); }
    // The language is part of the file name, so the runs for "en" and "ja" write side by side
    // instead of over each other.
    std::string shot(const std::string& what) const {
        return screenshotDir() + "ninegrid_" + what + "_" + GetParam() + ".png";
    }
};

TEST_P(NinegridScreenshots, DISABLED_ADragAWrongFullGridAndTheResult) {
    VantuNinegrid* game = open();
    ASSERT_NE(game, nullptr);
    Board board = readBoard();
    Board solved = board;
    ASSERT_TRUE(solve(solved));
    std::vector<Place> empty = emptyPlaces(board);
    ASSERT_FALSE(empty.empty());
    ASSERT_TRUE(driver->writePng(shot("start")));

    // This drag is spelled out by hand because dragTo lets go at once, and the picture needs the
    // finger still down.
    Place first = empty.front();
    driver->touchDown(board.buttons.at(1));
    driver->touchMove(board.centers[first.row][first.column] - engine::Vec2(0, board.cellEdge));
    driver->stepSeconds(0.3f);
    ASSERT_TRUE(driver->writePng(shot("drag")));
    driver->touchUp(board.centers[first.row][first.column] - engine::Vec2(0, board.cellEdge));
    driver->step();

    // Taking the right number modulo N and adding 1 gives another number from 1 to N: on a 4 x 4
    // grid 2 becomes 3 and 4 becomes 1. The cell already holds the 1 dropped for the drag picture,
    // so this drop replaces it.
    int wrong = solved.numbers[first.row][first.column] % board.n + 1;
    dragTo(board, wrong, first);
    // The list was made before any drop, so it still starts with the cell just filled wrongly;
    // counting from 1 leaves that one wrong.
    for (size_t i = 1; i < empty.size(); ++i)
        dragTo(board, solved.numbers[empty[i].row][empty[i].column], empty[i]);
    driver->stepSeconds(0.5f);
    ASSERT_TRUE(game->isErrorShown());
    ASSERT_TRUE(driver->writePng(shot("wrong")));

    dragTo(board, solved.numbers[first.row][first.column], first);
    driver->stepSeconds(6.f);
    ASSERT_TRUE(game->resultLayer()->isGameOver());
    ASSERT_TRUE(driver->writePng(shot("result")));
}

TEST_P(NinegridScreenshots, DISABLED_TheLargeGrid) {
    long now = UtilitiesFunc::getNowSecond();
    // The plays must be stored before the puzzle is opened, because the grid size is settled on
    // opening.
    for (long i = 1; i <= 3; ++i) VantuUtilities::recordVantuPlay(101, 4, now - 100 * i);
    ASSERT_NE(openWithGrid(6), nullptr);
    ASSERT_TRUE(driver->writePng(shot("large")));
}

INSTANTIATE_TEST_SUITE_P(Languages, NinegridScreenshots, ::testing::Values("en", "ja"));

}  // namespace
