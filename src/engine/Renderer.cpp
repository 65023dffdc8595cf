#include "engine/Renderer.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

SDL_BlendMode toSdl(BlendMode blend) {
    return blend == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
}

/// Whether pixel corners bottom left, bottom right, top right, top left form an upright rectangle (mirrored
/// or not).
bool isAxisAligned(const SDL_FPoint p[4]) {
    constexpr float kEpsilon = 1e-3f;
    auto near = [](float a, float b) { return std::fabs(a - b) < kEpsilon; };
    return near(p[0].y, p[1].y) && near(p[3].y, p[2].y) && near(p[0].x, p[3].x) && near(p[1].x, p[2].x);
}

}  // namespace

Renderer::Renderer(SDL_Renderer* renderer) : sdl_(renderer) {
    SDL_RendererInfo info{};
    softwareRasterizer_ =
        renderer && SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    quadPath_ = softwareRasterizer_ ? QuadPath::Copy : QuadPath::Geometry;
}

void Renderer::beginFrame(Size units, Size pixels) {
    units_ = units;
    scaleX_ = units.width > 0 ? pixels.width / units.width : 1;
    scaleY_ = units.height > 0 ? pixels.height / units.height : 1;
    drawCalls_ = 0;
    textureSwitches_ = 0;
    runOpen_ = false;
    batchTexture_ = nullptr;
    clips_.clear();
    SDL_RenderSetClipRect(sdl_, nullptr);
}

void Renderer::addTriangles(SDL_Texture* texture, BlendMode blend, const Vertex* vertices, int vertexCount,
                            const int* indices, int indexCount) {
    if (vertexCount <= 0 || indexCount <= 0) return;
    startRun(texture, blend);
    int base = static_cast<int>(vertices_.size());
    for (int i = 0; i < vertexCount; ++i) {
        const Vertex& v = vertices[i];
        vertices_.push_back(
            {toPixels(v.position), {v.color.r, v.color.g, v.color.b, v.color.a}, {v.uv.x, v.uv.y}});
    }
    for (int i = 0; i < indexCount; ++i) indices_.push_back(base + indices[i]);
}

void Renderer::startRun(SDL_Texture* texture, BlendMode blend) {
    if (runOpen_ && texture == batchTexture_ && blend == batchBlend_) return;
    flush();
    if (texture != batchTexture_) ++textureSwitches_;
    ++drawCalls_;
    runOpen_ = true;
    batchTexture_ = texture;
    batchBlend_ = blend;
}

void Renderer::addQuad(SDL_Texture* texture, BlendMode blend, const Vec2 corners[4], UvRect uv,
                       Color4B color) {
    if (quadPath_ == QuadPath::Copy) {
        const SDL_FPoint pixels[4] = {toPixels(corners[0]), toPixels(corners[1]), toPixels(corners[2]),
                                      toPixels(corners[3])};
        if (isAxisAligned(pixels)) {
            copyQuad(texture, blend, pixels, uv, color);
            return;
        }
    }
    if (texture && softwareRasterizer_) {
        float widthPixels =
            std::max(corners[0].distance(corners[1]), corners[3].distance(corners[2])) * scaleX_;
        float heightPixels =
            std::max(corners[0].distance(corners[3]), corners[1].distance(corners[2])) * scaleY_;
        int columns = static_cast<int>(std::ceil(widthPixels / kSoftwareCellPixels));
        int rows = static_cast<int>(std::ceil(heightPixels / kSoftwareCellPixels));
        if (columns > 1 || rows > 1) {
            addQuadGrid(texture, blend, corners, uv, color, std::max(columns, 1), std::max(rows, 1));
            return;
        }
    }
    static constexpr int kQuadIndices[6] = {0, 1, 2, 0, 2, 3};
    const Vertex quad[4] = {{corners[0], color, {uv.u0, uv.v1}},
                            {corners[1], color, {uv.u1, uv.v1}},
                            {corners[2], color, {uv.u1, uv.v0}},
                            {corners[3], color, {uv.u0, uv.v0}}};
    addTriangles(texture, blend, quad, 4, kQuadIndices, 6);
}

void Renderer::copyQuad(SDL_Texture* texture, BlendMode blend, const SDL_FPoint pixels[4], UvRect uv,
                        Color4B color) {
    startRun(texture, blend);
    flush();  // geometry of the same run queued before this quad is drawn first
    // Corners are bottom left, bottom right, top right, top left: a right edge left of the left one, or a top
    // below the bottom, is a mirrored quad.
    int flip = SDL_FLIP_NONE;
    if ((pixels[1].x < pixels[0].x) != (uv.u1 < uv.u0)) flip |= SDL_FLIP_HORIZONTAL;
    if ((pixels[3].y > pixels[0].y) != (uv.v1 < uv.v0)) flip |= SDL_FLIP_VERTICAL;
    SDL_FRect destination{std::min(pixels[0].x, pixels[1].x), std::min(pixels[0].y, pixels[3].y),
                          std::fabs(pixels[1].x - pixels[0].x), std::fabs(pixels[3].y - pixels[0].y)};
    if (destination.w <= 0 || destination.h <= 0) return;
    if (!texture) {
        SDL_SetRenderDrawBlendMode(sdl_, toSdl(blend));
        SDL_SetRenderDrawColor(sdl_, color.r, color.g, color.b, color.a);
        SDL_RenderFillRectF(sdl_, &destination);
        return;
    }
    int width = 0, height = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &width, &height);
    float left = std::min(uv.u0, uv.u1) * width, right = std::max(uv.u0, uv.u1) * width;
    float top = std::min(uv.v0, uv.v1) * height, bottom = std::max(uv.v0, uv.v1) * height;
    SDL_Rect source{static_cast<int>(std::lround(left)), static_cast<int>(std::lround(top)), 0, 0};
    source.w = static_cast<int>(std::lround(right)) - source.x;
    source.h = static_cast<int>(std::lround(bottom)) - source.y;
    if (source.w <= 0 || source.h <= 0) return;
    SDL_SetTextureBlendMode(texture, toSdl(blend));
    SDL_SetTextureColorMod(texture, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(texture, color.a);
    if (flip == SDL_FLIP_NONE)
        SDL_RenderCopyF(sdl_, texture, &source, &destination);
    else
        SDL_RenderCopyExF(sdl_, texture, &source, &destination, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
}

void Renderer::addQuadGrid(SDL_Texture* texture, BlendMode blend, const Vec2 corners[4], UvRect uv,
                           Color4B color, int columns, int rows) {
    // Bilinear in the corners, so that rotated and sheared quads are cut the same way as upright ones.
    auto at = [&](float s, float t) {
        Vec2 bottom = corners[0] + (corners[1] - corners[0]) * s;
        Vec2 top = corners[3] + (corners[2] - corners[3]) * s;
        return bottom + (top - bottom) * t;
    };
    for (int row = 0; row < rows; ++row) {
        float t0 = static_cast<float>(row) / rows, t1 = static_cast<float>(row + 1) / rows;
        for (int column = 0; column < columns; ++column) {
            float s0 = static_cast<float>(column) / columns, s1 = static_cast<float>(column + 1) / columns;
            Vec2 cell[4] = {at(s0, t0), at(s1, t0), at(s1, t1), at(s0, t1)};
            // v runs from the top of the image (v0) down; t runs from the bottom of the quad up.
            UvRect part{uv.u0 + (uv.u1 - uv.u0) * s0, uv.v1 + (uv.v0 - uv.v1) * t1,
                        uv.u0 + (uv.u1 - uv.u0) * s1, uv.v1 + (uv.v0 - uv.v1) * t0};
            static constexpr int kQuadIndices[6] = {0, 1, 2, 0, 2, 3};
            const Vertex quad[4] = {{cell[0], color, {part.u0, part.v1}},
                                    {cell[1], color, {part.u1, part.v1}},
                                    {cell[2], color, {part.u1, part.v0}},
                                    {cell[3], color, {part.u0, part.v0}}};
            addTriangles(texture, blend, quad, 4, kQuadIndices, 6);
        }
    }
}

void Renderer::flush() {
    if (indices_.empty()) return;
    if (batchTexture_)
        SDL_SetTextureBlendMode(batchTexture_, toSdl(batchBlend_));
    else
        SDL_SetRenderDrawBlendMode(sdl_, toSdl(batchBlend_));
    if (batchTexture_) {
        // Copies of this texture may have left a colour or alpha modulation on it; vertices carry their own.
        SDL_SetTextureColorMod(batchTexture_, 255, 255, 255);
        SDL_SetTextureAlphaMod(batchTexture_, 255);
    }
    SDL_RenderGeometry(sdl_, batchTexture_, vertices_.data(), static_cast<int>(vertices_.size()),
                       indices_.data(), static_cast<int>(indices_.size()));
    vertices_.clear();
    indices_.clear();
}

void Renderer::pushClip(const Rect& world) {
    flush();
    runOpen_ = false;  // what follows the clip change is another call
    SDL_FPoint topLeft = toPixels({world.minX(), world.maxY()});
    SDL_FPoint bottomRight = toPixels({world.maxX(), world.minY()});
    SDL_Rect rect{static_cast<int>(std::floor(topLeft.x)), static_cast<int>(std::floor(topLeft.y)), 0, 0};
    rect.w = std::max(0, static_cast<int>(std::ceil(bottomRight.x)) - rect.x);
    rect.h = std::max(0, static_cast<int>(std::ceil(bottomRight.y)) - rect.y);
    if (!clips_.empty()) {
        SDL_Rect clipped;
        if (!SDL_IntersectRect(&rect, &clips_.back(), &clipped)) clipped = {rect.x, rect.y, 0, 0};
        rect = clipped;
    }
    clips_.push_back(rect);
    applyClip();
}

void Renderer::popClip() {
    flush();
    runOpen_ = false;
    if (!clips_.empty()) clips_.pop_back();
    applyClip();
}

void Renderer::applyClip() {
    if (clips_.empty()) {
        SDL_RenderSetClipRect(sdl_, nullptr);
        return;
    }
    const SDL_Rect& rect = clips_.back();
    // An empty clip rectangle means "no clipping" to SDL; clip to a single off-screen pixel instead.
    SDL_Rect nothing{-1, -1, 1, 1};
    SDL_RenderSetClipRect(sdl_, rect.w > 0 && rect.h > 0 ? &rect : &nothing);
}

int Renderer::endFrame() {
    flush();
    return drawCalls_;
}

}  // namespace engine
