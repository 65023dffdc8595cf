#pragma once
// The rating prompt of the result screen: a speech bubble with a question and two buttons, its arrow pointing
// at the rate button of the share row, and their shadows. Built hidden; it slides in and fades out as a
// group.

#include <functional>

#include "engine/Types.h"

namespace engine {
class Node;
class Sprite;
}  // namespace engine

/// The prompt's nodes, added to the screen's layer (which owns them). Main thread only.
class ResultRateDialog {
  public:
    /// Drawing orders of the shadows and of the bubble and arrow.
    static constexpr int kZShadow = 30;
    static constexpr int kZDialog = 31;

    /// Builds the prompt into `layer` for a rate button at `rateButton` (window units) on a screen `width`
    /// wide. `scale` turns design sizes into window units, `slideScale` the lengths of the slides; the
    /// buttons call `later` and `version`.
    ResultRateDialog(engine::Node& layer, engine::Vec2 rateButton, float width, float scale, float slideScale,
                     std::function<void()> later, std::function<void()> version);

    /// Slides the four parts in (true) or fades them out and hides them (false).
    void show(bool shown);

    /// The bubble, which holds the question and the two buttons.
    engine::Sprite* bubble() const { return bubble_; }
    /// The arrow under the bubble.
    engine::Sprite* arrow() const { return arrow_; }

  private:
    engine::Sprite* addPart(engine::Node& layer, float size, engine::Vec2 at, int z, bool shadow);
    void addBubbleContents(std::function<void()> later, std::function<void()> version);

    float s_ = 1;
    float slide_ = 0;
    engine::Sprite* arrow_ = nullptr;
    engine::Sprite* arrowShadow_ = nullptr;
    engine::Sprite* bubble_ = nullptr;
    engine::Sprite* bubbleShadow_ = nullptr;
};
