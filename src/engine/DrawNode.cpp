/*
 * Turns dots, round-ended lines and polygons into coloured triangles as they are added, and hands
 * them to the renderer when the node is drawn. The shapes share one vertex list and one index
 * list, in the order they were added. Drawing leaves both untouched: it transforms and tints a
 * copy of the vertices.
 */
#include "engine/DrawNode.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {
namespace {

constexpr int kCapSegments = 12;

Color4B toBytes(Color4F c) {
    auto byte = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255)); };
    return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

// Twice the signed area of o, a, b: positive for a counter-clockwise turn with y up, 0 when they
// lie on one line.
float cross(Vec2 o, Vec2 a, Vec2 b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Needs a counter-clockwise triangle; points on an edge count as inside.
bool insideTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    return cross(a, b, p) >= 0 && cross(b, c, p) >= 0 && cross(c, a, p) >= 0;
}

float signedArea(const std::vector<Vec2>& points) {
    float area = 0;
    // j trails i by one and starts at the last point, so the closing edge is counted too. The
    // square (0,0), (1,0), (1,1), (0,1) gives 1, and -1 in reverse order.
    for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++)
        area += points[j].x * points[i].y - points[i].x * points[j].y;
    return area / 2;
}

uint8_t multiply(uint8_t a, uint8_t b) {
    // Adding 127 rounds to nearest, and a tint of 255 changes nothing: (200 * 255 + 127) / 255 =
    // 200.
    return static_cast<uint8_t>((a * b + 127) / 255);
}

}  // namespace

DrawNode* DrawNode::create() {
    auto* node = new DrawNode();
    node->autorelease();
    return node;
}

int DrawNode::addVertex(Vec2 p, Color4B color) {
    vertices_.push_back({p, color, {}});
    return static_cast<int>(vertices_.size()) - 1;
}

void DrawNode::addTriangle(int a, int b, int c) {
    indices_.insert(indices_.end(), {a, b, c});
}

void DrawNode::drawDot(Vec2 center, float radius, Color4F color) {
    Color4B c = toBytes(color);
    int middle = addVertex(center, c);
    int first = -1, previous = -1;
    constexpr int kSegments = 2 * kCapSegments;
    for (int i = 0; i < kSegments; ++i) {
        float angle = 2 * std::numbers::pi_v<float> * i / kSegments;
        int v = addVertex(center + Vec2(std::cos(angle), std::sin(angle)) * radius, c);
        if (previous >= 0) addTriangle(middle, previous, v);
        if (first < 0) first = v;
        previous = v;
    }
    // Closes the circle by reusing the first rim vertex: 25 vertices, 24 triangles.
    addTriangle(middle, previous, first);
}

void DrawNode::drawSegment(Vec2 from, Vec2 to, float radius, Color4F color) {
    Color4B c = toBytes(color);
    Vec2 direction = to - from;
    float length = direction.length();
    // A zero-length segment has no direction; with this one its two caps still form a full dot.
    Vec2 along = length > 0 ? direction / length : Vec2(1, 0);
    Vec2 normal(-along.y, along.x);
    int a = addVertex(from + normal * radius, c);
    int b = addVertex(from - normal * radius, c);
    int d = addVertex(to - normal * radius, c);
    int e = addVertex(to + normal * radius, c);
    addTriangle(a, b, d);
    addTriangle(a, d, e);
    // Half-disc caps turning outwards from each end.
    auto cap = [&](Vec2 center, Vec2 start, int firstIndex, int lastIndex) {
        int middle = addVertex(center, c);
        int previous = firstIndex;
        // Sweeps half a turn counter-clockwise from `start`. The arc's ends are corners the body
        // already has, so only 11 rim vertices are new.
        float baseAngle = std::atan2(start.y, start.x);
        for (int i = 1; i < kCapSegments; ++i) {
            float angle = baseAngle + std::numbers::pi_v<float> * i / kCapSegments;
            int v = addVertex(center + Vec2(std::cos(angle), std::sin(angle)) * radius, c);
            addTriangle(middle, previous, v);
            previous = v;
        }
        addTriangle(middle, previous, lastIndex);
    };
    cap(from, normal, a, b);
    // The opposite normal makes this sweep pass through the segment's forward direction, as the
    // first passes through its backward one.
    cap(to, normal * -1, d, e);
}

void DrawNode::drawPolygon(const std::vector<Vec2>& points, Color4F fill, float borderWidth,
                           Color4F borderColor) {
    if (points.size() < 3) return;
    if (fill.a > 0) fillPolygon(points, toBytes(fill));
    // Added after the fill so that it lies on top; half the width goes to each side of the edge.
    if (borderWidth > 0 && borderColor.a > 0)
        for (size_t i = 0; i < points.size(); ++i)
            drawSegment(points[i], points[(i + 1) % points.size()], borderWidth / 2, borderColor);
}

void DrawNode::fillPolygon(const std::vector<Vec2>& points, Color4B color) {
    // Ear clipping on a counter-clockwise copy: radar charts and other concave outlines fill correctly.
    std::vector<Vec2> poly = points;
    // The ear tests below take a positive cross product as a convex corner, which holds only in
    // counter-clockwise order.
    if (signedArea(poly) < 0) std::reverse(poly.begin(), poly.end());
    std::vector<int> ids;
    for (const Vec2& p : poly) ids.push_back(addVertex(p, color));
    std::vector<size_t> remaining(poly.size());
    for (size_t i = 0; i < remaining.size(); ++i) remaining[i] = i;
    size_t guard = remaining.size() * remaining.size();
    while (remaining.size() > 3 && guard-- > 0) {
        bool clipped = false;
        for (size_t i = 0; i < remaining.size(); ++i) {
            size_t prev = remaining[(i + remaining.size() - 1) % remaining.size()];
            size_t cur = remaining[i];
            size_t next = remaining[(i + 1) % remaining.size()];
            if (cross(poly[prev], poly[cur], poly[next]) <= 0) continue;  // reflex or flat corner
            bool blocked = false;
            for (size_t other : remaining) {
                if (other == prev || other == cur || other == next) continue;
                // Another corner inside or on this ear means that cutting it off could cover area
                // outside the outline.
                if (insideTriangle(poly[other], poly[prev], poly[cur], poly[next])) {
                    blocked = true;
                    break;
                }
            }
            if (blocked) continue;
            addTriangle(ids[prev], ids[cur], ids[next]);
            remaining.erase(remaining.begin() + static_cast<long>(i));
            clipped = true;
            break;
        }
        if (!clipped) break;  // degenerate outline: fill what is left as a fan below
    }
    // Normally three corners are left and give the last triangle, so 5 points make two ears and
    // this one.
    for (size_t i = 1; i + 1 < remaining.size(); ++i)
        addTriangle(ids[remaining[0]], ids[remaining[i]], ids[remaining[i + 1]]);
}

void DrawNode::drawSolidRect(Vec2 origin, Vec2 destination, Color4F color) {
    drawPolygon({origin, {destination.x, origin.y}, destination, {origin.x, destination.y}}, color, 0, {});
}

void DrawNode::clear() {
    vertices_.clear();
    indices_.clear();
}

void DrawNode::draw(Renderer& renderer, const DrawContext& context) {
    if (indices_.empty()) return;
    scratch_.resize(vertices_.size());
    const Color4B& tint = context.color;
    for (size_t i = 0; i < vertices_.size(); ++i) {
        const Vertex& v = vertices_[i];
        // Copies keep their positions in the list, so the stored indices fit them unchanged.
        scratch_[i] = {context.transform.apply(v.position),
                       {multiply(v.color.r, tint.r), multiply(v.color.g, tint.g), multiply(v.color.b, tint.b),
                        multiply(v.color.a, tint.a)},
                       {}};
    }
    renderer.addTriangles(nullptr, BlendMode::Normal, scratch_.data(), static_cast<int>(scratch_.size()),
                          indices_.data(), static_cast<int>(indices_.size()));
}

}  // namespace engine
