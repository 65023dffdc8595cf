// Grid choice, permutations, full grids, blanking and the whole generation, under scripted and seeded draws.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <numeric>
#include <set>
#include <string>
#include <vector>

#include "NinegridTestSupport.h"

namespace {

using G = Puzzle::Grid;

struct GridChoiceCase {
    int playCount;
    std::deque<uint32_t> draws;
    G grid;
    int emptyCells;
};

class GridChoice : public ControlledRandom {};

TEST_F(GridChoice, LargeOnlyAfterThreePlaysAndOnAnOddDraw) {
    const uint32_t all = 0xFFFFFFFFu;  // 2^32 - 1 leaves 0 modulo both 3 and 5
    const std::vector<GridChoiceCase> cases = {
        {0, {1, 1}, G::Small, 8},
        {1, {1, 1}, G::Small, 8},
        {2, {1, 1}, G::Small, 8},
        {2, {all}, G::Small, 7},
        {0, {2}, G::Small, 9},
        {3, {1, 1}, G::Large, 14},
        {3, {0, 2}, G::Small, 9},
        {10, {5, 4}, G::Large, 17},
        {10, {all, all}, G::Large, 13},
        {3, {1, 2}, G::Large, 15},
        {-1, {1, 1}, G::Small, 8},
        // Small grids take no coin: the first draw already counts the blanks.
        {2, {1, 2}, G::Small, 8},
    };
    for (const GridChoiceCase& tc : cases) {
        useValues(tc.draws);
        Puzzle p;
        p.chooseGrid(tc.playCount);
        const bool large = tc.grid == G::Large;
        EXPECT_EQ(p.gridSize(), large ? 6 : 4) << "play count " << tc.playCount;
        EXPECT_EQ(p.blockHeight(), 2);
        EXPECT_EQ(p.blockWidth(), large ? 3 : 2);
        EXPECT_EQ(p.largestNumber(), p.gridSize());
        EXPECT_EQ(p.emptyCellCount(), tc.emptyCells) << "play count " << tc.playCount;
    }
}

class Permutations : public ControlledRandom {};

TEST_F(Permutations, DrawFromAShrinkingPoolAndCountEachDraw) {
    Puzzle p;
    useValues({}, 0);  // always the pool's first number
    EXPECT_EQ(p.buildRandomArray(), (std::vector<int>{1, 2, 3, 4}));
    useValues({}, 0xFFFFFFFFu);  // 3 of 4, then 0 of 3, 1 of 2, 0 of 1
    EXPECT_EQ(p.buildRandomArray(), (std::vector<int>{4, 1, 3, 2}));
    EXPECT_EQ(p.generationCounter(), 2);

    useSeed(7);
    for (G grid : {G::Small, G::Large}) {
        p.setGrid(grid);
        for (int k = 0; k < 50; ++k) {
            std::vector<int> order = p.buildRandomArray();
            std::sort(order.begin(), order.end());
            std::vector<int> expected(static_cast<size_t>(p.gridSize()));
            std::iota(expected.begin(), expected.end(), 1);
            EXPECT_EQ(order, expected);
        }
    }
    EXPECT_EQ(p.generationCounter(), 102);
}

class FullGrid : public ControlledRandom {};

TEST_F(FullGrid, IsAlwaysValidAndFinishedWithinTheDrawLimit) {
    for (G grid : {G::Small, G::Large}) {
        for (uint32_t seed = 1; seed <= 300; ++seed) {
            useSeed(seed);
            Puzzle p;
            p.setGrid(grid);
            p.createFinalPuzzleMatrix();
            ASSERT_TRUE(isCompleteValidGrid(p, p.finalMatrix())) << "seed " << seed;
            EXPECT_GE(p.generationCounter(), p.gridSize()) << "one draw per row at least";
            EXPECT_LT(p.generationCounter(), Puzzle::kDrawLimit) << "seed " << seed;
        }
    }
}

TEST_F(FullGrid, StartsOverOnceTheDrawLimitIsReached) {
    // Rows 0..2 come out as 123456 / 456123 / 214365; the candidate order 5,1,2,3,4,6 then leaves row 3
    // without a number for (3,2), and every failed attempt costs two draws. Attempt 109 brings the count
    // to 220: the grid must start over at once, with the next draws (2,1,3,4,5,6) as its first row.
    const std::deque<uint32_t> allFirst{0, 0, 0, 0, 0, 0};
    const std::deque<uint32_t> failingRow3{4, 0, 0, 0, 0, 0};
    std::deque<uint32_t> draws = allFirst;
    for (uint32_t d : {3u, 3u, 3u, 0u, 0u, 0u}) draws.push_back(d);
    draws.insert(draws.end(), allFirst.begin(), allFirst.end());
    for (int attempt = 1; attempt < 109; ++attempt) {
        draws.insert(draws.end(), failingRow3.begin(), failingRow3.end());
        draws.insert(draws.end(), allFirst.begin(), allFirst.end());  // the extra, unused draw
    }
    draws.insert(draws.end(), failingRow3.begin(), failingRow3.end());
    for (uint32_t d : {1u, 0u, 0u, 0u, 0u, 0u}) draws.push_back(d);
    useValues(draws, 0);

    Puzzle p;
    p.setGrid(G::Large);
    p.createFinalPuzzleMatrix();
    EXPECT_TRUE(isCompleteValidGrid(p, p.finalMatrix()));
    EXPECT_EQ(p.createSolvePuzzleMatrix(p.finalMatrix()).substr(0, 6), "213456");
    EXPECT_EQ(p.generationCounter(), 6) << "one draw per row after the restart";
}

TEST_F(FullGrid, BlankingTakesPositionsOutOfTheListInDrawOrder) {
    useValues({0});  // small grid, 7 blanks
    Puzzle p;
    p.chooseGrid(0);
    ASSERT_TRUE(p.parseFinalMatrix("1243431221343421"));
    useValues({15, 14, 0, 0, 5, 1, 3});  // positions 15, then 14 of the rest, then 0, 1 and so on
    p.createQuestionPuzzleMatrix();
    // 15 and 14 take the last two, 0 and 0 the first two; 5 of {2..13} is 7; then 1 of {2..6, 8..13} is 3
    // and 3 of {2, 4..6, 8..13} is 6.
    EXPECT_EQ(p.createSolvePuzzleMatrix(p.questionMatrix()), "0040430021343400");
    EXPECT_EQ(p.playMatrix(), p.questionMatrix());
    EXPECT_EQ(p.createSolvePuzzleMatrix(p.finalMatrix()), "1243431221343421");
}

/// What every accepted puzzle must satisfy, checked with code independent of the sweeps under test.
void expectSoundPuzzle(const Puzzle& p, const std::string& context) {
    const int n = p.gridSize();
    ASSERT_TRUE(isCompleteValidGrid(p, p.finalMatrix())) << context;
    int blanks = 0;
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c < n; ++c) {
            const int given = p.questionMatrix()[r][c];
            blanks += given == 0;
            if (given != 0) {
                ASSERT_EQ(given, p.finalMatrix()[r][c]) << context;
            }
        }
    }
    EXPECT_EQ(blanks, p.emptyCellCount()) << context;
    EXPECT_EQ(p.playMatrix(), p.questionMatrix()) << context;
    Matrix solution{};
    EXPECT_EQ(countSolutions(p, p.questionMatrix(), 2, &solution), 1) << context;
    EXPECT_EQ(solution, p.finalMatrix()) << context;

    Puzzle replay = p;  // the sweeps alone must reach exactly the solution, without guessing
    EXPECT_EQ(replay.solveBySweeps(), 0) << context;
    EXPECT_EQ(replay.playMatrix(), p.finalMatrix()) << context;
}

class Generation : public ControlledRandom {};

TEST_F(Generation, EveryPuzzleIsUniqueSweepSolvableAndHasItsLevelsBlankCount) {
    std::map<int, std::set<int>> blankCountsBySize;
    for (int playCount : {0, 1, 2, 3, 10}) {
        for (uint32_t seed = 1; seed <= 150; ++seed) {
            useSeed(seed * 1000 + static_cast<uint32_t>(playCount));
            Puzzle p;
            p.preparePuzzle(playCount);
            const std::string context =
                "play count " + std::to_string(playCount) + " seed " + std::to_string(seed);
            if (playCount <= 2) {
                EXPECT_EQ(p.gridSize(), 4) << context;
            }
            expectSoundPuzzle(p, context);
            blankCountsBySize[p.gridSize()].insert(p.emptyCellCount());
        }
    }
    EXPECT_EQ(blankCountsBySize[4], (std::set<int>{7, 8, 9}));
    EXPECT_EQ(blankCountsBySize[6], (std::set<int>{13, 14, 15, 16, 17}));
}

TEST_F(Generation, LeavesPlayAsThePuzzleNotAsItsSolution) {
    for (uint32_t seed : {3u, 4u}) {
        useSeed(seed);
        Puzzle p;
        p.chooseGrid(10);
        p.generatePuzzleMatrix();
        EXPECT_EQ(p.playMatrix(), p.questionMatrix());
        EXPECT_EQ(p.zeroCountOfMatrix(), p.emptyCellCount());
    }
}

TEST_F(Generation, TheSameSeedGivesTheSamePuzzle) {
    auto generate = [this](uint32_t seed) {
        useSeed(seed);
        Puzzle p;
        p.preparePuzzle(5);
        return p.createSolvePuzzleMatrix(p.questionMatrix()) + "/" +
               p.createSolvePuzzleMatrix(p.finalMatrix());
    };
    std::set<std::string> distinct;
    for (uint32_t seed : {11u, 12u, 13u, 14u, 15u, 16u}) {
        const std::string first = generate(seed);
        EXPECT_EQ(generate(seed), first) << "seed " << seed;
        distinct.insert(first);
    }
    EXPECT_EQ(distinct.size(), 6u) << "different seeds should give different puzzles";
}

TEST_F(Generation, AReusedPuzzleObjectGeneratesAsAFreshOneDoes) {
    // A grid left from an earlier generation must not take part in the conflict tests of the next one.
    for (G first : {G::Small, G::Large}) {
        useSeed(5);
        Puzzle fresh;
        fresh.setGrid(G::Large);
        fresh.createFinalPuzzleMatrix();

        Puzzle reused;
        reused.setGrid(first);
        useSeed(6);
        reused.createFinalPuzzleMatrix();
        reused.setGrid(G::Large);
        useSeed(5);
        reused.createFinalPuzzleMatrix();
        EXPECT_EQ(reused.finalMatrix(), fresh.finalMatrix());
        EXPECT_EQ(reused.generationCounter(), fresh.generationCounter());
    }
}

}  // namespace
