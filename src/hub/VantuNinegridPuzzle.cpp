/*
 * Builds number-place puzzles by trial: a random complete grid is filled row by row, cells are
 * blanked, and two solving sweeps try to restore them. preparePuzzle runs the whole path. The
 * three matrices are the shared state: final_ holds the answer, question_ the blanked copy, and
 * play_ serves first as the solver's scratch grid and afterwards as the player's grid. The sizes
 * set by setGrid bound the loops, so the grid has to be chosen before anything is generated or
 * parsed.
 */
#include "hub/VantuNinegridPuzzle.h"

#include <numeric>

#include "ui/UtilitiesFunc.h"

VantuNinegridPuzzle::VantuNinegridPuzzle() {
    setGrid(Grid::Small);
}

void VantuNinegridPuzzle::setGrid(Grid grid) {
    const bool large = grid == Grid::Large;
    // N must equal block height x block width, as each row and each block holds 1..N once: 2 x 3 =
    // 6 or 2 x 2 = 4. buildRandomArray relies on this too, drawing size_ numbers from a pool of
    // largestNumber_.
    size_ = large ? 6 : 4;
    blockHeight_ = 2;
    blockWidth_ = large ? 3 : 2;
    largestNumber_ = blockHeight_ * blockWidth_;
}

void VantuNinegridPuzzle::chooseGrid(int playCount) {
    // The first three plays are always small; the draw is only made once the large grid is possible.
    const bool large = playCount > 2 && UtilitiesFunc::iRandom(0, 1) == 1;
    setGrid(large ? Grid::Large : Grid::Small);
    emptyCellCount_ = large ? UtilitiesFunc::iRandom(13, 17) : UtilitiesFunc::iRandom(7, 9);
}

void VantuNinegridPuzzle::preparePuzzle(int playCount) {
    chooseGrid(playCount);
    generatePuzzleMatrix();
    const std::string question = createSolvePuzzleMatrix(question_);
    const std::string solution = createSolvePuzzleMatrix(final_);
    parseQuestionMatrix(question);
    parseFinalMatrix(solution);
}

std::vector<int> VantuNinegridPuzzle::buildRandomArray() {
    ++generationCounter_;
    std::vector<int> pool(static_cast<size_t>(largestNumber_));
    std::iota(pool.begin(), pool.end(), 1);
    std::vector<int> order;
    order.reserve(pool.size());
    for (int k = 0; k < size_; ++k) {
        const int i = UtilitiesFunc::iRandom(0, static_cast<int>(pool.size()) - 1);
        order.push_back(pool[static_cast<size_t>(i)]);
        pool.erase(pool.begin() + i);
    }
    return order;
}

void VantuNinegridPuzzle::createFinalPuzzleMatrix() {
    // Cleared first as well: the block test looks at cells not yet filled in this attempt, and values
    // left from an earlier grid would count as conflicts there.
    do {
        resetValuesToZeros(final_);
    } while (!fillFinalGrid());
}

// The first row takes any order as it comes, for nothing above can clash with it. The counter
// restarts here, so the limit applies to one attempt at the grid: a 6 x 6 grid without a failed
// row uses 6 draws, and each failed row attempt adds 2.
bool VantuNinegridPuzzle::fillFinalGrid() {
    generationCounter_ = 0;
    const std::vector<int> firstRow = buildRandomArray();
    for (int c = 0; c < size_; ++c) final_[0][c] = firstRow[static_cast<size_t>(c)];
    for (int r = 1; r < size_; ++r)
        if (!fillFinalRow(r)) return false;
    return true;
}

bool VantuNinegridPuzzle::fillFinalRow(int row) {
    for (;;) {
        // One candidate order per attempt keeps an attempt cheap; a dead end costs a whole new order.
        const std::vector<int> candidates = buildRandomArray();
        bool complete = true;
        for (int c = 0; c < size_ && complete; ++c) {
            // Giving up here can leave the row half filled; createFinalPuzzleMatrix clears the
            // grid before it tries again.
            if (generationCounter_ >= kDrawLimit) return false;
            // Each cell of the row reuses the same order and takes the first number that fits,
            // without going back to earlier cells. With {3, 1, 4, 2}, cell 0 takes 3 if column and
            // block allow it, and cell 1 then passes over 3 because of the row test.
            complete = isCandidateNmbFound(final_, candidates, row, c);
        }
        if (complete) return true;
        // The failed cell still holds its last candidate, and the block test also looks to the
        // right of the current cell, so leftovers would rule out numbers in the next attempt.
        resetValuesInRowToZero(final_, row);
        buildRandomArray();  // a failed attempt counts one more draw towards the limit
    }
}

void VantuNinegridPuzzle::createQuestionPuzzleMatrix() {
    question_ = final_;
    play_ = final_;
    std::vector<int> positions(static_cast<size_t>(size_ * size_));
    std::iota(positions.begin(), positions.end(), 0);
    for (int k = 0; k < emptyCellCount_ && !positions.empty(); ++k) {
        const int i = UtilitiesFunc::iRandom(0, static_cast<int>(positions.size()) - 1);
        // Positions number the cells row by row: on the 4 x 4 grid, 14 is row 3, column 2.
        // Removing it from the list keeps a cell from being drawn twice.
        const int p = positions[static_cast<size_t>(i)];
        positions.erase(positions.begin() + i);
        question_[p / size_][p % size_] = kEmpty;
        play_[p / size_][p % size_] = kEmpty;
    }
}

void VantuNinegridPuzzle::generatePuzzleMatrix() {
    createFinalPuzzleMatrix();
    for (;;) {
        // Starts again from final_, so the blanks of a rejected try do not pile up.
        createQuestionPuzzleMatrix();
        const bool solved = solveBySweeps() == 0;
        if (solved && createSolvePuzzleMatrix(play_) == createSolvePuzzleMatrix(final_)) break;
    }
    // The solver has filled play_ in, so it is set back to the blanked grid.
    play_ = question_;
}

int VantuNinegridPuzzle::solveBySweeps() {
    int left = zeroCountOfMatrix();
    while (left > 0) {
        solveOneWithout();
        solveOnePosition();
        const int now = zeroCountOfMatrix();
        // A round that fills nothing would repeat forever, so it ends the loop; otherwise the
        // count falls each round. A result above 0 means the sweeps are stuck.
        if (now >= left) break;
        left = now;
    }
    return left;
}

void VantuNinegridPuzzle::solveOneWithout() {
    for (int r = 0; r < size_; ++r) {
        for (int c = 0; c < size_; ++c) {
            if (play_[r][c] != kEmpty) continue;
            int possible = 0;
            int last = kEmpty;
            for (int v = 1; v <= largestNumber_; ++v) {
                if (!isFree(play_, r, c, v)) continue;
                ++possible;
                last = v;
            }
            // Written at once, so later cells of the same sweep already take it into account. With
            // 1 and 2 in the row and 3 in the column, a 4 x 4 cell can only be 4. A cell with no
            // possible number stays empty.
            if (possible == 1) play_[r][c] = last;
        }
    }
}

void VantuNinegridPuzzle::solveOnePosition() {
    for (int r = 0; r < size_; ++r) placeSinglePosition(size_, [&](int i) { return std::array{r, i}; });
    for (int c = 0; c < size_; ++c) placeSinglePosition(size_, [&](int i) { return std::array{i, c}; });
    const int blockCells = blockHeight_ * blockWidth_;
    for (int top = 0; top < size_; top += blockHeight_) {
        for (int left = 0; left < size_; left += blockWidth_) {
            placeSinglePosition(blockCells, [&](int i) {
                return std::array{top + i / blockWidth_, left + i % blockWidth_};
            });
        }
    }
}

// Tries each number on one unit, whose cells cellAt gives by index. The search stops at a second
// place, as two already rule the number out; a number the unit already holds finds no place,
// because isFree rejects it in each empty cell.
template <typename CellAt>
void VantuNinegridPuzzle::placeSinglePosition(int cellCount, CellAt cellAt) {
    for (int v = 1; v <= largestNumber_; ++v) {
        int found = 0;
        std::array<int, 2> only{};
        for (int i = 0; i < cellCount && found < 2; ++i) {
            const auto [r, c] = cellAt(i);
            if (play_[r][c] != kEmpty || !isSolveOnePosition(r, c, v)) continue;
            ++found;
            only = {r, c};
        }
        if (found == 1) play_[only[0]][only[1]] = v;
    }
}

bool VantuNinegridPuzzle::isSolveOnePosition(int row, int column, int value) const {
    return isFree(play_, row, column, value);
}

bool VantuNinegridPuzzle::isFree(const Matrix& matrix, int row, int column, int value) const {
    for (int i = 0; i < size_; ++i) {
        if (i != column && matrix[row][i] == value) return false;
        if (i != row && matrix[i][column] == value) return false;
    }
    // Integer division drops to the block's first cell: in the 6 x 6 grid, row 5 gives 4 and
    // column 4 gives 3.
    const int top = row / blockHeight_ * blockHeight_;
    const int left = column / blockWidth_ * blockWidth_;
    for (int r = top; r < top + blockHeight_; ++r)
        for (int c = left; c < left + blockWidth_; ++c)
            if ((r != row || c != column) && matrix[r][c] == value) return false;
    return true;
}

int VantuNinegridPuzzle::zeroCountOfMatrix() const {
    int count = 0;
    for (int r = 0; r < size_; ++r)
        for (int c = 0; c < size_; ++c) count += play_[r][c] == kEmpty ? 1 : 0;
    return count;
}

bool VantuNinegridPuzzle::noConflictInRow(const Matrix& matrix, int row, int column) const {
    for (int c = 0; c < column; ++c)
        if (matrix[row][c] == matrix[row][column]) return false;
    return true;
}

bool VantuNinegridPuzzle::noConflictInCol(const Matrix& matrix, int row, int column) const {
    for (int r = 0; r < row; ++r)
        if (matrix[r][column] == matrix[row][column]) return false;
    return true;
}

bool VantuNinegridPuzzle::noConflictInBlock(const Matrix& matrix, int row, int column) const {
    const int value = matrix[row][column];
    const int top = row / blockHeight_ * blockHeight_;
    const int left = column / blockWidth_ * blockWidth_;
    // Unlike the row and column tests, this scans the whole block, including cells not filled yet,
    // so empty ones are skipped.
    for (int r = top; r < top + blockHeight_; ++r) {
        for (int c = left; c < left + blockWidth_; ++c) {
            const bool other = r != row || c != column;
            if (other && matrix[r][c] != kEmpty && matrix[r][c] == value) return false;
        }
    }
    return true;
}

bool VantuNinegridPuzzle::noConflict(const Matrix& matrix, int row, int column) const {
    return noConflictInRow(matrix, row, column) && noConflictInCol(matrix, row, column) &&
           noConflictInBlock(matrix, row, column);
}

bool VantuNinegridPuzzle::isCandidateNmbFound(Matrix& matrix, const std::vector<int>& candidates, int row,
                                              int column) const {
    for (const int candidate : candidates) {
        matrix[row][column] = candidate;
        if (noConflict(matrix, row, column)) return true;
    }
    return false;
}

void VantuNinegridPuzzle::resetValuesToZeros(Matrix& matrix) const {
    for (int r = 0; r < size_; ++r) resetValuesInRowToZero(matrix, r);
}

void VantuNinegridPuzzle::resetValuesInRowToZero(Matrix& matrix, int row) const {
    for (int c = 0; c < size_; ++c) matrix[row][c] = kEmpty;
}

std::string VantuNinegridPuzzle::createSolvePuzzleMatrix(const Matrix& matrix) const {
    std::string text;
    text.reserve(static_cast<size_t>(size_ * size_));
    // One character per cell is enough because N is at most 6; a row of 3, empty, 1, 4 becomes
    // 3014.
    for (int r = 0; r < size_; ++r)
        for (int c = 0; c < size_; ++c) text += std::to_string(matrix[r][c]);
    return text;
}

bool VantuNinegridPuzzle::parseQuestionMatrix(const std::string& text) {
    if (!parseInto(text, question_)) return false;
    play_ = question_;
    return true;
}

bool VantuNinegridPuzzle::parseFinalMatrix(const std::string& text) {
    return parseInto(text, final_);
}

bool VantuNinegridPuzzle::parseInto(const std::string& text, Matrix& matrix) const {
    // A text of the wrong length or with a non-digit would read past its end or put values outside
    // 0..N into the grid: refuse it whole.
    if (text.size() != static_cast<size_t>(size_ * size_)) return false;
    for (const char ch : text)
        if (ch < '0' || ch - '0' > largestNumber_) return false;
    // Runs after all characters have passed, so a refused text leaves the matrix untouched. Cell
    // (2, 1) of a 4 x 4 grid is character 9.
    for (int r = 0; r < size_; ++r)
        for (int c = 0; c < size_; ++c) matrix[r][c] = text[static_cast<size_t>(r * size_ + c)] - '0';
    return true;
}

void VantuNinegridPuzzle::setPlayValue(int row, int column, int value) {
    if (isInside(row, column) && value >= kEmpty && value <= largestNumber_) play_[row][column] = value;
}

bool VantuNinegridPuzzle::isInside(int row, int column) const {
    return row >= 0 && row < size_ && column >= 0 && column < size_;
}
