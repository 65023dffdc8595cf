#pragma once
// The lock puzzle on the headless driver, read the way a player reads it: the dot pictures on the tiles.

#include <algorithm>
#include <bit>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "hub/VantuLatchbox.h"
#include "hub/VantuResult.h"
#include "support/HubScreenFixture.h"

class LatchboxFixture : public HubScreenFixture {
  protected:
    /// Long enough for the filling ripple and any tap's ripple to settle.
    static constexpr float kSettle = 1.0f;
    /// From the opening tap to the end of the result view's slide-in with 5 stars, with slack.
    static constexpr float kOpenAndResult = 2 * 0.618f + (2 * 5 + 5) * 0.25f + 1.5f + 0.3f;

    /// Opens a new puzzle through the catalogue, steps through the fade and lets the filling settle.
    VantuLatchbox* openPuzzle() {
        openAndFadeIn(ScreenId::VantuLatchbox);
        driver->stepSeconds(kSettle);
        return screen<VantuLatchbox>();
    }

    /// The tile nodes named `name`, by their position (the tag).
    std::map<int, engine::Node*> byPosition(const std::string& name) const {
        std::map<int, engine::Node*> nodes;
        for (engine::Node* n : driver->findAllByName(name)) nodes[n->getTag()] = n;
        return nodes;
    }

    /// The dots each tile shows, by position: the shown dot picture, 0 when none is visible.
    std::map<int, int> shownDots() const {
        std::map<int, int> dots;
        for (auto [p, node] : byPosition("latchboxDots")) {
            dots[p] = 0;
            if (!isShown(node)) continue;
            for (int n = 1; n <= 9; ++n)
                if (showsImage(node, dotPicture(n))) dots[p] = n;
        }
        return dots;
    }

    static std::string dotPicture(int n) {
        char name[40];
        std::snprintf(name, sizeof name, "vantu_latchbox_dot_%02d.png", n);
        return name;
    }

    /// The side of the panel as the screen lays it out.
    int shownSide() const {
        int cells = static_cast<int>(byPosition("latchboxWidget").size());
        int side = 0;
        while (side * side < cells) ++side;
        return side;
    }

    /// The dots a set of crosses (bit p = position p) puts on a side x side panel.
    static std::map<int, int> crosses(unsigned set, int side) {
        std::map<int, int> dots;
        for (int p = 0; p < side * side; ++p) dots[p] = 0;
        for (int q = 0; q < side * side; ++q) {
            if (!(set & (1u << q))) continue;
            for (int p = 0; p < side * side; ++p)
                if (p / side == q / side || p % side == q % side) ++dots[p];
        }
        return dots;
    }

    /// The smallest set of tiles whose crosses make exactly the shown dots, worked out from the screen.
    std::vector<int> solveFromScreen() const {
        int side = shownSide();
        std::map<int, int> shown = shownDots();
        unsigned best = 0;
        int bestSize = side * side + 1;
        for (unsigned set = 0; set < (1u << (side * side)); ++set) {
            int size = std::popcount(set);
            if (size < bestSize && crosses(set, side) == shown) {
                best = set;
                bestSize = size;
            }
        }
        std::vector<int> taps;
        if (bestSize > side * side) return taps;
        for (int p = 0; p < side * side; ++p)
            if (best & (1u << p)) taps.push_back(p);
        return taps;
    }

    /// A tile the player may tap (every tile of its cross shows dots) that is not in `avoid`, or -1.
    int allowedTileOutside(const std::vector<int>& avoid) const {
        int side = shownSide();
        std::map<int, int> shown = shownDots();
        for (int p = 0; p < side * side; ++p) {
            if (std::find(avoid.begin(), avoid.end(), p) != avoid.end()) continue;
            bool ok = true;
            for (int q = 0; q < side * side; ++q)
                if ((q / side == p / side || q % side == p % side) && shown[q] == 0) ok = false;
            if (ok) return p;
        }
        return -1;
    }

    /// Taps a tile on the screen and lets its ripple settle.
    void tapTile(int position) {
        auto widgets = byPosition("latchboxWidget");
        ASSERT_TRUE(widgets.count(position)) << position;
        driver->tapNode(widgets[position]);
        driver->stepSeconds(kSettle);
    }
    void tapNamed(const std::string& name) {
        engine::Node* node = driver->findByName(name);
        ASSERT_NE(node, nullptr) << name;
        driver->tapNode(node);
        driver->stepSeconds(kSettle);
    }
    void tapUndo() { tapNamed("latchboxPrev"); }
    void tapRedo() { tapNamed("latchboxNext"); }

    /// Opens puzzles until one fits `wanted`; nullptr after many tries.
    template <class Wanted>
    VantuLatchbox* openPuzzleWhere(Wanted wanted) {
        for (int attempt = 0; attempt < 200; ++attempt) {
            VantuLatchbox* puzzle = openPuzzle();
            if (puzzle && wanted(puzzle)) return puzzle;
        }
        return nullptr;
    }
};
