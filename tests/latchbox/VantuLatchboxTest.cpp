// The lock puzzle played on the headless driver: a player works out the taps from the dots the screen shows
// and opens the lock; refused taps, undo and redo; the stars and the result layer; the play recorded in
// score.db; the difficulty chosen from the stage's play count.

#include <algorithm>
#include <random>
#include <set>

#include "LatchboxFixture.h"
#include "menus/MainMenu.h"
#include "ui/UtilitiesFunc.h"
#include "ui/UtilitiesView.h"

namespace {

using V = VantuUtilities;

// Plays the puzzle through the headless driver and compares what the screen shows with what the
// puzzle object reports. A test usually opens a puzzle, takes its taps from the visible dots or
// from the key tiles, and then checks dots, tap count, history, status or stars. The status goes
// from NotReady through Playing and Opening to Over, and how far a test steps the driver decides
// which one it sees. Positions run row by row: row p / side, column p % side. A second suite
// checks the layout at three view sizes.
class VantuLatchboxTest : public LatchboxFixture {};

// The puzzle names its key tiles by position written as text; std::stoi throws if a name does not
// start with a number. The order of the keys is kept.
std::vector<int> keyPositions(const VantuLatchbox* puzzle) {
    std::vector<int> keys;
    for (const std::string& key : puzzle->keyTiles()) keys.push_back(std::stoi(key));
    return keys;
}

TEST_F(VantuLatchboxTest, APlayerOpensTheLockFromWhatTheScreenShowsAndGetsFiveStars) {
    VantuLatchbox* puzzle = openPuzzle();
    ASSERT_NE(puzzle, nullptr);
    EXPECT_EQ(puzzle->status(), VantuLatchbox::Status::Playing);
    EXPECT_EQ(shownSide(), 3) << "a first play uses a 3 x 3 panel";
    EXPECT_EQ(textOf(driver->findByName("vantuTitle")), V::getGameName(VantuLatchbox::kStageTag));

    std::vector<int> taps = solveFromScreen();
    ASSERT_FALSE(taps.empty()) << "the shown dots are a sum of crosses";
    // Any order opens it: tap the solution backwards.
    std::reverse(taps.begin(), taps.end());
    for (size_t i = 0; i < taps.size(); ++i) {
        EXPECT_EQ(puzzle->status(), VantuLatchbox::Status::Playing) << "tap " << i;
        tapTile(taps[i]);
    }
    EXPECT_EQ(puzzle->tapCount(), static_cast<int>(taps.size()));
    // The solver returns the smallest set that gives these dots, and the key tiles are one such
    // set, so the solution may be shorter than the key list but not longer.
    EXPECT_LE(taps.size(), puzzle->keyTiles().size());
    for (auto [p, n] : shownDots()) EXPECT_EQ(n, 0) << "tile " << p;

    driver->stepSeconds(kOpenAndResult);
    EXPECT_EQ(puzzle->status(), VantuLatchbox::Status::Over);
    for (engine::Node* tile : driver->findAllByName("latchboxTile")) EXPECT_FALSE(isShown(tile));
    VantuResult* result = puzzle->resultLayer();
    ASSERT_NE(result, nullptr);
    EXPECT_TRUE(result->isGameOver());
    EXPECT_EQ(result->stars(), 5);
    auto earned = driver->findAllByName("vantuStar");
    ASSERT_EQ(earned.size(), 5u);
    for (engine::Node* star : earned) EXPECT_TRUE(isShown(star));

    auto stored = V::loadVantuPlays(VantuLatchbox::kStageTag);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].stage, VantuLatchbox::kStageTag);
    EXPECT_EQ(stored[0].star, 5);
    auto times = driver->findAllByName("vantuHistoryTime");
    ASSERT_FALSE(times.empty());
    EXPECT_EQ(textOf(times[0]), localized("date.justnow"));
}

TEST_F(VantuLatchboxTest, TheShownDotsAreTheCrossesOfTheKeyTilesAndTheKeysOpenTheLockInAnyOrder) {
    std::mt19937 shuffle(7);
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        VantuLatchbox* puzzle = openPuzzle();
        ASSERT_NE(puzzle, nullptr);
        std::vector<int> keys = keyPositions(puzzle);
        unsigned set = 0;
        // Bit k stands for position k. Keys 0, 4 and 8 on a 3 x 3 panel give 1 + 16 + 256 = 273;
        // tile 0 then shows one dot, and tile 1 shows two, from the row of key 0 and the column of
        // key 4.
        for (int k : keys) set |= 1u << k;
        EXPECT_EQ(shownDots(), crosses(set, shownSide()));
        std::shuffle(keys.begin(), keys.end(), shuffle);
        for (int k : keys) tapTile(k);
        // tapTile steps 1 s after the last key, less than the 2 x 0.618 s = 1.236 s the opening
        // takes, so the status has not yet reached Over.
        EXPECT_EQ(puzzle->status(), VantuLatchbox::Status::Opening);
        EXPECT_EQ(puzzle->getGameStar(), 5);
    }
}

TEST_F(VantuLatchboxTest, ATapRightAfterTheFadeStillLeavesTheTilesShowingTheirCounts) {
    openAndFadeIn(ScreenId::VantuLatchbox);
    VantuLatchbox* puzzle = screen<VantuLatchbox>();
    ASSERT_NE(puzzle, nullptr);
    // The filling ripple is still waiting on most tiles when this tap lands.
    driver->tapNode(byPosition("latchboxWidget")[keyPositions(puzzle).front()]);
    driver->stepSeconds(kSettle);
    ASSERT_EQ(puzzle->tapCount(), 1);
    auto shown = shownDots();
    // Compares the screen with the puzzle's own counts: a delayed ripple step that drew a count
    // from before the tap would show up here.
    for (int p = 0; p < puzzle->side() * puzzle->side(); ++p)
        EXPECT_EQ(shown[p], puzzle->dots(p / puzzle->side(), p % puzzle->side())) << "tile " << p;
}

TEST_F(VantuLatchboxTest, ATapWhoseCrossHoldsAnEmptyTileIsRefusedAndOnlyFlashes) {
    int refused = -1;
    VantuLatchbox* puzzle = openPuzzleWhere([&](VantuLatchbox* p) {
        // The last refused position wins. A puzzle is accepted as soon as one is found, so the
        // position belongs to the puzzle that is returned.
        for (int q = 0; q < p->side() * p->side(); ++q)
            if (!p->isClickOk(q / p->side(), q % p->side())) refused = q;
        return refused >= 0;
    });
    ASSERT_NE(puzzle, nullptr);
    auto before = shownDots();
    int side = shownSide();
    bool crossHasEmpty = false;
    for (auto [q, n] : before)
        if ((q / side == refused / side || q % side == refused % side) && n == 0) crossHasEmpty = true;
    ASSERT_TRUE(crossHasEmpty) << "the screen shows why the tap is refused";

    engine::Node* widget = byPosition("latchboxWidget")[refused];
    engine::Rect box = engine::HeadlessDriver::info(widget).worldBounds;
    engine::Vec2 centre{box.midX(), box.midY()};
    // The finger stays down while the masks are checked, because the flash has to be caught before
    // the release clears it.
    driver->touchDown(centre);
    driver->stepSeconds(0.1f);
    // The masks carry no tag; they are drawn in the order of their positions.
    auto masks = driver->findAllByName("latchboxMask");
    ASSERT_EQ(static_cast<int>(masks.size()), side * side);
    for (int q = 0; q < side * side; ++q) {
        engine::Node* mask = masks[q];
        bool inCross = q / side == refused / side || q % side == refused % side;
        EXPECT_EQ(engine::HeadlessDriver::info(mask).opacity > 0, inCross) << "mask " << q;
    }
    driver->touchUp(centre);
    driver->stepSeconds(kSettle);
    for (engine::Node* mask : masks) EXPECT_EQ(engine::HeadlessDriver::info(mask).opacity, 0);
    EXPECT_EQ(shownDots(), before);
    EXPECT_EQ(puzzle->tapCount(), 0);
    EXPECT_TRUE(puzzle->history().empty());
}

TEST_F(VantuLatchboxTest, UndoRestoresRedoReappliesAndANewTapDropsTheUndoneTaps) {
    std::vector<int> keys;
    // Key tiles can be tapped on the untouched panel, since each key put at least one dot on every
    // tile of its own cross. The test needs two different ones.
    VantuLatchbox* puzzle = openPuzzleWhere([&](VantuLatchbox* p) {
        keys = keyPositions(p);
        return keys.size() >= 3;
    });
    ASSERT_NE(puzzle, nullptr);
    auto start = shownDots();
    tapUndo();
    EXPECT_EQ(shownDots(), start) << "nothing to undo";
    EXPECT_EQ(puzzle->historyIndex(), 0);

    tapTile(keys[0]);
    auto afterFirst = shownDots();
    EXPECT_NE(afterFirst, start);
    tapUndo();
    EXPECT_EQ(shownDots(), start);
    EXPECT_EQ(puzzle->historyIndex(), 0);
    tapRedo();
    EXPECT_EQ(shownDots(), afterFirst);
    EXPECT_EQ(puzzle->historyIndex(), 1);
    tapRedo();
    EXPECT_EQ(shownDots(), afterFirst) << "nothing to redo";

    tapUndo();
    tapTile(keys[1]);
    EXPECT_EQ(puzzle->history(), std::vector<int>{keys[1]});
    auto afterNew = shownDots();
    tapRedo();
    EXPECT_EQ(shownDots(), afterNew) << "the undone tap is forgotten";
    // The taps on keys[0] and keys[1] make 2, although the history holds just the second: the
    // count measures effort and does not go down with an undo.
    EXPECT_EQ(puzzle->tapCount(), 2) << "undo and redo do not count";
}

TEST_F(VantuLatchboxTest, StarsFollowTheTapsSpentBeyondTheKeyTiles) {
    // A 3 x 3 panel of 3 key tiles (d = 9); each wasted tap is an accepted tap on another tile, undone.
    struct Case {
        int wasted;
        int stars;
    };
    // The cases sit on both sides of each step: 2 and 3 wasted taps part four stars from three, 5
    // and 6 part three from two, 9 and 10 part two from one.
    const Case cases[] = {{0, 5}, {1, 4}, {2, 4}, {3, 3}, {5, 3}, {6, 2}, {9, 2}, {10, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wasted);
        std::vector<int> keys;
        int waste = -1;
        VantuLatchbox* puzzle = openPuzzleWhere([&](VantuLatchbox* p) {
            keys = keyPositions(p);
            waste = allowedTileOutside(keys);
            return p->side() == 3 && keys.size() == 3 && waste >= 0;
        });
        ASSERT_NE(puzzle, nullptr);
        for (int i = 0; i < c.wasted; ++i) {
            // A 3 x 3 cross covers 5 tiles, so a wasted tap takes 5 of the 15 dots and cannot open
            // the lock. The undo puts them back, but the tap stays counted: 10 wasted taps end at
            // 13.
            tapTile(waste);
            tapUndo();
        }
        for (int k : keys) tapTile(k);
        EXPECT_EQ(puzzle->tapCount(), 3 + c.wasted);
        // With the 1 s already stepped by tapTile, this passes the 1.236 s of the opening, after
        // which the stars can be read without waiting for the result view to slide in.
        driver->stepSeconds(2 * 0.618f + 0.1f);
        EXPECT_EQ(puzzle->status(), VantuLatchbox::Status::Over);
        EXPECT_EQ(puzzle->resultLayer()->stars(), c.stars);
    }
}

TEST_F(VantuLatchboxTest, TilesUndoAndRedoTakeNoTouchesOnceTheLockOpens) {
    VantuLatchbox* puzzle = openPuzzle();
    ASSERT_NE(puzzle, nullptr);
    std::vector<int> keys = keyPositions(puzzle);
    for (size_t i = 0; i + 1 < keys.size(); ++i) tapTile(keys[i]);
    // The last key is tapped without tapTile, whose settling time would use up most of the
    // opening; the touches below must land while it is still running.
    driver->tapNode(byPosition("latchboxWidget")[keys.back()]);
    driver->step();
    ASSERT_EQ(puzzle->status(), VantuLatchbox::Status::Opening);
    int taps = puzzle->tapCount();
    driver->tapNode(driver->findByName("latchboxPrev"));
    driver->tapNode(byPosition("latchboxWidget")[keys.front()]);
    driver->step();
    EXPECT_EQ(puzzle->historyIndex(), static_cast<int>(keys.size()));
    EXPECT_EQ(puzzle->tapCount(), taps);
    EXPECT_TRUE(puzzle->isGameClear());
}

TEST_F(VantuLatchboxTest, ThePanelSizeAndKeyCountFollowThePlayCount) {
    struct Case {
        int plays;
        std::set<int> sides;
        std::set<size_t> keyCounts;
    };
    // From 3 plays on a 4 x 4 panel may appear; from 4 plays the key count is 4 or 5, and from 6
    // plays it can also be 6.
    const Case cases[] = {{0, {3}, {3, 4}},       {2, {3}, {3, 4}},    {3, {3, 4}, {3, 4}},
                          {4, {3, 4}, {4, 5}},    {5, {3, 4}, {4, 5}}, {6, {3, 4}, {4, 5, 6}},
                          {10, {3, 4}, {4, 5, 6}}};
    long now = UtilitiesFunc::getNowSecond();
    int stored = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plays);
        // Plays add up across the cases, so just the missing ones are stored: going from 6 to 10
        // adds four. The cases must therefore stay in rising order of plays.
        for (; stored < c.plays; ++stored)
            V::recordVantuPlay(VantuLatchbox::kStageTag, 3, now - 100 - stored);
        std::set<int> sides;
        std::set<size_t> keyCounts;
        // The sets are compared for equality, so the forty openings must turn up every listed side
        // and key count, not merely stay within them.
        for (int i = 0; i < 40; ++i) {
            VantuLatchbox* puzzle = openPuzzle();
            ASSERT_NE(puzzle, nullptr);
            sides.insert(shownSide());
            keyCounts.insert(puzzle->keyTiles().size());
            std::set<int> distinct;
            for (int k : keyPositions(puzzle)) {
                EXPECT_GE(k, 0);
                EXPECT_LT(k, puzzle->side() * puzzle->side());
                distinct.insert(k);
            }
            // A repeated key would collapse in the set and make it smaller than the key list.
            EXPECT_EQ(distinct.size(), puzzle->keyTiles().size());
        }
        EXPECT_EQ(sides, c.sides);
        EXPECT_EQ(keyCounts, c.keyCounts);
    }
}

// Counts outside 0 to 9 fall back to the picture for 0, as -1 and 10 show.
TEST_F(VantuLatchboxTest, DotPicturesByCount) {
    const std::pair<int, const char*> cases[] = {
        {-1, "vantu_latchbox_dot_00.png"}, {0, "vantu_latchbox_dot_00.png"},
        {1, "vantu_latchbox_dot_01.png"},  {6, "vantu_latchbox_dot_06.png"},
        {9, "vantu_latchbox_dot_09.png"},  {10, "vantu_latchbox_dot_00.png"}};
    for (const auto& [count, image] : cases) EXPECT_EQ(VantuLatchbox::getButtonImage(count), image) << count;
}

TEST_F(VantuLatchboxTest, TheBackKeyAndTheCloseButtonReturnToTheMainMenu) {
    enum class Leave { BackKey, Backspace, CloseButton };
    for (Leave leave : {Leave::BackKey, Leave::Backspace, Leave::CloseButton}) {
        SCOPED_TRACE(static_cast<int>(leave));
        ASSERT_NE(openPuzzle(), nullptr);
        if (leave == Leave::BackKey) driver->pressKey(engine::KeyCode::Back);
        if (leave == Leave::Backspace) driver->pressKey(engine::KeyCode::Backspace);
        if (leave == Leave::CloseButton) driver->tapNode(driver->findByName("vantuClose"));
        // The puzzle stays until the fade is over; the extra step after it lets the change finish
        // before the shared pointer is expected to be null.
        stepThroughFade();
        driver->step();
        EXPECT_NE(screen<MainMenu>(), nullptr);
        EXPECT_EQ(VantuLatchbox::sharedScene(), nullptr);
    }
}

TEST_F(VantuLatchboxTest, TheSharedSceneIsTheLivePuzzle) {
    VantuLatchbox* puzzle = openPuzzle();
    EXPECT_EQ(VantuLatchbox::sharedScene(), puzzle);
    EXPECT_EQ(puzzle->getChildByTag(VantuResult::kLayerTag), puzzle->resultLayer());
}

TEST_F(VantuLatchboxTest, BeforeTheFadeEndsThePanelIsEmptyAndTakesNoTaps) {
    // The scene is created but not opened, so no fade ends and the panel is never filled.
    engine::Scene* scene = ScreenCatalog::create(ScreenId::VantuLatchbox);
    ASSERT_NE(scene, nullptr);
    auto* puzzle = dynamic_cast<VantuLatchbox*>(scene->getChildren().front());
    ASSERT_NE(puzzle, nullptr);
    EXPECT_EQ(puzzle->status(), VantuLatchbox::Status::NotReady);
    engine::Node* widget = puzzle->getChildByTag(0);
    ASSERT_NE(widget, nullptr);
    // The handlers are called directly, since this scene is not the one on the screen and the
    // driver's touches would not reach it.
    puzzle->buttonTouchPanelEventListener(widget, engine::Button::TouchEventType::ENDED);
    puzzle->menuButtonNextCallback(puzzle);
    EXPECT_EQ(puzzle->tapCount(), 0);
    // A panel without dots counts as clear, so isGameClear cannot tell an unfilled panel from an
    // opened lock; the status does.
    EXPECT_TRUE(puzzle->isGameClear()) << "the dots arrive with the end of the fade";
}

class LatchboxLayoutTest : public LatchboxFixture, public ::testing::WithParamInterface<engine::Size> {
  protected:
    engine::Size viewSize() const override { return GetParam(); }
};

TEST_P(LatchboxLayoutTest, ThePanelFitsBetweenTheTitleBarAndTheUndoRedoButtons) {
    for (int round = 0; round < 20; ++round) {
        VantuLatchbox* puzzle = openPuzzle();
        ASSERT_NE(puzzle, nullptr);
        engine::Rect undo = engine::HeadlessDriver::info(driver->findByName("latchboxPrev")).worldBounds;
        engine::Rect redo = engine::HeadlessDriver::info(driver->findByName("latchboxNext")).worldBounds;
        EXPECT_LT(undo.maxX(), redo.minX());
        // Equal margins mean that the left edge of undo and the right edge of redo add up to the
        // width: 100 and 440 on a view 540 wide.
        EXPECT_NEAR(undo.minX() + redo.maxX(), GetParam().width, 1.f) << "the pair is centred";
        float titleBottom =
            GetParam().height - UtilitiesView::iPhoneX_top_height() - UtilitiesView::gameTitleHeight();
        for (engine::Node* tile : driver->findAllByName("latchboxTile")) {
            engine::Rect box = engine::HeadlessDriver::info(tile).worldBounds;
            // World y grows upwards, so the tiles must start above the top of the buttons and end
            // below the title bar.
            EXPECT_GT(box.minY(), undo.maxY());
            EXPECT_LT(box.maxY(), titleBottom);
            EXPECT_GE(box.minX(), 0);
            EXPECT_LE(box.maxX(), GetParam().width);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, LatchboxLayoutTest,
                         ::testing::Values(engine::Size{540, 960}, engine::Size{768, 1024},
                                           engine::Size{720, 1560}));

}  // namespace
