/*
 * Posts scores to a leaderboard kept in a JSON file and checks what entries() and text() give
 * back. The fixture makes a new directory and board for each test, so a test starts with no file.
 * Covered are the sort order, the ranking within a board, the cap per board and the recovery from
 * a file that cannot be parsed.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "TempDir.h"
#include "host/LocalLeaderboard.h"

namespace {

class LocalLeaderboardTest : public testing::Test {
  protected:
    TempDir dir;
    host::LocalLeaderboard board{dir.file("leaderboard.json")};
};

TEST_F(LocalLeaderboardTest, EntriesComeByBoardThenBestScoreThenEarliest) {
    board.post("points", 500, 30);
    board.post("points", 812, 20);
    board.post("other", 1, 5);
    board.post("points", 812, 10);
    board.post("points", 99, 40);

    std::vector<std::tuple<std::string, int, std::int64_t>> got;
    for (const auto& e : board.entries()) got.emplace_back(e.board, e.score, e.time);
    const std::vector<std::tuple<std::string, int, std::int64_t>> expected = {
        {"other", 1, 5}, {"points", 812, 10}, {"points", 812, 20}, {"points", 500, 30}, {"points", 99, 40}};
    // The two 812 scores tie, so time decides: 10 comes before 20 although it was posted last.
    EXPECT_EQ(got, expected);
}

TEST_F(LocalLeaderboardTest, TextRanksBestFirstPerBoard) {
    board.post("kavo_leaderboard_point", 420, 0);
    board.post("kavo_leaderboard_point", 999, 0);
    board.post("other", 7, 0);
    const std::string text = board.text();
    const auto best = text.find("1. 999");
    const auto second = text.find("2. 420");
    ASSERT_NE(best, std::string::npos) << text;
    ASSERT_NE(second, std::string::npos) << text;
    EXPECT_LT(best, second);
    // Matching the heading and the rank together shows that the numbering starts at 1 again for
    // each board.
    EXPECT_NE(text.find("other\n  1. 7"), std::string::npos) << text;

    const std::string only = board.text("other");
    EXPECT_EQ(only.find("999"), std::string::npos) << only;
    EXPECT_NE(only.find("1. 7"), std::string::npos) << only;
}

TEST_F(LocalLeaderboardTest, EmptyBoardSaysSo) {
    EXPECT_EQ(board.text(), "No scores yet.\n");
}

TEST_F(LocalLeaderboardTest, KeepsOnlyTheBestEntriesOfEachBoard) {
    for (int score = 0; score < static_cast<int>(host::LocalLeaderboard::kMaxEntriesPerBoard) + 20; ++score) {
        board.post("points", score, score);
    }
    board.post("other", 3, 0);
    const auto entries = board.entries();
    ASSERT_EQ(entries.size(), host::LocalLeaderboard::kMaxEntriesPerBoard + 1);
    // "other" sorts before "points", so the last entry is the lowest "points" score still kept.
    EXPECT_EQ(entries.back().board, "points");
    EXPECT_EQ(entries.back().score, 20);  // scores 0..19 fell off
}

TEST_F(LocalLeaderboardTest, EveryDamagedFileIsKeptAsideAndPostingGoesOn) {
    for (const char* damage : {"{ not json", "[ still not json"}) {
        // The same board object lives on while its file is overwritten, so an empty result shows
        // that entries() reads the file and not rows remembered from the round before. The
        // temporary stream closes at the end of the statement, which puts the damage on disk
        // first.
        std::ofstream(dir.file("leaderboard.json")) << damage;
        EXPECT_TRUE(board.entries().empty());
        ASSERT_TRUE(board.post("points", 5, 1));
        EXPECT_EQ(board.entries().size(), 1u);
    }
    EXPECT_EQ(dir.filesStartingWith("leaderboard.json.damaged").size(), 2u);  // the second kept the first
}

}  // namespace
