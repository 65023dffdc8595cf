#include "engine/Renderer.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

SDL_BlendMode toSdl(BlendMode blend) {
    return blend == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
}

}  // namespace

Renderer::Renderer(SDL_Renderer* renderer) : sdl_(renderer) {
    SDL_RendererInfo info{};
    softwareRasterizer_ =
        renderer && SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
}

void Renderer::beginFrame(Size units, Size pixels) {
    units_ = units;
    scaleX_ = units.width > 0 ? pixels.width / units.width : 1;
    scaleY_ = units.height > 0 ? pixels.height / units.height : 1;
    drawCalls_ = 0;
    clips_.clear();
    SDL_RenderSetClipRect(sdl_, nullptr);
}

void Renderer::addTriangles(SDL_Texture* texture, BlendMode blend, const Vertex* vertices, int vertexCount,
                            const int* indices, int indexCount) {
    if (vertexCount <= 0 || indexCount <= 0) return;
    if (texture != batchTexture_ || blend != batchBlend_) {
        flush();
        batchTexture_ = texture;
        batchBlend_ = blend;
    }
    int base = static_cast<int>(vertices_.size());
    for (int i = 0; i < vertexCount; ++i) {
        const Vertex& v = vertices[i];
        vertices_.push_back(
            {toPixels(v.position), {v.color.r, v.color.g, v.color.b, v.color.a}, {v.uv.x, v.uv.y}});
    }
    for (int i = 0; i < indexCount; ++i) indices_.push_back(base + indices[i]);
}

void Renderer::addQuad(SDL_Texture* texture, BlendMode blend, const Vec2 corners[4], UvRect uv,
                       Color4B color) {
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
    SDL_RenderGeometry(sdl_, batchTexture_, vertices_.data(), static_cast<int>(vertices_.size()),
                       indices_.data(), static_cast<int>(indices_.size()));
    ++drawCalls_;
    vertices_.clear();
    indices_.clear();
}

void Renderer::pushClip(const Rect& world) {
    flush();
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
