// The number-place text form of a puzzle and of its solution.
#include <cstdint>
#include <string>

#include "hub/VantuNinegridPuzzle.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    VantuNinegridPuzzle puzzle;
    puzzle.setGrid(size % 2 ? VantuNinegridPuzzle::Grid::Large : VantuNinegridPuzzle::Grid::Small);
    puzzle.parseQuestionMatrix(text);
    puzzle.parseFinalMatrix(text);
    return 0;
}
