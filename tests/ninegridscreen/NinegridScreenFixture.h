#pragma once
// The number-place screen on the headless driver, played the way a person plays it: the grid and the number
// buttons are read off the screen, the puzzle is solved from what is shown, and numbers are dragged.

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "engine/Label.h"
#include "hub/VantuNinegrid.h"
#include "hub/VantuResult.h"
#include "support/HubScreenFixture.h"

class NinegridScreenFixture : public HubScreenFixture {
  protected:
    /// What the screen shows: N, each cell's centre and shown number (0 when empty), each button's centre.
    struct Board {
        int n = 0;
        std::vector<std::vector<engine::Vec2>> centers;
        std::vector<std::vector<int>> numbers;
        std::map<int, engine::Vec2> buttons;
        float cellEdge = 0;
    };
    struct Place {
        int row, column;
    };

    /// Opens the puzzle and steps through the fade.
    VantuNinegrid* open() {
        openAndFadeIn(ScreenId::VantuNinegrid);
        return screen<VantuNinegrid>();
    }
    /// Opens puzzles until one has the grid size `n` (the large grid is drawn one time in two).
    VantuNinegrid* openWithGrid(int n) {
        for (int attempt = 0; attempt < 40; ++attempt) {
            VantuNinegrid* game = open();
            if (game && game->puzzle().gridSize() == n) return game;
        }
        return nullptr;
    }

    /// Reads the cells and buttons from the nodes on screen; rows and columns come from the positions.
    Board readBoard() const {
        Board board;
        std::vector<engine::Node*> cells = driver->findAllByName("ninegridCell");
        board.n = static_cast<int>(std::lround(std::sqrt(static_cast<double>(cells.size()))));
        std::vector<float> xs, ys;
        for (engine::Node* cell : cells) {
            xs.push_back(engine::HeadlessDriver::info(cell).worldCenter.x);
            ys.push_back(engine::HeadlessDriver::info(cell).worldCenter.y);
        }
        std::vector<float> columns = distinct(xs), rows = distinct(ys);
        if (static_cast<int>(columns.size()) != board.n || static_cast<int>(rows.size()) != board.n)
            return {};
        board.cellEdge = columns[1] - columns[0];
        board.centers.assign(board.n, std::vector<engine::Vec2>(board.n));
        board.numbers.assign(board.n, std::vector<int>(board.n, 0));
        for (engine::Node* cell : cells) {
            auto info = engine::HeadlessDriver::info(cell);
            int r = indexOf(rows, info.worldCenter.y), c = indexOf(columns, info.worldCenter.x);
            board.centers[r][c] = info.worldCenter;
            if (info.visible && !info.text.empty()) board.numbers[r][c] = std::stoi(info.text);
        }
        for (engine::Node* button : driver->findAllByName("ninegridButton")) {
            for (engine::Node* part : button->getChildren())
                if (!part->getDescriptionText().empty())
                    board.buttons[std::stoi(part->getDescriptionText())] =
                        engine::HeadlessDriver::info(button).worldCenter;
        }
        return board;
    }

    /// Completes the shown grid by trying numbers in turn (blocks of 2 rows by N / 2 columns).
    static bool solve(Board& board) {
        for (int r = 0; r < board.n; ++r)
            for (int c = 0; c < board.n; ++c) {
                if (board.numbers[r][c] != 0) continue;
                for (int v = 1; v <= board.n; ++v) {
                    if (!fits(board, r, c, v)) continue;
                    board.numbers[r][c] = v;
                    if (solve(board)) return true;
                }
                board.numbers[r][c] = 0;
                return false;
            }
        return true;
    }

    /// The empty cells of a board, row by row.
    static std::vector<Place> emptyPlaces(const Board& board) {
        std::vector<Place> places;
        for (int r = 0; r < board.n; ++r)
            for (int c = 0; c < board.n; ++c)
                if (board.numbers[r][c] == 0) places.push_back({r, c});
        return places;
    }

    /// Drags `number` from its button and lets go where the cell is targeted (one cell edge below it).
    void drag(const Board& board, int number, engine::Vec2 cellCenter) {
        driver->touchDown(board.buttons.at(number));
        driver->step();
        engine::Vec2 finger = cellCenter - engine::Vec2(0, board.cellEdge);
        driver->touchMove(finger);
        driver->step();
        driver->touchUp(finger);
        driver->step();
    }
    void dragTo(const Board& board, int number, Place place) {
        drag(board, number, board.centers[place.row][place.column]);
    }

    static engine::Color3B colorOf(const VantuNinegrid* game, Place place) {
        return game->cellLabel(place.row, place.column)->getColor();
    }

  private:
    static std::vector<float> distinct(std::vector<float> values) {
        std::sort(values.begin(), values.end());
        std::vector<float> out;
        for (float v : values)
            if (out.empty() || v - out.back() > 1.f) out.push_back(v);
        return out;
    }
    static int indexOf(const std::vector<float>& sorted, float v) {
        for (size_t i = 0; i < sorted.size(); ++i)
            if (std::fabs(sorted[i] - v) <= 1.f) return static_cast<int>(i);
        return 0;
    }
    static bool fits(const Board& board, int r, int c, int v) {
        int bw = board.n / 2;
        for (int i = 0; i < board.n; ++i)
            if (board.numbers[r][i] == v || board.numbers[i][c] == v) return false;
        for (int rr = r / 2 * 2; rr < r / 2 * 2 + 2; ++rr)
            for (int cc = c / bw * bw; cc < c / bw * bw + bw; ++cc)
                if (board.numbers[rr][cc] == v) return false;
        return true;
    }
};
