/*
 * Shows a list of score records in a scroll view, using a small pool of row nodes that are rebound
 * to other records as the content moves. create stores the data and builds the view; until fill is
 * called, the rows' labels hold placeholder text. Scrolling and fill both go through refreshRows,
 * which works out the first record in the window and hands free rows to bindRow. That places the
 * row and fills one of two layouts: a single game's result, or a summary across games when the
 * game id is 0.
 */
#include "results/ResultHistoryList.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/LocalizedString.h"
#include "engine/DrawNode.h"
#include "engine/Label.h"
#include "engine/Layout.h"
#include "engine/ScrollView.h"
#include "engine/Sprite.h"
#include "results/ScoreEvaluation.h"
#include "ui/UtilitiesColor.h"
#include "ui/UtilitiesFunc.h"
#include "ui/UtilitiesObject.h"
#include "ui/UtilitiesView.h"

using namespace engine;

namespace {
constexpr float kSmallestFontShare = 0.6f;

constexpr float kLabelWidth = 512;
constexpr float kLabelHeight = 128;
// Centre of a label's box, not its text edge: with a width of 512 the box starts 288 - 256 = 32
// units from the row's side.
constexpr float kEdgeX = 288;
constexpr float kUpperY = 136;
constexpr float kLowerY = 64;
constexpr uint8_t kInfoOpacity = 128;
constexpr uint8_t kPointsOpacity = 192;
constexpr uint8_t kVeilOpacity = 112;
constexpr float kVeilReach = 4;
// The green points read over any sky in a white halo, in a green deep enough for it at their opacity.
constexpr double kPointsOnHalo = 5.5;

}  // namespace

ResultHistoryList* ResultHistoryList::create(std::vector<SqlMgr::Score> records, int gameId, float width,
                                             float top, float maxHeight, float scale) {
    auto* list = new ResultHistoryList();
    list->records_ = std::move(records);
    list->gameId_ = gameId;
    list->width_ = width;
    list->s_ = scale;
    // Runs after the fields are set, because it reads the records, width and scale.
    list->build(top, maxHeight);
    // The caller receives an autoreleased object and must add it to a parent or retain it to keep
    // it.
    list->autorelease();
    return list;
}

// Counts outside 1 to 5 fall back to picture 0, so 7 gives "result_kavo_stars_0.png".
std::string ResultHistoryList::getKavoRowStarsPng(int stars) {
    return "result_kavo_stars_" + std::to_string(stars >= 1 && stars <= 5 ? stars : 0) + ".png";
}

std::string ResultHistoryList::getRowDate(const std::string& update) {
    // Text too short to hold eight characters is returned unchanged. This also keeps substr from
    // throwing on a start beyond the end. "12345678" becomes "1234/56/78", and anything after the
    // eighth character is dropped.
    if (update.size() < 8) return update;
    return update.substr(0, 4) + "/" + update.substr(4, 2) + "/" + update.substr(6, 2);
}

float ResultHistoryList::contentHeight() const {
    return static_cast<float>(records_.size()) * kRowHeight * s_;
}

void ResultHistoryList::build(float top, float maxHeight) {
    float height = contentHeight();
    float viewHeight = std::min(height, maxHeight);
    view_ = ScrollView::create();
    view_->setContentSize({width_, viewHeight});
    view_->setInnerContainerSize({width_, height});
    view_->setBounceEnabled(false);
    // Rows are bound as the content moves, not every frame: a still list costs no frame.
    view_->setScrolledCallback([this] { refreshRows(false); });
    // A list that fits does not scroll.
    view_->setTouchEnabled(height >= maxHeight);
    view_->setPosition(0, top - viewHeight);
    // The rows' grey texts (black at half opacity) and green points read over a night sky only on a light
    // veil. It reaches a little below the list, which may clip a row's letters a pixel lower than the list's
    // edge.
    if (viewHeight > 0) {
        float reach = kVeilReach * s_;
        // The centre is shifted down by half the reach, so the veil's upper edge still meets the
        // top of the list and the extra height shows below.
        Sprite* veil = UtilitiesObject::createColorRectSprite(Color3B::WHITE, width_, viewHeight + reach,
                                                              width_ / 2, top - (viewHeight + reach) / 2);
        veil->setOpacity(kVeilOpacity);
        veil->setName("historyVeil");
        addChild(veil);
    }
    // Added after the veil so that the rows draw over it.
    addChild(view_);

    float rowHeight = kRowHeight * s_;
    // A window of 4.5 rows can touch six of them when it starts partway through one: floor(4.5) +
    // 2 = 6.
    int pool = records_.empty() ? 0 : static_cast<int>(std::floor(viewHeight / rowHeight)) + 2;
    // A short list needs no more rows than it has records. refreshRows relies on this to keep its
    // first index from going negative.
    pool = std::min(pool, rowCount());
    for (int k = 0; k < pool; ++k) {
        rows_.push_back(makeRow());
        view_->getInnerContainer()->addChild(rows_.back().box, 7);
    }
    refreshRows(true);
}

// Size and position come in design units and are scaled here, so callers must not scale them
// first.
Label* ResultHistoryList::rowLabel(const std::string& font, float size, Vec2 at, bool rightAligned,
                                   Color3B color, uint8_t opacity) const {
    Label* label = Label::createWithTTF("", font, size * s_, {kLabelWidth * s_, kLabelHeight * s_},
                                        rightAligned ? TextHAlignment::RIGHT : TextHAlignment::LEFT,
                                        TextVAlignment::CENTER);
    label->setTextColor(Color4B(color, 255));
    label->setOpacity(opacity);
    label->setPosition(at * s_);
    // A long "… minutes ago" would wrap its second line onto the row below: it shrinks to one line.
    label->setShrinkToFit(kSmallestFontShare * size * s_);
    return label;
}

// Builds the nodes of both layouts in one row. Rank and timeAgo share a place, as do time and age,
// and stars and points; the show methods later hide the half they don't use.
ResultHistoryList::Row ResultHistoryList::makeRow() const {
    Row row;
    float w = width_ / s_;  // the row's width in design units
    row.box = Layout::create({width_, kRowHeight * s_});
    const std::string number = UtilitiesView::getNumberFont();
    const std::string custom = UtilitiesView::getCustomFont();
    Color3B info = UtilitiesColor::info();
    row.rank = rowLabel(number, 72, {kEdgeX, kUpperY}, false, info, kInfoOpacity);
    row.time = rowLabel(number, 72, {w - kEdgeX, kUpperY}, true, info, kInfoOpacity);
    row.date = rowLabel(number, 56, {kEdgeX, kLowerY}, false, info, kInfoOpacity);
    row.timeAgo = rowLabel(custom, 72, {kEdgeX, kUpperY}, false, info, kInfoOpacity);
    row.age = rowLabel(custom, 72, {w - kEdgeX, kUpperY}, true, info, kInfoOpacity);
    // The points carry a unit in some languages ("点"), which the number font has no letter for.
    row.points = rowLabel(
        UtilitiesView::getNumberFontFor(LocalizedString("MenuRankPoint", "MenuRankPoint")), 56,
        {w - kEdgeX, kLowerY}, true,
        UtilitiesColor::readableOn(UtilitiesColor::succrss(), Color3B::WHITE, kPointsOnHalo), kPointsOpacity);
    UtilitiesView::ringLetters(row.points, Color4B(Color3B::WHITE, 255));
    row.stars = UtilitiesObject::createResizeSprite(getKavoRowStarsPng(0), 384 * s_, 128 * s_, (w - 192) * s_,
                                                    kLowerY * s_);
    // Positions are relative to the box, so bindRow moves a whole row by moving the box alone.
    for (Node* node :
         {static_cast<Node*>(row.rank), static_cast<Node*>(row.time), static_cast<Node*>(row.date),
          static_cast<Node*>(row.stars), static_cast<Node*>(row.timeAgo), static_cast<Node*>(row.age),
          static_cast<Node*>(row.points)})
        row.box->addChild(node, 8);
    DrawNode* separator = DrawNode::create();
    separator->drawSegment({0.025f * width_, 0}, {0.975f * width_, 0}, 0.5f,
                           Color4F(0.5f, 0.5f, 0.5f, 0.25f));
    row.box->addChild(separator, 8);
    return row;
}

void ResultHistoryList::fill() {
    filled_ = true;
    // Taken once, so rows bound later by scrolling measure their age from the same moment as those
    // filled now.
    filledAt_ = UtilitiesFunc::getNowSecond();
    // Forced, because the scroll position has not changed and the rows would otherwise keep their
    // placeholders.
    refreshRows(true);
}

void ResultHistoryList::refreshRows(bool force) {
    if (rows_.empty()) return;
    float innerY = view_->getInnerContainer()->getPositionY();
    if (!force && innerY == boundInnerY_) return;
    boundInnerY_ = innerY;
    float rowHeight = kRowHeight * s_;
    float height = contentHeight();
    float viewHeight = view_->getContentSize().height;
    // Rows whose band [H - rowHeight (r + 1), H - rowHeight r] of the inner container meets the window.
    int first = std::max(0, static_cast<int>(std::floor((height - viewHeight + innerY) / rowHeight)));
    // Stops the pool from running past the last record. With 20 records, a window of 4.5 rows and
    // a pool of six, the bottom position gives 15, which is lowered to 14 so that the rows cover
    // records 14 to 19.
    first = std::min(first, rowCount() - static_cast<int>(rows_.size()));
    // Each pooled row keeps its record while it stays in the window, so scrolling refills only the rows that
    // come into view.
    std::vector<bool> shown(rows_.size(), false);
    std::vector<Row*> free;
    for (Row& row : rows_) {
        int slot = row.index - first;
        // A row is kept if its record still falls within the pool's range and no other row has
        // claimed that slot. When first goes from 3 to 4 with six rows, the row of record 3 gets
        // slot -1 and is freed, then bound to record 9.
        if (!force && row.index >= 0 && slot >= 0 && slot < static_cast<int>(rows_.size()) && !shown[slot])
            shown[slot] = true;
        else
            free.push_back(&row);
    }
    for (size_t slot = 0; slot < rows_.size(); ++slot)
        if (!shown[slot]) {
            // Each kept row claims exactly one slot, so there are as many free rows as open slots
            // and the list cannot run out here.
            bindRow(*free.back(), first + static_cast<int>(slot));
            free.pop_back();
        }
}

void ResultHistoryList::bindRow(Row& row, int index) {
    row.index = index;
    // The box is placed by its lower edge, counted down from the top of the content: record 0 lies
    // one row height below it.
    row.box->setPosition(0, contentHeight() - kRowHeight * s_ * static_cast<float>(index + 1));
    const SqlMgr::Score& record = records_[index];
    // Before fill, the labels only show which record the row stands for, and none of the score
    // calculations run.
    if (!filled_) {
        std::string placeholder = formatText("Row=%d", index);
        for (Label* label : {row.rank, row.time, row.date, row.timeAgo, row.age, row.points})
            label->setString(placeholder);
        return;
    }
    row.date->setString(getRowDate(record.update));
    // The game id is set in create, so a list keeps one layout and nodes hidden by a show method
    // need not be made visible again.
    if (gameId_ == 0)
        showAllGamesRow(row, record);
    else
        showGameRow(row, record, index);
}

void ResultHistoryList::showGameRow(Row& row, const SqlMgr::Score& record, int index) {
    float time = UtilitiesFunc::getRowScore(record, gameId_);
    auto reference = static_cast<float>(UtilitiesFunc::getGameBestScore(gameId_));
    // The stars come from the result's rate against the game's reference score, not from the time
    // alone.
    int stars = ScoreEvaluation::getResultStars(UtilitiesFunc::getScoreRate(time, reference));
    // Numbers count from 1 in record order, so the order of the records passed to create decides
    // the rank shown.
    row.rank->setString(formatText("No.%d", index + 1));
    row.time->setString(formatText("%.3f ", static_cast<double>(time)));
    UtilitiesObject::replaceSprite(row.stars, getKavoRowStarsPng(stars));
    row.timeAgo->setVisible(false);
    row.age->setVisible(false);
    row.points->setVisible(false);
}

void ResultHistoryList::showAllGamesRow(Row& row, const SqlMgr::Score& record) {
    // The record's id serves as its moment in time here, compared with the second stored by fill.
    row.timeAgo->setString(UtilitiesFunc::getTimeBefore(record.id, filledAt_));
    row.age->setString(formatLocalized(
        "MenuRankAgeNum", UtilitiesFunc::getResultAllAge(UtilitiesFunc::getGameAllRate(record))));
    row.points->setString(formatLocalized(
        "MenuRankPoint", UtilitiesFunc::getResultAllPoint(UtilitiesFunc::getPointAllRate(record)), 999));
    // Hides the single-game nodes, which occupy the same places as the ones filled above.
    row.rank->setVisible(false);
    row.time->setVisible(false);
    row.stars->setVisible(false);
}
