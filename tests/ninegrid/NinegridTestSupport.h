#pragma once
// Shared helpers of the number-place tests: controlled random sources and a checker and brute-force solution
// counter written independently of the puzzle's own sweeps.

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <random>
#include <set>
#include <string>

#include "hub/VantuNinegridPuzzle.h"
#include "ui/UtilitiesFunc.h"

using Puzzle = VantuNinegridPuzzle;
using Matrix = VantuNinegridPuzzle::Matrix;

/// Feeds the game's random functions from a queue of chosen values (then a fixed fallback), or from a
/// seeded generator; restores the system source afterwards.
class ControlledRandom : public ::testing::Test {
  protected:
    void TearDown() override { UtilitiesFunc::setRandomSourceForTests(nullptr); }

    void useValues(std::deque<uint32_t> values, uint32_t fallback = 0) {
        UtilitiesFunc::setRandomSourceForTests([queue = std::move(values), fallback]() mutable {
            if (queue.empty()) return fallback;
            const uint32_t v = queue.front();
            queue.pop_front();
            return v;
        });
    }
    void useSeed(uint32_t seed) {
        UtilitiesFunc::setRandomSourceForTests([engine = std::mt19937(seed)]() mutable { return engine(); });
    }
};

/// The cell coordinates of every row, column and block of the puzzle's grid.
inline std::vector<std::vector<std::pair<int, int>>> unitsOf(const Puzzle& p) {
    const int n = p.gridSize();
    std::vector<std::vector<std::pair<int, int>>> units;
    for (int i = 0; i < n; ++i) {
        std::vector<std::pair<int, int>> row, column;
        for (int j = 0; j < n; ++j) {
            row.emplace_back(i, j);
            column.emplace_back(j, i);
        }
        units.push_back(row);
        units.push_back(column);
    }
    for (int top = 0; top < n; top += p.blockHeight()) {
        for (int left = 0; left < n; left += p.blockWidth()) {
            std::vector<std::pair<int, int>> block;
            for (int r = top; r < top + p.blockHeight(); ++r)
                for (int c = left; c < left + p.blockWidth(); ++c) block.emplace_back(r, c);
            units.push_back(block);
        }
    }
    return units;
}

/// True when every row, column and block of `m` holds 1..N exactly once.
inline bool isCompleteValidGrid(const Puzzle& p, const Matrix& m) {
    std::set<int> all;
    for (int v = 1; v <= p.gridSize(); ++v) all.insert(v);
    for (const auto& unit : unitsOf(p)) {
        std::set<int> seen;
        for (auto [r, c] : unit) seen.insert(m[r][c]);
        if (seen != all) return false;
    }
    return true;
}

/// True when no two filled cells of a row, column or block of `m` share a value.
inline bool hasNoRepeat(const Puzzle& p, const Matrix& m) {
    for (const auto& unit : unitsOf(p)) {
        std::set<int> seen;
        for (auto [r, c] : unit)
            if (m[r][c] != 0 && !seen.insert(m[r][c]).second) return false;
    }
    return true;
}

/// Counts the completions of `m` by plain backtracking, stopping at `limit`; `solution` gets the first.
inline int countSolutions(const Puzzle& p, Matrix m, int limit, Matrix* solution = nullptr) {
    if (!hasNoRepeat(p, m)) return 0;
    const int n = p.gridSize();
    for (int cell = 0; cell < n * n; ++cell) {
        const int r = cell / n, c = cell % n;
        if (m[r][c] != 0) continue;
        int found = 0;
        for (int v = 1; v <= n && found < limit; ++v) {
            m[r][c] = v;
            if (hasNoRepeat(p, m))
                found += countSolutions(p, m, limit - found, found == 0 ? solution : nullptr);
        }
        return found;
    }
    if (solution) *solution = m;
    return 1;
}

/// The puzzle's grid for a cell count of 16 or 36.
inline Puzzle::Grid gridForText(const std::string& text) {
    return text.size() == 36 ? Puzzle::Grid::Large : Puzzle::Grid::Small;
}
