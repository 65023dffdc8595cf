// A picture of the result screen with a promoted title, for people to look at (run with
// --gtest_also_run_disabled_tests): pictures/result_promotion_<lang>.png in the build tree.

#include "PromotionFixture.h"

namespace {

class PromotionScreenshot : public PromotionFixture, public testing::WithParamInterface<const char*> {
  protected:
    std::string language() const override { return GetParam(); }
};

TEST_P(PromotionScreenshot, DISABLED_ResultScreenWithAPromotedTitle) {
    storeRun(0, {14.2f, 26.5f, 19.9f, 41.f, 62.f, 13.1f});
    ASSERT_NE(openResult(), nullptr);
    ASSERT_EQ(waitForButton(), ResultPromotion::State::Promoted);
    driver.stepSeconds(7.f);
    ASSERT_TRUE(driver.writePng(screenshotDir() + "result_promotion_" + GetParam() + ".png"));
}

INSTANTIATE_TEST_SUITE_P(Languages, PromotionScreenshot, ::testing::Values("en", "ja"));

}  // namespace
