#pragma once
// The radar chart of the result screen: a hexagon frame with spokes and the six game titles around it, and
// the value hexagon with its six filled wedges, which grows from the centre while the chart animates.

#include <array>
#include <string>

#include "engine/Node.h"
#include "ui/Golden.h"

namespace engine {
class DrawNode;
class Label;
}  // namespace engine

/// A node centred on the chart's centre. Vertex i (games 1..6) lies at 90 + 60 i degrees, counter-clockwise
/// from the right. Main thread only.
class ResultRadarChart : public engine::Node {
  public:
    /// Number of vertices: one per game.
    static constexpr int kVertices = 6;
    /// Seconds a vertex takes to grow to the full radius.
    static constexpr float kFullGrowthSeconds = 5 * golden::kMajor;

    /// A chart of `radius` window units whose titles use `scale` window units per design unit (autoreleased).
    static ResultRadarChart* create(float radius, float scale);

    /// Draws the value hexagon with vertex i at `fractions[i]` of the radius, and its wedges.
    void drawValues(const std::array<float, kVertices>& fractions);
    /// Starts the titles' entrance: each waits a random moment, swells and settles at half opacity.
    void playTitleAnime();

    /// The point of vertex i at `fraction` of the radius, in the chart's space.
    engine::Vec2 vertex(int i, float fraction) const;
    /// The title label of vertex i.
    engine::Label* title(int i) const { return titles_[i]; }
    /// The node that holds the value shapes.
    engine::DrawNode* values() const { return values_; }
    /// The value fractions drawn last.
    const std::array<float, kVertices>& drawnFractions() const { return drawn_; }

    /// The chart colour of game 1..6.
    static engine::Color3B getPolygonColor(int game);
    /// The localized title of game 1..6 as shown around the chart.
    static std::string getPolygonText(int game);

  private:
    ResultRadarChart() = default;
    void drawFrame();
    void addTitles();

    float radius_ = 0;
    float s_ = 1;
    engine::DrawNode* values_ = nullptr;
    std::array<engine::Label*, kVertices> titles_{};
    std::array<float, kVertices> drawn_{};
};
