// The rewarded-video bonus end to end through the desktop host's demo video, driven frame by frame as the
// game drives it, and the reward entry points on other screens.

#include "engine/Scheduler.h"
#include "host/DesktopHost.h"
#include "host/HostEntryPoints.h"
#include "support/ResultFixture.h"

using engine::HeadlessDriver;

namespace {

// Seconds until the chart of a four-star run has ended, and a little more.
constexpr float kChartEnd = 0.618f * 6 + 0.2f;

// Runs the result screen with a desktop host whose demo video is ready before the screen opens.
class RewardFlow : public ResultFixture {
  protected:
    void SetUp() override {
        ResultFixture::SetUp();
        auto desktop = std::make_unique<host::DesktopHost>(engine::FileUtils::instance().writablePath());
        desktop->setDemoRewardedVideo(true);
        // The raw pointer is taken before ownership moves to the host slot; it is valid only as
        // long as this host stays current.
        demo = desktop.get();
        host::setCurrentHost(std::move(desktop));
        // As the game schedules it: the demo video plays on frame time.
        engine::Director::getInstance()->getScheduler().scheduleUpdate(
            demo, [this](float dt) { demo->update(dt); }, false);
        // A video has to be loaded before it can be played; the step lets the host's update run
        // once.
        NativeController::loadAdmobRewardVideo();
        driver.step();
    }
    void TearDown() override {
        // The scheduled callback uses the raw pointer, so it is removed while the host still
        // exists, before the base teardown.
        engine::Director::getInstance()->getScheduler().unscheduleUpdate(demo);
        ResultFixture::TearDown();
    }
    // Looks the reminder up by its id among the host's notifications, so other reminders don't
    // affect the answer.
    bool rewardReminderPlanned() const {
        for (const auto& n : demo->listNotifications())
            if (n.id == UtilitiesFunc::kRewardStarNotificationId) return true;
        return false;
    }
    host::DesktopHost* demo = nullptr;
};

TEST_F(RewardFlow, WatchingTheVideoPaysTheStarsAndStartsTheCountdown) {
    SaveData::saveInt(savekey::kAllStars, 10);
    storeRun(1, {18.f});
    ResultScene* result = openResult();
    ASSERT_NE(result, nullptr);
    int amount = result->rewardAmount();
    // The amount varies between openings, so the test reads it once and derives every later
    // expectation from it.
    ASSERT_GE(amount, 20);
    ASSERT_LE(amount, 25);
    EXPECT_FALSE(isShown("reward")) << "offered only when the chart ends";
    driver.stepSeconds(kChartEnd);
    ASSERT_TRUE(isShown("reward"));
    EXPECT_EQ(textOf("rewardAmount"), std::string("+").append(std::to_string(amount)));
    EXPECT_EQ(textOf("rewardNote"), "Watch a short video to get " + std::to_string(amount) + " bonus stars!");
    driver.stepSeconds(2.f);
    // The 10 stars stored before and the run's 4 must both be on the counter before the bonus is
    // added, or the sums below would not separate the two.
    ASSERT_EQ(textOf("starCounter"), "14") << "the run's four stars have landed";

    driver.tapNode(driver.findByName("reward"));
    driver.stepSeconds(host::DemoRewardedVideo::kPlaySeconds + 0.1f);
    long paidAt = UtilitiesFunc::getNowSecond();
    EXPECT_EQ(result->rewardAmount(), 0);
    EXPECT_EQ(SaveData::loadInt(savekey::kAllStars), 14 + amount);
    // At present-day epoch values a float moves in steps of 128 seconds, so the stored time can't
    // match exactly; 256 allows two such steps.
    EXPECT_NEAR(SaveData::loadFloat(savekey::kRewardStarTime), static_cast<float>(paidAt), 256.f);
    // One hour after the payment is within the four-hour pause, even with the rounding of the
    // stored time.
    EXPECT_FALSE(UtilitiesFunc::checkRewardStarTime(paidAt + 3600));
    EXPECT_TRUE(isShown("rewardDone"));
    EXPECT_FALSE(isShown("rewardIcon"));
    EXPECT_FALSE(isShown("rewardNote"));
    EXPECT_TRUE(rewardReminderPlanned());
    std::string shown = textOf("rewardAmount");
    // The video ends slightly before the step does, so the first countdown tick may or may not
    // have passed.
    EXPECT_TRUE(shown == "04:00:00" || shown == "03:59:59") << shown;
    driver.stepSeconds(2.f);
    EXPECT_EQ(textOf("starCounter"), std::to_string(14 + amount)) << "every paid star flies to the counter";
    // The counter is one ahead of the text: it already holds the value for the next tick, while
    // the label still shows the one before.
    EXPECT_EQ(result->countdown(), ResultScene::kRewardCountdown - 3);
    EXPECT_EQ(textOf("rewardAmount"), ResultScene::formatRewardTimer(ResultScene::kRewardCountdown - 2));

    // Paid: another tap plays nothing, even with a new video ready.
    NativeController::loadAdmobRewardVideo();
    driver.tapNode(driver.findByName("reward"));
    driver.stepSeconds(host::DemoRewardedVideo::kPlaySeconds + 0.1f);
    EXPECT_EQ(SaveData::loadInt(savekey::kAllStars), 14 + amount);
    // The flag still reports the newly loaded video as available, so the tap can't have used it
    // up.
    EXPECT_TRUE(NativeController::getAdmobRewardVideoRecived()) << "the new video was not played";
}

TEST_F(RewardFlow, AVideoClosedBeforeTheRewardWasEarnedPaysNothing) {
    storeRun(1, {18.f});
    ResultScene* result = openResult();
    ASSERT_NE(result, nullptr);
    driver.stepSeconds(kChartEnd);
    // Only the closing entry is called, without the one that marks the reward as earned; the
    // balance keeps just the run's 4 stars and the offer's amount remains.
    host::callShowGetRewardStarAnime();
    driver.step();
    EXPECT_EQ(SaveData::loadInt(savekey::kAllStars), 4);
    EXPECT_NE(result->rewardAmount(), 0);
    EXPECT_FALSE(rewardReminderPlanned());
}

TEST_F(RewardFlow, APaymentWhileTheRunsStarsStillFlyKeepsThemInTheBalance) {
    storeRun(1, {18.f});
    ResultScene* result = openResult();
    ASSERT_NE(result, nullptr);
    int amount = result->rewardAmount();
    // Both entries are called before any further frame, while the run's stars are still on their
    // way; the payment must add to the stored balance and not to the number the counter shows.
    host::callSetGetRewardStarAnime();
    host::callShowGetRewardStarAnime();
    EXPECT_EQ(SaveData::loadInt(savekey::kAllStars), 4 + amount);
}

TEST_F(RewardFlow, NotOfferedWithinFourHoursOfTheLastPaymentOrFromTheMenu) {
    // An hour ago leaves three hours of the pause, far more than the float rounding can shift.
    SaveData::saveFloat(savekey::kRewardStarTime, static_cast<float>(UtilitiesFunc::getNowSecond() - 3600));
    storeRun(1, {18.f});
    ASSERT_NE(openResult(), nullptr);
    driver.stepSeconds(kChartEnd);
    EXPECT_FALSE(isShown("reward"));

    // A stored time of 0 makes the reward due again, so in the next opening only the menu tag 7
    // can hold the offer back.
    SaveData::saveFloat(savekey::kRewardStarTime, 0.f);
    storeRun(7, {18.f});
    ASSERT_NE(openResult(), nullptr);
    driver.stepSeconds(kChartEnd);
    EXPECT_FALSE(isShown("reward"));

    storeRun(1, {18.f});
    ASSERT_NE(openResult(), nullptr);
    driver.stepSeconds(kChartEnd);
    EXPECT_TRUE(isShown("reward")) << "due again, after a run";
}

TEST_F(RewardFlow, OnAnotherScreenTheEntriesOnlyRestartTheFrameLoop) {
    SaveData::saveInt(savekey::kAllStars, 3);
    // The loop is stopped first so that its running afterwards can only come from the entries.
    engine::Director::getInstance()->stopAnimation();
    host::callSetGetRewardStarAnime();
    host::callShowGetRewardStarAnime();
    EXPECT_TRUE(engine::Director::getInstance()->isAnimating());
    EXPECT_EQ(SaveData::loadInt(savekey::kAllStars), 3);
}

}  // namespace
