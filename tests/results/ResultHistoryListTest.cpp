// The history lists at scale: thousands of stored all-games runs scroll like a short list, with only the rows
// in view built, each showing its own run.

#include "engine/Layout.h"
#include "engine/ScrollView.h"
#include "results/ResultHistoryList.h"
#include "support/ResultFixture.h"
#include "ui/UtilitiesView.h"

#include <cstdio>
#include <set>

using engine::HeadlessDriver;
using engine::Node;

namespace {

constexpr int kRuns = 3000;
// Ids are epoch seconds in an int. The oldest run gets 1790000000 - 3600 * 2999 = 1779203600, so
// all ids stay in range and differ.
constexpr int kNewest = 1790000000;

// Opens the result screen over a database of kRuns stored runs and selects the all-games tab, so
// each test starts with list 0 filled and at its top.
class HistoryAtScale : public ResultFixture {
  protected:
    void SetUp() override {
        ResultFixture::SetUp();
        storeRuns();
        // Tag 7 opens the screen as from the menu, which records no run of its own; the row count
        // therefore stays exactly kRuns.
        storeRun(7, {});
        result = openResult();
        ASSERT_NE(result, nullptr);
        // The lists are made only when a history tab is first chosen, so the tap must come before
        // historyList(0) is read.
        driver.tapNode(tabButton(0));
        driver.step();
        list = result->historyList(0);
    }
    /// kRuns all-games runs one hour apart, the newest at kNewest, each a little slower than the next newer
    /// one.
    void storeRuns() {
        std::string text;
        for (int k = 0; k < kRuns; ++k) {
            char record[200];
            // The factor runs from 1 to 3.999, so game 1 takes 15 s in the newest run and 59.985 s
            // in the oldest; the differing times give the rows differing ages and points to show.
            double f = 1 + 0.001 * k;
            int id = kNewest - 3600 * k;
            std::snprintf(record, sizeof record, "%d,,0,%.3f,%.3f,%.3f,%.3f,%.3f,%.3f,%s;", id, 15 * f,
                          20 * f, 15 * f, 30 * f, 50 * f, 15 * f,
                          UtilitiesFunc::getYYYYMMDDhhmmss(id).c_str());
            text += record;
        }
        db->openSql();
        db->importVersionSaveDatas(text);
        db->closeSql();
    }
    /// The texts a row of list 0 must show for a run.
    static std::set<std::string> expectedTexts(const SqlMgr::Score& s) {
        // A set, because the check is about which texts a row shows and not the order of its
        // children.
        return {UtilitiesFunc::getTimeBefore(s.id),
                formatLocalized("MenuRankAgeNum",
                                UtilitiesFunc::getResultAllAge(UtilitiesFunc::getGameAllRate(s))),
                ResultHistoryList::getRowDate(s.update),
                formatLocalized("MenuRankPoint",
                                UtilitiesFunc::getResultAllPoint(UtilitiesFunc::getPointAllRate(s)), 999)};
    }
    /// Every row band in the view's window is covered by a row container showing the run of that band.
    void checkRowsInView() {
        engine::ScrollView* view = list->scrollView();
        engine::Rect window = view->getWorldRect();
        float rowHeight = ResultHistoryList::kRowHeight * UtilitiesView::fitSize1280(1);
        float height = view->getInnerContainerSize().height;
        std::set<int> bound;
        for (Node* box : view->getInnerContainer()->getChildren()) {
            // Row 0 sits at the top of the content while y grows upwards, so the index is counted
            // back from the height. With rows of 100 in a content of 300000, a box at y 299700 is
            // row (300000 - 100 - 299700) / 100 = 2. Rounding absorbs the float error of large
            // positions.
            int index = static_cast<int>(std::lround((height - rowHeight - box->getPositionY()) / rowHeight));
            // The index is used on records() below, so one out of range has to end the check here.
            ASSERT_GE(index, 0);
            ASSERT_LT(index, kRuns);
            std::set<std::string> shown;
            // Hidden children and nodes without text, such as images, don't count as shown.
            for (Node* child : box->getChildren())
                if (HeadlessDriver::info(child).visible && !child->getDescriptionText().empty())
                    shown.insert(child->getDescriptionText());
            EXPECT_EQ(shown, expectedTexts(list->records()[index])) << "row " << index;
            bound.insert(index);
        }
        // The content's origin is its lower left corner. The window's top edge measured from
        // there, taken from the content height, gives the distance scrolled from the top.
        float windowTopInContent =
            height - (window.maxY() - view->getInnerContainer()->convertToWorldSpace({0, 0}).y);
        int first = static_cast<int>(windowTopInContent / rowHeight);
        // The half unit keeps out a row that merely touches the lower edge: for a window of 600 at
        // the top with rows of 100, 599.5 / 100 gives row 5 as the last, not row 6.
        int last = static_cast<int>((windowTopInContent + window.size.height - 0.5f) / rowHeight);
        // The clamps keep the range within the stored rows when the window reaches past either end
        // of the content.
        for (int index = std::max(first, 0); index <= std::min(last, kRuns - 1); ++index)
            EXPECT_TRUE(bound.count(index)) << "row " << index << " is in view but not built";
    }

    ResultScene* result = nullptr;
    ResultHistoryList* list = nullptr;
};

TEST_F(HistoryAtScale, OnlyTheRowsInViewAreBuiltAndTheNewestRunIsOnTop) {
    ASSERT_EQ(list->rowCount(), kRuns);
    EXPECT_EQ(list->records().front().id, kNewest);
    EXPECT_TRUE(list->scrollView()->isTouchEnabled()) << "a long list scrolls";
    float rowHeight = ResultHistoryList::kRowHeight * UtilitiesView::fitSize1280(1);
    // Counts whole rows only. A window 6.5 rows high can touch up to 8 rows when it cuts one at
    // both edges, hence the allowance of two more.
    int inView = static_cast<int>(list->scrollView()->getContentSize().height / rowHeight);
    EXPECT_LE(list->rowNodeCount(), inView + 2);
    EXPECT_GE(list->rowNodeCount(), inView);
    checkRowsInView();
}

TEST_F(HistoryAtScale, DraggingScrollsAndTheRowsThatComeIntoViewShowTheirRuns) {
    engine::Rect window = list->scrollView()->getWorldRect();
    // The finger starts near the lower edge, leaving room for the upward drag that brings older
    // rows in.
    engine::Vec2 from(window.midX(), window.minY() + 20);
    driver.touchDown(from);
    // Twenty steps of 15 units make a drag of 300, with a frame after each so the list follows it
    // as on a device.
    for (int k = 1; k <= 20; ++k) {
        driver.touchMove(from + engine::Vec2(0, 15.f * static_cast<float>(k)));
        driver.step();
    }
    driver.touchUp(from + engine::Vec2(0, 300));
    driver.stepSeconds(1.f);
    EXPECT_GT(list->scrollView()->getScrolledPercentVertical(), 0.f);
    checkRowsInView();

    // The number of row nodes is noted before the long jump, to prove that the same nodes are
    // bound to other runs instead of new ones being added.
    int pool = list->rowNodeCount();
    list->scrollView()->jumpToPercentVertical(100);
    driver.step();
    checkRowsInView();
    std::set<int> shown;
    // rowIndexOf gives the run each pooled row is bound to; the last run must be among them at 100
    // percent.
    for (int k = 0; k < pool; ++k) shown.insert(list->rowIndexOf(k));
    EXPECT_TRUE(shown.count(kRuns - 1)) << "the oldest run is at the bottom";
    EXPECT_EQ(list->rowNodeCount(), pool) << "scrolling builds no further rows";

    list->scrollView()->jumpToPercentVertical(37);
    driver.step();
    checkRowsInView();
}

// Once the screen's entry motions have ended, a still history costs no frames; its rows are bound as the list
// moves, so a jump shows the runs that come into view.
TEST_F(HistoryAtScale, AStillHistoryDrawsNoFramesAndAJumpBindsItsRows) {
    auto* director = engine::Director::getInstance();
    director->setDrawPolicy(engine::DrawPolicy::WhenChanged);
    // Long enough for the entry motions to end; a motion still running would count as drawn frames
    // below.
    driver.stepSeconds(12);
    uint64_t before = director->getDrawnFrames();
    driver.stepSeconds(2);
    EXPECT_EQ(director->getDrawnFrames(), before);
    list->scrollView()->jumpToPercentVertical(60);
    // Checked without a step after the jump: the rows must be bound by the jump itself, not by the
    // next frame.
    checkRowsInView();
}

TEST_F(HistoryAtScale, AnotherTabAndBackShowsTheSameRowsFilledAgain) {
    std::string first = UtilitiesFunc::getTimeBefore(kNewest);
    ASSERT_NE(shownText(first), nullptr);
    // Goes to another list and back without taps or frames between, so only the selection logic is
    // exercised.
    result->setButtonClicked(3);
    result->setButtonClicked(0);
    driver.step();
    EXPECT_NE(shownText(first), nullptr);
    checkRowsInView();
}

// Builds a list directly, without a result screen around it.
class HistoryListAlone : public ResultFixture {};

TEST_F(HistoryListAlone, RowsShowTheirIndexUntilTheirTabFillsThem) {
    std::vector<SqlMgr::Score> runs;
    for (int k = 0; k < 3; ++k)
        runs.push_back({1000 + k, "", 2, 0, 20.f + static_cast<float>(k), 0, 0, 0, 0, "20261201000000"});
    // The RefPtr keeps the list alive through the test, as no screen holds it.
    engine::RefPtr<ResultHistoryList> list(ResultHistoryList::create(runs, 2, 540, 900, 600, 0.5f));
    auto texts = [&] {
        std::set<std::string> all;
        for (Node* box : list->scrollView()->getInnerContainer()->getChildren())
            for (Node* child : box->getChildren())
                if (child->isVisible() && !child->getDescriptionText().empty())
                    all.insert(child->getDescriptionText());
        return all;
    };
    // Before fill() the rows carry only placeholders, so a list whose tab hasn't been chosen shows
    // no records.
    EXPECT_EQ(texts(), (std::set<std::string>{"Row=0", "Row=1", "Row=2"}));
    list->fill();
    // All three runs have the same date, which the set holds once: three ranks, three times and
    // one date.
    EXPECT_EQ(texts(),
              (std::set<std::string>{"No.1", "No.2", "No.3", "20.000 ", "21.000 ", "22.000 ", "2026/12/01"}));
    EXPECT_FALSE(list->scrollView()->isTouchEnabled());
    // Each row is 200 design units at scale 0.5, so three rows make 300. The view shrinks to that
    // height and its bottom lies at 900 - 300 = 600, keeping the top at 900.
    EXPECT_EQ(list->scrollView()->getContentSize().height, 3 * 200 * 0.5f);
    EXPECT_EQ(list->scrollView()->getPositionY(), 900 - 300) << "the list hangs from its top";
}

}  // namespace
