// The gap-crossing game on the headless driver: a player who watches the stick and lets go at the right
// length crosses every gap; too short, too long and nearly long enough sticks; the stars, the result layer
// and the play recorded in score.db.

#include <algorithm>
#include <functional>

#include "engine/Sprite.h"
#include "hub/VantuGapstep.h"
#include "hub/VantuResult.h"
#include "support/HubScreenFixture.h"
#include "ui/UtilitiesFunc.h"
#include "ui/UtilitiesView.h"

namespace {

using G = VantuGapstep;

struct LandingCase {
    const char* name;
    float reach;
    int outcome;
    float roll;
};

// Gap 400, next block 200, hero 128, stick 48.
TEST(VantuGapstepLanding, TheStickReachDecidesTheOutcomeAndTheRoll) {
    const LandingCase cases[] = {
        {"released at once", 0, G::kOutcomeFall, 128 + 48 + 0},
        {"short by more than the hero", 271.9f, G::kOutcomeFall, 128 + 48 + 271.9f},
        {"short by exactly the hero", 272, G::kOutcomeStuck, 0.8f * 128 + 48 + 272},
        {"short by just over half the hero", 335.9f, G::kOutcomeStuck, 0.8f * 128 + 48 + 335.9f},
        {"short by half the hero", 336, G::kOutcomeHop, 600},
        {"a hair short", 399.9f, G::kOutcomeHop, 600},
        {"exactly the gap", 400, G::kOutcomeSpanned, 600},
        {"to the far end but one", 599.9f, G::kOutcomeSpanned, 600},
        {"exactly gap and block", 600, G::kOutcomeFall, 1.05f * 128 + 48 + 600},
        {"far too long", 900, G::kOutcomeFall, 1.05f * 128 + 48 + 900},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        G::Landing landing = G::judgeLanding(c.reach, 400, 200, 128, 48);
        EXPECT_EQ(landing.outcome, c.outcome);
        EXPECT_FLOAT_EQ(landing.rollDistance, c.roll);
    }
}

TEST(VantuGapstepStars, FollowTheCrossings) {
    const std::pair<int, int> cases[] = {{0, 1},  {5, 1},  {6, 2},  {10, 2}, {11, 3},
                                         {15, 3}, {16, 4}, {19, 4}, {20, 5}};
    for (auto [crossings, stars] : cases) EXPECT_EQ(G::starsForCrossings(crossings), stars) << crossings;
}

class VantuGapstepTest : public HubScreenFixture {
  protected:
    void SetUp() override {
        HubScreenFixture::SetUp();
        openAndFadeIn(ScreenId::VantuGapstep);
        game = G::sharedScene();
        ASSERT_NE(game, nullptr);
        stick = UtilitiesView::fitSize1280(48);
        hero = UtilitiesView::fitSize1280(128);
        half = engine::Director::getInstance()->getVisibleSize().height / 2;
    }

    float reach() const { return (game->stickLength() - stick) / 2; }
    engine::Vec2 middle() const {
        auto size = engine::Director::getInstance()->getVisibleSize();
        return {size.width / 2, size.height / 2};
    }
    /// Steps frames until `done` holds or `seconds` have passed; true when it holds.
    bool stepUntil(const std::function<bool()>& done, float seconds) {
        for (float t = 0; t < seconds; t += engine::HeadlessDriver::kFrame) {
            if (done()) return true;
            driver->step();
        }
        return done();
    }
    /// Holds a touch while the stick grows and lets go once it reaches `target` beyond the edge.
    void holdUntilReach(float target) {
        driver->touchDown(middle());
        stepUntil([&] { return reach() >= target; }, 10);
        driver->touchUp(middle());
    }
    /// The reach a careful player aims for: the middle of the next block.
    float aimForNextBlock() const { return game->gapWidth() + game->nextGroundWidth() / 2; }
    /// Waits until the stick has fallen and the hero has finished whatever followed.
    bool settles() {
        return stepUntil(
            [&] { return game->isGameStatus(G::Status::Waiting) || game->isGameStatus(G::Status::Over); },
            10);
    }
    /// Waits for the result view's slide-in.
    bool resultShown() {
        return stepUntil([&] { return game->resultLayer()->isGameOver(); }, 10);
    }

    /// Plays all twenty crossings as a careful player, checking each block reached.
    void crossAllGaps() {
        for (int crossing = 1; crossing <= G::kCrossingsToFinish; ++crossing) {
            SCOPED_TRACE(crossing);
            holdUntilReach(aimForNextBlock());
            ASSERT_TRUE(settles());
            ASSERT_EQ(game->outcome(),
                      crossing == G::kCrossingsToFinish ? G::kOutcomeAllCrossed : G::kOutcomeSpanned);
            ASSERT_EQ(game->crossings(), crossing);
            if (crossing == G::kCrossingsToFinish) break;
            EXPECT_EQ(textOf(driver->findByName("vantuIndex")), std::to_string(crossing) + " / 20");
            // The block reached has scrolled to the left edge and the hero stands on it, not in a gap.
            auto* current = driver->findByTag(G::getGroundObjTag(crossing));
            ASSERT_NE(current, nullptr);
            auto reached = engine::HeadlessDriver::info(current).worldBounds;
            EXPECT_NEAR(reached.minX(), 0, 0.5f);
            EXPECT_NEAR(game->hero()->getPositionX(), reached.maxX() - stick - hero / 2, 1.5f);
            EXPECT_EQ(driver->findByTag(G::getGroundObjTag(crossing - 1)), nullptr);
            EXPECT_EQ(driver->findByTag(G::getStickObjTag(crossing - 1)), nullptr);
            EXPECT_FLOAT_EQ(game->stickLength(), stick);
            driver->stepSeconds(0.5f);
            EXPECT_GT(game->hero()->getPositionY(), half);
        }
    }

    G* game = nullptr;
    float stick = 0, hero = 0, half = 0;
};

TEST_F(VantuGapstepTest, StartsWithTwoBlocksTheHeroOnTheFirstAndAnEmptyProgress) {
    EXPECT_TRUE(game->isGameStatus(G::Status::Waiting));
    EXPECT_EQ(game->crossings(), 0);
    VantuResult* result = game->resultLayer();
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->stage(), VantuUtilities::kStageGapstep);
    EXPECT_TRUE(isShown(driver->findByName("vantuIndex")));
    EXPECT_EQ(textOf(driver->findByName("vantuIndex")), "0 / 20");

    auto* first = driver->findByTag(G::getGroundObjTag(0));
    auto* second = driver->findByTag(G::getGroundObjTag(1));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    auto a = engine::HeadlessDriver::info(first);
    auto b = engine::HeadlessDriver::info(second);
    EXPECT_NEAR(a.worldBounds.maxY(), half, 0.5f);
    EXPECT_NEAR(a.worldBounds.minX(), 0, 0.5f);
    EXPECT_NEAR(a.worldBounds.size.width, UtilitiesView::fitSize1280(304), 0.5f);
    EXPECT_NEAR(b.worldBounds.minX() - a.worldBounds.maxX(), game->gapWidth(), 0.5f);
    EXPECT_GE(game->gapWidth(), UtilitiesView::fitSize1280(304) - 0.01f);
    EXPECT_LE(b.worldBounds.maxX(), engine::Director::getInstance()->getVisibleSize().width + 0.5f);
    EXPECT_FALSE(isShown(driver->findByTag(G::getStickObjTag(0))));

    // The hero rests on the first block, touching the stick's place with its right side.
    driver->stepSeconds(0.5f);
    auto h = engine::HeadlessDriver::info(game->hero());
    EXPECT_NEAR(h.worldBounds.midY(), half + hero / 2, 1.5f);
    EXPECT_NEAR(h.worldBounds.maxX(), a.worldBounds.maxX() - stick, 1.5f);
}

TEST_F(VantuGapstepTest, APlayerWhoLetsGoAtTheRightLengthCrossesAllTwentyGapsForFiveStars) {
    crossAllGaps();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(resultShown());
    EXPECT_TRUE(game->isGameStatus(G::Status::Over));
    EXPECT_EQ(game->resultLayer()->stars(), 5);
    EXPECT_FALSE(isShown(driver->findByName("vantuIndex")));
    auto plays = VantuUtilities::loadVantuPlays(VantuUtilities::kStageGapstep);
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].star, 5);
}

// A wider, tablet-shaped view: other gaps, other block sizes, the same crossings.
class VantuGapstepTabletTest : public VantuGapstepTest {
  protected:
    engine::Size viewSize() const override { return {768, 1024}; }
};

TEST_F(VantuGapstepTabletTest, TheCarefulPlayerCrossesAllTwentyGapsHereToo) {
    crossAllGaps();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(resultShown());
    EXPECT_EQ(game->resultLayer()->stars(), 5);
}

TEST_F(VantuGapstepTest, TheBackKeyDoesNotLeaveTheGame) {
    auto* scene = engine::Director::getInstance()->getRunningScene();
    driver->pressKey(engine::KeyCode::Back);
    driver->stepSeconds(1);
    EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), scene);
    EXPECT_EQ(G::sharedScene(), game);
}

TEST_F(VantuGapstepTest, AStuckHeroStaysWedgedAtTheGapAndThePlayEndsAfterAboutThreeSeconds) {
    float gapLeft = game->hero()->getPositionX() + hero / 2 + stick;
    float gapRight = gapLeft + game->gapWidth();
    holdUntilReach(game->gapWidth() - 0.75f * hero);
    ASSERT_TRUE(stepUntil([&] { return game->isGameStatus(G::Status::Ending); }, 3));
    EXPECT_EQ(game->outcome(), G::kOutcomeStuck);
    float lowest = 1e9f, waited = 0;
    while (!game->isGameStatus(G::Status::Over) && waited < 5) {
        lowest = std::min(lowest, game->hero()->getPositionY());
        EXPECT_GT(game->hero()->getPositionX(), gapLeft);
        EXPECT_LT(game->hero()->getPositionX(), gapRight);
        driver->step();
        waited += engine::HeadlessDriver::kFrame;
    }
    EXPECT_NEAR(waited, 3.09f, 0.05f);
    EXPECT_GT(lowest, half - hero / 2);
    EXPECT_EQ(game->crossings(), 0);
    ASSERT_TRUE(resultShown());
    EXPECT_EQ(game->resultLayer()->stars(), 1);
}

TEST_F(VantuGapstepTest, AStickTooShortOrTooLongEndsThePlayWithOneStarRecorded) {
    struct Case {
        const char* name;
        float gapShare, heroShare, fixed;  // aim = gapShare x gap - heroShare x hero + fixed
        int outcome;
        bool heroFalls;
    };
    const Case cases[] = {{"released at once", 0, 0, 0, G::kOutcomeFall, true},
                          {"held far too long", 0, 0, 1e6f, G::kOutcomeFall, true},
                          {"short by between a hero and half of one", 1, 0.75f, 0, G::kOutcomeStuck, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openAndFadeIn(ScreenId::VantuGapstep);
        game = G::sharedScene();
        float g = game->gapWidth(), w = game->nextGroundWidth();
        float aim = c.gapShare * g - c.heroShare * hero + c.fixed;
        holdUntilReach(aim);
        EXPECT_LE(game->stickLength(), game->stickLimit());
        if (aim > g + w) {
            EXPECT_FLOAT_EQ(game->stickLength(), game->stickLimit());
        }
        ASSERT_TRUE(stepUntil([&] { return game->outcome() != G::kOutcomeNone; }, 2));
        EXPECT_EQ(game->outcome(), c.outcome);
        // The hero fades out and is removed at the end; until then it is where the physics put it. A hero that
        // falls is still dropping into the gap then; a stuck one lies still in the gap's corner.
        float last = 0, drop = 0;
        ASSERT_TRUE(stepUntil(
            [&] {
                if (!game->hero()) return true;
                float y = game->hero()->getPositionY();
                drop = last - y;
                last = y;
                return false;
            },
            10));
        EXPECT_TRUE(game->isGameStatus(G::Status::Over));
        EXPECT_EQ(game->crossings(), 0);
        EXPECT_EQ(drop > 0.03f * hero, c.heroFalls) << "last frame's drop " << drop / hero << " hero";
        ASSERT_TRUE(resultShown());
        EXPECT_EQ(game->resultLayer()->stars(), 1);
    }
    auto plays = VantuUtilities::loadVantuPlays(VantuUtilities::kStageGapstep);
    ASSERT_FALSE(plays.empty());
    for (const auto& play : plays) EXPECT_EQ(play.star, 1);
}

TEST_F(VantuGapstepTest, ANearlyLongEnoughStickLetsTheHeroHopOver) {
    holdUntilReach(game->gapWidth() - hero / 4);
    ASSERT_TRUE(settles());
    EXPECT_EQ(game->outcome(), G::kOutcomeHop);
    EXPECT_EQ(game->crossings(), 1);
    driver->stepSeconds(0.5f);
    EXPECT_GT(game->hero()->getPositionY(), half);
}

TEST_F(VantuGapstepTest, TouchesWhileTheStickFallsOrTheHeroRollsAreIgnored) {
    holdUntilReach(aimForNextBlock());
    float length = game->stickLength();
    ASSERT_TRUE(stepUntil([&] { return game->isGameStatus(G::Status::Rolling); }, 2));
    driver->touchDown(middle());
    driver->stepSeconds(0.1f);
    driver->touchUp(middle());
    EXPECT_FLOAT_EQ(game->stickLength(), length);
    ASSERT_TRUE(settles());
    EXPECT_EQ(game->crossings(), 1);
    EXPECT_TRUE(game->isGameStatus(G::Status::Waiting));
}

// Gravity is a design-unit value like the pushes: the stuck hero's lift and the drop after a crossing are
// the same share of the hero and take the same time on a small and a large window. Every random draw is the
// lowest, so that the gaps and blocks are the same in design units on both.
class VantuGapstepWindowTest : public VantuGapstepTest, public ::testing::WithParamInterface<engine::Size> {
  protected:
    void SetUp() override {
        UtilitiesFunc::setRandomSourceForTests([] { return 0u; });
        VantuGapstepTest::SetUp();
    }
    void TearDown() override {
        VantuGapstepTest::TearDown();
        UtilitiesFunc::setRandomSourceForTests(nullptr);
    }
    engine::Size viewSize() const override { return GetParam(); }
    float heroY() const { return game->hero()->getPositionY(); }
};

TEST_P(VantuGapstepWindowTest, TheStuckPushLiftsAQuarterOfTheHero) {
    holdUntilReach(game->gapWidth() - 0.75f * hero);
    ASSERT_TRUE(stepUntil([&] { return game->isGameStatus(G::Status::Ending); }, 3));
    ASSERT_EQ(game->outcome(), G::kOutcomeStuck);
    // The first push comes 0.618 s after the roll, with the hero lying in the gap's corner.
    driver->stepSeconds(0.6f);
    float wedged = heroY(), top = wedged;
    for (float t = 0; t < 0.6f; t += engine::HeadlessDriver::kFrame) {
        driver->step();
        top = std::max(top, heroY());
    }
    EXPECT_NEAR((top - wedged) / hero, 0.25f, 0.03f);
}

TEST_P(VantuGapstepWindowTest, TheHeroDropsBackOntoTheBlockInHalfASecond) {
    holdUntilReach(aimForNextBlock());
    ASSERT_TRUE(settles());
    ASSERT_EQ(game->outcome(), G::kOutcomeSpanned);
    // The lift has left the hero one hero height above its standing place, at rest; it falls until it
    // meets the block and bounces.
    EXPECT_NEAR(heroY(), half + hero / 2 + hero, 0.01f * hero);
    float fell = 0, previous = heroY();
    while (fell < 2) {
        driver->step();
        if (heroY() > previous) break;
        previous = heroY();
        fell += engine::HeadlessDriver::kFrame;
    }
    EXPECT_NEAR(fell, 0.5f, 0.034f);
}

INSTANTIATE_TEST_SUITE_P(Windows, VantuGapstepWindowTest,
                         ::testing::Values(engine::Size{540, 960}, engine::Size{1080, 1920}),
                         [](const ::testing::TestParamInfo<engine::Size>& info) {
                             return std::to_string(static_cast<int>(info.param.width)) + "x" +
                                    std::to_string(static_cast<int>(info.param.height));
                         });

TEST_F(VantuGapstepTest, DISABLED_WritesPicturesOfPlayAndResult) {
    driver->touchDown(middle());
    stepUntil([&] { return reach() >= aimForNextBlock() * 0.6f; }, 5);
    ASSERT_TRUE(driver->writePng(screenshotDir() + "vantugapstep_growing.png"));
    stepUntil([&] { return reach() >= aimForNextBlock(); }, 5);
    driver->touchUp(middle());
    ASSERT_TRUE(settles());
    driver->stepSeconds(1);
    ASSERT_TRUE(driver->writePng(screenshotDir() + "vantugapstep_crossed.png"));
    holdUntilReach(0);
    ASSERT_TRUE(resultShown());
    driver->stepSeconds(4.5f);
    ASSERT_TRUE(driver->writePng(screenshotDir() + "vantugapstep_result.png"));
}

}  // namespace
