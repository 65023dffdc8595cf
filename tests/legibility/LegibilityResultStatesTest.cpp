// The result screen in the states a player reaches after its intro, measured like every screen on open (see
// LegibilityTest): while the bonus stars are offered with their note beside the star row, once they are paid
// and the countdown to the next bonus runs beside its icon, and with the all-games history filled with runs
// from minutes to weeks ago.

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <tuple>

#include "LegibilityFixture.h"
#include "core/NativeController.h"
#include "core/SaveKeys.h"
#include "core/ScreenCatalog.h"
#include "core/SqlMgr.h"
#include "engine/Scheduler.h"
#include "host/DemoRewardedVideo.h"
#include "host/DesktopHost.h"
#include "results/ResultScene.h"

namespace {

// Until the chart of a four-star run has ended, and a little more.
constexpr float kChartEnd = 0.618f * 6 + 0.2f;
// Until the paid stars have flown to the counter.
constexpr float kStarsLanded = 2.5f;
// An all-games run ago, in seconds: minutes, hours, days and weeks, as the history shows them.
constexpr int kRunsAgo[] = {19 * 60, 3 * 3600, 26 * 3600, 9 * 86400, 40 * 86400};

enum class State { OfferedBonus, PaidBonus, AllGamesHistory };

const char* nameOf(State state) {
    switch (state) {
        case State::OfferedBonus:
            return "offeredBonus";
        case State::PaidBonus:
            return "paidBonus";
        case State::AllGamesHistory:
            break;
    }
    return "allGamesHistory";
}

void PrintTo(State state, std::ostream* os) {
    *os << nameOf(state);
}

using Case = std::tuple<State, Shape, std::string>;

class ResultStates : public LegibilityFixture, public ::testing::WithParamInterface<Case> {
  protected:
    void SetUp() override {
        FreshStore::SetUp();
        auto desktop = std::make_unique<host::DesktopHost>(dir);
        desktop->setDemoRewardedVideo(true);
        demo = desktop.get();
        start(std::get<1>(GetParam()), std::get<2>(GetParam()), std::move(desktop));
        NativeController::installEntryPoints();
        // As the game schedules it: the demo video plays on frame time.
        engine::Director::getInstance()->getScheduler().scheduleUpdate(
            demo, [this](float dt) { demo->update(dt); }, false);
        SqlMgr* db = SqlMgr::getInstance();
        ASSERT_TRUE(db->openSql());
        db->createTable();
        db->createVantuTable();
        db->closeSql();
    }
    void TearDown() override {
        engine::Director::getInstance()->getScheduler().unscheduleUpdate(demo);
        SqlMgr::getInstance()->closeSql();
        LegibilityFixture::TearDown();
    }

    /// Opens the result screen after a finished run of `sceneTag` (0: all games) on `theme`, with the bonus
    /// due and a video ready, and lets the chart play.
    void openAfterRun(int sceneTag, int theme) {
        SaveData::saveInt(savekey::kThemeCurrent, theme);
        SaveData::saveInt(savekey::kGameClearCount, 0);
        SaveData::saveFloat(savekey::kRewardStarTime, 0.f);
        for (int game = 1; game <= 6; ++game) SaveData::saveFloat(savekey::gameScore(game), 18.f);
        SaveData::saveInt(savekey::kSceneTag, sceneTag);
        NativeController::loadAdmobRewardVideo();
        ScreenCatalog::open(ScreenId::Result);
        driver->stepSeconds(engine::Director::kTransitionSeconds + kChartEnd);
        awaitPromotion();
    }

    void offerBonus(int theme) {
        openAfterRun(1, theme);
        ASSERT_TRUE(engine::HeadlessDriver::info(driver->findByName("rewardNote")).visible)
            << "the bonus is offered";
    }

    void payBonus(int theme) {
        openAfterRun(1, theme);
        driver->tapNode(driver->findByName("reward"));
        driver->stepSeconds(host::DemoRewardedVideo::kPlaySeconds + kStarsLanded);
        ASSERT_TRUE(driver->findByName("rewardDone")) << "the bonus was paid";
    }

    void showAllGamesHistory(int theme) {
        SqlMgr* db = SqlMgr::getInstance();
        db->openSql();
        long now = UtilitiesFunc::getNowSecond();
        for (int ago : kRunsAgo) {
            int id = static_cast<int>(now) - ago - theme;  // ids stay unique over the themes
            db->insertData(id, "", 0, 15, 20, 15, 30, 50, 15, UtilitiesFunc::getYYYYMMDDhhmmss(id));
        }
        db->closeSql();
        openAfterRun(0, theme);
        for (const char* name : {"tab", "tabGray"})
            for (engine::Node* tab : driver->findAllByName(name))
                if (tab->getTag() == 0 && engine::HeadlessDriver::info(tab).visible) driver->tapNode(tab);
        driver->stepSeconds(1.f);
    }

    host::DesktopHost* demo = nullptr;
};

TEST_P(ResultStates, EveryTextIsReadableInsideItsBoxAndAlone) {
    State state = std::get<0>(GetParam());
    for (int theme = 1; theme <= kThemes; ++theme) {
        if (state == State::OfferedBonus) {
            offerBonus(theme);
            measure("result screen with the bonus offered", theme);
        } else if (state == State::PaidBonus) {
            payBonus(theme);
            measure("result screen with the bonus paid", theme);
        } else {
            showAllGamesHistory(theme);
            measure("result screen's all-games history", theme);
        }
    }
    EXPECT_EQ(failed, 0) << failures.str();
}

std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    return caseNameOf(
        {nameOf(std::get<0>(info.param)), std::get<1>(info.param).name, std::get<2>(info.param)});
}

INSTANTIATE_TEST_SUITE_P(
    Result, ResultStates,
    ::testing::Combine(::testing::Values(State::OfferedBonus, State::PaidBonus, State::AllGamesHistory),
                       ::testing::Values(kPhone, kTablet), ::testing::ValuesIn(kLanguages)),
    caseName);

}  // namespace
