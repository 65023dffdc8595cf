// The hub result layer in a small puzzle scene of the test's own: title bar and labels during play, the
// recorded play and the history on a real score.db, the stars and the timing of the slide-in, the buttons,
// the help dialog and the screen capture.

#include <algorithm>
#include <filesystem>
#include <memory>

#include "engine/EventDispatcher.h"
#include "engine/EventListener.h"
#include "engine/Image.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/ScrollView.h"
#include "hub/VantuResult.h"
#include "menus/MainMenu.h"
#include "support/HubScreenFixture.h"
#include "ui/ShareScreen.h"
#include "ui/UtilitiesFunc.h"
#include "ui/UtilitiesView.h"

namespace {

using V = VantuUtilities;

// Opens the result layer over an empty puzzle layer and plays the puzzle's part itself: it sets
// the labels, stores plays and reports the game over through setGameStar() and then setGameOver().
class VantuResultTest : public HubScreenFixture {
  protected:
    /// A puzzle scene as the puzzles build theirs: the puzzle's own layer and the result layer above it.
    VantuResult* openPuzzle(int tag) {
        auto* scene = engine::Scene::create();
        scene->addChild(engine::Layer::create());
        VantuResult* result = VantuResult::create();
        result->setTag(VantuResult::kLayerTag);
        // The stage is set before the layer enters the scene. The z order 200 keeps the layer
        // above whatever the puzzle adds. Use the returned pointer only until the next
        // openPuzzle(), which replaces the scene.
        result->setGame(tag);
        scene->addChild(result, 200);
        engine::Director::getInstance()->replaceScene(scene);
        stepThroughFade();
        return result;
    }
    engine::Node* named(const std::string& name) const { return driver->findByName(name); }
    std::vector<engine::Node*> allNamed(const std::string& name) const { return driver->findAllByName(name); }
    // The result buttons share one name, so the tag tells Back, Replay and Download apart.
    engine::Node* resultButton(int tag) const {
        for (engine::Node* n : allNamed("vantuResultButton"))
            if (n->getTag() == tag) return n;
        return nullptr;
    }
    /// Stores a play `ago` seconds before the test began. One clock reading for all: plays a second apart
    /// must not share a time (their id) when the clock ticks between two stores.
    void storePlay(int stage, int stars, long ago) const {
        V::recordVantuPlay(stage, stars, startedAt - ago);
    }

    /// The frame on screen, read back from a PNG the driver writes.
    std::unique_ptr<engine::Image> frame() {
        // ASSERT cannot be used in a function that returns a value, so a failed write is only
        // recorded here and the caller has to check the pointer.
        std::string path = freshTestDir("frame") + "frame.png";
        EXPECT_TRUE(driver->writePng(path));
        return engine::Image::fromFile(path);
    }
    static bool samePixels(const engine::Image& a, const engine::Image& b) {
        // Four bytes for each pixel, so 100 by 50 pixels are 20000 bytes. The cast comes first, so
        // that the whole product is computed as size_t.
        std::size_t bytes = static_cast<std::size_t>(a.width()) * a.height() * 4;
        // The sizes are compared first and && stops at a difference; otherwise std::equal could
        // read past the end of a smaller second image.
        return a.width() == b.width() && a.height() == b.height() &&
               std::equal(a.pixels(), a.pixels() + bytes, b.pixels());
    }

    // GoogleTest builds a new fixture object for each test, so this is read once per test, before
    // its body runs.
    const long startedAt = UtilitiesFunc::getNowSecond();
    /// Seconds from the game over to the end of the last button's motion, with some slack.
    static float allShownAfter(int stars) { return (2 * stars + 5) * 0.25f + 1.25f + 0.25f + 0.2f; }
};

TEST_F(VantuResultTest, SetGamePutsTheTitleDownloadTextsAndIconInPlace) {
    for (int tag : V::getAllStageTags()) {
        SCOPED_TRACE(tag);
        VantuResult* result = openPuzzle(tag);
        std::string name = V::getGameName(tag);
        // An empty name would equal an empty title label, so it is ruled out before the
        // comparison.
        ASSERT_FALSE(name.empty());
        EXPECT_EQ(result->stage(), tag);
        EXPECT_EQ(textOf(named("vantuTitle")), name);
        std::vector<std::string> labels;
        for (engine::Node* n : allNamed("vantuResultLabel")) labels.push_back(textOf(n));
        // The buttons' labels share one name, so the texts are collected and searched, which
        // leaves the order of the buttons free.
        EXPECT_NE(std::find(labels.begin(), labels.end(), formatLocalized("VantuButton01", name.c_str())),
                  labels.end());
        EXPECT_NE(std::find(labels.begin(), labels.end(), localized("VantuButton02")), labels.end());
        bool iconShown = false;
        // Only one of the buttons carries the puzzle's icon, so a single match among them is
        // enough.
        for (engine::Node* n : allNamed("vantuResultIcon")) iconShown |= showsImage(n, V::getStoreIcon(tag));
        EXPECT_TRUE(iconShown);
    }
}

TEST_F(VantuResultTest, TheTimeAndProgressLabelsAreHiddenUntilAskedAndShowWhatThePuzzleSets) {
    VantuResult* result = openPuzzle(103);
    engine::Node* time = named("vantuTime");
    engine::Node* index = named("vantuIndex");
    EXPECT_FALSE(isShown(time));
    EXPECT_FALSE(isShown(index));
    // Hidden labels already hold their starting texts, so a puzzle that shows them before setting
    // anything displays zero values.
    EXPECT_EQ(textOf(time), UtilitiesView::getFormatTime(0));
    EXPECT_EQ(textOf(index), "0 / 0");
    result->showLabelTime(true);
    result->showLabelIndex(true);
    EXPECT_TRUE(isShown(time));
    EXPECT_TRUE(isShown(index));
    EXPECT_EQ(engine::HeadlessDriver::info(time).opacity, 255) << "opaque: at half opacity it could not be read";

    result->setLabelTime(12.5f);
    EXPECT_EQ(textOf(time), UtilitiesView::getFormatTime(12.5f));
    // setClearIndex() sets the number after the slash and setLabelIndex() the one before it; each
    // leaves the other as it was, so "0 / 8" becomes "3 / 8".
    result->setClearIndex(8);
    EXPECT_EQ(textOf(index), "0 / 8");
    result->setLabelIndex(3);
    EXPECT_EQ(textOf(index), "3 / 8");
    // Each label has its own switch: hiding the time leaves the progress on screen.
    result->showLabelTime(false);
    EXPECT_FALSE(isShown(time));
    EXPECT_TRUE(isShown(index));
}

TEST_F(VantuResultTest, RowStarStripsByStarCount) {
    // Strips exist for 0 to 5 stars. Counts outside that range, here -1 and 6, fall back to the
    // strip without stars and are not clamped to the nearest one.
    const std::pair<int, const char*> cases[] = {
        {-1, "vantu_result_row_star_0.png"}, {0, "vantu_result_row_star_0.png"},
        {1, "vantu_result_row_star_1.png"},  {3, "vantu_result_row_star_3.png"},
        {5, "vantu_result_row_star_5.png"},  {6, "vantu_result_row_star_0.png"}};
    for (const auto& [stars, image] : cases) EXPECT_EQ(VantuResult::getResultRowStar(stars), image) << stars;
}

TEST_F(VantuResultTest, GetSqlCountIsTheNumberOfStoredPlaysOfTheStage) {
    // The ages differ by a second because a play's time is its id; equal times would not be kept
    // as three plays.
    for (long i = 0; i < 3; ++i) storePlay(102, 2, 1000 + i);
    // A play of another stage, which must not be counted for 102.
    storePlay(101, 4, 5000);
    VantuResult* result = openPuzzle(102);
    EXPECT_EQ(result->getSqlCount(), 3);
    EXPECT_EQ(result->plays().size(), 3u);
    EXPECT_EQ(openPuzzle(104)->getSqlCount(), 0);
}

TEST_F(VantuResultTest, TheFirstPlayShowsJustNowAndNineEmptyRows) {
    VantuResult* result = openPuzzle(101);
    result->getSqlCount();
    result->setGameStar(3);
    // setGameOver() is what stores the play, with the stars given just before it, so setGameStar()
    // has to come first.
    result->setGameOver();
    driver->stepSeconds(allShownAfter(3));

    auto stored = V::loadVantuPlays(101);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].star, 3);
    // The layer's own list has to match the database after the new play, not the empty state
    // counted before it.
    EXPECT_EQ(result->plays(), stored);
    auto times = allNamed("vantuHistoryTime");
    auto strips = allNamed("vantuHistoryStars");
    ASSERT_EQ(times.size(), 10u);
    ASSERT_EQ(strips.size(), 10u);
    EXPECT_EQ(textOf(times[0]), localized("date.justnow"));
    EXPECT_TRUE(showsImage(strips[0], "vantu_result_row_star_3.png"));
    // The history has ten rows whatever the number of plays. Rows without one stay visible with a
    // dash and the strip without stars.
    for (int i = 1; i < 10; ++i) {
        EXPECT_EQ(textOf(times[i]), "-") << i;
        EXPECT_TRUE(showsImage(strips[i], "vantu_result_row_star_0.png")) << i;
        EXPECT_TRUE(isShown(times[i]));
    }
    EXPECT_EQ(textOf(named("vantuHistoryTitle")), formatLocalized("VantuResultTitle", 10));
    auto earned = allNamed("vantuStar");
    ASSERT_EQ(earned.size(), 5u);
    // Three stars light the nodes 0, 1 and 2. The empty outlines are separate nodes, and all of
    // them stay visible, under the earned stars too.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(isShown(earned[i]), i < 3) << "star " << i;
    for (engine::Node* empty : allNamed("vantuStarNone")) EXPECT_TRUE(isShown(empty));
    for (int tag : {VantuResult::kButtonBack, VantuResult::kButtonReplay, VantuResult::kButtonDownload})
        EXPECT_TRUE(isShown(resultButton(tag))) << tag;
}

TEST_F(VantuResultTest, TheHistoryKeepsTheTenNewestPlaysOfTheStageNewestFirst) {
    // Fills stage 103 to its limit with plays 1 to 10 hours old, so that the next one has to push
    // a play out.
    for (long i = 0; i < 10; ++i) storePlay(103, 1 + static_cast<int>(i % 5), 3600 * (i + 1));
    // Newer than all the plays stored for 103, but of another stage: it must neither appear in
    // this history nor be dropped with it.
    storePlay(102, 5, 90);
    auto before = V::loadVantuPlays(103);
    ASSERT_EQ(before.size(), 10u);
    VantuResult* result = openPuzzle(103);
    EXPECT_EQ(result->getSqlCount(), 10);
    result->setGameStar(5);
    result->setGameOver();
    driver->stepSeconds(allShownAfter(5));

    auto kept = V::loadVantuPlays(103);
    ASSERT_EQ(kept.size(), 10u);
    EXPECT_EQ(kept[0].star, 5);
    EXPECT_GT(kept[0].id, before[0].id);
    // Eleven plays compete for ten places. The new one takes index 0, the former 0 to 8 move to 1
    // to 9, and the former index 9, ten hours old, is gone.
    EXPECT_EQ(std::vector(kept.begin() + 1, kept.end()), std::vector(before.begin(), before.end() - 1))
        << "the oldest play is dropped";
    EXPECT_EQ(V::loadVantuPlays(102).size(), 1u);
    auto times = allNamed("vantuHistoryTime");
    auto strips = allNamed("vantuHistoryStars");
    for (int i = 0; i < 10; ++i) {
        // A play's id is also its time, so the text of its age is made from the id alone.
        EXPECT_EQ(textOf(times[i]), UtilitiesFunc::getTimeBefore(kept[i].id)) << i;
        EXPECT_TRUE(showsImage(strips[i], VantuResult::getResultRowStar(kept[i].star))) << i;
    }
}

TEST_F(VantuResultTest, TheHistorySlidesInAfterTheEarnedStars) {
    struct Case {
        int stars;
        float historyAt;
    };
    // The start is (2 * stars + 5) * 0.25 seconds after the game over: 15 * 0.25 = 3.75 for five
    // stars and 7 * 0.25 = 1.75 for one.
    for (const Case& c : {Case{5, 3.75f}, Case{1, 1.75f}}) {
        SCOPED_TRACE(c.stars);
        VantuResult* result = openPuzzle(104);
        result->setGameStar(c.stars);
        result->setGameOver();
        engine::Node* history = named("vantuHistory");
        // Looks 0.05 seconds before the start and then 0.1 after it. For five stars these are 3.70
        // and 3.85 seconds, which fixes the start closely without depending on a single frame.
        driver->stepSeconds(c.historyAt - 0.05f);
        EXPECT_EQ(engine::HeadlessDriver::info(history).opacity, 0);
        EXPECT_FALSE(isShown(resultButton(VantuResult::kButtonDownload)));
        driver->stepSeconds(0.15f);
        EXPECT_GT(engine::HeadlessDriver::info(history).opacity, 0);
        driver->stepSeconds(1.5f);
        EXPECT_EQ(engine::HeadlessDriver::info(history).opacity, 255);
        // A second game over in the same second is not stored; clear the stage for the next case.
        auto* db = SqlMgr::getInstance();
        db->openSql();
        // A play's id is all that is needed to delete it. The connection is opened before the
        // deletes and closed after them.
        for (const auto& play : V::loadVantuPlays(104)) db->deleteVantuData(play.id);
        db->closeSql();
    }
}

TEST_F(VantuResultTest, NothingOfThePuzzlesBoardShowsThroughTheResultView) {
    VantuResult* result = openPuzzle(103);
    // A strongly coloured full layer stands in for the board, so that even a little of it showing
    // through changes the pixels.
    engine::Node* board = engine::LayerColor::create({220, 40, 40, 255});
    result->getParent()->addChild(board);
    result->setGameStar(3);
    result->setGameOver();
    // All motion has to be over first. The two frames are taken one after the other, and a moving
    // node would make them differ without any help from the board.
    driver->stepSeconds(allShownAfter(3));
    std::unique_ptr<engine::Image> withBoard = frame();
    board->setVisible(false);
    std::unique_ptr<engine::Image> withoutBoard = frame();
    ASSERT_TRUE(withBoard && withoutBoard);
    EXPECT_TRUE(samePixels(*withBoard, *withoutBoard));
}

TEST_F(VantuResultTest, ResultButtonsTakeNoTouchesDuringPlay) {
    // No game over is reported here: the buttons exist from the start, but the tap on Download
    // must have no effect.
    openPuzzle(102);
    driver->tapNode(resultButton(VantuResult::kButtonDownload));
    driver->step();
    EXPECT_TRUE(storePagesOpened().empty());
}

TEST_F(VantuResultTest, DuringPlayTouchesOffTheTitleBarReachThePuzzleBelow) {
    VantuResult* result = openPuzzle(103);
    int began = 0;
    auto* touches = engine::EventListenerTouchOneByOne::create();
    touches->onTouchBegan = [&began](engine::Touch*, engine::Event*) {
        ++began;
        // Returning true claims the touch, so each tap that gets through the result layer counts
        // once.
        return true;
    };
    // The puzzle's layer is the first child because it lies below the result layer's z order of
    // 200.
    engine::Node* puzzle = result->getParent()->getChildren().front();
    engine::Director::getInstance()->getEventDispatcher().addEventListenerWithSceneGraphPriority(touches,
                                                                                                 puzzle);
    engine::Size size = engine::Director::getInstance()->getVisibleSize();
    // Three heights in the middle of the screen, all below the title bar. One lost tap would leave
    // the count at 2.
    for (float y : {0.2f, 0.5f, 0.8f}) driver->tap({size.width / 2, size.height * y});
    driver->step();
    EXPECT_EQ(began, 3);
}

TEST_F(VantuResultTest, TheDownloadButtonOpensThePuzzlesStorePageAndBackReturnsToTheMenu) {
    VantuResult* result = openPuzzle(102);
    result->setGameStar(2);
    result->setGameOver();
    // The buttons slide in last, so the test waits for the end of their motion: 9 * 0.25 + 1.7 =
    // 3.95 seconds for two stars.
    driver->stepSeconds(allShownAfter(2));
    driver->tapNode(resultButton(VantuResult::kButtonDownload));
    driver->step();
    EXPECT_EQ(storePagesOpened(), std::vector<std::string>{V::getStorePackageId(102)});

    // Opening the store page does not leave the scene, so Back can still be tapped on the same
    // layer.
    driver->tapNode(resultButton(VantuResult::kButtonBack));
    stepThroughFade();
    EXPECT_NE(screen<MainMenu>(), nullptr);
}

TEST_F(VantuResultTest, ReplayOfATagWithoutAPuzzleReturnsToTheMenu) {
    // 201 is a tag without a puzzle, so there is no scene to start again and replay has to end at
    // the menu.
    VantuResult* result = openPuzzle(201);
    result->replayCurrentGame();
    stepThroughFade();
    EXPECT_NE(screen<MainMenu>(), nullptr);
}

TEST_F(VantuResultTest, TheDownloadOfATagWithoutAPuzzleOpensNothing) {
    VantuResult* result = openPuzzle(201);
    // Called directly and not through the button, as the buttons take touches only after a game
    // over.
    result->storeDownload();
    EXPECT_TRUE(storePagesOpened().empty());
}

TEST_F(VantuResultTest, TheTitleBarsCloseButtonReturnsToTheMenu) {
    openPuzzle(101);
    // Unlike the result buttons, the title bar's close button works during play, so no game over
    // is needed first.
    driver->tapNode(named("vantuClose"));
    stepThroughFade();
    EXPECT_NE(screen<MainMenu>(), nullptr);
}

TEST_F(VantuResultTest, TheHelpButtonOpensTheStagesHelpOverThePuzzle) {
    openPuzzle(103);
    driver->tapNode(named("vantuHelp"));
    driver->step();
    VantuDialog* dialog = shownDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getLocalZOrder(), VantuDialog::kZDialog);
    EXPECT_EQ(textOf(descendant(dialog, "dialogTitle")), localized("VantuHelpTitle"));
    EXPECT_EQ(textOf(descendant(dialog, "dialogText")), V::getHelpInfo(103));
    EXPECT_TRUE(showsImage(descendant(dialog, "dialogPicture"), V::getHelpImage(103)));
    driver->stepSeconds(0.3f);
    // After 0.3 seconds the dimming has reached its full value and the panel its full size. Tests
    // that tap inside a dialog wait the same time before they do so.
    EXPECT_EQ(engine::HeadlessDriver::info(descendant(dialog, "dialogDim")).opacity,
              VantuDialog::kDimOpacity);
    EXPECT_FLOAT_EQ(dialog->panel()->getScale(), 1.f);
}

TEST_F(VantuResultTest, TheHelpOfATagOutsideThePuzzlesHasEmptyTextsAndNoPicture) {
    // An unknown tag still gets a working help button: the dialog opens with an empty text, and
    // the picture node is left out rather than created without an image.
    openPuzzle(0);
    driver->tapNode(named("vantuHelp"));
    driver->step();
    VantuDialog* dialog = shownDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(textOf(descendant(dialog, "dialogText")), "");
    EXPECT_EQ(descendant(dialog, "dialogPicture"), nullptr);
}

TEST_F(VantuResultTest, TheScreenCaptureKeepsThePathOfTheWrittenFile) {
    VantuResult* result = openPuzzle(101);
    EXPECT_TRUE(result->screenshotPath().empty());
    result->setSreenShot();
    // The capture is not finished when the call returns; the path is read after three frames, once
    // the file has been written.
    driver->step(3);
    ASSERT_FALSE(result->screenshotPath().empty());
    std::filesystem::path shot(result->screenshotPath());
    EXPECT_EQ(shot.filename(), share::kScreenshotFile);
    EXPECT_TRUE(std::filesystem::exists(shot));
    // file_size() throws for a missing file, so this line relies on the existence checked above
    // it. A size over zero rules out a file that was created but left empty.
    EXPECT_GT(std::filesystem::file_size(shot), 0u);
}

}  // namespace
