#pragma once
// Draws the frame in runs of primitives sharing a texture and blend mode. Rotated or sheared quads and shapes
// are batched into one SDL_RenderGeometry call per run; axis-aligned quads, and on SDL's software renderer
// rotated textured rectangles, take the renderer's cheapest call.
// Plain colour joins the run of an atlas page, which keeps a white block for it.

#include <vector>

#include "engine/platform/SdlTypes.h"

#include "engine/Types.h"

namespace engine {

/// A vertex in world units with its colour and texture coordinate.
struct Vertex {
    Vec2 position;
    Color4B color;
    Vec2 uv;
};

/// How axis-aligned quads are drawn.
enum class QuadPath {
    Geometry,  ///< batched into the run's SDL_RenderGeometry call (cheapest where a GPU draws triangles)
    Copy,      ///< one SDL_RenderCopyF / SDL_RenderFillRectF each, and rotated textured rectangles one
               ///< SDL_RenderCopyExF (cheapest on SDL's software renderer)
};

/// Draws world-unit geometry into an SDL renderer. Main thread only.
class Renderer {
  public:
    /// Picks the copy path on SDL's software renderer and the geometry path on the others.
    explicit Renderer(SDL_Renderer* renderer);

    /// Starts a frame for a window of `units` size drawn into `pixels`.
    void beginFrame(Size units, Size pixels);
    /// Adds indexed triangles; `texture` may be nullptr for plain colour (then drawn in the run of an open
    /// atlas page, from its white block, when the blend mode matches).
    void addTriangles(SDL_Texture* texture, BlendMode blend, const Vertex* vertices, int vertexCount,
                      const int* indices, int indexCount);
    /// Adds a quad given its corners bottom left, bottom right, top right, top left. On SDL's software
    /// renderer a large textured quad drawn as geometry is cut into cells of at most kSoftwareCellPixels a
    /// side: its triangle mapping drifts on big triangles (a full-screen background shows a seam along the
    /// diagonal).
    void addQuad(SDL_Texture* texture, BlendMode blend, const Vec2 corners[4], UvRect uv, Color4B color);
    static constexpr float kSoftwareCellPixels = 256;
    /// Restricts drawing to a world rectangle (intersected with the current one) until popClip(). Triangles
    /// are cut to it before they are batched, so a clip does not end a run; copies use SDL's clip rectangle.
    void pushClip(const Rect& world);
    void popClip();
    /// Draws everything batched so far.
    void flush();
    /// Flushes and returns the number of draw calls of the frame.
    int endFrame();
    /// Draw calls since beginFrame(): runs of primitives that share a texture and blend mode (what a GPU
    /// renderer issues as one call).
    int drawCalls() const { return drawCalls_; }
    /// Runs since beginFrame() whose texture differs from the run before.
    int textureSwitches() const { return textureSwitches_; }
    void setQuadPath(QuadPath path) { quadPath_ = path; }
    QuadPath quadPath() const { return quadPath_; }
    /// World units to pixels, for code that needs pixel sizes (text rendering).
    float pixelsPerUnit() const { return scaleX_; }
    SDL_Renderer* sdl() const { return sdl_; }

  private:
    SDL_FPoint toPixels(Vec2 world) const { return {world.x * scaleX_, (units_.height - world.y) * scaleY_}; }
    /// Sets SDL's clip rectangle (none for nullptr) when it differs from the one set.
    void applyClip(const SDL_Rect* rect);
    void addClippedTriangle(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c);
    void startRun(SDL_Texture* texture, BlendMode blend);
    /// The texture a plain-colour primitive joins: the open run's atlas page, or none.
    SDL_Texture* solidRunTexture(BlendMode blend) const;
    void copyQuad(SDL_Texture* texture, BlendMode blend, const SDL_FPoint pixels[4], UvRect uv, Color4B color);
    void copyRotatedQuad(SDL_Texture* texture, BlendMode blend, const SDL_FPoint pixels[4], UvRect uv,
                         Color4B color);
    /// The texture's pixels under `uv`; false when they are none.
    static bool sourceRect(SDL_Texture* texture, UvRect uv, SDL_Rect& source);
    static void prepareCopy(SDL_Texture* texture, BlendMode blend, Color4B color);
    void addQuadGrid(SDL_Texture* texture, BlendMode blend, const Vec2 corners[4], UvRect uv, Color4B color,
                     int columns, int rows);

    SDL_Renderer* sdl_;
    Size units_;
    float scaleX_ = 1, scaleY_ = 1;
    // The run being drawn; `runOpen_` is false before the frame's first primitive.
    SDL_Texture* batchTexture_ = nullptr;
    BlendMode batchBlend_ = BlendMode::Normal;
    bool runOpen_ = false;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    std::vector<SDL_Rect> clips_;
    SDL_Rect appliedClip_{};
    bool clipApplied_ = false;
    std::vector<SDL_Vertex> scratch_;  // the primitive being added, in pixels
    bool softwareRasterizer_ = false;
    QuadPath quadPath_ = QuadPath::Geometry;
    int drawCalls_ = 0;
    int textureSwitches_ = 0;
};

}  // namespace engine
