#pragma once
// Measures every visible text of the running scene from rendered pixels: the frame is drawn once with all
// texts and once without each text's letters, so each text's ink is exactly the pixels it changes. From
// that: its contrast against what is behind it, whether it stays in its box or button, and whether it
// touches another text or an image (an icon, a star) drawn near it. Images are measured the same way: the
// frame drawn without the image.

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

    /// Measures the running scene as it is now (time does not move): the texts under `texts` (a dialog over a
    /// dimmed screen), or every text when it is null, against everything drawn.
    static std::vector<LegibilityFinding> measure(engine::Node* texts = nullptr);

  private:
    struct Frame {
        int width = 0, height = 0;
        std::vector<uint8_t> rgba;
        engine::Color3B at(int x, int y) const;
    };
    /// The pixels a node changes in the frame (y down), in frame order, and their bounds.
    struct Ink {
        std::vector<int> pixels;  ///< indices into the frame
        int minX = 0, minY = 0, maxX = -1, maxY = -1;
        bool empty() const { return pixels.empty(); }
    };
    /// The ink of one text, and where it is allowed to be.
    struct Text : Ink {
        engine::Label* label = nullptr;
    };

    static Frame drawFrame();
    /// The frame with the label's letters gone (its shadow or outline stays): what its letters are read
    /// against.
    static Frame drawWithoutGlyphs(engine::Label* label);
    static std::vector<engine::Label*> shownLabels(engine::Node* root);
    static Ink changedPixels(const Frame& with, const Frame& without, const std::vector<bool>& unstable);
    static std::vector<engine::Node*> shownImages();
    static void checkContrast(const Text& text, const Frame& without, float designScale,
                              std::vector<LegibilityFinding>& out);
    static void checkBox(const Text& text, float unitsToPixels, int frameHeight,
                         std::vector<LegibilityFinding>& out);
    static void checkOverlaps(const std::vector<Text>& texts, int frameWidth,
                              std::vector<LegibilityFinding>& out);
    /// A text must not share pixels with an image nor come closer to it than `gapPixels`, unless it stands on
    /// the image (inside the image's box, or nearly all its ink over the image's: a caption on its button, a
    /// number on its block) or the screen places the two together on purpose.
    /// How many pixels apart (along either axis) the nearest pixels of the two are; `limit` + 1 when further.
    static int distanceBetween(const Ink& text, const Ink& image, int width, int height, int limit);
    static void checkImages(const std::vector<Text>& texts, const Frame& with,
                            const std::vector<bool>& unstable, int gapPixels,
                            std::vector<LegibilityFinding>& out);
};
