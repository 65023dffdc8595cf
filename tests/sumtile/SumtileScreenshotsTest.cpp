// Pictures of the block-merge puzzle for people to look at (run with --gtest_also_run_disabled_tests):
// pictures/hub_sumtile_<what>_<shape>.png in the build tree.

#include "SumtileFixture.h"

namespace {

// Renders the puzzle as PNG files at a phone or a tablet size. The test parameter sets both the
// view size and the end of each file name, so the two runs don't overwrite each other. One run
// goes from the resting board to a shot in flight and then plays on to the result.
class SumtileScreenshots : public SumtileFixture, public ::testing::WithParamInterface<const char*> {
  protected:
    engine::Size viewSize() const override {
        return std::string(GetParam()) == "phone" ? engine::Size{540, 960} : engine::Size{768, 1024};
    }
    std::string shot(const std::string& what) const {
        return screenshotDir() + "hub_sumtile_" + what + "_" + GetParam() + ".png";
    }
};

TEST_P(SumtileScreenshots, DISABLED_TheBoardAShotInFlightAndTheResult) {
    auto* puzzle = openPuzzle();
    ASSERT_NE(puzzle, nullptr);
    driver->stepSeconds(3);
    typeNumber(readSum(puzzle->blocks()[5]));
    driver->stepSeconds(0.5f);
    ASSERT_TRUE(driver->writePng(shot("board")));
    tapShot();
    driver->stepSeconds(0.3f);
    ASSERT_TRUE(driver->writePng(shot("shot")));
    // Each pass shoots the first block's own sum, so at least that block is hit and the broken
    // count moves towards the end.
    while (!puzzle->isGameStatus(VantuSumtile::Status::Over)) {
        ASSERT_TRUE(waitUntilSettled(puzzle));
        typeNumber(readSum(puzzle->blocks().front()));
        tapShot();
        driver->stepSeconds(1.5f);
    }
    driver->stepSeconds(6);
    ASSERT_TRUE(driver->writePng(shot("result")));
}

INSTANTIATE_TEST_SUITE_P(Shapes, SumtileScreenshots, ::testing::Values("phone", "tablet"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
