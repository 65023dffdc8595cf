#pragma once
// The number-place puzzle's generator and solver: a random complete grid, then random blankings until one
// can be completed by single-candidate and single-position logic alone, which makes its solution unique and
// reachable without guessing. Pure game logic for the VantuNinegrid screen, which owns one instance per
// scene. Random draws go through UtilitiesFunc::iRandom. Main thread only.

#include <array>
#include <string>
#include <vector>

class VantuNinegridPuzzle {
  public:
    /// Room for 9 x 9 cells, row-major [row][column]; only the top-left N x N are used.
    using Matrix = std::array<std::array<int, 9>, 9>;

    /// The two grid shapes: 4 x 4 with 2 x 2 blocks, 6 x 6 with 2 x 3 blocks (2 rows, 3 columns).
    enum class Grid { Small, Large };

    /// The value of an empty cell.
    static constexpr int kEmpty = 0;
    /// Permutation draws after which the full-grid generator starts over.
    static constexpr int kDrawLimit = 220;

    /// Starts as an empty small grid with no cells to blank.
    VantuNinegridPuzzle();

    /// Sets N, the block shape and the largest number for `grid`; keeps the matrices as they are.
    void setGrid(Grid grid);
    /// Picks the grid for a stage with `playCount` stored plays (large only after three plays, then one
    /// time in two) and draws the number of cells to blank.
    void chooseGrid(int playCount);
    /// The whole scene start: chooseGrid, generatePuzzleMatrix, and question and final through their text
    /// forms and back, which leaves play equal to question.
    void preparePuzzle(int playCount);

    /// Counts one draw, then returns a random order of 1..largest number.
    std::vector<int> buildRandomArray();
    /// Fills final with a random complete grid, restarting whenever the draw limit is reached.
    void createFinalPuzzleMatrix();
    /// Copies final into question and play and blanks the drawn number of random cells in both.
    void createQuestionPuzzleMatrix();
    /// One final grid, then blankings of it until the sweeps complete one to exactly final.
    void generatePuzzleMatrix();

    /// Runs both sweeps over play until a round fills no cell; returns the empty cells left.
    int solveBySweeps();
    /// One row-by-row sweep over play writing every empty cell that has a single possible number.
    void solveOneWithout();
    /// Row, column and block passes over play writing each number that fits only one empty cell of a unit.
    void solveOnePosition();
    /// True when `value` is in neither the row, the column nor the block of the cell, in play.
    bool isSolveOnePosition(int row, int column, int value) const;
    /// Number of empty cells of play.
    int zeroCountOfMatrix() const;

    /// False when the cell's value repeats one to its left in the same row.
    bool noConflictInRow(const Matrix& matrix, int row, int column) const;
    /// False when the cell's value repeats one above it (an earlier row) in the same column.
    bool noConflictInCol(const Matrix& matrix, int row, int column) const;
    /// False when the cell's value repeats another non-empty cell of its block.
    bool noConflictInBlock(const Matrix& matrix, int row, int column) const;
    /// The row, column and block tests, in that order.
    bool noConflict(const Matrix& matrix, int row, int column) const;
    /// Writes the candidates into the cell in turn and stops at the first without conflict (true); false
    /// when none fits, the cell then keeping the last candidate.
    bool isCandidateNmbFound(Matrix& matrix, const std::vector<int>& candidates, int row, int column) const;

    /// Sets all N x N cells of `matrix` to empty.
    void resetValuesToZeros(Matrix& matrix) const;
    /// Sets the N cells of one row of `matrix` to empty.
    void resetValuesInRowToZero(Matrix& matrix, int row) const;

    /// The text form: one digit per cell, row by row, "0" for an empty cell (N x N characters).
    std::string createSolvePuzzleMatrix(const Matrix& matrix) const;
    /// Sets question and play from a text form; false (nothing changed) unless it has N x N digits 0..N.
    bool parseQuestionMatrix(const std::string& text);
    /// Sets final from a text form; false (nothing changed) unless it has N x N digits 0..N.
    bool parseFinalMatrix(const std::string& text);

    /// Writes a player's number (or empty) into play; cells outside the grid are ignored.
    void setPlayValue(int row, int column, int value);

    /// Grid size N (rows = columns).
    int gridSize() const { return size_; }
    /// Rows per block.
    int blockHeight() const { return blockHeight_; }
    /// Columns per block.
    int blockWidth() const { return blockWidth_; }
    /// Largest number, block height x block width (= N).
    int largestNumber() const { return largestNumber_; }
    /// Cells to blank, as drawn by chooseGrid.
    int emptyCellCount() const { return emptyCellCount_; }
    /// Permutations drawn since the full-grid generator last started over.
    int generationCounter() const { return generationCounter_; }
    /// The complete solution.
    const Matrix& finalMatrix() const { return final_; }
    /// The puzzle as presented; never changes during play.
    const Matrix& questionMatrix() const { return question_; }
    /// The player's grid.
    const Matrix& playMatrix() const { return play_; }

  private:
    bool fillFinalGrid();
    bool fillFinalRow(int row);
    bool isFree(const Matrix& matrix, int row, int column, int value) const;
    bool parseInto(const std::string& text, Matrix& matrix) const;
    bool isInside(int row, int column) const;
    template <typename CellAt>
    void placeSinglePosition(int cellCount, CellAt cellAt);

    int size_ = 4;
    int blockHeight_ = 2;
    int blockWidth_ = 2;
    int largestNumber_ = 4;
    int emptyCellCount_ = 0;
    int generationCounter_ = 0;
    Matrix final_{};
    Matrix question_{};
    Matrix play_{};
};
