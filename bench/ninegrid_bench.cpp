// Times the number-place puzzle's generation as a scene start runs it (grid choice, generation, text forms
// there and back) with the game's own random source, and prints median, 99th and 99.9th percentile
// milliseconds per grid size and per number of blanks. Usage: ninegrid_bench [generations, default 40000]
// Target for 6 x 6: median at most 2 ms, 99.9th percentile at most 16 ms.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "hub/VantuNinegridPuzzle.h"

namespace {

double percentile(std::vector<double>& sorted, double fraction) {
    const auto index = static_cast<size_t>(fraction * static_cast<double>(sorted.size() - 1) + 0.5);
    return sorted[std::min(index, sorted.size() - 1)];
}

void printRow(const std::string& label, std::vector<double> times) {
    if (times.empty()) return;
    std::sort(times.begin(), times.end());
    std::printf("%-14s %8zu %10.4f %10.4f %10.4f %10.4f\n", label.c_str(), times.size(),
                percentile(times, 0.5), percentile(times, 0.99), percentile(times, 0.999), times.back());
}

}  // namespace

int main(int argc, char** argv) {
    const long generations = argc > 1 ? std::max(1L, std::strtol(argv[1], nullptr, 10)) : 40000;
    // A play count above 2 gives either size with even odds, as in the game after three plays.
    const int playCount = 10;

    std::map<int, std::vector<double>> bySize;
    std::map<std::pair<int, int>, std::vector<double>> byBlanks;
    for (long i = 0; i < generations; ++i) {
        VantuNinegridPuzzle puzzle;
        const auto start = std::chrono::steady_clock::now();
        puzzle.preparePuzzle(playCount);
        const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
        bySize[puzzle.gridSize()].push_back(elapsed.count());
        byBlanks[{puzzle.gridSize(), puzzle.emptyCellCount()}].push_back(elapsed.count());
    }

    std::printf("number-place generation, %ld scene starts, milliseconds\n", generations);
    std::printf("%-14s %8s %10s %10s %10s %10s\n", "grid", "count", "median", "p99", "p99.9", "max");
    for (auto& [size, times] : bySize) printRow(std::to_string(size) + " x " + std::to_string(size), times);
    for (auto& [key, times] : byBlanks)
        printRow(std::to_string(key.first) + "x" + std::to_string(key.first) + " " +
                     std::to_string(key.second) + " blank",
                 times);

    std::vector<double>& large = bySize[6];
    if (large.empty()) return 0;
    std::sort(large.begin(), large.end());
    const bool met = percentile(large, 0.5) <= 2.0 && percentile(large, 0.999) <= 16.0;
    std::printf("6 x 6 target (median <= 2 ms, p99.9 <= 16 ms): %s\n", met ? "met" : "MISSED");
    return met ? 0 : 1;
}
