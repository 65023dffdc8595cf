#pragma once
// The block-merge puzzle on the headless driver, with a player who reads the blocks' sums and types on
// the pad, and a random source a test can script block by block.

#include <deque>
#include <string>

#include "hub/VantuResult.h"
#include "hub/VantuSumtile.h"
#include "hub/VantuSumtileColorBlock.h"
#include "support/HubScreenFixture.h"
#include "ui/UtilitiesFunc.h"

/// What a scripted "+" block shows.
struct PlusBlock {
    int color;
    int first;
    int second;
};

class SumtileFixture : public HubScreenFixture {
  protected:
    using Block = VantuSumtileColorBlock;

    void TearDown() override {
        UtilitiesFunc::setRandomSourceForTests(nullptr);
        HubScreenFixture::TearDown();
    }

    /// Random draws are taken from `script` first, then from a fixed pseudo-random sequence.
    void scriptRandom() {
        UtilitiesFunc::setRandomSourceForTests([this]() -> uint32_t {
            if (!script.empty()) {
                uint32_t next = script.front();
                script.pop_front();
                return next;
            }
            lcg = lcg * 1664525u + 1013904223u;
            return lcg >> 8;
        });
    }
    /// Queues the four draws of one "+" block (colour, operation, first, second).
    void queuePlus(const PlusBlock& b) {
        script.insert(script.end(),
                      {static_cast<uint32_t>(b.color - 1), 0u, static_cast<uint32_t>(b.first - 1),
                       static_cast<uint32_t>(b.second - 1)});
    }

    /// Opens the puzzle and waits until the play has started and the first blocks rest.
    VantuSumtile* openPuzzle() {
        openAndFadeIn(ScreenId::VantuSumtile);
        auto* puzzle = screen<VantuSumtile>();
        if (!puzzle) return nullptr;
        driver->stepSeconds(0.5f);
        return puzzle;
    }
    /// The sum a player reads off a block's two labels.
    static int readSum(const Block* block) {
        int a = std::stoi(textOf(block->firstLabel()));
        std::string lower = textOf(block->secondLabel());
        for (const char* op : {"+", "-", "\u00d7", "\u00f7"}) {
            std::string o(op);
            if (lower.rfind(o, 0) != 0) continue;
            int b = std::stoi(lower.substr(o.size()));
            if (o == "+") return a + b;
            if (o == "-") return a - b;
            if (o == "\u00d7") return a * b;
            return b != 0 && a % b == 0 ? a / b : -1000;
        }
        return -1000;
    }
    /// Taps the pad's digit keys of `number`.
    void typeNumber(int number) {
        for (char c : std::to_string(number)) tapDigit(c - '0');
    }
    void tapDigit(int digit) {
        for (engine::Node* key : driver->findAllByName("sumtileDigit"))
            if (key->getTag() == digit) {
                driver->tapNode(key);
                driver->step();
                return;
            }
        ADD_FAILURE() << "no key " << digit;
    }
    void tapShot() {
        driver->tapNode(driver->findByName("sumtileShot"));
        driver->step();
    }
    /// Steps until every cell holds a resting block (at most `limit` seconds); true when it does.
    bool waitUntilSettled(VantuSumtile* puzzle, float limit = 5) {
        for (float t = 0; t < limit; t += engine::HeadlessDriver::kFrame) {
            if (puzzle->isBoardSettled()) return true;
            driver->step();
        }
        return puzzle->isBoardSettled();
    }
    /// The block resting at (row, column), or nullptr.
    static Block* blockAt(const VantuSumtile* puzzle, int row, int column) {
        for (Block* b : puzzle->blocks())
            if (b->status().row == row && b->status().column == column) return b;
        return nullptr;
    }
    std::string numberText() const { return textOf(driver->findByName("sumtileNumber")); }

    std::deque<uint32_t> script;
    uint32_t lcg = 12345;
};
