#pragma once
// Batches the frame's geometry: one SDL_RenderGeometry call per run of vertices sharing a texture and blend
// mode.

#include <vector>

#include <SDL.h>

#include "engine/Types.h"

namespace engine {

/// A vertex in world units with its colour and texture coordinate.
struct Vertex {
    Vec2 position;
    Color4B color;
    Vec2 uv;
};

/// Texture coordinates of a quad: (u0, v0) top left to (u1, v1) bottom right of the image.
struct UvRect {
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
};

/// Draws world-unit geometry into an SDL renderer. Main thread only.
class Renderer {
  public:
    explicit Renderer(SDL_Renderer* renderer);

    /// Starts a frame for a window of `units` size drawn into `pixels`.
    void beginFrame(Size units, Size pixels);
    /// Adds indexed triangles; `texture` may be nullptr for plain colour.
    void addTriangles(SDL_Texture* texture, BlendMode blend, const Vertex* vertices, int vertexCount,
                      const int* indices, int indexCount);
    /// Adds a quad given its corners bottom left, bottom right, top right, top left. On SDL's software
    /// renderer a large textured quad is cut into cells of at most kSoftwareCellPixels a side: its triangle
    /// mapping drifts on big triangles (a full-screen background shows a seam along the diagonal).
    void addQuad(SDL_Texture* texture, BlendMode blend, const Vec2 corners[4], UvRect uv, Color4B color);
    static constexpr float kSoftwareCellPixels = 256;
    /// Restricts drawing to a world rectangle (intersected with the current one) until popClip().
    void pushClip(const Rect& world);
    void popClip();
    /// Draws everything batched so far.
    void flush();
    /// Flushes and returns the number of draw calls of the frame.
    int endFrame();
    /// Draw calls issued since beginFrame().
    int drawCalls() const { return drawCalls_; }
    /// World units to pixels, for code that needs pixel sizes (text rendering).
    float pixelsPerUnit() const { return scaleX_; }
    SDL_Renderer* sdl() const { return sdl_; }

  private:
    SDL_FPoint toPixels(Vec2 world) const { return {world.x * scaleX_, (units_.height - world.y) * scaleY_}; }
    void applyClip();
    void addQuadGrid(SDL_Texture* texture, BlendMode blend, const Vec2 corners[4], UvRect uv, Color4B color,
                     int columns, int rows);

    SDL_Renderer* sdl_;
    Size units_;
    float scaleX_ = 1, scaleY_ = 1;
    SDL_Texture* batchTexture_ = nullptr;
    BlendMode batchBlend_ = BlendMode::Normal;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    std::vector<SDL_Rect> clips_;
    bool softwareRasterizer_ = false;
    int drawCalls_ = 0;
};

}  // namespace engine
