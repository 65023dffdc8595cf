#pragma once
// Vector shapes: round-capped segments, dots and polygons, kept as triangles in node space.

#include <vector>

#include "engine/Node.h"
#include "engine/Renderer.h"

namespace engine {

/// A node that draws shapes added to it; they stay until clear().
class DrawNode : public Node {
  public:
    static DrawNode* create();
    /// A line from `from` to `to`, `radius` wide on each side, with round ends.
    void drawSegment(Vec2 from, Vec2 to, float radius, Color4F color);
    /// A filled circle.
    void drawDot(Vec2 center, float radius, Color4F color);
    /// A simple polygon (convex or not), filled with `fill` (alpha 0: not filled) and bordered with a line of
    /// `borderWidth` centred on its edges (0: no border).
    void drawPolygon(const std::vector<Vec2>& points, Color4F fill, float borderWidth, Color4F borderColor);
    /// A filled axis-aligned rectangle from `origin` to `destination`.
    void drawSolidRect(Vec2 origin, Vec2 destination, Color4F color);
    /// Removes every shape.
    void clear();
    /// Number of triangles held.
    size_t triangleCount() const { return indices_.size() / 3; }
    /// The shapes' vertices in node space and their triangle indices.
    const std::vector<Vertex>& vertices() const { return vertices_; }
    const std::vector<int>& indices() const { return indices_; }

    void draw(Renderer& renderer, const DrawContext& context) override;

  private:
    DrawNode() = default;
    int addVertex(Vec2 p, Color4B color);
    void addTriangle(int a, int b, int c);
    void fillPolygon(const std::vector<Vec2>& points, Color4B color);

    std::vector<Vertex> vertices_;
    std::vector<int> indices_;
    std::vector<Vertex> scratch_;
};

}  // namespace engine
