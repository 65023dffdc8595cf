// The sweeps and cell tests on known grids: what they fill, what they must leave alone, and the text form.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NinegridTestSupport.h"

namespace {

Puzzle loaded(const std::string& question) {
    Puzzle p;
    p.setGrid(gridForText(question));
    EXPECT_TRUE(p.parseQuestionMatrix(question)) << question;
    return p;
}

struct SweepCase {
    const char* name;
    std::string question;
    int leftEmpty;  // empty cells the sweeps cannot decide
};

// Known grids: solved, decided by singles, several solutions, unique only by deeper reasoning, no solution.
const std::vector<SweepCase> kSweepCases = {
    {"already solved", "1243431221343421", 0},
    {"single candidates cascade", "1230340000100000", 0},
    {"single positions alone", "400201061030300016016000600003120600", 0},
    {"two solutions by a swapped rectangle", "1200431221003421", 4},
    {"empty grid", "0000000000000000", 16},
    {"unique but beyond singles", "405261061000002010010302000120120004", 16},
    {"repeated given in a row", "1100000000000000", 14},
    {"a cell with no number left", "1200000000300040", 2},
};

class SweepTable : public ::testing::TestWithParam<SweepCase> {};

TEST_P(SweepTable, FillOnlyWhatFollowsAndStopWhenStuck) {
    const SweepCase& tc = GetParam();
    Puzzle p = loaded(tc.question);
    const Matrix question = p.questionMatrix();
    Matrix unique{};
    const int solutions = countSolutions(p, question, 2, &unique);

    EXPECT_EQ(p.solveBySweeps(), tc.leftEmpty);
    EXPECT_EQ(p.zeroCountOfMatrix(), tc.leftEmpty);
    const Matrix& play = p.playMatrix();
    for (int r = 0; r < p.gridSize(); ++r) {
        for (int c = 0; c < p.gridSize(); ++c) {
            if (question[r][c] != 0) {
                EXPECT_EQ(play[r][c], question[r][c]) << "given overwritten at " << r << c;
            }
            if (solutions == 1 && play[r][c] != 0) {
                EXPECT_EQ(play[r][c], unique[r][c]) << "wrong fill at " << r << c;
            }
        }
    }
    EXPECT_EQ(p.questionMatrix(), question) << "the sweeps work on play only";
    // A grid without exactly one solution can never come out complete and valid.
    if (solutions != 1) {
        EXPECT_FALSE(isCompleteValidGrid(p, play));
    }
    if (tc.leftEmpty == 0) {
        EXPECT_TRUE(isCompleteValidGrid(p, play));
    }
}

INSTANTIATE_TEST_SUITE_P(KnownGrids, SweepTable, ::testing::ValuesIn(kSweepCases), [](const auto& info) {
    std::string name = info.param.name;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
});

TEST(SingleCandidateSweep, WritesAtOnceSoLaterCellsOfTheSameSweepSeeIt) {
    Puzzle p = loaded("1230340000100000");
    p.solveOneWithout();
    // (0,3) gets 4; (1,2) is left with 2 only once (2,2)'s 1 is counted; (1,3) then with 1 only, because
    // of (1,2) written just before. Cells of row 2 that only open up after later cells stay empty.
    EXPECT_EQ(p.createSolvePuzzleMatrix(p.playMatrix()), "1234342103120143");
}

TEST(SingleCandidateSweep, LeavesCellsWithSeveralNumbersAlone) {
    Puzzle p = loaded("400201061030300016016000600003120600");
    p.solveOneWithout();
    EXPECT_EQ(p.createSolvePuzzleMatrix(p.playMatrix()), "400201061030300016016000600003120600");
}

TEST(SinglePositionSweep, PlacesNumbersThatFitOneCellOfARowColumnOrBlock) {
    Puzzle p = loaded("400201061030300016016000600003120600");
    p.solveOnePosition();
    EXPECT_EQ(p.createSolvePuzzleMatrix(p.playMatrix()), "435261261435342516516342654123123654");
}

TEST(SinglePositionSweep, SkipsANumberWithTwoPossibleCells) {
    Puzzle p = loaded("1200431221003421");
    p.solveOnePosition();
    EXPECT_EQ(p.createSolvePuzzleMatrix(p.playMatrix()), "1200431221003421");
}

TEST(SinglePositionSweep, PassesRunOverRowsThenColumnsThenBlocksWritingAtOnce) {
    // The row pass puts 3 into (0,3); the column pass then finds (1,2) the only cell of column 2 free
    // for 1; the block pass, seeing both, puts 4 into (1,3). (4 never fits (0,2): the grid has no
    // solution, which the sweeps do not need to know.)
    Puzzle p = loaded("1200000000300040");
    p.solveOnePosition();
    EXPECT_EQ(p.createSolvePuzzleMatrix(p.playMatrix()), "1203001400300040");
}

struct PositionCase {
    std::string grid;
    int row, column, value;
    bool possible;
};

TEST(OnePositionTest, LooksAtRowColumnAndBlockButNotTheCellItself) {
    const std::vector<PositionCase> cases = {
        {"1000000000000000", 0, 0, 1, true},              // the cell's own value is ignored
        {"1000000000000000", 0, 3, 1, false},             // same row
        {"1000000000000000", 3, 0, 1, false},             // same column
        {"1000000000000000", 1, 1, 1, false},             // same block
        {"1000000000000000", 2, 2, 1, true},              // none of the three
        {"1000000000000000", 1, 2, 1, true},              // next block, other row and column
        {std::string(32, '0') + "5000", 4, 0, 5, false},  // the 2 x 3 block reaches (5,2)
        {std::string(32, '0') + "5000", 4, 3, 5, true},   // the next block over
    };
    for (const PositionCase& tc : cases) {
        Puzzle p = loaded(tc.grid);
        EXPECT_EQ(p.isSolveOnePosition(tc.row, tc.column, tc.value), tc.possible)
            << tc.grid << " (" << tc.row << "," << tc.column << ")=" << tc.value;
    }
}

struct ConflictCase {
    Puzzle::Grid grid;
    std::vector<std::array<int, 3>> cells;  // row, column, value
    int row, column;
    bool inRow, inColumn, inBlock;  // true = no conflict
};

TEST(ConflictTests, RowLooksLeftColumnLooksUpBlockLooksEverywhere) {
    using G = Puzzle::Grid;
    const std::vector<ConflictCase> cases = {
        {G::Small, {{0, 0, 2}, {0, 2, 2}}, 0, 2, false, true, true},  // repeat to the left, other block
        {G::Small, {{0, 0, 2}, {0, 2, 2}}, 0, 0, true, true, true},   // the repeat is to its right
        {G::Small, {{0, 1, 3}, {2, 1, 3}}, 2, 1, true, false, true},  // repeat above, other block
        {G::Small, {{0, 1, 3}, {2, 1, 3}}, 0, 1, true, true, true},   // the repeat is below
        {G::Small, {{0, 0, 1}, {1, 1, 1}}, 0, 0, true, true, false},  // block repeat below and right
        {G::Large, {{0, 0, 5}, {1, 2, 5}}, 0, 0, true, true, false},  // a 2 x 3 block spans three columns
        {G::Large, {{0, 0, 5}, {0, 3, 5}}, 0, 3, false, true, true},  // column 3 starts the next block
        {G::Large, {{1, 0, 4}, {2, 0, 4}}, 2, 0, true, false, true},  // row 2 starts the next block
    };
    for (const ConflictCase& tc : cases) {
        Puzzle p;
        p.setGrid(tc.grid);
        Matrix m{};
        for (auto [r, c, v] : tc.cells) m[r][c] = v;
        const std::string where =
            std::string("(").append(std::to_string(tc.row) + "," + std::to_string(tc.column) + ")");
        EXPECT_EQ(p.noConflictInRow(m, tc.row, tc.column), tc.inRow) << where;
        EXPECT_EQ(p.noConflictInCol(m, tc.row, tc.column), tc.inColumn) << where;
        EXPECT_EQ(p.noConflictInBlock(m, tc.row, tc.column), tc.inBlock) << where;
        EXPECT_EQ(p.noConflict(m, tc.row, tc.column), tc.inRow && tc.inColumn && tc.inBlock) << where;
    }
}

TEST(CandidateSearch, TakesTheFirstFittingCandidateOrKeepsTheLast) {
    Puzzle p;
    Matrix m{};
    m[0] = {3, 1, 0, 0};
    m[1] = {0, 0, 4, 0};
    EXPECT_TRUE(p.isCandidateNmbFound(m, {1, 4, 2, 3}, 0, 2));  // 1 in the row, 4 in the block
    EXPECT_EQ(m[0][2], 2);
    EXPECT_FALSE(p.isCandidateNmbFound(m, {2, 1, 4, 3}, 0, 3));  // 3 repeats (0,0) on the left too
    EXPECT_EQ(m[0][3], 3);
}

TEST(MatrixHelpers, ResetsAndCountsStayInsideTheGrid) {
    Puzzle p;
    Matrix m{};
    for (auto& row : m) row.fill(7);
    p.resetValuesInRowToZero(m, 1);
    EXPECT_EQ((std::array{m[1][0], m[1][3], m[1][4], m[0][0], m[2][0]}), (std::array{0, 0, 7, 7, 7}));
    p.resetValuesToZeros(m);
    EXPECT_EQ((std::array{m[0][0], m[3][3], m[0][4], m[4][0]}), (std::array{0, 0, 7, 7}));

    ASSERT_TRUE(p.parseQuestionMatrix("1230000000000004"));
    EXPECT_EQ(p.zeroCountOfMatrix(), 12);
}

TEST(TextForm, OneDigitPerCellRowByRowInsideTheGridOnly) {
    Puzzle p;
    Matrix m{};
    m[0] = {1, 2, 3, 4, 9};  // the fifth column lies outside a 4 x 4 grid
    m[4][0] = 9;
    EXPECT_EQ(p.createSolvePuzzleMatrix(m), "1234000000000000");
    p.setGrid(Puzzle::Grid::Large);
    m[4][0] = 0;
    m[0][4] = 5;
    m[5][5] = 6;
    EXPECT_EQ(p.createSolvePuzzleMatrix(m), "123450" + std::string(24, '0') + "000006");
}

TEST(TextForm, ParsingSetsQuestionAndPlayOrFinalAndRoundTrips) {
    Puzzle p;
    p.setGrid(Puzzle::Grid::Large);
    const std::string solution = "435261261435342516516342654123123654";
    const std::string question = "400201061030300016016000600003120600";
    ASSERT_TRUE(p.parseFinalMatrix(solution));
    ASSERT_TRUE(p.parseQuestionMatrix(question));
    EXPECT_EQ(p.createSolvePuzzleMatrix(p.finalMatrix()), solution);
    EXPECT_EQ(p.createSolvePuzzleMatrix(p.questionMatrix()), question);
    EXPECT_EQ(p.playMatrix(), p.questionMatrix());
    EXPECT_EQ(p.finalMatrix()[0][1], 3);
    EXPECT_EQ(p.questionMatrix()[5][3], 6);
}

TEST(TextForm, MalformedTextIsRefusedWhole) {
    Puzzle p;
    ASSERT_TRUE(p.parseQuestionMatrix("1243431221343421"));
    ASSERT_TRUE(p.parseFinalMatrix("1243431221343421"));
    for (const std::string bad : {"", "124343122134342", "12434312213434211", "124343122134342a",
                                  "1243431221343425", "12434312213434-1", "124343122134342/"}) {
        EXPECT_FALSE(p.parseQuestionMatrix(bad)) << bad;
        EXPECT_FALSE(p.parseFinalMatrix(bad)) << bad;
    }
    EXPECT_EQ(p.createSolvePuzzleMatrix(p.questionMatrix()), "1243431221343421");
    EXPECT_EQ(p.createSolvePuzzleMatrix(p.playMatrix()), "1243431221343421");
    EXPECT_EQ(p.createSolvePuzzleMatrix(p.finalMatrix()), "1243431221343421");
}

TEST(PlayWrites, OnlyNumbersOfTheGridIntoCellsOfTheGrid) {
    Puzzle p;
    ASSERT_TRUE(p.parseQuestionMatrix("0000000000000000"));
    p.setPlayValue(1, 2, 4);
    p.setPlayValue(3, 3, 0);
    p.setPlayValue(0, 0, 5);
    p.setPlayValue(-1, 0, 1);
    p.setPlayValue(0, 4, 1);
    EXPECT_EQ(p.createSolvePuzzleMatrix(p.playMatrix()), "0000004000000000");
    EXPECT_EQ(p.playMatrix()[0][4], 0);
    EXPECT_EQ(p.zeroCountOfMatrix(), 15);
    EXPECT_EQ(p.createSolvePuzzleMatrix(p.questionMatrix()), std::string(16, '0'));
}

}  // namespace
