// The hub list screen driven as a player would: rows built from the catalogue, check boxes from the stored
// marks, taps that change the marks, the download dialog reaching the host, and closing.

#include <algorithm>
#include <cctype>

#include "engine/Button.h"
#include "engine/ScrollView.h"
#include "hub/VantuCheck.h"
#include "support/HubScreenFixture.h"
#include "ui/UtilitiesView.h"

namespace {

using V = VantuUtilities;

// Drives the list screen through its nodes' names and tags. Marks are read when the screen is
// built, so a test that needs certain marks stores them before it calls openCheck().
class VantuCheckTest : public HubScreenFixture {
  protected:
    VantuCheck* openCheck() {
        openAndFadeIn(ScreenId::VantuCheck);
        return screen<VantuCheck>();
    }
    /// The row of `kind` ("vantuRow" or "linkRow") with index `index`.
    engine::Node* row(const std::string& kind, int index) const {
        // Both kinds of row number their tags from 0, so "vantuRow" 0 and "linkRow" 0 both exist
        // and only name and tag together pick one row. Returns null when no row matches.
        for (engine::Node* n : driver->findAllByName(kind))
            if (n->getTag() == index) return n;
        return nullptr;
    }
    /// Taps a row's own button (its middle, off the info button and check box).
    void tapRow(const std::string& kind, int index) {
        // The ASSERT below leaves only this helper, so a test notices a missing row through its
        // own later checks as well.
        engine::Node* r = row(kind, index);
        ASSERT_NE(r, nullptr) << kind << index;
        driver->tapNode(descendant(r, "rowButton"));
        driver->step();
    }
    // Only playable rows carry an info button, so the index counts playable rows and there is no
    // kind to choose.
    void tapInfo(int index) {
        engine::Node* r = row("vantuRow", index);
        ASSERT_NE(r, nullptr);
        driver->tapNode(descendant(r, "vantuInfoButton"));
        driver->step();
    }
    static std::vector<std::string> textsNamed(const engine::Node* parent, const std::string& name) {
        std::vector<std::string> texts;
        for (engine::Node* n : childrenNamed(parent, name)) texts.push_back(textOf(n));
        return texts;
    }
    static bool isValidPackageId(const std::string& id) {
        // all_of is true for an empty string, hence the separate check for one. The parameter is
        // unsigned char because isalnum is undefined for negative values, which a plain char can
        // hold.
        return !id.empty() && std::all_of(id.begin(), id.end(), [](unsigned char c) {
            return std::isalnum(c) || c == '_' || c == '.';
        });
    }
};

TEST_F(VantuCheckTest, RowsShowTheCatalogueTitlesIconsAndCategoriesInOrder) {
    ASSERT_NE(openCheck(), nullptr);
    struct Expected {
        std::string kind;
        int index;
        int tag;
        std::string title;
        std::string icon;
    };
    // The expected rows are built from the catalogue calls, playable titles first and links after
    // them. The vertical order check further down relies on this sequence.
    std::vector<Expected> rows;
    auto stages = V::getAllStageTags();
    for (int i = 0; i < static_cast<int>(stages.size()); ++i)
        rows.push_back({"vantuRow", i, stages[i], V::getGameName(stages[i]), V::getStoreIcon(stages[i])});
    auto links = V::getAllLinkTags();
    for (int i = 0; i < static_cast<int>(links.size()); ++i)
        rows.push_back({"linkRow", i, links[i], V::getLinkName(links[i]), V::getLinkIcon(links[i])});
    // Fixes the catalogue at four playable titles and two links; adding a title means changing
    // these three counts.
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(driver->findAllByName("vantuRow").size(), 4u);
    EXPECT_EQ(driver->findAllByName("linkRow").size(), 2u);

    // Starts higher than any row can be. Each row then has to lie strictly below the one before
    // it, as y grows upwards.
    float above = 1e9f;
    for (const Expected& e : rows) {
        SCOPED_TRACE(e.kind + std::to_string(e.index));
        engine::Node* r = row(e.kind, e.index);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(textOf(descendant(r, "rowTitle")), e.title);
        EXPECT_FALSE(e.title.empty());
        EXPECT_TRUE(showsImage(descendant(r, "rowIcon"), e.icon));
        EXPECT_EQ(textsNamed(r, "rowCategory"), V::getCategoryName(e.tag));
        // One chip for each category text, so a title with two categories needs two chips.
        EXPECT_EQ(childrenNamed(r, "rowChip").size(), V::getCategoryName(e.tag).size());
        // The comparison works both ways: a playable row must have the box, and a download-only
        // row must not have one.
        EXPECT_EQ(descendant(r, "vantuCheck") != nullptr, e.kind == "vantuRow");
        EXPECT_EQ(descendant(r, "vantuInfoButton") != nullptr, e.kind == "vantuRow");
        // Rows run from the top down in catalogue order, the download-only ones below the playable ones.
        float y = engine::HeadlessDriver::info(r).worldCenter.y;
        EXPECT_LT(y, above);
        above = y;
    }
    EXPECT_EQ(textOf(driver->findByName("checkTitle")), localized("VantuCheckTitle"));
    EXPECT_EQ(textOf(driver->findByName("checkInfo")), localized("VantuCheckInfo"));
    EXPECT_EQ(textOf(driver->findByName("checkLinkTitle")), localized("VantuLinkTitle"));
}

TEST_F(VantuCheckTest, CheckBoxesShowTheStoredMarks) {
    struct Case {
        int mark;
        const char* image;
    };
    // Only mark 1 clears the box. Marks 0 and 2 look the same on screen, so a title never touched
    // counts as checked.
    const Case cases[] = {{0, "vantu_check_on.png"},
                          {1, "vantu_check_off.png"},
                          {2, "vantu_check_on.png"},
                          {1, "vantu_check_off.png"}};
    auto stages = V::getAllStageTags();
    // The case index follows the stage index, so this table needs at least as many entries as
    // there are playable titles.
    for (size_t i = 0; i < stages.size(); ++i) V::setSaveData(stages[i], cases[i].mark);
    VantuCheck* check = openCheck();
    ASSERT_NE(check, nullptr);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(showsImage(check->checkImage(i), cases[i].image)) << "row " << i;
    // Index 4 is one past the last playable row; checkImage() answers null there instead of
    // failing.
    EXPECT_EQ(check->checkImage(4), nullptr);
}

TEST_F(VantuCheckTest, TouchingAPlayableRowTurnsANewTitleOffThenOnAgain) {
    VantuCheck* check = openCheck();
    ASSERT_NE(check, nullptr);
    int tag = V::getAllStageTags()[2];
    // The test is about a title without any stored choice, so it first makes sure that no earlier
    // mark is left.
    ASSERT_EQ(V::getSaveData(tag), V::kMarkNew);
    tapRow("vantuRow", 2);
    EXPECT_EQ(V::getSaveData(tag), V::kMarkLeftOut);
    EXPECT_TRUE(showsImage(check->checkImage(2), "vantu_check_off.png"));
    tapRow("vantuRow", 2);
    // The second touch does not go back to the new mark. The path is new, left out, in the draw,
    // although the first and the last of these show the same image.
    EXPECT_EQ(V::getSaveData(tag), V::kMarkInDraw);
    EXPECT_TRUE(showsImage(check->checkImage(2), "vantu_check_on.png"));
    // The other rows are untouched.
    for (int other : {0, 1, 3}) EXPECT_EQ(V::getSaveData(V::getAllStageTags()[other]), V::kMarkNew);
    EXPECT_EQ(shownDialog(), nullptr);
}

TEST_F(VantuCheckTest, DraggingOverARowScrollsTheListWithoutTouchingTheMark) {
    VantuCheck* check = openCheck();
    ASSERT_NE(check, nullptr);
    // The drag begins on the row's own button, where a tap would change the mark, so an unchanged
    // mark proves that the movement cancelled the tap.
    engine::Vec2 start =
        engine::HeadlessDriver::info(descendant(row("vantuRow", 0), "rowButton")).worldCenter;
    driver->touchDown(start);
    // Ten steps of 20 make 200 units upwards, with a frame after each, so the list sees a
    // continuous drag rather than one jump. The touch is released where the last move ended.
    for (int i = 1; i <= 10; ++i) {
        driver->touchMove({start.x, start.y + 20.f * i});
        driver->step();
    }
    driver->touchUp({start.x, start.y + 200});
    driver->stepSeconds(1);
    EXPECT_GT(check->list()->getScrolledPercentVertical(), 0);
    EXPECT_EQ(V::getSaveData(V::getAllStageTags()[0]), V::kMarkNew);
    EXPECT_TRUE(showsImage(check->checkImage(0), "vantu_check_on.png"));
}

TEST_F(VantuCheckTest, TheIconOpensTheDownloadDialogAndPutsTheTitleInTheDraw) {
    int tag = V::getAllStageTags()[1];
    V::setSaveData(tag, V::kMarkLeftOut);
    VantuCheck* check = openCheck();
    ASSERT_NE(check, nullptr);
    // The title starts out of the draw, so the mark checked below can only come from this tap.
    tapInfo(1);
    VantuDialog* dialog = shownDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(V::getSaveData(tag), V::kMarkInDraw);
    // The box is not redrawn until the screen is built again, and the row's own toggle did not run.
    EXPECT_TRUE(showsImage(check->checkImage(1), "vantu_check_off.png"));
    EXPECT_EQ(textOf(descendant(dialog, "dialogTitle")), V::getLinkGameTitle(tag));
    EXPECT_EQ(textOf(descendant(dialog, "dialogText")), V::getLinkGameInfo(tag));

    // Gives the opening motion time to end, so that the button is tapped at its final place.
    driver->stepSeconds(0.3f);
    driver->tapNode(descendant(dialog, "dialogDownload"));
    driver->step();
    // Comparing the whole list also proves that one tap opened exactly one page.
    ASSERT_EQ(storePagesOpened(), std::vector<std::string>{V::getStorePackageId(tag)});
    EXPECT_TRUE(isValidPackageId(storePagesOpened().front()));
    EXPECT_EQ(shownDialog(), dialog) << "the dialog stays open after the store page";
}

TEST_F(VantuCheckTest, ADownloadOnlyRowOpensItsDialogWithTheSharedHeading) {
    VantuCheck* check = openCheck();
    ASSERT_NE(check, nullptr);
    // The download-only rows lie below the playable ones, so the list is scrolled to its end
    // before one is tapped.
    check->list()->jumpToPercentVertical(100);
    driver->step();
    int tag = V::getAllLinkTags()[0];
    // The same tap on the row's button that toggles a playable title opens the dialog here, and it
    // puts the title in the draw as well.
    tapRow("linkRow", 0);
    VantuDialog* dialog = shownDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(V::getSaveData(tag), V::kMarkInDraw);
    // The second link keeps its new mark, so the change belongs to the tapped title and not to all
    // links.
    EXPECT_EQ(V::getSaveData(V::getAllLinkTags()[1]), V::kMarkNew);
    EXPECT_EQ(textOf(descendant(dialog, "dialogTitle")), localized("VantuLinkDialogTitle"));
    EXPECT_EQ(textOf(descendant(dialog, "dialogDownloadName")),
              formatLocalized("VantuButton01", V::getLinkName(tag).c_str()));
    driver->stepSeconds(0.3f);
    driver->tapNode(descendant(dialog, "dialogDownload"));
    driver->step();
    ASSERT_EQ(storePagesOpened(), std::vector<std::string>{V::getStorePackageId(tag)});
    EXPECT_TRUE(isValidPackageId(storePagesOpened().front()));
}

// Covers three touches: on the panel, just outside it and on the close button. The info tap has
// already put title 0 in the draw, so a touch falling through to its row would show as a changed
// mark.
TEST_F(VantuCheckTest, ThePanelKeepsTheDialogWhileTheDimmedAreaAndCloseButtonRemoveIt) {
    ASSERT_NE(openCheck(), nullptr);
    tapInfo(0);
    VantuDialog* dialog = shownDialog();
    ASSERT_NE(dialog, nullptr);
    driver->stepSeconds(0.3f);
    // Taken after the opening motion, because the points tapped below are worked out from the
    // panel's final bounds.
    engine::Rect panel = engine::HeadlessDriver::info(dialog->panel()).worldBounds;
    driver->tap({panel.minX() + 20, panel.minY() + panel.size.height * 0.4f});
    driver->step();
    EXPECT_EQ(shownDialog(), dialog) << "a touch on the panel leaves it open";
    EXPECT_EQ(V::getSaveData(V::getAllStageTags()[0]), V::kMarkInDraw) << "and reaches no row below";

    // Ten units above the panel's top edge, so on the dimmed area. Down and up are sent separately
    // to show that the dialog closes on the first of them.
    driver->touchDown({panel.midX(), panel.maxY() + 10});
    EXPECT_TRUE(dialog->isClosed()) << "the dimmed area closes at touch-down";
    driver->touchUp({panel.midX(), panel.maxY() + 10});
    // isClosed() is already true at this point; the node itself has to be gone from the scene
    // after two more frames.
    driver->step(2);
    EXPECT_EQ(driver->findByName("vantuDialog"), nullptr);

    // The dialog was removed, so the second way of closing needs a new one; the old pointer must
    // not be used again.
    tapInfo(0);
    dialog = shownDialog();
    ASSERT_NE(dialog, nullptr);
    driver->stepSeconds(0.3f);
    driver->tapNode(descendant(dialog, "dialogClose"));
    driver->step(2);
    EXPECT_EQ(driver->findByName("vantuDialog"), nullptr);
}

TEST_F(VantuCheckTest, ClosingDrawsTheFeaturedPuzzleAmongTheCheckedTitles) {
    struct Case {
        std::vector<int> marks;
        int featured;
    };
    // With one checked title the draw has a single possible outcome: only the third title is on in
    // {1, 1, 2, 1}, which gives 103. In {1, 0, 1, 1} the new mark 0 is enough for 102. With all
    // four left out there is no stage to feature.
    const Case cases[] = {{{1, 1, 1, 1}, V::kNoStage}, {{1, 1, 2, 1}, 103}, {{1, 0, 1, 1}, 102}};
    for (const Case& c : cases) {
        auto stages = V::getAllStageTags();
        for (size_t i = 0; i < stages.size(); ++i) V::setSaveData(stages[i], c.marks[i]);
        // Both values are reset in each round, so that what an earlier close stored cannot satisfy
        // the checks of the next case.
        SaveData::saveInt(savekey::kVantuCurrentStage, 0);
        SaveData::saveBool(savekey::kVantuButtonCloseHint, false);
        ASSERT_NE(openCheck(), nullptr);
        driver->pressKey(engine::KeyCode::Back);
        driver->step();
        EXPECT_EQ(SaveData::loadInt(savekey::kVantuCurrentStage), c.featured);
        EXPECT_TRUE(SaveData::loadBool(savekey::kVantuButtonCloseHint));
    }
}

TEST_F(VantuCheckTest, TheCloseButtonClosesLikeTheBackKey) {
    // Leaving out every title makes the outcome certain, so the button can be compared with the
    // key without depending on the draw.
    for (int tag : V::getAllStageTags()) V::setSaveData(tag, V::kMarkLeftOut);
    ASSERT_NE(openCheck(), nullptr);
    driver->tapNode(driver->findByName("checkClose"));
    driver->step();
    EXPECT_EQ(SaveData::loadInt(savekey::kVantuCurrentStage), V::kNoStage);
    EXPECT_TRUE(SaveData::loadBool(savekey::kVantuButtonCloseHint));
}

TEST_F(VantuCheckTest, OnAShortScreenTheListIsTenRowsHighAndScrolls) {
    VantuCheck* check = openCheck();
    ASSERT_NE(check, nullptr);
    // The row height is given in design units, and the same scale factor the screen is measured in
    // turns it into view units. Ten such rows hold the six titles as well as the headings and the
    // footer.
    float r = VantuCheck::kRowHeight * UtilitiesView::fitSizeReal1280(1);
    EXPECT_NEAR(check->list()->getInnerContainerSize().height, 10 * r, 0.5f);
    EXPECT_GT(check->list()->getInnerContainerSize().height, check->list()->getContentSize().height);
}

// Reuses the helpers of the list tests on a long, narrow view. GoogleTest does not run the
// parent's tests again for a derived fixture.
class VantuCheckTallTest : public VantuCheckTest {
  protected:
    engine::Size viewSize() const override { return {540, 2400}; }
};

// Ten rows are the least height of the list's content, not a fixed one: when the view is higher
// than that, the content grows to the view and nothing is left to scroll.
TEST_F(VantuCheckTallTest, OnAVeryTallScreenTheListFillsTheViewExactly) {
    VantuCheck* check = openCheck();
    ASSERT_NE(check, nullptr);
    float r = VantuCheck::kRowHeight * UtilitiesView::fitSizeReal1280(1);
    float view = check->list()->getContentSize().height;
    // Makes sure the view really is higher than ten rows; otherwise the next check would not be
    // testing the stretched case.
    EXPECT_GT(view, 10 * r);
    EXPECT_FLOAT_EQ(check->list()->getInnerContainerSize().height, view);
    // The footer sits in the last row and the first heading in the top row of the view.
    float listBottom = engine::HeadlessDriver::info(check->list()).worldBounds.minY();
    // Half a row above the list's bottom edge is the middle of the lowest row, with one unit
    // allowed for rounding.
    EXPECT_NEAR(engine::HeadlessDriver::info(driver->findByName("checkTobe")).worldCenter.y,
                listBottom + r / 2, 1);
}

}  // namespace
