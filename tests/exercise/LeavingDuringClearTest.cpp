// Leaving an exercise while its "CLEAR" letters play: the end sequence's wait runs on through the fade out,
// and must then neither open the next game nor the result screen that records the run.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ExerciseFixture.h"
#include "core/SqlMgr.h"
#include "menus/MainMenu.h"
#include "support/Players.h"

using namespace engine;

namespace {

enum class Way { BackKey, CloseButton };

struct LeaveCase {
    int sceneTag;  // 0: the all-games run, 1: game 1 alone
    Way way;
};

std::string nameOf(const ::testing::TestParamInfo<LeaveCase>& info) {
    return std::string(info.param.sceneTag == 0 ? "AllGamesRun" : "SingleGame") +
           (info.param.way == Way::BackKey ? "BackKey" : "CloseButton");
}

class LeavingDuringClear : public ExerciseFixture, public ::testing::WithParamInterface<LeaveCase> {
  protected:
    void leave(Way way) {
        if (way == Way::BackKey) {
            driver.pressKey(KeyCode::Back);
            return;
        }
        Node* close = driver.findByName("close");
        ASSERT_NE(close, nullptr);
        driver.tapNode(close);
    }
    size_t recordedRuns() {
        SqlMgr* db = SqlMgr::getInstance();
        if (!db->openSql()) return 0;  // no database yet: nothing was recorded
        size_t runs = db->selectAllData().size();
        db->closeSql();
        return runs;
    }
};

// Leave times after the last answer, across the whole 1.382 s wait; the last ones fall in its final 0.25 s,
// where the fade out of leaving overlaps the hand-over.
constexpr float kLeaveTimes[] = {0.f, 0.5f, 1.f, 1.14f, 1.2f, 1.25f, 1.3f};

TEST_P(LeavingDuringClear, AlwaysEndsOnTheMainMenuWithNothingRecorded) {
    const LeaveCase c = GetParam();
    for (float at : kLeaveTimes) {
        SCOPED_TRACE("left " + std::to_string(at) + " s after the last answer");
        SaveData::saveInt(savekey::kSceneTag, c.sceneTag);
        int stars = SaveData::loadInt(savekey::kAllStars);
        int plays = SaveData::loadInt(savekey::kGameClearCount);
        openAndFadeIn(ScreenId::Game01);
        players::playGame01(driver);
        ASSERT_FALSE(HasFatalFailure());
        driver.stepSeconds(at);
        leave(c.way);
        ASSERT_FALSE(HasFatalFailure());
        driver.stepSeconds(1.382f + 2 * Director::kTransitionSeconds);
        EXPECT_NE(screen<MainMenu>(), nullptr);
        EXPECT_GT(stored(1), 0.f) << "the time is stored before the letters play";
        EXPECT_EQ(recordedRuns(), 0u);
        EXPECT_EQ(SaveData::loadInt(savekey::kAllStars), stars);
        EXPECT_EQ(SaveData::loadInt(savekey::kGameClearCount), plays);
    }
}

INSTANTIATE_TEST_SUITE_P(Ways, LeavingDuringClear,
                         ::testing::Values(LeaveCase{1, Way::BackKey}, LeaveCase{1, Way::CloseButton},
                                           LeaveCase{0, Way::BackKey}, LeaveCase{0, Way::CloseButton}),
                         nameOf);

}  // namespace
