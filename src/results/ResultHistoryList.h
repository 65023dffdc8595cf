#pragma once
// One history list of the result screen: the stored runs of one scene tag in a vertical scroll view. List 0
// shows all-games runs (time ago, mental age, date, points); lists 1..6 one game's fastest runs (rank, time,
// date, stars). Only the rows in view exist as nodes: a small pool of rows is moved and refilled as the list
// scrolls, so thousands of stored runs cost no more nodes or textures than a screenful.

#include <string>
#include <vector>

#include "core/SqlMgr.h"
#include "engine/Node.h"

namespace engine {
class DrawNode;
class Label;
class Layout;
class ScrollView;
class Sprite;
}  // namespace engine

/// A scrolling list of stored runs. Main thread only; add it to the history panel like any node.
class ResultHistoryList : public engine::Node {
  public:
    /// Height of one row in design units.
    static constexpr float kRowHeight = 200;

    /// A list of `records` (in the order shown) for scene tag `gameId`, `width` wide, hanging from `top`
    /// (window units) and at most `maxHeight` tall; `scale` turns design units into window units
    /// (autoreleased).
    static ResultHistoryList* create(std::vector<SqlMgr::Score> records, int gameId, float width, float top,
                                     float maxHeight, float scale);

    /// Fills the rows in view with their records' texts, and keeps doing so as the list scrolls; until the
    /// first call the rows show "Row=<index>". The time-ago texts are taken anew at each call.
    void fill();

    /// The scene tag whose runs the list shows.
    int gameId() const { return gameId_; }
    /// Number of stored runs in the list.
    int rowCount() const { return static_cast<int>(records_.size()); }
    /// The runs shown, in list order.
    const std::vector<SqlMgr::Score>& records() const { return records_; }
    /// The list's scroll view (its size is the visible part of the list).
    engine::ScrollView* scrollView() const { return view_; }
    /// Number of row containers that exist (the pool), however many runs the list holds.
    int rowNodeCount() const { return static_cast<int>(rows_.size()); }
    /// The record index a pooled row container shows, or -1 when it shows none.
    int rowIndexOf(int pooledRow) const { return rows_[pooledRow].index; }

    /// The star image of 0..5 stars: "result_kavo_stars_0.png" .. "result_kavo_stars_5.png"; 0 outside 1..5.
    static std::string getKavoRowStarsPng(int stars);
    /// The date part of a stored update text, "YYYY/MM/DD"; shorter texts are shown as they are.
    static std::string getRowDate(const std::string& update);

  private:
    struct Row {
        engine::Layout* box = nullptr;
        engine::Label* rank = nullptr;
        engine::Label* time = nullptr;
        engine::Label* date = nullptr;
        engine::Sprite* stars = nullptr;
        engine::Label* timeAgo = nullptr;
        engine::Label* age = nullptr;
        engine::Label* points = nullptr;
        int index = -1;
    };

    ResultHistoryList() = default;
    void build(float top, float maxHeight);
    Row makeRow() const;
    engine::Label* rowLabel(const std::string& font, float size, engine::Vec2 at, bool rightAligned,
                            engine::Color3B color, uint8_t opacity) const;
    void refreshRows(bool force);
    void bindRow(Row& row, int index);
    void showGameRow(Row& row, const SqlMgr::Score& record, int index);
    void showAllGamesRow(Row& row, const SqlMgr::Score& record);
    float contentHeight() const;

    std::vector<SqlMgr::Score> records_;
    int gameId_ = 0;
    float width_ = 0;
    float s_ = 1;
    bool filled_ = false;
    long filledAt_ = 0;  // the clock second of the last fill(): time-ago texts are measured from it
    float boundInnerY_ = 0;
    engine::ScrollView* view_ = nullptr;
    std::vector<Row> rows_;
};
