// Pictures of the lock puzzle for people to look at (run with --gtest_also_run_disabled_tests):
// pictures/latchbox_<what>_<lang>.png in the build tree.

#include "LatchboxFixture.h"

namespace {

// Solves one puzzle per language from the dots on the screen and saves three pictures on the way:
// the untouched panel, the panel after the first tap, and the result view. The first tap is made
// on its own so that the second picture can be taken before the rest of the solution is played.
class LatchboxScreenshots : public LatchboxFixture, public ::testing::WithParamInterface<const char*> {
  protected:
    std::string language() const override { return GetParam(); }
    std::string shot(const std::string& what) const {
        return screenshotDir() + "latchbox_" + what + "_" + GetParam() + ".png";
    }
};

TEST_P(LatchboxScreenshots, DISABLED_ThePanelAfterOneTapAndTheResult) {
    VantuLatchbox* puzzle = openPuzzle();
    ASSERT_NE(puzzle, nullptr);
    ASSERT_TRUE(driver->writePng(shot("panel")));
    std::vector<int> taps = solveFromScreen();
    ASSERT_FALSE(taps.empty());
    tapTile(taps.front());
    ASSERT_TRUE(driver->writePng(shot("after_tap")));
    // Starts at 1 because the first tile was already tapped for the picture above.
    for (size_t i = 1; i < taps.size(); ++i) tapTile(taps[i]);
    driver->stepSeconds(kOpenAndResult);
    ASSERT_EQ(puzzle->status(), VantuLatchbox::Status::Over);
    ASSERT_TRUE(driver->writePng(shot("result")));
}

INSTANTIATE_TEST_SUITE_P(Languages, LatchboxScreenshots, ::testing::Values("en", "ja"));

}  // namespace
