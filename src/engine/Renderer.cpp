#include "engine/Renderer.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

SDL_BlendMode toSdl(BlendMode blend) {
    return blend == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
}

}  // namespace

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
        vertices_.push_back({toPixels(v.position), {v.color.r, v.color.g, v.color.b, v.color.a}, {v.uv.x, v.uv.y}});
    }
    for (int i = 0; i < indexCount; ++i) indices_.push_back(base + indices[i]);
}

void Renderer::addQuad(SDL_Texture* texture, BlendMode blend, const Vec2 corners[4], UvRect uv, Color4B color) {
    static constexpr int kQuadIndices[6] = {0, 1, 2, 0, 2, 3};
    const Vertex quad[4] = {{corners[0], color, {uv.u0, uv.v1}},
                            {corners[1], color, {uv.u1, uv.v1}},
                            {corners[2], color, {uv.u1, uv.v0}},
                            {corners[3], color, {uv.u0, uv.v0}}};
    addTriangles(texture, blend, quad, 4, kQuadIndices, 6);
}

void Renderer::flush() {
    if (indices_.empty()) return;
    if (batchTexture_)
        SDL_SetTextureBlendMode(batchTexture_, toSdl(batchBlend_));
    else
        SDL_SetRenderDrawBlendMode(sdl_, toSdl(batchBlend_));
    SDL_RenderGeometry(sdl_, batchTexture_, vertices_.data(), static_cast<int>(vertices_.size()), indices_.data(),
                       static_cast<int>(indices_.size()));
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
