#pragma once
// Measures every visible text of the running scene from rendered pixels: the frame is drawn once with all
// texts and once without each text's letters, so each text's ink is exactly the pixels it changes. From
// that: its contrast against what is behind it, whether it stays in its box or button, and whether it
// touches another.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Types.h"

namespace engine {
class Label;
class Node;
}  // namespace engine

/// One rule a text breaks, in words a person can act on.
struct LegibilityFinding {
    std::string text;     ///< the text concerned
    std::string problem;  ///< what is wrong, with the measured figure
};

class LegibilityProbe {
  public:
    /// Design units (1280-wide design) below which a text counts as small and needs the higher contrast.
    static constexpr float kLargeTextDesignSize = 24;
    static constexpr double kLargeTextContrast = 3.0;
    static constexpr double kSmallTextContrast = 4.5;

    /// Measures the running scene as it is now (time does not move).
    static std::vector<LegibilityFinding> measure();

  private:
    struct Frame {
        int width = 0, height = 0;
        std::vector<uint8_t> rgba;
        engine::Color3B at(int x, int y) const;
    };
    /// The ink of one text in frame pixels (y down), and where it is allowed to be.
    struct Text {
        engine::Label* label = nullptr;
        std::vector<int> pixels;  ///< indices into the frame of the pixels the text changes
        int minX = 0, minY = 0, maxX = -1, maxY = -1;
        bool empty() const { return pixels.empty(); }
    };

    static Frame drawFrame();
    /// The frame with the label's letters gone (its shadow or outline stays): what its letters are read
    /// against.
    static Frame drawWithoutGlyphs(engine::Label* label);
    static std::vector<engine::Label*> shownLabels();
    static Text inkOf(engine::Label* label, const Frame& with, const Frame& without,
                      const std::vector<bool>& unstable);
    static void checkContrast(const Text& text, const Frame& without, float designScale,
                              std::vector<LegibilityFinding>& out);
    static void checkBox(const Text& text, float unitsToPixels, int frameHeight,
                         std::vector<LegibilityFinding>& out);
    static void checkOverlaps(const std::vector<Text>& texts, int frameWidth,
                              std::vector<LegibilityFinding>& out);
};
