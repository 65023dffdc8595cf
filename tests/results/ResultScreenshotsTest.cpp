// Pictures of the result screen for people to look at (run with --gtest_also_run_disabled_tests):
// pictures/result_<what>_<lang>.png in the build tree.

#include "support/ResultFixture.h"

namespace {

class ResultScreenshots : public ResultFixture, public ::testing::WithParamInterface<const char*> {
  protected:
    std::string language() const override { return GetParam(); }
    std::string shot(const std::string& what) const {
        return screenshotDir() + "result_" + what + "_" + GetParam() + ".png";
    }
    /// Enough stored runs to fill every list past the screen, spread over the last weeks.
    void storeHistory() {
        long now = UtilitiesFunc::getNowSecond();
        std::vector<SqlMgr::Score> runs;
        for (int i = 0; i < 30; ++i) {
            int id = static_cast<int>(now - 3600L * 7 * (i + 1));
            float f = 1.f + 0.05f * static_cast<float>(i);
            runs.push_back({id, "", 0, 15 * f, 20 * f, 15 * f, 30 * f, 50 * f, 15 * f,
                            UtilitiesFunc::getYYYYMMDDhhmmss(id)});
        }
        for (int i = 0; i < 10; ++i) {
            int id = static_cast<int>(now - 86400L * (i + 1) - 17);
            runs.push_back({id, "", 1, 12.f + 1.7f * static_cast<float>(i), 0, 0, 0, 0, 0,
                            UtilitiesFunc::getYYYYMMDDhhmmss(id)});
        }
        insertRuns(runs);
    }
};

TEST_P(ResultScreenshots, DISABLED_AfterAnAllGamesRunASingleGameAndAFilledHistory) {
    storeHistory();
    SaveData::saveString(savekey::kThisVersion, "1.0");
    SaveData::saveInt(savekey::kGameClearCount, 6);  // this run is the seventh: the rating prompt opens
    storeRun(0, {14.2f, 26.5f, 19.9f, 41.f, 62.f, 13.1f});
    ASSERT_NE(openResult(), nullptr);
    driver.stepSeconds(7.f);
    ASSERT_TRUE(driver.writePng(shot("all_games")));

    driver.tapNode(tabButton(0));
    driver.step(30);
    ASSERT_TRUE(driver.writePng(shot("history_all")));
    driver.tapNode(tabButton(1));
    driver.step(30);
    ASSERT_TRUE(driver.writePng(shot("history_game01")));

    storeRun(3, {0, 0, 17.25f});
    ASSERT_NE(openResult(), nullptr);
    driver.stepSeconds(5.f);
    ASSERT_TRUE(driver.writePng(shot("single_game")));
}

INSTANTIATE_TEST_SUITE_P(Languages, ResultScreenshots, ::testing::Values("en", "ja"));

}  // namespace
